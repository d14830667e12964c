/*
 * Builds test image files whose pixel values are chosen by the caller. 8-bit PNG, JPEG and HDR go
 * through stb_image_write, compiled static into this file, with 8-bit pixels laid out by Pixels
 * from a PixelFunction. 16-bit PNG is assembled by hand from rows of samples, stored deflate
 * blocks, an Adler-32 trailer and CRC-checked chunks, then written through WriteBytes. MakeDDS
 * returns DDS bytes in memory and writes nothing. Each file writer creates the parent directories
 * first and reports failure as a gtest assertion.
 */
#include "Common/Graphics/TextureFixtures.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace TestSupport
{
    namespace
    {
        // Row-major and interleaved: channel c of pixel (x, y) lands at (y * width + x) * channels
        // + c, computed in size_t so large images do not overflow 32 bits; for width 4 and three
        // channels, pixel (1, 2) channel 0 is at 27.
        std::vector<std::uint8_t> Pixels(std::uint32_t width, std::uint32_t height, std::uint32_t channels,
                                         const PixelFunction& pixel)
        {
            std::vector<std::uint8_t> data(std::size_t(width) * height * channels);
            for (std::uint32_t y = 0; y < height; ++y)
                for (std::uint32_t x = 0; x < width; ++x)
                    for (std::uint32_t c = 0; c < channels; ++c)
                        data[(std::size_t(y) * width + x) * channels + c] = pixel(x, y, c);
            return data;
        }

        void Put32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value)
        {
            // Writes in host byte order at a fixed offset; the bytes must already exist, which is
            // why MakeDDS sizes its header buffer first.
            std::memcpy(bytes.data() + offset, &value, 4);
        }

        void PutBE32(std::vector<std::uint8_t>& out, std::uint32_t value)
        {
            // Most significant byte first, as PNG lengths, sizes and checksums are stored;
            // 0x0102ABCD becomes 01 02 AB CD.
            for (int shift = 24; shift >= 0; shift -= 8)
                out.push_back(std::uint8_t(value >> shift));
        }

        std::uint32_t Crc32(const std::uint8_t* data, std::size_t size)
        {
            std::uint32_t crc = 0xFFFFFFFFu;
            for (std::size_t i = 0; i < size; ++i)
            {
                crc ^= data[i];
                // One bit per step: 0u - (crc & 1u) is all ones when the low bit is set and zero
                // otherwise, so the constant is XORed in only then.
                for (int k = 0; k < 8; ++k)
                    crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
            }
            return ~crc;
        }

        void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& body)
        {
            PutBE32(out, std::uint32_t(body.size()));
            // The CRC covers the type and the body but not the length written before them.
            const std::size_t start = out.size();
            out.insert(out.end(), type, type + 4);
            out.insert(out.end(), body.begin(), body.end());
            PutBE32(out, Crc32(out.data() + start, out.size() - start));
        }
    } // namespace

    void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Checked after writing, so a file that could not be opened or written fails the test.
        ASSERT_TRUE(out.good()) << path;
    }

    void WritePNG(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height, std::uint32_t channels,
                  const PixelFunction& pixel)
    {
        std::filesystem::create_directories(path.parent_path());
        const auto data = Pixels(width, height, channels, pixel);
        ASSERT_TRUE(
            stbi_write_png(path.c_str(), int(width), int(height), int(channels), data.data(), int(width * channels)));
    }

    void WritePNG16(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height,
                    std::uint32_t channels, std::uint16_t value)
    {
        // Rows with filter byte 0, in stored (uncompressed) deflate blocks.
        std::vector<std::uint8_t> raw;
        for (std::uint32_t y = 0; y < height; ++y)
        {
            // Each row starts with its filter byte, then every sample big-endian, high byte first.
            raw.push_back(0);
            for (std::uint32_t i = 0; i < width * channels; ++i)
            {
                raw.push_back(std::uint8_t(value >> 8));
                raw.push_back(std::uint8_t(value));
            }
        }
        std::vector<std::uint8_t> zlib = {0x78, 0x01};
        // The at == 0 test forces one block even when raw is empty, and the n == 0 break ends that
        // case. Blocks hold at most 65535 bytes and only the last gets final flag 1: 70000 raw
        // bytes become a 65535-byte block with flag 0 and a 4465-byte block with flag 1.
        for (std::size_t at = 0; at < raw.size() || at == 0;)
        {
            const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
            zlib.push_back(at + n == raw.size() ? 1 : 0);
            // Block length little-endian, then its one's complement, two bytes each.
            zlib.push_back(std::uint8_t(n));
            zlib.push_back(std::uint8_t(n >> 8));
            zlib.push_back(std::uint8_t(~n));
            zlib.push_back(std::uint8_t(~n >> 8));
            zlib.insert(zlib.end(), raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + n));
            at += n;
            if (n == 0)
                break;
        }
        // Adler-32 over the uncompressed rows, stored big-endian after the blocks to end the zlib
        // stream.
        std::uint32_t a = 1, b = 0;
        for (std::uint8_t byte : raw)
        {
            a = (a + byte) % 65521;
            b = (b + a) % 65521;
        }
        PutBE32(zlib, (b << 16) | a);

        // Indexed by channel count, one to four.
        static constexpr std::uint8_t colourType[5] = {0, 0, 4, 2, 6};
        std::vector<std::uint8_t> header;
        PutBE32(header, width);
        PutBE32(header, height);
        // Bit depth 16, then the colour type; the last three bytes are zero.
        header.insert(header.end(), {16, colourType[channels], 0, 0, 0});
        std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        Chunk(file, "IHDR", header);
        Chunk(file, "IDAT", zlib);
        Chunk(file, "IEND", {});
        WriteBytes(path, file);
    }

    void WriteJPEG(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height,
                   const PixelFunction& pixel)
    {
        std::filesystem::create_directories(path.parent_path());
        // Always three channels at quality 100, so the PixelFunction is called with c from 0 to 2
        // only.
        const auto data = Pixels(width, height, 3, pixel);
        ASSERT_TRUE(stbi_write_jpg(path.c_str(), int(width), int(height), 3, data.data(), 100));
    }

    void WriteHDR(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height, float value)
    {
        std::filesystem::create_directories(path.parent_path());
        const std::vector<float> data(std::size_t(width) * height * 3, value);
        ASSERT_TRUE(stbi_write_hdr(path.c_str(), int(width), int(height), 3, data.data()));
    }

    std::vector<std::uint8_t> MakeDDS(const DDSFixture& f)
    {
        using Kind = DDSFixture::Kind;
        const bool dx10 = f.Header == Kind::DX10;
        const bool compressed =
            f.Header == Kind::DXT1 || f.Header == Kind::DXT3 || f.Header == Kind::DXT5 ||
            (dx10 && (f.DxgiFormat == 71 || f.DxgiFormat == 74 || f.DxgiFormat == 77 || f.DxgiFormat == 98));
        const std::uint32_t blockBytes = f.Header == Kind::DXT1 || (dx10 && f.DxgiFormat == 71) ? 8u : 16u;

        // The header is 128 bytes, with 20 more when the DX10 extension follows.
        std::vector<std::uint8_t> bytes(dx10 ? 148 : 128, 0);
        std::memcpy(bytes.data(), "DDS ", 4);
        Put32(bytes, 4, 124);
        Put32(bytes, 8, 0x1007 | (f.Depth ? 0x800000u : 0u));
        Put32(bytes, 12, f.Height);
        Put32(bytes, 16, f.Width);
        Put32(bytes, 24, f.Depth);
        Put32(bytes, 28, f.MipCount);
        Put32(bytes, 76, 32);
        if (f.Header == Kind::LegacyRGBA)
        {
            Put32(bytes, 80, 0x41);
            Put32(bytes, 88, 32);
            Put32(bytes, 92, 0xFF);
            Put32(bytes, 96, 0xFF00);
            Put32(bytes, 100, 0xFF0000);
            Put32(bytes, 104, 0xFF000000u);
        }
        else
        {
            Put32(bytes, 80, 4);
            const char* fourCC = f.Header == Kind::DX10   ? "DX10"
                                 : f.Header == Kind::DXT1 ? "DXT1"
                                 : f.Header == Kind::DXT3 ? "DXT3"
                                                          : "DXT5";
            std::memcpy(bytes.data() + 84, fourCC, 4);
        }
        if (dx10)
        {
            Put32(bytes, 128, f.DxgiFormat);
            Put32(bytes, 132, f.Depth ? 4 : 3);
            Put32(bytes, 140, f.ArraySize);
        }

        // Only the DX10 header stores an array size, so every other kind writes one slice.
        const std::uint32_t slices = dx10 ? f.ArraySize : 1;
        const std::uint32_t levels = std::max(f.MipCount, 1u);
        for (std::uint32_t s = 0; s < slices; ++s)
            for (std::uint32_t m = 0; m < levels; ++m)
            {
                // Each dimension halves per level but not below 1, and Depth 0 counts as one
                // layer. Compressed sizes round width and height up to whole 4x4 blocks: a 5x5
                // level with 8-byte blocks takes 2 * 2 * 8 = 32 bytes. Uncompressed, a 4x4 level
                // at 4 bytes per pixel takes 64 and its 2x2 next level 16.
                const std::uint32_t w = std::max(f.Width >> m, 1u), h = std::max(f.Height >> m, 1u),
                                    d = std::max(std::max(f.Depth, 1u) >> m, 1u);
                const std::size_t size = compressed ? std::size_t((w + 3) / 4) * ((h + 3) / 4) * blockBytes * d
                                                    : std::size_t(w) * h * d * f.BytesPerPixel;
                // The fill byte is truncated to 8 bits, so slice 1, level 2 is 19, and slices from
                // 16 on repeat the values of earlier slices.
                bytes.insert(bytes.end(), size, std::uint8_t(16 * s + m + 1));
            }
        // A drop larger than the file leaves it empty instead of underflowing.
        bytes.resize(bytes.size() - std::min<std::size_t>(f.DropBytes, bytes.size()));
        return bytes;
    }
} // namespace TestSupport
