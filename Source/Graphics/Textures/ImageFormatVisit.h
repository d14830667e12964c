#pragma once
// The format dispatch of the ImageManip routines: ImageFormatVisit turns a run-time ImageFormat
// into a compile-time description of its pixel (stride and fields in storage order) and calls the
// operation with it, so every routine runs a loop specialised for its format(s).
//
// Handled: the 21 uncompressed formats pixel code reads and writes. Any other value throws
// std::runtime_error "Graphics::ImageManip::ImageFormatVisit(): Missing case for <format>".
//
// Include only in units that implement pixel routines: every use instantiates per format.
#include "Graphics/Textures/ImageFormat.h"

#include <algorithm>
#include <bit>
#if defined(__SSE2__)
#include <immintrin.h>
#endif
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Graphics::ImageManip
{
    static_assert(std::endian::native == std::endian::little, "pixel words are stored little-endian");

    enum class FieldKind : std::uint8_t
    {
        U8,     // one byte, unsigned normalised (max 255)
        U16,    // two bytes, unsigned normalised (max 65535)
        S8,     // one byte, two's complement, signed normalised
        F32,    // IEEE-754 single precision
        Packed, // an unsigned normalised bit field of the pixel's 16- or 32-bit word
    };

    // One stored field. Letter: 'R', 'G', 'B', 'A', 'I' or 'E' (the shared exponent of
    // RGBE_9u9u9u5u). Position: byte offset in the pixel, or the bit shift inside the word for
    // Packed fields, whose width is Bits.
    template <char L, FieldKind K, unsigned Position, unsigned Bits = 0> struct Field
    {
        static constexpr char Letter = L;
        static constexpr FieldKind Kind = K;
        static constexpr unsigned Pos = Position;
        static constexpr std::uint32_t Mask = K == FieldKind::Packed ? (1u << Bits) - 1u
                                              : K == FieldKind::U16  ? 0xFFFFu
                                                                     : 0xFFu;
        // The largest stored value of an unsigned normalised field.
        static constexpr float Max = float(Mask);
    };

    // A pixel layout: stride in bytes, WordBytes 2 or 4 when the fields are bits of one word
    // (0 otherwise), and the fields in storage order.
    template <ImageFormat F, unsigned StrideBytes, unsigned WordBytes, typename... Fields> struct FormatDesc
    {
        static constexpr ImageFormat Format = F;
        static constexpr unsigned Stride = StrideBytes;
        static constexpr unsigned Word = WordBytes;
        static constexpr std::size_t FieldCount = sizeof...(Fields);

        template <std::size_t I> using FieldAt = std::tuple_element_t<I, std::tuple<Fields...>>;

        // Index of the field with that letter, or -1.
        static constexpr int Find(char letter)
        {
            constexpr char letters[] = {Fields::Letter...};
            for (std::size_t i = 0; i < sizeof...(Fields); ++i)
                if (letters[i] == letter)
                    return int(i);
            return -1;
        }
    };

    namespace Formats
    {
        using K = FieldKind;
        // clang-format off
        using BGR_8u8u8u        = FormatDesc<ImageFormat::BGR_8u8u8u, 3, 0, Field<'B', K::U8, 0>, Field<'G', K::U8, 1>, Field<'R', K::U8, 2>>;
        using BGRA_8u8u8u8u     = FormatDesc<ImageFormat::BGRA_8u8u8u8u, 4, 0, Field<'B', K::U8, 0>, Field<'G', K::U8, 1>, Field<'R', K::U8, 2>, Field<'A', K::U8, 3>>;
        using I_8u              = FormatDesc<ImageFormat::I_8u, 1, 0, Field<'I', K::U8, 0>>;
        using I_32f             = FormatDesc<ImageFormat::I_32f, 4, 0, Field<'I', K::F32, 0>>;
        using IA_8u8u           = FormatDesc<ImageFormat::IA_8u8u, 2, 0, Field<'I', K::U8, 0>, Field<'A', K::U8, 1>>;
        using IA_32f32f         = FormatDesc<ImageFormat::IA_32f32f, 8, 0, Field<'I', K::F32, 0>, Field<'A', K::F32, 4>>;
        using R_8u              = FormatDesc<ImageFormat::R_8u, 1, 0, Field<'R', K::U8, 0>>;
        using R_32f             = FormatDesc<ImageFormat::R_32f, 4, 0, Field<'R', K::F32, 0>>;
        using RG_8u8u           = FormatDesc<ImageFormat::RG_8u8u, 2, 0, Field<'R', K::U8, 0>, Field<'G', K::U8, 1>>;
        using RG_16u16u         = FormatDesc<ImageFormat::RG_16u16u, 4, 0, Field<'R', K::U16, 0>, Field<'G', K::U16, 2>>;
        using RG_32f32f         = FormatDesc<ImageFormat::RG_32f32f, 8, 0, Field<'R', K::F32, 0>, Field<'G', K::F32, 4>>;
        using BGR_5u6u5u        = FormatDesc<ImageFormat::BGR_5u6u5u, 2, 2, Field<'B', K::Packed, 0, 5>, Field<'G', K::Packed, 5, 6>, Field<'R', K::Packed, 11, 5>>;
        using RGB_8i8i8i        = FormatDesc<ImageFormat::RGB_8i8i8i, 3, 0, Field<'R', K::S8, 0>, Field<'G', K::S8, 1>, Field<'B', K::S8, 2>>;
        using RGB_8u8u8u        = FormatDesc<ImageFormat::RGB_8u8u8u, 3, 0, Field<'R', K::U8, 0>, Field<'G', K::U8, 1>, Field<'B', K::U8, 2>>;
        using SRGB_8u8u8u       = FormatDesc<ImageFormat::SRGB_8u8u8u, 3, 0, Field<'R', K::U8, 0>, Field<'G', K::U8, 1>, Field<'B', K::U8, 2>>;
        using RGBE_9u9u9u5u     = FormatDesc<ImageFormat::RGBE_9u9u9u5u, 4, 4, Field<'R', K::Packed, 0, 9>, Field<'G', K::Packed, 9, 9>, Field<'B', K::Packed, 18, 9>, Field<'E', K::Packed, 27, 5>>;
        using RGB_11f11f10f     = FormatDesc<ImageFormat::RGB_11f11f10f, 4, 4, Field<'R', K::Packed, 0, 11>, Field<'G', K::Packed, 11, 11>, Field<'B', K::Packed, 22, 10>>;
        using RGB_32f32f32f     = FormatDesc<ImageFormat::RGB_32f32f32f, 12, 0, Field<'R', K::F32, 0>, Field<'G', K::F32, 4>, Field<'B', K::F32, 8>>;
        using RGBA_8u8u8u8u     = FormatDesc<ImageFormat::RGBA_8u8u8u8u, 4, 0, Field<'R', K::U8, 0>, Field<'G', K::U8, 1>, Field<'B', K::U8, 2>, Field<'A', K::U8, 3>>;
        using SRGBA_8u8u8u8u    = FormatDesc<ImageFormat::SRGBA_8u8u8u8u, 4, 0, Field<'R', K::U8, 0>, Field<'G', K::U8, 1>, Field<'B', K::U8, 2>, Field<'A', K::U8, 3>>;
        using RGBA_32f32f32f32f = FormatDesc<ImageFormat::RGBA_32f32f32f32f, 16, 0, Field<'R', K::F32, 0>, Field<'G', K::F32, 4>, Field<'B', K::F32, 8>, Field<'A', K::F32, 12>>;
        // clang-format on
    } // namespace Formats

    // Throws the dispatch's std::runtime_error for a format without a routine.
    [[noreturn]] void ThrowMissingCase(ImageFormat format);

    // Calls visitor(Desc{}) with the description of `format`.
    template <typename Visitor> decltype(auto) ImageFormatVisit(ImageFormat format, Visitor&& visitor)
    {
        switch (format)
        {
        case ImageFormat::BGR_8u8u8u:
            return visitor(Formats::BGR_8u8u8u{});
        case ImageFormat::BGRA_8u8u8u8u:
            return visitor(Formats::BGRA_8u8u8u8u{});
        case ImageFormat::I_8u:
            return visitor(Formats::I_8u{});
        case ImageFormat::I_32f:
            return visitor(Formats::I_32f{});
        case ImageFormat::IA_8u8u:
            return visitor(Formats::IA_8u8u{});
        case ImageFormat::IA_32f32f:
            return visitor(Formats::IA_32f32f{});
        case ImageFormat::R_8u:
            return visitor(Formats::R_8u{});
        case ImageFormat::R_32f:
            return visitor(Formats::R_32f{});
        case ImageFormat::RG_8u8u:
            return visitor(Formats::RG_8u8u{});
        case ImageFormat::RG_16u16u:
            return visitor(Formats::RG_16u16u{});
        case ImageFormat::RG_32f32f:
            return visitor(Formats::RG_32f32f{});
        case ImageFormat::BGR_5u6u5u:
            return visitor(Formats::BGR_5u6u5u{});
        case ImageFormat::RGB_8i8i8i:
            return visitor(Formats::RGB_8i8i8i{});
        case ImageFormat::RGB_8u8u8u:
            return visitor(Formats::RGB_8u8u8u{});
        case ImageFormat::SRGB_8u8u8u:
            return visitor(Formats::SRGB_8u8u8u{});
        case ImageFormat::RGBE_9u9u9u5u:
            return visitor(Formats::RGBE_9u9u9u5u{});
        case ImageFormat::RGB_11f11f10f:
            return visitor(Formats::RGB_11f11f10f{});
        case ImageFormat::RGB_32f32f32f:
            return visitor(Formats::RGB_32f32f32f{});
        case ImageFormat::RGBA_8u8u8u8u:
            return visitor(Formats::RGBA_8u8u8u8u{});
        case ImageFormat::SRGBA_8u8u8u8u:
            return visitor(Formats::SRGBA_8u8u8u8u{});
        case ImageFormat::RGBA_32f32f32f32f:
            return visitor(Formats::RGBA_32f32f32f32f{});
        default:
            ThrowMissingCase(format);
        }
    }

    // ---- Reading and writing one field -----------------------------------------------------

    template <unsigned Bytes> inline std::uint32_t LoadWord(const std::uint8_t* p)
    {
        if constexpr (Bytes == 2)
        {
            std::uint16_t w;
            std::memcpy(&w, p, 2);
            return w;
        }
        else
        {
            std::uint32_t w;
            std::memcpy(&w, p, 4);
            return w;
        }
    }

    template <unsigned Bytes> inline void StoreWord(std::uint8_t* p, std::uint32_t w)
    {
        if constexpr (Bytes == 2)
        {
            const auto v = std::uint16_t(w);
            std::memcpy(p, &v, 2);
        }
        else
        {
            std::memcpy(p, &w, 4);
        }
    }

    // The stored value of field I as a number: the unsigned or signed integer, or the float.
    template <typename D, std::size_t I> inline float ReadStored(const std::uint8_t* pixel)
    {
        using F = typename D::template FieldAt<I>;
        if constexpr (F::Kind == FieldKind::U8)
            return float(pixel[F::Pos]);
        else if constexpr (F::Kind == FieldKind::S8)
            return float(std::int8_t(pixel[F::Pos]));
        else if constexpr (F::Kind == FieldKind::U16)
            return float(LoadWord<2>(pixel + F::Pos));
        else if constexpr (F::Kind == FieldKind::F32)
        {
            float v;
            std::memcpy(&v, pixel + F::Pos, 4);
            return v;
        }
        else
            return float((LoadWord<D::Word>(pixel) >> F::Pos) & F::Mask);
    }

    // The integer stored in an integer field (signed for S8).
    template <typename D, std::size_t I> inline std::int32_t ReadInt(const std::uint8_t* pixel)
    {
        using F = typename D::template FieldAt<I>;
        if constexpr (F::Kind == FieldKind::U8)
            return pixel[F::Pos];
        else if constexpr (F::Kind == FieldKind::S8)
            return std::int8_t(pixel[F::Pos]);
        else if constexpr (F::Kind == FieldKind::U16)
            return std::int32_t(LoadWord<2>(pixel + F::Pos));
        else
            return std::int32_t((LoadWord<D::Word>(pixel) >> F::Pos) & F::Mask);
    }

    // ---- The device's packed float formats ------------------------------------------------

    // An unsigned float of 5 exponent bits (bias 15) and `mantissaBits` mantissa bits, as
    // R11G11B10_FLOAT stores it: rounded to nearest, negatives and NaN 0, too large the largest
    // finite value, infinity itself infinity.
    inline std::uint32_t EncodeSmallFloat(float x, unsigned mantissaBits)
    {
        const std::uint32_t largest = (30u << mantissaBits) | ((1u << mantissaBits) - 1u);
        if (!(x > 0.0f))
            return 0;
        if (std::isinf(x))
            return 31u << mantissaBits;
        std::uint32_t bits;
        std::memcpy(&bits, &x, 4);
        const int exponent = int((bits >> 23) & 0xFF) - 127;
        if (exponent < -14) // below the smallest normal value: a denormal of 2^-14 / 2^m steps
            return std::uint32_t(std::lround(std::ldexp(x, 14 + int(mantissaBits))));
        if (exponent > 15)
            return largest;
        const unsigned shift = 23 - mantissaBits;
        const std::uint32_t biased = (std::uint32_t(exponent + 15) << 23) | (bits & 0x7FFFFFu);
        return std::min((biased + (1u << (shift - 1))) >> shift, largest); // a carry moves into the exponent
    }

    inline float DecodeSmallFloat(std::uint32_t value, unsigned mantissaBits)
    {
        const std::uint32_t exponent = value >> mantissaBits;
        const std::uint32_t mantissa = value & ((1u << mantissaBits) - 1u);
        if (exponent == 0)
            return std::ldexp(float(mantissa), -14 - int(mantissaBits));
        if (exponent == 31)
            return mantissa ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
        return std::ldexp(1.0f + float(mantissa) / float(1u << mantissaBits), int(exponent) - 15);
    }

    // R9G9B9E5_SHAREDEXP: three 9-bit mantissas sharing one 5-bit exponent (bias 15), red in the
    // lowest bits. Components are clamped to 0 .. 65408 (NaN 0) and rounded to nearest.
    inline std::uint32_t EncodeSharedExponent(float r, float g, float b)
    {
        static constexpr float largest = 511.0f / 512.0f * 65536.0f;
        auto clamp = [](float v) { return !(v > 0.0f) ? 0.0f : std::min(v, largest); };
        const float c[3] = {clamp(r), clamp(g), clamp(b)};
        const float top = std::max({c[0], c[1], c[2]});
        if (top == 0.0f)
            return 0;
        int exponent = std::max(-16, int(std::floor(std::log2(top)))) + 16; // biased, one above floor(log2)
        if (std::lround(std::ldexp(top, 9 - (exponent - 15))) == 512)
            ++exponent;
        std::uint32_t word = std::uint32_t(exponent) << 27;
        for (int i = 0; i < 3; ++i)
            word |= std::min<std::uint32_t>(std::uint32_t(std::lround(std::ldexp(c[i], 9 - (exponent - 15)))), 511u)
                    << (9 * i);
        return word;
    }

    inline float DecodeSharedExponent(std::uint32_t word, unsigned channel)
    {
        const int exponent = int(word >> 27);
        return std::ldexp(float((word >> (9 * channel)) & 511u), exponent - 15 - 9);
    }

    // The channel value x of field I: 0..1 for unsigned fields, -1..1 for signed ones, the float
    // value for float fields and for the device's packed float formats.
    template <typename D, std::size_t I> inline float Decode(const std::uint8_t* pixel)
    {
        using F = typename D::template FieldAt<I>;
        if constexpr (D::Format == ImageFormat::RGB_11f11f10f)
            return DecodeSmallFloat((LoadWord<4>(pixel) >> F::Pos) & F::Mask, F::Mask == 0x7FFu ? 6u : 5u);
        else if constexpr (D::Format == ImageFormat::RGBE_9u9u9u5u)
            return F::Letter == 'E' ? float((LoadWord<4>(pixel) >> F::Pos) & F::Mask)
                                    : DecodeSharedExponent(LoadWord<4>(pixel), unsigned(I));
        const float v = ReadStored<D, I>(pixel);
        if constexpr (F::Kind == FieldKind::F32)
            return v;
        else if constexpr (F::Kind == FieldKind::S8)
            return ((v + 128.0f) / 255.0f) * 2.0f - 1.0f;
        else
            return v / F::Max;
    }

    // Unsigned normalised encoding: clamp to 0..1, scale, add 0.5, truncate. NaN stores 0.
    inline std::uint32_t EncodeUnorm(float x, float max)
    {
        // x < 0 -> 0, x > 1 -> max, else x * max. Pixel data is too irregular for branch
        // prediction, so on SSE the clamp is two instructions (maxss gives 0 for NaN as well).
#if defined(__SSE2__)
        const __m128 clamped = _mm_min_ss(_mm_max_ss(_mm_set_ss(x), _mm_setzero_ps()), _mm_set_ss(1.0f));
        const float y = _mm_cvtss_f32(clamped) * max;
#else
        const float y = !(x > 0.0f) ? 0.0f : x > 1.0f ? max : x * max;
#endif
        return std::uint32_t(std::int32_t(y + 0.5f)); // within 0..65535.5: one signed conversion
    }

    // Signed normalised encoding of the conversion: -1..1 mapped onto -128..127 through
    // ((x + 1) / 2) * 255 - 128, rounded half away from zero. NaN stores -128.
    inline std::int8_t EncodeSnormConvert(float x)
    {
        const float y = !(x >= -1.0f) ? -128.0f : x > 1.0f ? 127.0f : ((x + 1.0f) * 0.5f) * 255.0f - 128.0f;
        return std::int8_t(std::round(y));
    }

    // Signed normalised encoding of a fill colour: round(c * 127) with c clamped to -1..1, so
    // 0 stays 0 (the conversion's rule would store -1). NaN stores 0.
    inline std::int8_t EncodeSnormFill(float c)
    {
        const float y = c != c ? 0.0f : c < -1.0f ? -1.0f : c > 1.0f ? 1.0f : c;
        return std::int8_t(std::round(y * 127.0f));
    }

    // Stores channel value x into a byte-addressed (not packed) field.
    template <typename F, bool FillRule = false> inline void EncodeField(std::uint8_t* pixel, float x)
    {
        if constexpr (F::Kind == FieldKind::U8)
            pixel[F::Pos] = std::uint8_t(EncodeUnorm(x, F::Max));
        else if constexpr (F::Kind == FieldKind::U16)
            StoreWord<2>(pixel + F::Pos, EncodeUnorm(x, F::Max));
        else if constexpr (F::Kind == FieldKind::S8)
            pixel[F::Pos] = std::uint8_t(FillRule ? EncodeSnormFill(x) : EncodeSnormConvert(x));
        else
            std::memcpy(pixel + F::Pos, &x, 4);
    }

    // Writes one pixel of D. valueOf.template operator()<I>() gives field I's channel value.
    // FillRule selects the signed encoding of a fill colour.
    template <typename D, bool FillRule = false, typename ValueOf>
    inline void EncodePixel(std::uint8_t* out, ValueOf&& valueOf)
    {
        [&]<std::size_t... I>(std::index_sequence<I...>)
        {
            if constexpr (D::Format == ImageFormat::RGB_11f11f10f)
            {
                StoreWord<4>(out, EncodeSmallFloat(valueOf.template operator()<0>(), 6) |
                                      EncodeSmallFloat(valueOf.template operator()<1>(), 6) << 11 |
                                      EncodeSmallFloat(valueOf.template operator()<2>(), 5) << 22);
            }
            else if constexpr (D::Format == ImageFormat::RGBE_9u9u9u5u)
            {
                StoreWord<4>(out,
                             EncodeSharedExponent(valueOf.template operator()<0>(), valueOf.template operator()<1>(),
                                                  valueOf.template operator()<2>()));
            }
            else if constexpr (D::Word != 0)
            {
                std::uint32_t word = 0;
                ((word |= (EncodeUnorm(valueOf.template operator()<I>(), D::template FieldAt<I>::Max) &
                           D::template FieldAt<I>::Mask)
                          << D::template FieldAt<I>::Pos),
                 ...);
                StoreWord<D::Word>(out, word);
            }
            else
            {
                (EncodeField<typename D::template FieldAt<I>, FillRule>(out, valueOf.template operator()<I>()), ...);
            }
        }
        (std::make_index_sequence<D::FieldCount>{});
    }
} // namespace Graphics::ImageManip
