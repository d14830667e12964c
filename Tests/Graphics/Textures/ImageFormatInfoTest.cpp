/*
 * Checks the ImageFormatInfo queries against a table of expected answers. It also covers the text
 * those queries write to standard error, the byte arithmetic for rows, images and mip chains,
 * channel and block descriptions, and how ImageFormat and DXGI_FORMAT values print. Every test
 * calls free functions directly and shares no state. The second test captures standard error
 * around its calls, so anything else printed there in between lands in the searched text.
 */
#include "Graphics/Textures/ImageFormatInfo.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Graphics;
namespace Info = Graphics::ImageFormatInfo;
using F = ImageFormat;

namespace
{
    // Streams a value through its operator<<, so traces and the PrintedNames test see exactly the
    // text the library prints.
    template <typename T> std::string Printed(T value)
    {
        std::ostringstream out;
        out << value;
        return out.str();
    }

    struct FormatRow
    {
        F Format;
        unsigned PixelSize; // 0: reported as unsupported or compressed
        bool Compressed;
        bool Floating;
        int Dxgi; // -1: none
    };
} // namespace

TEST(ImageFormatInfo, FormatTableAnswersEveryQuery)
{
    // The last three rows are Invalid, a named format these queries do not cover, and a value
    // outside the enumeration; all must answer zero, false and no Direct3D format.
    const FormatRow rows[] = {
        {F::BGR_8u8u8u, 3, false, false, -1},
        {F::BGRA_8u8u8u8u, 4, false, false, DXGI_FORMAT_B8G8R8A8_UNORM},
        {F::I_8u, 1, false, false, DXGI_FORMAT_R8_UNORM},
        {F::I_32f, 4, false, true, DXGI_FORMAT_R32_FLOAT},
        {F::IA_8u8u, 2, false, false, DXGI_FORMAT_R8G8_UNORM},
        {F::IA_32f32f, 8, false, true, DXGI_FORMAT_R32G32_FLOAT},
        {F::R_8u, 1, false, false, DXGI_FORMAT_R8_UNORM},
        {F::R_32f, 4, false, true, DXGI_FORMAT_R32_FLOAT},
        {F::RG_8u8u, 2, false, false, DXGI_FORMAT_R8G8_UNORM},
        {F::RG_16u16u, 4, false, false, -1},
        {F::RG_16f16f, 4, false, true, DXGI_FORMAT_R16G16_FLOAT},
        {F::RG_32f32f, 8, false, true, DXGI_FORMAT_R32G32_FLOAT},
        {F::RGB_8u8u8u, 3, false, false, -1},
        {F::SRGB_8u8u8u, 3, false, false, -1},
        {F::RGBE_9u9u9u5u, 4, false, false, DXGI_FORMAT_R9G9B9E5_SHAREDEXP},
        {F::RGB_11f11f10f, 4, false, true, DXGI_FORMAT_R11G11B10_FLOAT},
        {F::RGB_16f16f16f, 6, false, true, -1},
        {F::RGB_32f32f32f, 12, false, true, -1},
        {F::RGBA_8u8u8u8u, 4, false, false, DXGI_FORMAT_R8G8B8A8_UNORM},
        {F::SRGBA_8u8u8u8u, 4, false, false, DXGI_FORMAT_R8G8B8A8_UNORM_SRGB},
        {F::RGBA_16f16f16f16f, 8, false, true, DXGI_FORMAT_R16G16B16A16_FLOAT},
        {F::RGBA_32f32f32f32f, 16, false, true, DXGI_FORMAT_R32G32B32A32_FLOAT},
        {F::DXT1, 0, true, false, DXGI_FORMAT_BC1_UNORM},
        {F::DXT5, 0, true, false, DXGI_FORMAT_BC3_UNORM},
        {F::DepthStencil_24u8u, 4, false, false, DXGI_FORMAT_D24_UNORM_S8_UINT},
        {F::Invalid, 0, false, false, -1},
        {F::BGR_5u6u5u, 0, false, false, -1},
        {F(200), 0, false, false, -1},
    };
    for (const FormatRow& row : rows)
    {
        // Tags each failure in this iteration with the format's printed name, since every row runs
        // the same body.
        SCOPED_TRACE(Printed(row.Format));
        EXPECT_EQ(Info::GetPixelSize(row.Format), row.PixelSize);
        EXPECT_EQ(Info::IsCompressed(row.Format), row.Compressed);
        EXPECT_EQ(Info::IsFloatingPoint(row.Format), row.Floating);
        const auto dxgi = Info::GetGLInternalFormat(row.Format);
        // Only presence is compared with the row; the Direct3D value itself is checked by mapping
        // it back to the format below.
        EXPECT_EQ(dxgi.has_value(), row.Dxgi >= 0);
        // The intensity formats skip the round trip: they share a Direct3D format with a red
        // format, and the reverse lookup answers with the red one, as the two checks after the
        // loop show.
        if (dxgi && row.Format != F::I_8u && row.Format != F::I_32f && row.Format != F::IA_8u8u &&
            row.Format != F::IA_32f32f)
        {
            EXPECT_EQ(Info::GetImageFormat(*dxgi), row.Format) << "round trip";
        }
    }
    // RGB_8i8i8i has channels but no size, compression answer or Direct3D format.
    EXPECT_EQ(Info::GetPixelSize(F::RGB_8i8i8i), 0);
    EXPECT_FALSE(Info::IsFloatingPoint(F::RGB_8i8i8i));
    // The intensity formats share their Direct3D formats with the red ones.
    EXPECT_EQ(Info::GetImageFormat(*Info::GetGLInternalFormat(F::I_8u)), F::R_8u);
    EXPECT_EQ(Info::GetImageFormat(*Info::GetGLInternalFormat(F::IA_32f32f)), F::RG_32f32f);
    // A Direct3D format that no ImageFormat maps to comes back as Invalid.
    EXPECT_EQ(Info::GetImageFormat(DXGI_FORMAT_BC2_UNORM), F::Invalid);
}

TEST(ImageFormatInfo, UnsupportedQueriesAreReportedWithTheirSignature)
{
    testing::internal::CaptureStderr();
    // A compressed format gets its own message naming it, not the generic unsupported-format one.
    EXPECT_EQ(Info::GetPixelSize(F::DXT5), 0);
    EXPECT_EQ(Info::GetPixelSize(F::Invalid), 0);
    EXPECT_EQ(Info::GetImageFormat(DXGI_FORMAT(120)), F::Invalid);
    EXPECT_FALSE(Info::GetGLInternalFormat(F::RGB_8u8u8u)); // silently
    const std::string text = testing::internal::GetCapturedStderr();
    EXPECT_NE(
        text.find(
            "Cannot call Graphics::ImageFormatInfo::GetPixelSize on compressed texture formats like ImageFormat::DXT5"),
        std::string::npos);
    // The generic message embeds the failing function's full signature, so renaming or retyping
    // GetPixelSize or GetImageFormat changes the expected text.
    EXPECT_NE(
        text.find("Unrecognized or unsupported image format ImageFormat::Invalid passed into unsigned char __cdecl "
                  "Graphics::ImageFormatInfo::GetPixelSize(enum Graphics::ImageFormat)"),
        std::string::npos);
    EXPECT_NE(
        text.find("Unrecognized or unsupported image format DXGI_FORMAT(120) passed into enum Graphics::ImageFormat "
                  "__cdecl Graphics::ImageFormatInfo::GetImageFormat(enum DXGI_FORMAT)"),
        std::string::npos);
    // The missing Direct3D format for RGB_8u8u8u is an ordinary empty answer, so its name must not
    // appear in the captured text.
    EXPECT_EQ(text.find("RGB_8u8u8u"), std::string::npos);
}

TEST(ImageFormatInfo, PitchesSizesAndMipArithmetic)
{
    // Compressed pitch counts 4-pixel-wide blocks: widths 1 to 4 take one 8-byte DXT1 block,
    // widths 5 to 8 take two, 16 bytes; DXT5 blocks are 16 bytes, so width 6 gives 2 x 16 = 32.
    EXPECT_EQ(Info::GetRowPitch(F::DXT1, 1), 8u);
    EXPECT_EQ(Info::GetRowPitch(F::DXT1, 4), 8u);
    EXPECT_EQ(Info::GetRowPitch(F::DXT1, 5), 16u);
    EXPECT_EQ(Info::GetRowPitch(F::DXT1, 8), 16u);
    EXPECT_EQ(Info::GetRowPitch(F::DXT5, 6), 32u);
    EXPECT_EQ(Info::GetRowPitch(F::RGBA_32f32f32f32f, 3), 48u);
    // 16 x 0xFFFFFFFF does not fit in 32 bits, and the expected answer is the largest 32-bit value
    // rather than a wrapped one.
    EXPECT_EQ(Info::GetRowPitch(F::RGBA_32f32f32f32f, 0xFFFFFFFFu), 0xFFFFFFFFu) << "saturates";

    // A 6x6 DXT5 image covers 2x2 blocks of 16 bytes, so 64; any side from 1 to 3 still needs one
    // whole block.
    EXPECT_EQ(Info::GetImageSize(F::DXT5, {6, 6}), 64u);
    EXPECT_EQ(Info::GetImageSize(F::DXT1, {1, 1}), 8u);
    for (unsigned side : {1u, 2u, 3u})
        EXPECT_EQ(Info::GetImageSize(F::DXT5, {side, side}), 16u);
    EXPECT_EQ(Info::GetImageSize(F::DXT5, {5, 5}), 64u);
    EXPECT_EQ(Info::GetImageSize(F::RGB_8u8u8u, {5, 2}), 30u);

    // Level 8 of a 256-wide chain is 1x1, 4 bytes; level 9 lies past the chain yet still answers
    // one pixel, since sides stop halving at 1.
    EXPECT_EQ(Info::GetMipLevelSize(F::RGBA_8u8u8u8u, {256, 256, 1}, 8), 4u);
    EXPECT_EQ(Info::GetMipLevelSize(F::RGBA_8u8u8u8u, {256, 256, 1}, 9), 4u);
    EXPECT_EQ(Info::GetMipLevelSize(F::RGBA_8u8u8u8u, {8, 8, 4}, 1), 4u * 4 * 4 * 2) << "depth halves too";
    // The range is half-open: levels 0 to 2 of a 4x4 image are 64 + 16 + 4 = 84 bytes, and an end
    // at or below the start sums nothing.
    EXPECT_EQ(Info::GetMipRangeSize(F::RGBA_8u8u8u8u, {4, 4, 1}, 0, 3), 84u);
    EXPECT_EQ(Info::GetMipRangeSize(F::RGBA_8u8u8u8u, {4, 4, 1}, 3, 3), 0u);
    EXPECT_EQ(Info::GetMipRangeSize(F::RGBA_8u8u8u8u, {4, 4, 1}, 3, 1), 0u);

    struct
    {
        glm::uvec3 Resolution;
        unsigned Count;
    } mips[] = {{{1, 1, 1}, 1},     {{2, 2, 1}, 2},        {{256, 256, 1}, 9}, {{257, 1, 1}, 9},
                {{300, 200, 1}, 9}, {{1920, 1080, 1}, 11}, {{4, 4, 64}, 7},    {{0, 0, 0}, 1}};
    // Counts are one more than the halvings of the largest side, depth included: 1920 halves ten
    // times to reach 1, giving 11; 257 and 300 give 9 like 256; 4x4x64 gives 7 from its depth; a
    // zero resolution still counts one level.
    for (const auto& m : mips)
        EXPECT_EQ(CalculateMipCount(m.Resolution), m.Count)
            << m.Resolution.x << "x" << m.Resolution.y << "x" << m.Resolution.z;
}

TEST(ImageFormatInfo, ChannelsAndBlocks)
{
    using C = ImageChannel;
    std::array<ImageChannel, 4> channels{};
    // For BGRA the channels come back in red, green, blue, alpha order, not in the order of its
    // bytes.
    EXPECT_EQ(Info::GetImageChannels(F::BGRA_8u8u8u8u, channels), 4);
    EXPECT_EQ(channels, (std::array<ImageChannel, 4>{C::Red, C::Green, C::Blue, C::Alpha}));
    EXPECT_EQ(Info::GetImageChannels(F::IA_8u8u, channels), 2);
    EXPECT_EQ(channels[0], C::Intensity);
    EXPECT_EQ(channels[1], C::Alpha);
    EXPECT_EQ(Info::GetImageChannels(F::DXT1, channels), 3);
    EXPECT_EQ(channels[2], C::Blue);
    // Pre-filling with Alpha makes any write by the depth-stencil query visible.
    channels.fill(C::Alpha);
    EXPECT_EQ(Info::GetImageChannels(F::DepthStencil_24u8u, channels), 0);
    EXPECT_EQ(channels[0], C::Alpha) << "left unchanged";

    EXPECT_EQ(Info::GetBlockInfo(F::DXT1).Bytes, 8u);
    EXPECT_EQ(Info::GetBlockInfo(F::DXT5).Bytes, 16u);
    EXPECT_EQ(Info::GetBlockInfo(F::DXT5).Width, 4u);
    EXPECT_EQ(Info::GetBlockInfo(F::RGBA_8u8u8u8u).Bytes, 0u);
}

TEST(ImageFormatInfo, PrintedNames)
{
    EXPECT_EQ(Printed(F::RGBA_8u8u8u8u), "ImageFormat::RGBA_8u8u8u8u");
    // BGR_5u6u5u has no printed name and falls back to its numeric value, just like the
    // out-of-range 99.
    EXPECT_EQ(Printed(F::BGR_5u6u5u), "ImageFormat(13)");
    EXPECT_EQ(Printed(F(99)), "ImageFormat(99)");
    EXPECT_EQ(Printed(DXGI_FORMAT_BC2_UNORM), "DXGI_FORMAT_BC2_UNORM");
    EXPECT_EQ(Printed(DXGI_FORMAT_UNKNOWN), "DXGI_FORMAT_UNKNOWN");
    EXPECT_EQ(Printed(DXGI_FORMAT_V408), "DXGI_FORMAT_V408");
    EXPECT_EQ(Printed(DXGI_FORMAT(120)), "DXGI_FORMAT(120)");
    // The numeric fallback prints the value signed, so a negative DXGI_FORMAT keeps its minus
    // sign.
    EXPECT_EQ(Printed(DXGI_FORMAT(-5)), "DXGI_FORMAT(-5)");
}
