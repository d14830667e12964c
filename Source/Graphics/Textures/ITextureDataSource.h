#pragma once
// One frame file of a texture, opened for loading: the memory-mapped file, what it holds
// (resolution, array size, pixel format) and the copy or decode of its pixels into the texture's
// pixel buffer. Two kinds: DDSTextureDataSource copies the stored levels unchanged,
// ImageTextureDataSource decodes PNG, JPEG, TGA, BMP, HDR and the other stb_image formats.
//
// A source belongs to the loading thread that created it, until LoadFromFiles has loaded every
// frame; its mapping is held all that time.
#include "Graphics/Textures/ImageFormat.h"
#include "Utility/MemoryMappedFile.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>

namespace Graphics
{
    class TextureBuffer;
    class TextureConfigFile;

    class ITextureDataSource
    {
    public:
        virtual ~ITextureDataSource() = default;
        ITextureDataSource(const ITextureDataSource&) = delete;
        ITextureDataSource& operator=(const ITextureDataSource&) = delete;

        // The source of the file at `path`: a DDS file by its signature; else a DDS sibling (the
        // path with ".dds" as its extension) when there is one; else an image stb_image knows.
        // Null, with the reason in the error log, when the file cannot be opened or recognised,
        // or when an image's header asks for more than MaxImagePixels (refused before decoding).
        static std::unique_ptr<ITextureDataSource> Create(const std::filesystem::path& path, bool isSRGB);

        // Writes the frame's pixels into `buffer` at array slice `arraySlice`, depth slice
        // `depthSlice`; false (reported) when it cannot.
        virtual bool LoadData(const TextureConfigFile& config, TextureBuffer& buffer, std::uint32_t arraySlice,
                              std::uint32_t depthSlice) = 0;
        virtual glm::uvec3 GetResolution() const = 0;
        virtual std::uint32_t GetArraySize() const = 0;
        virtual ImageFormat GetFormat() const = 0;

    protected:
        explicit ITextureDataSource(std::unique_ptr<Utility::MemoryMappedFile> file) : m_File(std::move(file)) {}

        std::unique_ptr<Utility::MemoryMappedFile> m_File;
    };

    // The most pixels an image file may hold (64 Mpx, 256 MiB as 8-bit RGBA): each side is capped
    // at 16384 too, but a header of a few bytes could otherwise still ask for a gigabyte.
    inline constexpr std::uint64_t MaxImagePixels = std::uint64_t(64) << 20;

    // The image format a decoded image of `channels` channels is stored in: I, IA, RGB or RGBA,
    // 8-bit (sRGB for the colour formats when isSRGB) or 32-bit float for high dynamic range.
    // Another channel count is reported and gives Invalid.
    ImageFormat ChooseFormat(int channels, bool isFloat, bool isSRGB, const std::filesystem::path& path);
} // namespace Graphics
