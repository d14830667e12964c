#pragma once
// Queries every piece of pixel code asks about an ImageFormat: bytes per pixel, compression and
// block size, row pitch, image and mip-level sizes, the length of a mip chain, the channels a
// format carries, whether it holds floats, and its DXGI_FORMAT in both directions.
// Pure functions, callable from any thread. A format a query does not support is reported to the
// error log ("Unrecognized or unsupported image format ...") and answered with 0, false or nothing.
#include "Graphics/Textures/ImageFormat.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace Graphics
{
    // One mip level of one array slice inside a larger block of pixel bytes (a DDS file in memory).
    struct ImageLevelView
    {
        const std::byte* Data = nullptr;
        ImageFormat Format = ImageFormat::Invalid;
        // Bytes from Data to the end of the enclosing storage; zero or negative when the level
        // starts at or beyond its end.
        std::int64_t Remaining = 0;
        std::uint64_t PixelSize = 0; // 0 for block-compressed formats
        std::uint64_t RowPitch = 0;  // per row of pixels, or per row of 4x4 blocks
        std::uint64_t ImageSize = 0; // the whole level, all depth slices
        glm::uvec3 Resolution{0u};
        std::uint64_t SlicePitch = 0; // from one depth slice of the level to the next
    };

    // Bytes and texel extent of one block of a block-compressed format.
    struct ImageBlockInfo
    {
        std::uint32_t Bytes = 0;
        std::uint32_t Width = 0;
        std::uint32_t Height = 0;
    };

    namespace ImageFormatInfo
    {
        // 0 for compressed and unrecognized formats.
        std::uint8_t GetPixelSize(ImageFormat format);
        // True for DXT1 and DXT5.
        bool IsCompressed(ImageFormat format);
        bool IsFloatingPoint(ImageFormat format);
        // Fills channels from the first element in storage-independent order (red, green, blue,
        // alpha; intensity, alpha) and returns their count; 0 leaves the array unchanged.
        std::uint8_t GetImageChannels(ImageFormat format, std::array<ImageChannel, 4>& channels);
        ImageBlockInfo GetBlockInfo(ImageFormat format);

        // Bytes per row of pixels (or of 4x4 blocks), saturated at 4294967295.
        std::uint32_t GetRowPitch(ImageFormat format, std::uint32_t width);
        // Bytes of one 2D image; compressed formats count whole 4x4 blocks.
        std::uint64_t GetImageSize(ImageFormat format, glm::uvec2 size);
        // Bytes of mip level `level` (0 is full size), all depth slices included.
        std::uint64_t GetMipLevelSize(ImageFormat format, glm::uvec3 resolution, std::uint8_t level);
        // Sum of the levels first <= l < end; stops at the first level of size 0.
        std::uint64_t GetMipRangeSize(ImageFormat format, glm::uvec3 resolution, std::uint8_t first, std::uint8_t end);

        // The Direct3D format a texture of this format is created with. BGR_8u8u8u, RGB_8u8u8u and
        // SRGB_8u8u8u have none and are answered silently.
        std::optional<DXGI_FORMAT> GetGLInternalFormat(ImageFormat format);
        // Not the inverse of GetGLInternalFormat: the intensity formats come back as red formats.
        ImageFormat GetImageFormat(DXGI_FORMAT format);
    } // namespace ImageFormatInfo

    // Levels of the full mip chain: the bit length of the largest side, at least 1.
    std::uint8_t CalculateMipCount(glm::uvec3 resolution);
} // namespace Graphics
