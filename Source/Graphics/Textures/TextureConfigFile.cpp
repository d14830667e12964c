/*
 * Loads textures from image files. CreateTextureData resolves each frame name through
 * TextureManager. LoadFromFiles opens one data source per frame, checks their shapes and the pixel
 * format, sizes a single TextureConfigData buffer from the first frame and decodes each frame into
 * its slice. CreateFromData then creates the device texture, and FinishTextureData completes the
 * result. Every failure along this path is logged and ends the load with no texture. A console
 * variable can add a delay to each load. The reflection block exposes the fields that users write.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Textures/TextureConfigFile.h"

#include "Graphics/Textures/DDSTextureDataSource.h"
#include "Graphics/Textures/ITextureDataSource.h"
#include "Graphics/Textures/ImageFormatInfo.h"
#include "Graphics/Textures/TextureConfigData.h"
#include "Graphics/Textures/TextureCreation.h"
#include "Graphics/Textures/TextureData.h"
#include "Graphics/Textures/TextureManager.h"
#include "Utility/Assert.h"
#include "Utility/ConVar.h"
#include "Utility/Log.h"
#include "Utility/ReflectBuilders.h"
#include "Utility/ThreadLocalHeap.h"

#include <chrono>
#include <iomanip>
#include <thread>

UTILITY_REFLECT_CLASS(Graphics::TextureConfigFile, "TextureConfigFile", "class Graphics::TextureConfigFile")
{
    using Attributes = Utility::ReflectTypeInfo::MemberAttributes;
    // The base class is registered first, so that its fields are reflected along with this class's
    // own.
    builder.Base<Graphics::BaseTextureConfig>();
    UTILITY_REFLECT_MEMBER("NoMips", NoMips).Optional();
    UTILITY_REFLECT_MEMBER("MultiplyAlpha", MultiplyAlpha).Optional();
    UTILITY_REFLECT_MEMBER("FrameFileNames", FrameFileNames)
        .Flags(Attributes::Optional | Attributes::ImageBrowse | Attributes::CommitOnEnter);
}

namespace Graphics
{
    const Utility::ReflectTypeInfo::ClassData& TextureConfigFile::GetClassData() const
    {
        return Utility::GetClassData<TextureConfigFile>();
    }

    TextureConfigFile::TextureConfigFile(std::string_view path) : FrameFileNames{std::string(path)}
    {
        Name = Utility::PooledString(path);
    }

    bool TextureConfigFile::Equals(const BaseResourceConfig& other) const
    {
        const auto* file = dynamic_cast<const TextureConfigFile*>(&other);
        // The frame list compares element by element, so the same files in a different order make
        // a different configuration.
        return file && NoMips == file->NoMips && MultiplyAlpha == file->MultiplyAlpha &&
               FrameFileNames == file->FrameFileNames && BaseTextureConfig::Equals(other);
    }

    std::shared_ptr<BaseTextureConfig> TextureConfigFile::Clone() const
    {
        return std::make_shared<TextureConfigFile>(*this);
    }

    std::shared_ptr<TextureData> TextureConfigFile::CreateTextureData() const
    {
        // With no frames there is nothing to load. This is checked before any name is resolved.
        RC_FAIL_COND_V_MSG(FrameFileNames.empty(), nullptr,
                           "Failed to create texture data for " << '"' << Name.View() << '"'
                                                                << ": no frames specified");
        std::vector<std::filesystem::path> paths;
        paths.reserve(FrameFileNames.size());
        for (const std::string& frame : FrameFileNames)
        {
            // A refused name ends the whole load: no texture is built from the remaining frames.
            Utility::DataPath resolved = TextureManager::ResolveTextureName(frame);
            RC_FAIL_COND_V_MSG(resolved.Refused(), nullptr,
                               "Failed to create texture data for " << '"' << Name.View() << '"' << ": "
                                                                    << resolved.error);
            paths.push_back(std::move(resolved.path));
        }

        std::optional<TextureConfigData> loaded = LoadFromFiles(paths, *this);
        if (!loaded)
            return nullptr;
        // The loaded data takes the configured dimension, which CreateFromData uses to choose
        // between 2D and 3D creation.
        loaded->Dimension = Dimension;

        // The static local is looked up once. If the variable does not exist, the pointer is null
        // and no delay is applied.
        static Utility::ConVar* const delay = Utility::FindConVar("texture_file_load_delay");
        if (const float seconds = delay ? delay->GetFloat() : 0.0f; seconds > 0.0f)
        {
            Utility::LogWarn() << "texture_file_load_delay"
                               << ": Sleeping " << seconds << " seconds during load of " << std::quoted(Name.Str())
                               << std::endl;
            // Only a positive value sleeps, and it blocks the thread doing the load.
            std::this_thread::sleep_for(std::chrono::duration<float>(seconds));
        }
        return FinishTextureData(*this, CreateFromData(*loaded));
    }

    std::optional<TextureConfigData> LoadFromFiles(const std::vector<std::filesystem::path>& paths,
                                                   const TextureConfigFile& config)
    {
        // An empty list returns nothing without a log message, unlike every other failure here.
        if (paths.empty())
            return std::nullopt;

        std::vector<std::unique_ptr<ITextureDataSource>> sources;
        sources.reserve(paths.size());
        std::uint64_t totalSlices = 0;
        for (const std::filesystem::path& path : paths)
        {
            // m_IsSRGB is passed to each source, so that every frame is opened with the same
            // colour encoding.
            auto source = ITextureDataSource::Create(path, config.m_IsSRGB);
            RC_FAIL_COND_V_MSG(!source, std::nullopt,
                               "LoadFromFiles(): Failed to create data source for " << std::quoted(config.Name.Str()));
            // A DDS header is checked before its shape is trusted for the buffer's size.
            if (const auto* dds = dynamic_cast<const DDSTextureDataSource*>(source.get()))
                if (const std::string problem = dds->Validate(); !problem.empty())
                {
                    Utility::LogError() << "LoadFromFiles"
                                        << "(): " << path << " is not a usable DDS file (" << problem
                                        << ") during load of " << std::quoted(config.Name.Str()) << std::endl;
                    return std::nullopt;
                }
            // The sum is 64-bit, so many frames cannot overflow it before the range check further
            // down.
            totalSlices += source->GetArraySize();
            if (!sources.empty())
            {
                const glm::uvec3 first = sources.front()->GetResolution();
                const glm::uvec3 frame = source->GetResolution();
                // A mismatch is always logged, but a frame no larger than the first on every axis
                // is still used. Example: first 256x256x1, then 128x256x1 logs and continues;
                // 512x256x1 ends the load.
                if (frame != first)
                {
                    Utility::LogError() << "LoadFromFiles"
                                        << "(): Mismatching resolutions between " << paths.front() << " and " << path
                                        << " during load of " << std::quoted(config.Name.Str()) << std::endl;
                    // A larger frame cannot be placed in a slice of the first frame's size.
                    if (frame.x > first.x || frame.y > first.y || frame.z > first.z)
                        return std::nullopt;
                }
            }
            sources.push_back(std::move(source));
        }

        const glm::uvec3 first = sources.front()->GetResolution();
        glm::uvec3 resolution = first;
        std::uint64_t arraySize = totalSlices;
        // Only a flat first frame (z == 1) turns the frames into depth slices. A first frame that
        // already has depth keeps its own z, and the frames stay array slices.
        const bool volume = config.Dimension == TextureDimension::Tex3D && first.z == 1;
        if (volume) // the frames become the depth slices of one volume
        {
            // Example: 64 frames of 128x128x1 give 128x128x64 with one slice. 3000 frames clamp
            // the depth to 2048 and set arraySize to 0, which the check below refuses.
            resolution.z = std::uint32_t(std::min<std::uint64_t>(totalSlices, 2048));
            arraySize = totalSlices > 2048 ? 0 : 1;
        }
        // The limit of 255 slices matches the std::uint8_t passed to TextureConfigData. Example:
        // 300 flat 2D frames give arraySize 300 and are refused.
        RC_FAIL_COND_V_MSG(
            resolution.x == 0 || resolution.y == 0 || resolution.z == 0 || arraySize == 0 || arraySize > 255,
            std::nullopt,
            "LoadFromFiles(): " << std::quoted(config.Name.Str()) << " would be " << resolution.x << "x" << resolution.y
                                << "x" << resolution.z << " with " << arraySize << " slices, which no texture can be");

        // Format and size come from the first frame alone. The formats of later frames are not
        // compared with it here.
        ImageFormat format = sources.front()->GetFormat();
        switch (format)
        {
        case ImageFormat::BGR_8u8u8u:
            format = ImageFormat::BGRA_8u8u8u8u;
            break;
        case ImageFormat::RGB_8u8u8u:
            format = ImageFormat::RGBA_8u8u8u8u;
            break;
        case ImageFormat::SRGB_8u8u8u:
            format = ImageFormat::SRGBA_8u8u8u8u;
            break;
        case ImageFormat::RGB_32f32f32f: // no device format has three float channels
            format = ImageFormat::RGBA_32f32f32f32f;
            break;
        default:
            break;
        }
        // A format for which GetGLInternalFormat returns zero is refused as well as Invalid.
        RC_FAIL_COND_V_MSG(format == ImageFormat::Invalid || !ImageFormatInfo::GetGLInternalFormat(format),
                           std::nullopt,
                           "LoadFromFiles(): " << paths.front() << " has a pixel format no texture can be made of ("
                                               << format << ") during load of " << std::quoted(config.Name.Str()));

        Utility::IAllocator* heap = &Utility::ThreadLocalHeap::Current();
        // NoMips false asks for a full mip chain. The buffer is allocated from the calling
        // thread's heap.
        TextureConfigData loaded(config.Name, format, resolution, !config.NoMips, std::uint8_t(arraySize), heap);
        // Levels a DDS file does not store would stay uninitialised: keep only the stored ones.
        if (const auto* dds = dynamic_cast<const DDSTextureDataSource*>(sources.front().get()))
            if (dds->GetStoredMipCount() < loaded.m_MipCount)
                loaded.SetMipCount(std::uint8_t(dds->GetStoredMipCount()), heap);

        for (std::size_t k = 0; k < sources.size(); ++k)
        {
            const auto slice = std::uint32_t(k);
            // In volume mode frame k fills depth slice k of array slice 0; otherwise it fills
            // array slice k at depth 0. One failed frame discards the whole buffer.
            RC_FAIL_COND_V_MSG(!sources[k]->LoadData(config, loaded.m_Buffer, volume ? 0 : slice, volume ? slice : 0),
                               std::nullopt, "LoadFromFiles(): Failed to load data for " << paths[k]);
        }
        // The sources go out of scope when the function returns, after all their data has been
        // copied into the buffer.
        return loaded;
    }
} // namespace Graphics
