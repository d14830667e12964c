#pragma once
// Writes the image and DDS files the texture tests load: PNG (8- and 16-bit, one to four
// channels), JPEG, Radiance HDR, and DDS files with legacy or "DX10" headers, block-compressed
// or not, whole or truncated. Each pixel value is chosen by the caller, so tests know what they
// read back.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace TestSupport
{
    // Pixel (x, y) channel c of an 8-bit image.
    using PixelFunction = std::function<std::uint8_t(std::uint32_t x, std::uint32_t y, std::uint32_t c)>;

    void WritePNG(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height, std::uint32_t channels,
                  const PixelFunction& pixel);
    // Every channel of every pixel is `value` (a 16-bit sample).
    void WritePNG16(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height,
                    std::uint32_t channels, std::uint16_t value);
    void WriteJPEG(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height,
                   const PixelFunction& pixel);
    // Three float channels, all of every pixel `value`.
    void WriteHDR(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height, float value);
    void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

    struct DDSFixture
    {
        enum class Kind
        {
            LegacyRGBA, // pixel format flags 0x41, 32-bit RGBA masks
            DX10,       // "DX10" header with DxgiFormat and ArraySize
            DXT1,
            DXT3,
            DXT5,
        };
        Kind Header = Kind::DX10;
        std::uint32_t DxgiFormat = 28; // DXGI_FORMAT_R8G8B8A8_UNORM
        std::uint32_t Width = 4;
        std::uint32_t Height = 4;
        std::uint32_t Depth = 0; // 0: no depth flag
        std::uint32_t MipCount = 1;
        std::uint32_t ArraySize = 1;
        std::uint32_t BytesPerPixel = 4; // uncompressed formats
        std::uint32_t DropBytes = 0;     // cut this many bytes off the end (a truncated file)
    };
    // The file: headers, then every slice's levels (0 mip levels store one), each byte of slice
    // s, level m equal to 16 * s + m + 1.
    std::vector<std::uint8_t> MakeDDS(const DDSFixture& fixture);
} // namespace TestSupport
