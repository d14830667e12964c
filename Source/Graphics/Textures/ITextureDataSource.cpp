/*
 * Chooses how a texture frame file is read and which storage format decoded channels get. Create
 * maps the file once, then tests in turn for a DDS signature, a DDS file beside it, and an image
 * header stb_image can parse. It returns the matching source, which takes ownership of the
 * mapping. ChooseFormat picks the storage format for a decoded image's channel count and type.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Textures/ITextureDataSource.h"

#include "Graphics/Textures/DDSTextureDataSource.h"
#include "Graphics/Textures/ImageTextureDataSource.h"
#include "Utility/Log.h"

#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace Graphics
{
    namespace
    {
        constexpr const char* CreateName = "`anonymous-namespace'::ITextureDataSource::Create";

        // Both signatures are accepted, as in DDSFile::Validate; a file under 4 bytes can hold
        // neither.
        bool HasDDSMagic(const Utility::MemoryMappedFile& file)
        {
            if (file.FileSize() < 4)
                return false;
            return std::memcmp(file.Data(), "DDS ", 4) == 0 || std::memcmp(file.Data(), "DX10", 4) == 0;
        }
    } // namespace

    std::unique_ptr<ITextureDataSource> ITextureDataSource::Create(const std::filesystem::path& path, bool isSRGB)
    {
        std::unique_ptr<Utility::MemoryMappedFile> file;
        // A file that cannot be mapped is reported and gives null; no sibling is tried in that
        // case.
        try
        {
            file = std::make_unique<Utility::MemoryMappedFile>(path.u16string());
        }
        catch (const Utility::MemoryMappedFile::Error& error)
        {
            Utility::LogError() << CreateName << "(): Failed to open file " << path << ": " << error.what()
                                << std::endl;
            return nullptr;
        }
        if (HasDDSMagic(*file))
            return std::make_unique<DDSTextureDataSource>(std::move(file));

        // A pre-built ".dds" beside the image takes its place; anything wrong with it is silent.
        std::filesystem::path sibling = path;
        // For "wall.png" this is "wall.dds". For a path already ending in ".dds" that lacks the
        // signature, it is the same path and is skipped.
        sibling.replace_extension(".dds");
        if (sibling != path)
        {
            try
            {
                // When the sibling is used, the original mapping is released as `file` goes out of
                // scope at the return.
                auto siblingFile = std::make_unique<Utility::MemoryMappedFile>(sibling.u16string());
                if (HasDDSMagic(*siblingFile))
                    return std::make_unique<DDSTextureDataSource>(std::move(siblingFile));
            }
            catch (const Utility::MemoryMappedFile::Error&)
            {
            }
        }

        int width = 0, height = 0, channels = 0;
        // stb_image takes an int length, so a file over INT_MAX bytes is probed only through its
        // first INT_MAX bytes.
        const int length = int(std::min<std::uint64_t>(file->FileSize(), INT_MAX));
        if (stbi_info_from_memory(static_cast<const stbi_uc*>(file->Data()), length, &width, &height, &channels))
        {
            // Width and height are widened before multiplying so the product cannot overflow int.
            // An 8192x8192 image is exactly MaxImagePixels and passes; 16384x16384 is refused.
            if (std::uint64_t(width) * std::uint64_t(height) <= MaxImagePixels)
                return std::make_unique<ImageTextureDataSource>(std::move(file), isSRGB);
            Utility::LogError() << CreateName << "(): The image " << path << " is " << width << "x" << height
                                << ", more than the " << MaxImagePixels << " pixels an image may hold; not loaded"
                                << std::endl;
            return nullptr;
        }

        // Reached when the file has no DDS signature, there is no usable sibling, and stb_image
        // cannot parse the header.
        Utility::LogError() << CreateName << "(): Invalid, corrupted, or otherwise unrecognizable texture file " << path
                            << std::endl;
        return nullptr;
    }

    ImageFormat ChooseFormat(int channels, bool isFloat, bool isSRGB, const std::filesystem::path& path)
    {
        // Float images get the 32-bit float formats whatever isSRGB says. sRGB applies only to 3
        // and 4 channels, so a 1-channel image is I_8u even when isSRGB is set.
        switch (channels)
        {
        case 1:
            return isFloat ? ImageFormat::I_32f : ImageFormat::I_8u;
        case 2:
            return isFloat ? ImageFormat::IA_32f32f : ImageFormat::IA_8u8u;
        case 3:
            return isFloat ? ImageFormat::RGB_32f32f32f : isSRGB ? ImageFormat::SRGB_8u8u8u : ImageFormat::RGB_8u8u8u;
        case 4:
            return isFloat  ? ImageFormat::RGBA_32f32f32f32f
                   : isSRGB ? ImageFormat::SRGBA_8u8u8u8u
                            : ImageFormat::RGBA_8u8u8u8u;
        default:
            Utility::LogError() << "Unexpected channel count " << channels
                                << " in enum Graphics::ImageFormat __cdecl ChooseFormat(int,bool,bool,const class "
                                   "std::filesystem::path &) when attempting to load "
                                << '"' << path << '"' << std::endl;
            return ImageFormat::Invalid;
        }
    }
} // namespace Graphics
