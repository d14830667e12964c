/*
 * Exercises ImageManip's pixel routines: Convert between format pairs, Fill, Resample and
 * PremultiplyAlpha. Small helpers build byte buffers from floats, 16-bit words and signed bytes in
 * host order. Most tests pre-fill destinations with 0xEE, so any byte a routine should not touch
 * shows up as a mismatch. Convert matches channels by letter and needs two different formats,
 * while Fill writes the colour's components field by field in memory order; the expected bytes in
 * each table follow those rules. Unhandled formats must throw a runtime_error with a fixed message
 * before any pixel changes.
 */
#include "Graphics/Textures/ImageManip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

using namespace Graphics;
using F = ImageFormat;
using Bytes = std::vector<std::uint8_t>;

namespace
{
    // Copies the floats' bit patterns in host byte order, four bytes each, so results compare byte
    // for byte with what a routine writes.
    Bytes Floats(std::initializer_list<float> values)
    {
        Bytes out(values.size() * 4);
        std::memcpy(out.data(), values.begin(), out.size());
        return out;
    }

    Bytes U16(std::initializer_list<std::uint16_t> values)
    {
        Bytes out(values.size() * 2);
        std::memcpy(out.data(), values.begin(), out.size());
        return out;
    }

    // Each value passes through int8 first, so negatives become their two's-complement byte, -1 as
    // 0xFF.
    Bytes S8(std::initializer_list<int> values)
    {
        Bytes out;
        for (int v : values)
            out.push_back(std::uint8_t(std::int8_t(v)));
        return out;
    }

    // Pixel strides of the 21 handled formats.
    const std::pair<F, unsigned> Handled[] = {
        {F::BGR_8u8u8u, 3},    {F::BGRA_8u8u8u8u, 4},  {F::I_8u, 1},
        {F::I_32f, 4},         {F::IA_8u8u, 2},        {F::IA_32f32f, 8},
        {F::R_8u, 1},          {F::R_32f, 4},          {F::RG_8u8u, 2},
        {F::RG_16u16u, 4},     {F::RG_32f32f, 8},      {F::BGR_5u6u5u, 2},
        {F::RGB_8i8i8i, 3},    {F::RGB_8u8u8u, 3},     {F::SRGB_8u8u8u, 3},
        {F::RGBE_9u9u9u5u, 4}, {F::RGB_11f11f10f, 4},  {F::RGB_32f32f32f, 12},
        {F::RGBA_8u8u8u8u, 4}, {F::SRGBA_8u8u8u8u, 4}, {F::RGBA_32f32f32f32f, 16},
    };

    // Converts one pixel with pitches equal to the buffer sizes; the 0xEE fill keeps any unwritten
    // channel visible in the result.
    Bytes Converted(F from, const Bytes& source, F to, std::size_t destBytes)
    {
        Bytes dest(destBytes, 0xEE);
        EXPECT_TRUE(ImageManip::Convert(from, to, {1, 1}, source.data(), std::uint32_t(source.size()), dest.data(),
                                        std::uint32_t(dest.size())));
        return dest;
    }

    // Runs the call and returns the runtime_error text, or a marker string when nothing is thrown;
    // other exception types pass through.
    std::string ThrownBy(auto&& call)
    {
        try
        {
            call();
        }
        catch (const std::runtime_error& e)
        {
            return e.what();
        }
        return "(nothing thrown)";
    }
} // namespace

TEST(ImageManip, ConvertsSinglePixelsByteExactly)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Signed 0 is expected to read as 128/255 x 2 - 1, which is 1/255 rather than zero, while -128
    // and 127 read exactly as -1 and 1.
    const float signedZero = (128.0f / 255.0f) * 2.0f - 1.0f;
    // Each case converts one pixel. Worked values: 8 to 16 bit repeats the byte, 128 x 257 =
    // 32896. Float to 8 bit scales by 255 and rounds half up, so 0.5 gives 128, while 1.5 and -0.1
    // clamp. RGB 10, 20, 30 into 5-6-5 scales by 31/255 or 63/255 and rounds, giving red 1 in the
    // top five bits, green 5 in the middle six and blue 4 at the bottom. Missing 8-bit alpha
    // becomes 255; missing float blue and alpha become 0 and 1.
    struct Case
    {
        const char* What;
        F From;
        Bytes Source;
        F To;
        Bytes Expected;
    } cases[] = {
        {"fields matched by letter", F::BGR_8u8u8u, {1, 2, 3}, F::RGB_8u8u8u, {3, 2, 1}},
        {"intensity is not colour", F::I_8u, {77}, F::RGBA_8u8u8u8u, {0, 0, 0, 255}},
        {"alpha carried", F::IA_8u8u, {77, 9}, F::RGBA_8u8u8u8u, {0, 0, 0, 9}},
        {"colour is not intensity", F::RGBA_8u8u8u8u, {1, 2, 3, 200}, F::IA_8u8u, {0, 200}},
        {"8 to 16 bit", F::R_8u, {128}, F::RG_16u16u, U16({32896, 0})},
        {"float to 8 bit clamps and rounds",
         F::RGBA_32f32f32f32f,
         Floats({0.5f, 1.5f, -0.1f, 0.999f}),
         F::RGBA_8u8u8u8u,
         {128, 255, 0, 255}},
        {"float to float unclamped", F::RG_32f32f, Floats({100.0f, -2.0f}), F::RGBA_32f32f32f32f,
         Floats({100.0f, -2.0f, 0.0f, 1.0f})},
        {"infinities stay infinite", F::RG_32f32f, Floats({inf, -inf}), F::RGBA_32f32f32f32f,
         Floats({inf, -inf, 0.0f, 1.0f})},
        {"infinities saturate unsigned", F::RG_32f32f, Floats({inf, -inf}), F::RG_8u8u, {255, 0}},
        {"infinities saturate signed", F::RGB_32f32f32f, Floats({inf, -inf, 0.0f}), F::RGB_8i8i8i, S8({127, -128, -1})},
        {"sRGB copies", F::SRGB_8u8u8u, {10, 200, 33}, F::RGB_8u8u8u, {10, 200, 33}},
        {"to sRGB copies", F::RGBA_8u8u8u8u, {10, 200, 33, 7}, F::SRGBA_8u8u8u8u, {10, 200, 33, 7}},
        {"float to signed", F::RGB_32f32f32f, Floats({-0.5f, 0.0f, 0.5f}), F::RGB_8i8i8i, S8({-64, -1, 63})},
        {"signed to float", F::RGB_8i8i8i, S8({-128, 0, 127}), F::RGB_32f32f32f, Floats({-1.0f, signedZero, 1.0f})},
        {"unsigned to signed", F::RGB_8u8u8u, {0, 128, 255}, F::RGB_8i8i8i, S8({-1, 64, 127})},
        {"signed to unsigned", F::RGB_8i8i8i, S8({-128, 0, 127}), F::RGB_8u8u8u, {0, 1, 255}},
        {"to 5-6-5 word", F::RGB_8u8u8u, {10, 20, 30}, F::BGR_5u6u5u, U16({4 | 5 << 5 | 1 << 11})},
        // The device's encodings: 1.0 is mantissa 256 at exponent 16 shared, or 1.0 as a small float.
        {"shared exponent", F::RGBA_8u8u8u8u, {255, 0, 255, 0}, F::RGBE_9u9u9u5u, U16({0x0100, 0x8400})},
        {"packed floats", F::RGBA_8u8u8u8u, {255, 0, 255, 0}, F::RGB_11f11f10f, U16({0x03C0, 0x7800})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(Converted(c.From, c.Source, c.To, c.Expected.size()), c.Expected);
    }

    // 16-bit to 8-bit rounds: 128 -> 0, 129 -> 1, 32768 -> 128.
    const Bytes wide = U16({128, 0, 129, 0, 32768, 0});
    Bytes narrow(3);
    // Three pixels of two 16-bit channels make a 12-byte row, and only the first word of each
    // pixel reaches R_8u. 32768 / 257 = 127.5 rounds up to 128.
    ImageManip::Convert(F::RG_16u16u, F::R_8u, {3, 1}, wide.data(), 12, narrow.data(), 3);
    EXPECT_EQ(narrow, (Bytes{0, 1, 128}));

    // Unsigned 2 through signed and back gives 3.
    const Bytes two{2, 2, 2};
    Bytes back(3);
    // The trip does not land back on 2 because the signed encoding is offset, as signed 0 reading
    // as 1/255 above shows.
    const Bytes viaSigned = Converted(F::RGB_8u8u8u, two, F::RGB_8i8i8i, 3);
    ImageManip::Convert(F::RGB_8i8i8i, F::RGB_8u8u8u, {1, 1}, viaSigned.data(), 3, back.data(), 3);
    EXPECT_EQ(back[0], 3);
}

TEST(ImageManip, ConvertHonoursPitchesAndTouchesNothingElse)
{
    // Equal formats: false and nothing written.
    Bytes source{1, 2, 3, 4};
    Bytes dest(4, 0xEE);
    EXPECT_FALSE(ImageManip::Convert(F::RGBA_8u8u8u8u, F::RGBA_8u8u8u8u, {1, 1}, source.data(), 4, dest.data(), 4));
    EXPECT_EQ(dest, Bytes(4, 0xEE));
    // Empty images: true and nothing written.
    EXPECT_TRUE(ImageManip::Convert(F::RGBA_8u8u8u8u, F::BGRA_8u8u8u8u, {0, 5}, source.data(), 4, dest.data(), 4));
    EXPECT_EQ(dest, Bytes(4, 0xEE));

    // 2x2 with gaps after each row on both sides.
    const Bytes rows{1, 2, 3, 4, 5, 6, 0x77, 7, 8, 9, 10, 11, 12, 0x77};
    Bytes out(2 * 8, 0xEE);
    // Source pitch 7 is six pixel bytes plus the 0x77 gap byte, and destination pitch 8 leaves two
    // bytes per row that must stay 0xEE. RGB to BGR reverses each pixel's three bytes.
    EXPECT_TRUE(ImageManip::Convert(F::RGB_8u8u8u, F::BGR_8u8u8u, {2, 2}, rows.data(), 7, out.data(), 8));
    EXPECT_EQ(out, (Bytes{3, 2, 1, 6, 5, 4, 0xEE, 0xEE, 9, 8, 7, 12, 11, 10, 0xEE, 0xEE}));
}

TEST(ImageManip, EveryFormatPairConvertsWithinItsBuffers)
{
    // Exactly-sized buffers: a wrong stride in any of the 420 loops trips the sanitizer.
    const glm::uvec2 size{3, 2};
    // All 441 ordered pairs run; the 21 same-format pairs must return false and the rest true.
    for (const auto& [from, fromStride] : Handled)
    {
        Bytes source(size.x * size.y * fromStride);
        for (std::size_t i = 0; i < source.size(); ++i)
            source[i] = std::uint8_t(i * 37 + 11);
        // Float sources are rewritten with i / 16, so every float is finite, which a raw byte
        // pattern need not be.
        if (from == F::I_32f || from == F::IA_32f32f || from == F::R_32f || from == F::RG_32f32f ||
            from == F::RGB_32f32f32f || from == F::RGBA_32f32f32f32f)
            for (std::size_t i = 0; i < source.size(); i += 4)
            {
                const float v = float(i) / 16.0f;
                std::memcpy(&source[i], &v, 4);
            }
        for (const auto& [to, toStride] : Handled)
        {
            // Destination pitch is exactly width x stride, so no slack follows any row.
            Bytes dest(size.x * size.y * toStride);
            EXPECT_EQ(
                ImageManip::Convert(from, to, size, source.data(), size.x * fromStride, dest.data(), size.x * toStride),
                from != to);
        }
    }
}

TEST(ImageManip, WholeRowConversionsMatchAPlainReference)
{
    // The conversions with row kernels, on widths around the kernels' block sizes, odd pitches
    // and sources starting at odd addresses; every pixel is checked against a plain per-pixel
    // rule, and the bytes after each row must stay untouched.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float edgeFloats[] = {
        0.0f,   -0.0f,         1.0f,  0.5f,  -1.0f,           2.0f,           nan, inf, -inf, 0.5f / 255.0f,
        0.999f, 1.5f / 255.0f, 1e-8f, 0.25f, 254.5f / 255.0f, 127.5f / 255.0f};
    // Reference rule: NaN fails the x > 0 test and gives 0, anything from 1 up gives 255, and the
    // rest rounds half up from x x 255. Several edge floats sit right on those rounding
    // boundaries.
    auto unorm = [](float x) -> std::uint8_t
    {
        if (!(x > 0.0f))
            return 0;
        if (x >= 1.0f)
            return 255;
        return std::uint8_t(int(x * 255.0f + 0.5f));
    };
    struct Case
    {
        F From;
        unsigned FromStride;
        F To;
        // A null reference means each of the four floats goes through unorm. The sRGB target uses
        // that same rule, with no transfer curve applied.
        Bytes (*Reference)(const std::uint8_t* pixel, F to);
    } cases[] = {
        {F::RGB_8u8u8u, 3, F::RGBA_8u8u8u8u,
         [](const std::uint8_t* p, F) {
             return Bytes{p[0], p[1], p[2], 255};
         }},
        {F::SRGB_8u8u8u, 3, F::SRGBA_8u8u8u8u,
         [](const std::uint8_t* p, F) {
             return Bytes{p[0], p[1], p[2], 255};
         }},
        {F::BGR_8u8u8u, 3, F::BGRA_8u8u8u8u,
         [](const std::uint8_t* p, F) {
             return Bytes{p[0], p[1], p[2], 255};
         }},
        {F::IA_8u8u, 2, F::RGBA_8u8u8u8u,
         [](const std::uint8_t* p, F) {
             return Bytes{0, 0, 0, p[1]};
         }},
        {F::IA_8u8u, 2, F::BGRA_8u8u8u8u,
         [](const std::uint8_t* p, F) {
             return Bytes{0, 0, 0, p[1]};
         }},
        {F::RGBA_32f32f32f32f, 16, F::RGBA_8u8u8u8u, nullptr},
        {F::RGBA_32f32f32f32f, 16, F::SRGBA_8u8u8u8u, nullptr},
    };
    for (const Case& c : cases)
        for (const std::uint32_t width : {1u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 15u, 17u, 33u})
        {
            SCOPED_TRACE(testing::Message() << c.From << " to " << c.To << ", width " << width);
            const std::uint32_t height = 3;
            // The extra 5 source and 3 destination bytes per row are gaps the conversion must step
            // over.
            const std::uint32_t sourcePitch = width * c.FromStride + 5;
            const std::uint32_t destPitch = width * 4 + 3;
            Bytes sourceStorage(1 + std::size_t(sourcePitch) * height);
            // Storage starts one byte early, so each row begins at an odd address; the fill covers
            // every byte after that first one.
            std::uint8_t* source = sourceStorage.data() + 1; // rows start at odd addresses
            for (std::size_t i = 0; i + 1 < sourceStorage.size(); ++i)
                source[i] = std::uint8_t(i * 53 + 7);
            if (c.From == F::RGBA_32f32f32f32f)
                for (std::uint32_t y = 0; y < height; ++y)
                    for (std::uint32_t i = 0; i < width * 4; ++i)
                    {
                        // Every third float channel takes an edge value, shifted by row so rows
                        // differ; the others form a ramp from -0.1 that crosses both 0 and 1.
                        const float v = i % 3 == 0 ? edgeFloats[(i / 3 + y) % std::size(edgeFloats)]
                                                   : float(i * 7 + y) / 251.0f - 0.1f;
                        std::memcpy(source + y * sourcePitch + i * 4, &v, 4);
                    }
            Bytes dest(std::size_t(destPitch) * height, 0xEE);
            ASSERT_TRUE(
                ImageManip::Convert(c.From, c.To, {width, height}, source, sourcePitch, dest.data(), destPitch));
            for (std::uint32_t y = 0; y < height; ++y)
            {
                for (std::uint32_t x = 0; x < width; ++x)
                {
                    const std::uint8_t* in = source + y * sourcePitch + x * c.FromStride;
                    Bytes expected;
                    if (c.Reference)
                        expected = c.Reference(in, c.To);
                    else
                        for (int i = 0; i < 4; ++i)
                        {
                            float v;
                            std::memcpy(&v, in + 4 * i, 4);
                            expected.push_back(unorm(v));
                        }
                    const auto at = dest.begin() + y * destPitch + x * 4;
                    ASSERT_EQ(Bytes(at, at + 4), expected) << "pixel " << x << ", row " << y;
                }
                const auto gap = dest.begin() + y * destPitch + width * 4;
                // The three pad bytes after each row must still hold 0xEE.
                EXPECT_EQ(Bytes(gap, gap + 3), Bytes(3, 0xEE)) << "row " << y;
            }
        }
}

TEST(ImageManip, UnhandledFormatsThrowBeforeTouchingPixels)
{
    Bytes pixels(64, 0xEE);
    // Each message names the first unhandled format met. An RG_16f16f source is reported before
    // the DXT1 destination; with a handled source, DXT1 is reported.
    const std::string prefix = "Graphics::ImageManip::ImageFormatVisit(): Missing case for ";
    EXPECT_EQ(ThrownBy(
                  [&] {
                      ImageManip::Convert(F::RG_16f16f, F::DXT1, {1, 1}, pixels.data(), 4, pixels.data(), 4);
                  }),
              prefix + "ImageFormat::RG_16f16f");
    EXPECT_EQ(ThrownBy(
                  [&] {
                      ImageManip::Convert(F::RGBA_8u8u8u8u, F::DXT1, {1, 1}, pixels.data(), 4, pixels.data(), 4);
                  }),
              prefix + "ImageFormat::DXT1");
    EXPECT_EQ(ThrownBy(
                  [&] {
                      ImageManip::Convert(F::Invalid, F::Invalid, {1, 1}, pixels.data(), 4, pixels.data(), 4);
                  }),
              prefix + "ImageFormat::Invalid");
    EXPECT_EQ(ThrownBy(
                  [&] {
                      ImageManip::Fill(F::Invalid, pixels.data(), {1, 1}, glm::vec4(1.0f));
                  }),
              prefix + "ImageFormat::Invalid");
    EXPECT_EQ(ThrownBy(
                  [&] {
                      ImageManip::Fill(F(99), pixels.data(), {1, 1}, glm::vec4(1.0f));
                  }),
              prefix + "ImageFormat(99)");
    EXPECT_EQ(ThrownBy(
                  [&] {
                      ImageManip::Resample(F::RG_16f16f, pixels.data(), {2, 2}, pixels.data(), {1, 1});
                  }),
              prefix + "ImageFormat::RG_16f16f");
    // The pixels are unchanged after all six throws, so each routine fails before writing
    // anything.
    EXPECT_EQ(pixels, Bytes(64, 0xEE));
}

TEST(ImageManip, FillEncodesTheColourPositionally)
{
    struct Case
    {
        F Format;
        glm::vec4 Color;
        Bytes Pixel;
    } cases[] = {
        {F::BGRA_8u8u8u8u, {0.1f, 0.2f, 0.6f, 0.9f}, {26, 51, 153, 230}},
        {F::IA_8u8u, {0.1f, 0.2f, 0.6f, 0.9f}, {26, 51}},
        {F::RGBA_8u8u8u8u, {1.0f, 0.5f, 0.0f, 2.0f}, {255, 128, 0, 255}},
        {F::BGR_8u8u8u, {1.0f, 0.0f, 0.0f, 0.0f}, {255, 0, 0}},
        // Signed fill keeps 0 at 0 and 1 / -1 at 127 / -127.
        {F::RGB_8i8i8i, {0.0f, 1.0f, -1.0f, 0.0f}, S8({0, 127, -127})},
        {F::RGB_8i8i8i, {0.5f, -3.0f, 3.0f, 0.0f}, S8({64, -127, 127})},
        {F::RGBE_9u9u9u5u, {1.0f, 0.0f, 0.0f, 1.0f}, U16({0x0100, 0x8000})},
        {F::BGR_5u6u5u, {1.0f, 0.0f, 0.0f, 0.0f}, U16({0x001F})},
        {F::IA_32f32f, {0.25f, 3.0f, 9.0f, 9.0f}, Floats({0.25f, 3.0f})},
        {F::RG_16u16u, {1.0f, 0.5f, 0.0f, 0.0f}, U16({65535, 32768})},
    };
    // Fill puts x, y, z, w into the fields in memory order, whatever their letters. For BGRA, 0.1
    // x 255 = 25.5 rounds to 26 in the first byte, and x = 1.0 fills the low five bits, 0x001F, of
    // a 5-6-5 word. 8-bit fields clamp 2.0 to 255, while float fields keep 3.0 as is. For 16-bit
    // fields, 0.5 x 65535 = 32767.5 rounds to 32768.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Format);
        const std::size_t stride = c.Pixel.size();
        Bytes image(3 * 2 * stride + 1, 0xEE); // one guard byte
        ImageManip::Fill(c.Format, image.data(), {3, 2}, c.Color);
        for (std::size_t p = 0; p < 6; ++p)
            EXPECT_EQ(Bytes(image.begin() + p * stride, image.begin() + (p + 1) * stride), c.Pixel) << "pixel " << p;
        EXPECT_EQ(image.back(), 0xEE) << "exactly six pixels";
    }
}

TEST(ImageManip, ResampleBoxFilter)
{
    // Resamples a single-channel 8-bit image into a fresh buffer of to.x x to.y bytes.
    auto resample8 = [](Bytes source, glm::uvec2 from, glm::uvec2 to)
    {
        Bytes out(to.x * to.y);
        ImageManip::Resample(F::R_8u, source.data(), from, out.data(), to);
        return out;
    };
    // 1 to 4 sum to 10, and 10 / 4 = 2.5 truncates to 2; the 3x3 blocks sum to 45 and 46, and both
    // give 5 after division by 9.
    EXPECT_EQ(resample8({1, 2, 3, 4}, {2, 2}, {1, 1}), Bytes{2}) << "exact halving truncates 2.5";
    EXPECT_EQ(resample8({1, 2, 3, 4, 5, 6, 7, 8, 9}, {3, 3}, {1, 1}), Bytes{5});
    EXPECT_EQ(resample8({1, 2, 3, 4, 5, 6, 7, 8, 10}, {3, 3}, {1, 1}), Bytes{5});
    // Windows [0, 2.5) and [1.25, 3.75): the last source column is in neither.
    EXPECT_EQ(resample8({0, 10, 20, 30, 40}, {5, 1}, {2, 1}), (Bytes{10, 21}));
    // At scale 1 the windows drift too: column j starts at 0.8 j.
    EXPECT_EQ(resample8({0, 10, 20, 30, 40}, {5, 1}, {5, 1}), (Bytes{0, 8, 17, 26, 36}));

    const Bytes nine = Floats({1, 2, 3, 4, 5, 6, 7, 8, 10});
    float mean = 0.0f;
    // Float averages are not truncated, so 46 / 9 keeps its fraction.
    ImageManip::Resample(F::R_32f, nine.data(), {3, 3}, &mean, {1, 1});
    EXPECT_FLOAT_EQ(mean, 46.0f / 9.0f);

    const Bytes pairs = Floats({1, 10, 2, 20, 3, 30, 4, 40});
    float rg[2] = {};
    // Each channel averages on its own: red (1+2+3+4)/4 = 2.5, green 25.
    ImageManip::Resample(F::RG_32f32f, pairs.data(), {2, 2}, rg, {1, 1});
    EXPECT_EQ(rg[0], 2.5f);
    EXPECT_EQ(rg[1], 25.0f);

    // Signed halving truncates toward zero; packed fields average separately.
    const Bytes signedBlock = S8({-1, 0, 0, -2, 0, 0, -2, 0, 0, -2, 0, 0});
    Bytes signedOut(3);
    // Red sums to -1 - 2 - 2 - 2 = -7, and -7 / 4 = -1.75 becomes -1, toward zero.
    ImageManip::Resample(F::RGB_8i8i8i, signedBlock.data(), {2, 2}, signedOut.data(), {1, 1});
    EXPECT_EQ(std::int8_t(signedOut[0]), -1);
    const Bytes words = U16({0x001F, 0x001F, 0xF800, 0xF800}); // blue 31 twice, red 31 twice
    std::uint16_t word = 0;
    // Blue (31+31+0+0)/4 = 15.5 and red likewise give 15 each, placed back at bit 0 and bit 11.
    ImageManip::Resample(F::BGR_5u6u5u, words.data(), {2, 2}, &word, {1, 1});
    EXPECT_EQ(word, (15 << 11) | 15);
}

// Halving four-byte pixels takes a vector path: every byte is still the truncated mean of its
// 2x2 block, for widths that leave a pixel over and for sums up to 4 x 255.
TEST(ImageManip, HalvingFourBytePixelsTruncatesEveryByte)
{
    for (const F format : {F::RGBA_8u8u8u8u, F::BGRA_8u8u8u8u, F::SRGBA_8u8u8u8u})
        for (const glm::uvec2 to : {glm::uvec2(1, 1), glm::uvec2(2, 1), glm::uvec2(7, 3), glm::uvec2(64, 2)})
        {
            SCOPED_TRACE(testing::Message() << format << " to " << to.x << "x" << to.y);
            // The source is exactly twice the target on each axis, so every output byte has its
            // own 2x2 block.
            const glm::uvec2 from = to * 2u;
            Bytes source(std::size_t(from.x) * from.y * 4);
            std::uint32_t seed = 7;
            for (std::uint8_t& b : source)
                b = std::uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
            // The first two pixels of the first two rows are all 255, so output pixel 0 sums 4 x
            // 255 = 1020, more than a byte holds, and must still come out 255.
            std::fill(source.begin(), source.begin() + 8, std::uint8_t(255));
            std::fill(source.begin() + from.x * 4, source.begin() + from.x * 4 + 8, std::uint8_t(255));
            Bytes out(std::size_t(to.x) * to.y * 4 + 1, 0xEE); // one guard byte
            ImageManip::Resample(format, source.data(), from, out.data(), to);
            for (std::uint32_t y = 0; y < to.y; ++y)
                for (std::uint32_t x = 0; x < to.x; ++x)
                    for (std::uint32_t k = 0; k < 4; ++k)
                    {
                        const auto at = [&](std::uint32_t sx, std::uint32_t sy)
                        { return unsigned(source[(std::size_t(sy) * from.x + sx) * 4 + k]); };
                        // Reference: the four bytes at offset k in the block, summed as unsigned
                        // and divided by 4 with truncation.
                        const unsigned sum =
                            at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1);
                        ASSERT_EQ(out[(std::size_t(y) * to.x + x) * 4 + k], sum / 4) << x << "," << y << " byte " << k;
                    }
            EXPECT_EQ(out[0], 255);
            EXPECT_EQ(out.back(), 0xEE);
        }
}

// Every 8-bit colour value under every 8-bit alpha becomes value * (alpha / 255) in floats,
// truncated, whatever the format puts where; alpha stays, and float pixels scale by their alpha.
TEST(ImageManip, PremultiplyScalesEveryByteUnderEveryAlpha)
{
    // Reference premultiply: value x (alpha / 255) in float, then truncated; 200 under alpha 128
    // is 200 x 0.50196 = 100.39, so 100.
    const auto expected = [](int value, int alpha)
    {
        const float v = float(value) * (float(alpha) / 255.0f);
        return v > 255.0f ? 255 : int(std::uint8_t(v));
    };
    for (const F format : {F::RGBA_8u8u8u8u, F::BGRA_8u8u8u8u, F::SRGBA_8u8u8u8u})
    {
        Bytes pixels;
        // Every alpha from 0 to 255 is paired with every value, and the second and third bytes
        // carry other values, so each byte position is tested under each alpha.
        for (int alpha = 0; alpha < 256; ++alpha)
            for (int value = 0; value < 256; ++value)
                pixels.insert(pixels.end(), {std::uint8_t(value), std::uint8_t(255 - value), std::uint8_t(value / 3),
                                             std::uint8_t(alpha)});
        // The 65536 pixels are passed as 256 x 256. In all three formats, bytes 0 to 2 are scaled
        // and byte 3 is taken as alpha.
        ImageManip::PremultiplyAlpha(format, pixels.data(), 256, 256);
        for (int alpha = 0, i = 0; alpha < 256; ++alpha)
            for (int value = 0; value < 256; ++value, i += 4)
            {
                ASSERT_EQ(pixels[std::size_t(i)], expected(value, alpha))
                    << int(format) << " " << value << " " << alpha;
                ASSERT_EQ(pixels[std::size_t(i + 1)], expected(255 - value, alpha));
                ASSERT_EQ(pixels[std::size_t(i + 2)], expected(value / 3, alpha));
                ASSERT_EQ(pixels[std::size_t(i + 3)], alpha);
            }
    }
    Bytes grey;
    for (int alpha = 0; alpha < 256; ++alpha)
        grey.insert(grey.end(), {std::uint8_t(200), std::uint8_t(alpha)});
    // 256 two-byte pixels are passed as 16 x 16; the intensity byte scales by the alpha byte after
    // it.
    ImageManip::PremultiplyAlpha(F::IA_8u8u, grey.data(), 16, 16);
    for (int alpha = 0; alpha < 256; ++alpha)
        ASSERT_EQ(grey[std::size_t(2 * alpha)], expected(200, alpha)) << alpha;

    Bytes floats = Floats({0.5f, 2.0f, -1.0f, 0.25f});
    // Float channels multiply by alpha without clamping, so -1 x 0.25 stays -0.25, and alpha keeps
    // 0.25.
    ImageManip::PremultiplyAlpha(F::RGBA_32f32f32f32f, floats.data(), 1, 1);
    EXPECT_EQ(floats, Floats({0.125f, 0.5f, -0.25f, 0.25f}));
}
