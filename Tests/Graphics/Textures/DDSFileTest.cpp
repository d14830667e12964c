/*
 * Checks DDSFile, a reader over DDS bytes held in memory, against files built here by MakeDDS from
 * a DdsSpec. The format comes either from the legacy pixel-format block (exact flags with a
 * FourCC, or 32-bit RGBA masks) or from a DX10 header's DXGI format. GetLevel then maps a mip
 * level and an array slice to a pointer, pitches, a resolution and the bytes remaining from there
 * to the end, with slices stored one after another and each holding all its levels. Validate
 * returns an empty string for a good file and a message naming the problem otherwise, and GetLevel
 * must stay inside the buffer even on refused files.
 */
#include "Graphics/Textures/DDSFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Graphics;
using F = ImageFormat;

namespace
{
    // Our own DDS writer: a header with the fields the reader looks at, an optional DX10
    // header, and `DataBytes` bytes of pixel data (byte i holds i & 0xFF).
    struct DdsSpec
    {
        // The defaults describe a 4x4, non-volume, single-level DXT1 file with no pixel data.
        std::uint32_t Width = 4, Height = 4, Depth = 0, MipCount = 1;
        // 4 is the FourCC pixel-format flag; the 0x41 in Rgba8 is RGB (0x40) plus alpha pixels
        // (0x1).
        std::uint32_t Flags = 4;
        const char* FourCC = "DXT1";
        std::uint32_t BitCount = 0;
        std::uint32_t Masks[4] = {};
        bool DX10 = false;
        std::uint32_t Dxgi = 0, ArraySize = 1;
        // 124 is the size a valid DDS header declares; tests change it to probe the reader's
        // header size checks.
        std::uint32_t HeaderSize = 124;
        std::uint64_t DataBytes = 0;
    };

    void Put32(std::vector<std::byte>& file, std::size_t offset, std::uint32_t value)
    {
        std::memcpy(file.data() + offset, &value, 4);
    }

    std::vector<std::byte> MakeDDS(const DdsSpec& spec)
    {
        // 4 bytes of magic plus the 124-byte header put pixel data at 128, or at 148 after the
        // 20-byte DX10 header.
        const std::size_t headers = 128 + (spec.DX10 ? 20 : 0);
        std::vector<std::byte> file(headers + spec.DataBytes);
        std::memcpy(file.data(), "DDS ", 4);
        Put32(file, 4, spec.HeaderSize);
        Put32(file, 12, spec.Height);
        Put32(file, 16, spec.Width);
        Put32(file, 24, spec.Depth);
        Put32(file, 28, spec.MipCount);
        // Offsets follow the DDS header layout; 76 starts the pixel-format block, which declares
        // its own size of 32 bytes.
        Put32(file, 76, 32);
        Put32(file, 80, spec.Flags);
        // A DX10 file signals the extra header through the FourCC field, whatever FourCC the spec
        // holds.
        std::memcpy(file.data() + 84, spec.DX10 ? "DX10" : spec.FourCC, 4);
        Put32(file, 88, spec.BitCount);
        for (int i = 0; i < 4; ++i)
            Put32(file, 92 + 4 * i, spec.Masks[i]);
        if (spec.DX10)
        {
            Put32(file, 128, spec.Dxgi);
            Put32(file, 132, 3); // 2D
            // The array size sits at 140, and the misc flags at 136 are left 0.
            Put32(file, 140, spec.ArraySize);
        }
        for (std::size_t i = headers; i < file.size(); ++i)
            file[i] = std::byte(i & 0xFF);
        return file;
    }

    // Uncompressed 32-bit RGBA with red in the lowest byte and alpha in the highest; the zeroed
    // FourCC leaves the masks to decide the format.
    DdsSpec Rgba8(std::uint32_t side, std::uint32_t mips, std::uint64_t dataBytes)
    {
        DdsSpec spec;
        spec.Width = spec.Height = side;
        spec.MipCount = mips;
        spec.Flags = 0x41;
        spec.FourCC = "\0\0\0\0";
        spec.BitCount = 32;
        spec.Masks[0] = 0xFF, spec.Masks[1] = 0xFF00, spec.Masks[2] = 0xFF0000, spec.Masks[3] = 0xFF000000;
        spec.DataBytes = dataBytes;
        return spec;
    }
} // namespace

// 8x8 DXT1 with four levels: 2x2 blocks of 8 bytes make 32 bytes for level 0, then 8 bytes each
// for 4x4, 2x2 and 1x1, since a level never has fewer than one block.
TEST(DDSFile, BlockCompressedFilesAndTheirLevels)
{
    DdsSpec spec;
    spec.Width = spec.Height = 8;
    spec.MipCount = 4;
    spec.DataBytes = 32 + 8 + 8 + 8;
    const auto dxt1 = MakeDDS(spec);
    const DDSFile file(dxt1.data(), dxt1.size());
    EXPECT_EQ(file.Validate(), "");
    EXPECT_EQ(file.GetFormat(), F::DXT1);
    // Level 1 starts after the 32 bytes of level 0; one row of one 8-byte block gives a row pitch
    // and image size of 8, and block formats report a pixel size of 0.
    const ImageLevelView level1 = file.GetLevel(1, 0);
    EXPECT_EQ(level1.Data, dxt1.data() + 128 + 32);
    EXPECT_EQ(level1.RowPitch, 8u);
    EXPECT_EQ(level1.ImageSize, 8u);
    EXPECT_EQ(level1.PixelSize, 0u);
    EXPECT_EQ(level1.Resolution, glm::uvec3(4, 4, 1));
    // The last level ends the file, so the bytes remaining there are exactly its own 8.
    EXPECT_EQ(file.GetLevel(3, 0).Remaining, 8);

    spec.FourCC = "DXT5";
    // DXT5 blocks are 16 bytes, so every level doubles: 64 + 16 + 16 + 16.
    spec.DataBytes = 64 + 16 + 16 + 16;
    const auto dxt5 = MakeDDS(spec);
    const DDSFile file5(dxt5.data(), dxt5.size());
    EXPECT_EQ(file5.Validate(), "");
    EXPECT_EQ(file5.GetFormat(), F::DXT5);
    EXPECT_EQ(file5.GetLevel(1, 0).Data, dxt5.data() + 128 + 64);
}

TEST(DDSFile, DX10HeaderSelectsTheFormatAndArraySlices)
{
    DdsSpec spec;
    spec.DX10 = true;
    spec.Dxgi = DXGI_FORMAT_R8G8B8A8_UNORM;
    spec.ArraySize = 2;
    spec.MipCount = 3;
    // Per slice, the 4x4, 2x2 and 1x1 RGBA8 levels take 64 + 16 + 4 = 84 bytes; two slices make
    // 168.
    spec.DataBytes = 2 * 84;
    const auto bytes = MakeDDS(spec);
    const DDSFile file(bytes.data(), bytes.size());
    EXPECT_TRUE(file.HasDX10Header());
    EXPECT_EQ(file.Validate(), "");
    EXPECT_EQ(file.GetFormat(), F::RGBA_8u8u8u8u);
    EXPECT_EQ(file.GetArraySize(), 2u);
    // Data starts at 128 + 20 = 148 because of the DX10 header.
    EXPECT_EQ(file.GetDataOffset(), 148u);
    // Slice 1 follows all three levels of slice 0, 84 bytes in.
    EXPECT_EQ(file.GetLevel(0, 1).Data, bytes.data() + 148 + 84);
    // Level 2 of the last slice is the final 4 bytes of the file.
    EXPECT_EQ(file.GetLevel(2, 1).Remaining, 4);
}

TEST(DDSFile, UncompressedLevelLayout)
{
    const auto bytes = MakeDDS(Rgba8(4, 3, 2 * 84));
    const DDSFile file(bytes.data(), bytes.size());
    EXPECT_EQ(file.GetFormat(), F::RGBA_8u8u8u8u);
    EXPECT_EQ(file.GetLevel(0, 1).Data - bytes.data(), 128 + 84);
    const ImageLevelView level2 = file.GetLevel(2, 0);
    // Level 2 of slice 0 follows the 64 + 16 bytes of levels 0 and 1; at 1x1 the row and slice
    // pitch are one 4-byte pixel.
    EXPECT_EQ(level2.Data - bytes.data(), 128 + 80);
    EXPECT_EQ(level2.RowPitch, 4u);
    EXPECT_EQ(level2.SlicePitch, 4u);
    EXPECT_EQ(level2.PixelSize, 4u);
    EXPECT_EQ(level2.Resolution, glm::uvec3(1, 1, 1));

    // A mip count of 0 stores one level per slice (as common tools write): slices never alias.
    const auto noMips = MakeDDS(Rgba8(4, 0, 64));
    const DDSFile zero(noMips.data(), noMips.size());
    EXPECT_EQ(zero.Validate(), "");
    EXPECT_EQ(zero.GetStoredMipCount(), 1u);
    EXPECT_EQ(zero.GetLevel(0, 0).Data - noMips.data(), 128);
    EXPECT_EQ(zero.GetLevel(0, 1).Remaining, 0) << "slice 1 would start after slice 0's level";
}

TEST(DDSFile, FormatDetectionComparesFlagsExactly)
{
    testing::internal::CaptureStderr();
    DdsSpec spec;
    spec.Flags = 5; // FourCC and alpha: not the FourCC path
    spec.FourCC = "DXT5";
    EXPECT_EQ(DDSFile(MakeDDS(spec).data(), 128).GetFormat(), F::Invalid);
    spec.Flags = 4;
    spec.FourCC = "DXT3";
    auto dxt3 = MakeDDS(spec);
    // Even with the exact FourCC flag, DXT3 is refused; its DXGI name appears in the stderr
    // message checked at the end.
    EXPECT_EQ(DDSFile(dxt3.data(), dxt3.size()).GetFormat(), F::Invalid);
    spec.FourCC = "ATI2";
    auto other = MakeDDS(spec);
    EXPECT_EQ(DDSFile(other.data(), other.size()).GetFormat(), F::Invalid);
    DdsSpec blueFirst = Rgba8(4, 1, 64);
    // Swapping the red and blue masks puts blue in the lowest byte, which none of the accepted
    // formats matches.
    std::swap(blueFirst.Masks[0], blueFirst.Masks[2]);
    auto bgra = MakeDDS(blueFirst);
    EXPECT_EQ(DDSFile(bgra.data(), bgra.size()).GetFormat(), F::Invalid);
    // Messages about refused formats go to stderr; capturing keeps them out of the test output and
    // lets one of them be checked.
    const std::string text = testing::internal::GetCapturedStderr();
    EXPECT_NE(text.find("Unrecognized or unsupported image format DXGI_FORMAT_BC2_UNORM passed into"),
              std::string::npos);
}

TEST(DDSFile, UntrustedFilesAreRefusedWithoutReadingOutside)
{
    testing::internal::CaptureStderr();
    struct Case
    {
        const char* What;
        std::vector<std::byte> Bytes;
        const char* Expected;
    };
    // Each case starts from a valid 4x4 RGBA8 file with three levels (84 bytes) and changes one
    // field.
    auto spec = [](auto change)
    {
        DdsSpec s = Rgba8(4, 3, 84);
        change(s);
        return MakeDDS(s);
    };
    auto truncated = MakeDDS(Rgba8(4, 3, 84));
    // One byte short of the last level.
    truncated.resize(truncated.size() - 1);
    std::vector<Case> cases;
    cases.push_back({"truncated pixel data", truncated, "truncated file"});
    // 100 zero bytes cannot hold the 128 bytes of magic and header.
    cases.push_back({"shorter than a header", std::vector<std::byte>(100), "too short for a DDS header"});
    cases.push_back({"bad magic", spec([](DdsSpec&) {}), nullptr});
    // The magic is overwritten after the file is built, because MakeDDS always writes it.
    std::memcpy(cases.back().Bytes.data(), "PNG ", 4);
    cases.back().Expected = "signature";
    cases.push_back(
        {"header size too small", spec([](DdsSpec& s) { s.HeaderSize = 12; }), "smaller than a DDS header"});
    cases.push_back(
        {"header size past the end", spec([](DdsSpec& s) { s.HeaderSize = 0xFFFFFFF0u; }), "runs past the end"});
    cases.push_back({"zero width", spec([](DdsSpec& s) { s.Width = 0; }), "width or height is 0"});
    cases.push_back(
        {"huge sides", spec([](DdsSpec& s) { s.Width = s.Height = 0x80000000u; }), "exceed the largest texture"});
    // 255 levels of a 4x4 image need more than the 84 bytes stored.
    cases.push_back({"more mips than data", spec([](DdsSpec& s) { s.MipCount = 255; }), "truncated file"});
    cases.push_back({"unsupported format", spec([](DdsSpec& s) { s.Flags = 4, s.FourCC = "DXT3"; }), "not supported"});
    {
        DdsSpec s;
        s.DX10 = true;
        s.Dxgi = DXGI_FORMAT_R8G8B8A8_UNORM;
        // A DX10 4x4 single-level file with 64 bytes of data, first with no slices and then with
        // 1000 slices that would need 64000 bytes.
        s.ArraySize = 0;
        s.DataBytes = 64;
        cases.push_back({"array size 0", MakeDDS(s), "array size 0"});
        s.ArraySize = 1000;
        cases.push_back({"array slices missing", MakeDDS(s), "truncated file"});
        auto shortDx10 = MakeDDS(s);
        // Cut to 140 bytes, inside the 20-byte DX10 header that spans 128 to 148.
        shortDx10.resize(140);
        cases.push_back({"short DX10 header", shortDx10, "too short for the DX10 header"});
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.What);
        // Exactly-sized heap copies: any header or level read past the end trips the sanitizer.
        std::vector<std::byte> copy(c.Bytes);
        const DDSFile file(copy.data(), copy.size());
        const std::string error = file.Validate();
        EXPECT_NE(error.find(c.Expected), std::string::npos) << error;
        // Mip 7 and slice 123456789 are far out of range on every file; the returned view must
        // still point no further than the end and claim no more bytes than the file holds.
        const ImageLevelView level = file.GetLevel(7, 123456789);
        EXPECT_LE(level.Data, copy.data() + copy.size());
        EXPECT_LE(level.Remaining, std::int64_t(copy.size()));
    }
    // Drops what the refused files printed.
    testing::internal::GetCapturedStderr();
}
