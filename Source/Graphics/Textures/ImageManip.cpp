#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Textures/ImageManip.h"

#include "Graphics/Textures/ImageFormatVisit.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

// Sections: the dispatch's error; Convert (one loop per ordered format pair); Fill; Resample
// (exact halving and the general box filter).

namespace Graphics::ImageManip
{
    void ThrowMissingCase(ImageFormat format)
    {
        std::ostringstream text;
        text << "Graphics::ImageManip::ImageFormatVisit"
             << "(): Missing case for " << format;
        throw std::runtime_error(text.str());
    }

    namespace
    {
        constexpr float DefaultFor(char letter) { return letter == 'A' ? 1.0f : 0.0f; }

        // ---- Row kernels ----
        // Vector loops for the conversions that texture loading runs on whole images and that the
        // per-pixel loop cannot make fast. Each converts a prefix of a row with exactly the bytes
        // the per-pixel loop writes, reads nothing outside the row's pixels, and returns how many
        // pixels it did; the per-pixel loop finishes the row.
        template <typename T, typename... Ts> constexpr bool IsOneOf = (std::is_same_v<T, Ts> || ...);

        // Three bytes copied, alpha 255 added (colour and sRGB colour alike: stored bytes are kept).
        template <typename S, typename D>
        constexpr bool AddsOpaqueAlpha = (IsOneOf<S, Formats::RGB_8u8u8u, Formats::SRGB_8u8u8u> &&
                                          IsOneOf<D, Formats::RGBA_8u8u8u8u, Formats::SRGBA_8u8u8u8u>) ||
                                         (std::is_same_v<S, Formats::BGR_8u8u8u> &&
                                          std::is_same_v<D, Formats::BGRA_8u8u8u8u>);
        // Intensity has no colour channel: colour 0, alpha carried.
        template <typename S, typename D>
        constexpr bool KeepsOnlyAlpha = std::is_same_v<S, Formats::IA_8u8u>&&
            IsOneOf<D, Formats::RGBA_8u8u8u8u, Formats::SRGBA_8u8u8u8u, Formats::BGRA_8u8u8u8u>;
        // Four floats to four unsigned normalised bytes in the same order.
        template <typename S, typename D>
        constexpr bool NarrowsFloats =
            std::is_same_v<S, Formats::RGBA_32f32f32f32f>&& IsOneOf<D, Formats::RGBA_8u8u8u8u, Formats::SRGBA_8u8u8u8u>;

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
        // pshufb needs SSSE3, which the baseline target does not promise: checked once at run time.
        __attribute__((target("ssse3"))) std::uint32_t AddOpaqueAlphaSsse3(const std::uint8_t* s, std::uint8_t* d,
                                                                           std::uint32_t width)
        {
            // Bytes 0..11 hold four pixels; -1 lanes become 0 and take the alpha from the OR.
            const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
            const __m128i alpha = _mm_set1_epi32(std::int32_t(0xFF000000u));
            std::uint32_t x = 0;
            // A 16-byte load covers 5 1/3 pixels, so two more pixels must follow the four converted.
            for (; x + 6 <= width; x += 4, s += 12, d += 16)
            {
                const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(_mm_shuffle_epi8(in, spread), alpha));
            }
            return x;
        }

        std::uint32_t AddOpaqueAlpha(const std::uint8_t* s, std::uint8_t* d, std::uint32_t width)
        {
            static const bool ssse3 = __builtin_cpu_supports("ssse3");
            if (ssse3)
                return AddOpaqueAlphaSsse3(s, d, width);
            // Four pixels from three little-endian words.
            std::uint32_t x = 0;
            for (; x + 4 <= width; x += 4, s += 12, d += 16)
            {
                std::uint32_t w[3];
                std::memcpy(w, s, 12);
                const std::uint32_t out[4] = {
                    w[0] | 0xFF000000u,
                    (w[0] >> 24) | (w[1] << 8) | 0xFF000000u,
                    (w[1] >> 16) | (w[2] << 16) | 0xFF000000u,
                    (w[2] >> 8) | 0xFF000000u,
                };
                std::memcpy(d, out, 16);
            }
            return x;
        }

        std::uint32_t KeepOnlyAlpha(const std::uint8_t* s, std::uint8_t* d, std::uint32_t width)
        {
            // Eight IA pixels per load; each 16-bit lane's high byte (alpha) becomes the high
            // byte of a 32-bit pixel whose other bytes are 0.
            const __m128i alphaBytes = _mm_set1_epi16(std::int16_t(0xFF00));
            const __m128i zero = _mm_setzero_si128();
            std::uint32_t x = 0;
            for (; x + 8 <= width; x += 8, s += 16, d += 32)
            {
                const __m128i in = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), alphaBytes);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_unpacklo_epi16(zero, in));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16), _mm_unpackhi_epi16(zero, in));
            }
            return x;
        }

        std::uint32_t NarrowFloats(const std::uint8_t* s, std::uint8_t* d, std::uint32_t width)
        {
            // The packed form of EncodeUnorm: maxps gives 0 for NaN as maxss does, then the same
            // multiply, add and truncation per lane. Results are 0..255, so the saturating packs
            // only narrow.
            const __m128 zero = _mm_setzero_ps();
            const __m128 one = _mm_set1_ps(1.0f);
            const __m128 max = _mm_set1_ps(255.0f);
            const __m128 half = _mm_set1_ps(0.5f);
            auto encode = [&](const std::uint8_t* p)
            {
                const __m128 x = _mm_loadu_ps(reinterpret_cast<const float*>(p));
                const __m128 y = _mm_mul_ps(_mm_min_ps(_mm_max_ps(x, zero), one), max);
                return _mm_cvttps_epi32(_mm_add_ps(y, half));
            };
            std::uint32_t x = 0;
            for (; x + 4 <= width; x += 4, s += 64, d += 16)
            {
                const __m128i low = _mm_packs_epi32(encode(s), encode(s + 16));
                const __m128i high = _mm_packs_epi32(encode(s + 32), encode(s + 48));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(low, high));
            }
            return x;
        }
#endif

        template <typename S, typename D>
        inline std::uint32_t ConvertRowStart([[maybe_unused]] const std::uint8_t* s, [[maybe_unused]] std::uint8_t* d,
                                             [[maybe_unused]] std::uint32_t width)
        {
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
            if constexpr (AddsOpaqueAlpha<S, D>)
                return AddOpaqueAlpha(s, d, width);
            else if constexpr (KeepsOnlyAlpha<S, D>)
                return KeepOnlyAlpha(s, d, width);
            else if constexpr (NarrowsFloats<S, D>)
                return NarrowFloats(s, d, width);
#endif
            return 0;
        }

        // Decoding and encoding within one storage kind gives back the stored value, so a field
        // of the same kind is copied as it is; any other field goes through its channel value.
        template <typename S, typename D, std::size_t I, typename ValueOf>
        inline void ConvertField(const std::uint8_t* s, std::uint8_t* d, ValueOf& valueOf)
        {
            using DF = typename D::template FieldAt<I>;
            constexpr int from = S::Find(DF::Letter);
            if constexpr (from >= 0 && DF::Kind != FieldKind::Packed &&
                          S::template FieldAt<std::size_t(from < 0 ? 0 : from)>::Kind == DF::Kind)
            {
                constexpr unsigned bytes = DF::Kind == FieldKind::F32 ? 4 : DF::Kind == FieldKind::U16 ? 2 : 1;
                std::memcpy(d + DF::Pos, s + S::template FieldAt<std::size_t(from)>::Pos, bytes);
            }
            else
            {
                EncodeField<DF>(d, valueOf.template operator()<I>());
            }
        }

        // One loop per ordered pair: the channel mapping, storage kinds and defaults are
        // constants inside it. A row kernel (below) may convert the start of each row first.
        template <typename S, typename D>
        void ConvertPixels(const std::uint8_t* source, std::uint32_t sourcePitch, std::uint8_t* dest,
                           std::uint32_t destPitch, glm::uvec2 size)
        {
            for (std::uint32_t y = 0; y < size.y; ++y)
            {
                const std::uint8_t* s = source + std::size_t(y) * sourcePitch;
                std::uint8_t* d = dest + std::size_t(y) * destPitch;
                const std::uint32_t done = ConvertRowStart<S, D>(s, d, size.x);
                s += std::size_t(done) * S::Stride;
                d += std::size_t(done) * D::Stride;
                for (std::uint32_t x = done; x < size.x; ++x, s += S::Stride, d += D::Stride)
                {
                    auto valueOf = [s]<std::size_t I>()
                    {
                        constexpr char letter = D::template FieldAt<I>::Letter;
                        constexpr int from = S::Find(letter);
                        if constexpr (from >= 0)
                            return Decode<S, std::size_t(from)>(s);
                        else
                            return DefaultFor(letter);
                    };
                    if constexpr (D::Word != 0)
                        EncodePixel<D>(d, valueOf);
                    else
                        [&]<std::size_t... I>(std::index_sequence<I...>)
                        {
                            (ConvertField<S, D, I>(s, d, valueOf), ...);
                        }
                    (std::make_index_sequence<D::FieldCount>{});
                }
            }
        }
    } // namespace

    bool Convert(ImageFormat sourceFormat, ImageFormat destFormat, glm::uvec2 size, const void* source,
                 std::uint32_t sourcePitch, void* dest, std::uint32_t destPitch)
    {
        // The source is dispatched first, so an unhandled source is named whatever the destination.
        return ImageFormatVisit(sourceFormat,
                                [&](auto s)
                                {
                                    return ImageFormatVisit(destFormat,
                                                            [&](auto d)
                                                            {
                                                                using S = decltype(s);
                                                                using D = decltype(d);
                                                                if constexpr (std::is_same_v<S, D>)
                                                                    return false;
                                                                else
                                                                {
                                                                    ConvertPixels<S, D>(
                                                                        static_cast<const std::uint8_t*>(source),
                                                                        sourcePitch, static_cast<std::uint8_t*>(dest),
                                                                        destPitch, size);
                                                                    return true;
                                                                }
                                                            });
                                });
    }

    void Fill(ImageFormat format, void* pixels, glm::uvec2 size, const glm::vec4& color)
    {
        ImageFormatVisit(format,
                         [&](auto desc)
                         {
                             using D = decltype(desc);
                             std::uint8_t pixel[D::Stride];
                             EncodePixel<D, true>(pixel, [&color]<std::size_t I>() { return color[int(I)]; });

                             // Write the pixel once, then double the written run until the image is full.
                             const std::uint64_t total = std::uint64_t(size.x) * size.y * D::Stride;
                             if (total == 0)
                                 return;
                             auto* out = static_cast<std::uint8_t*>(pixels);
                             std::memcpy(out, pixel, D::Stride);
                             std::uint64_t written = D::Stride;
                             while (written < total)
                             {
                                 const std::uint64_t chunk = std::min(written, total - written);
                                 std::memcpy(out + written, out, chunk);
                                 written += chunk;
                             }
                         });
    }

    namespace
    {
        // Stores the averaged stored value r of field I into the pixel (or its packed word).
        template <typename D, std::size_t I> inline void StoreAverage(std::uint8_t* pixel, std::uint32_t& word, float r)
        {
            using F = typename D::template FieldAt<I>;
            if constexpr (F::Kind == FieldKind::F32)
                std::memcpy(pixel + F::Pos, &r, 4);
            else if constexpr (F::Kind == FieldKind::S8)
                pixel[F::Pos] = std::uint8_t(std::int8_t(std::clamp(std::round(r), -128.0f, 127.0f)));
            else
            {
                // Averages of stored values stay within 0..max; the clamps only guard rounding.
                const auto v = std::uint32_t(std::clamp(r + 0.5f, 0.0f, 65535.0f));
                if constexpr (F::Kind == FieldKind::U8)
                    pixel[F::Pos] = std::uint8_t(std::min(v, 255u));
                else if constexpr (F::Kind == FieldKind::U16)
                    StoreWord<2>(pixel + F::Pos, v);
                else
                    word |= (v & F::Mask) << F::Pos;
            }
        }

        // Pixels of four bytes that are all 8-bit unsigned fields (RGBA, BGRA, sRGB with alpha).
        template <typename D> constexpr bool IsFourBytes()
        {
            if constexpr (D::Stride != 4 || D::Word != 0 || D::FieldCount != 4)
                return false;
            else
                return []<std::size_t... I>(std::index_sequence<I...>)
                {
                    return ((D::template FieldAt<I>::Kind == FieldKind::U8) && ...);
                }
            (std::make_index_sequence<4>{});
        }

        // One destination row of four-byte pixels: every byte is (a + b + c + d) >> 2 of its 2x2
        // block, as the general path computes it; SSE2 does two pixels per step.
        void HalveFourByteRow(const std::uint8_t* row0, const std::uint8_t* row1, std::uint8_t* out,
                              std::uint32_t width)
        {
            std::uint32_t j = 0;
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
            const __m128i zero = _mm_setzero_si128();
            for (; j + 2 <= width; j += 2)
            {
                const __m128i top = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row0 + std::size_t(j) * 8));
                const __m128i bottom = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row1 + std::size_t(j) * 8));
                // Source columns 0-1 and 2-3, widened to 16 bits, top and bottom added.
                const __m128i low = _mm_add_epi16(_mm_unpacklo_epi8(top, zero), _mm_unpacklo_epi8(bottom, zero));
                const __m128i high = _mm_add_epi16(_mm_unpackhi_epi8(top, zero), _mm_unpackhi_epi8(bottom, zero));
                // Columns 0 and 2 plus columns 1 and 3: the two blocks' sums.
                const __m128i sum = _mm_add_epi16(_mm_unpacklo_epi64(low, high), _mm_unpackhi_epi64(low, high));
                const __m128i average = _mm_srli_epi16(sum, 2);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out + std::size_t(j) * 4),
                                 _mm_packus_epi16(average, average));
            }
#endif
            for (; j < width; ++j)
                for (std::size_t k = 0; k < 4; ++k)
                {
                    const std::size_t s = std::size_t(j) * 8 + k;
                    out[std::size_t(j) * 4 + k] = std::uint8_t((row0[s] + row0[s + 4] + row1[s] + row1[s + 4]) >> 2);
                }
        }

        template <typename D>
        void HalvePixels(const std::uint8_t* source, glm::uvec2 sourceSize, std::uint8_t* dest, glm::uvec2 destSize)
        {
            const std::size_t sourcePitch = std::size_t(sourceSize.x) * D::Stride;
            for (std::uint32_t i = 0; i < destSize.y; ++i)
            {
                const std::uint8_t* row0 = source + std::size_t(2 * i) * sourcePitch;
                const std::uint8_t* row1 = row0 + sourcePitch;
                std::uint8_t* out = dest + std::size_t(i) * destSize.x * D::Stride;
                if constexpr (IsFourBytes<D>())
                {
                    HalveFourByteRow(row0, row1, out, destSize.x);
                    continue;
                }
                for (std::uint32_t j = 0; j < destSize.x; ++j, out += D::Stride)
                {
                    const std::uint8_t* a = row0 + std::size_t(2 * j) * D::Stride;
                    const std::uint8_t* b = a + D::Stride;
                    const std::uint8_t* c = row1 + std::size_t(2 * j) * D::Stride;
                    const std::uint8_t* d = c + D::Stride;
                    std::uint32_t word = 0;
                    [&]<std::size_t... I>(std::index_sequence<I...>)
                    {
                        (
                            [&]
                            {
                                using F = typename D::template FieldAt<I>;
                                if constexpr (F::Kind == FieldKind::F32)
                                {
                                    const float r = (ReadStored<D, I>(a) + ReadStored<D, I>(b) + ReadStored<D, I>(c) +
                                                     ReadStored<D, I>(d)) *
                                                    0.25f;
                                    std::memcpy(out + F::Pos, &r, 4);
                                }
                                else
                                {
                                    const std::int32_t sum =
                                        ReadInt<D, I>(a) + ReadInt<D, I>(b) + ReadInt<D, I>(c) + ReadInt<D, I>(d);
                                    if constexpr (F::Kind == FieldKind::S8)
                                        out[F::Pos] = std::uint8_t(std::int8_t(sum / 4)); // truncates toward zero
                                    else if constexpr (F::Kind == FieldKind::U8)
                                        out[F::Pos] = std::uint8_t(std::uint32_t(sum) >> 2);
                                    else if constexpr (F::Kind == FieldKind::U16)
                                        StoreWord<2>(out + F::Pos, std::uint32_t(sum) >> 2);
                                    else
                                        word |= ((std::uint32_t(sum) >> 2) & F::Mask) << F::Pos;
                                }
                            }(),
                            ...);
                    }
                    (std::make_index_sequence<D::FieldCount>{});
                    if constexpr (D::Word != 0)
                        StoreWord<D::Word>(out, word);
                }
            }
        }

        // Source rows (or columns) of one destination row: [Begin, End) with the first one's
        // partial weight. The window starts at i / n * (source - scale), so windows drift toward
        // the start and only the first row of a window counts partially.
        struct Window
        {
            std::uint32_t Begin;
            std::uint32_t End;
            float Start;
            float Stop;

            Window(std::uint32_t i, std::uint32_t destSide, std::uint32_t sourceSide, float scale)
            {
                Start = (float(i) / float(destSide)) * (float(sourceSide) - scale);
                Stop = Start + scale;
                Begin = std::uint32_t(std::trunc(Start));
                const float whole = std::trunc(Stop);
                End = std::uint32_t(whole) + (Stop != whole ? 1u : 0u);
                End = std::min(End, sourceSide); // float rounding must never reach past the source
            }

            float Weight(std::uint32_t k) const
            {
                const float fromStart = float(k) + 1.0f - Start;
                return fromStart > 1.0f ? 1.0f : std::min(fromStart, Stop - float(k));
            }
        };

        template <typename D>
        void BoxFilterPixels(const std::uint8_t* source, glm::uvec2 sourceSize, std::uint8_t* dest, glm::uvec2 destSize)
        {
            const float sx = float(sourceSize.x) / float(destSize.x);
            const float sy = float(sourceSize.y) / float(destSize.y);
            const std::size_t sourcePitch = std::size_t(sourceSize.x) * D::Stride;
            for (std::uint32_t i = 0; i < destSize.y; ++i)
            {
                const Window rows(i, destSize.y, sourceSize.y, sy);
                std::uint8_t* out = dest + std::size_t(i) * destSize.x * D::Stride;
                for (std::uint32_t j = 0; j < destSize.x; ++j, out += D::Stride)
                {
                    const Window columns(j, destSize.x, sourceSize.x, sx);
                    float sums[D::FieldCount] = {};
                    float weights = 0.0f;
                    for (std::uint32_t k = rows.Begin; k < rows.End; ++k)
                    {
                        const float wy = rows.Weight(k);
                        const std::uint8_t* p =
                            source + std::size_t(k) * sourcePitch + std::size_t(columns.Begin) * D::Stride;
                        for (std::uint32_t c = columns.Begin; c < columns.End; ++c, p += D::Stride)
                        {
                            const float w = columns.Weight(c) * wy;
                            weights += w;
                            [&]<std::size_t... I>(std::index_sequence<I...>)
                            {
                                ((sums[I] += ReadStored<D, I>(p) * w), ...);
                            }
                            (std::make_index_sequence<D::FieldCount>{});
                        }
                    }
                    std::uint32_t word = 0;
                    [&]<std::size_t... I>(std::index_sequence<I...>)
                    {
                        (StoreAverage<D, I>(out, word, sums[I] / weights), ...);
                    }
                    (std::make_index_sequence<D::FieldCount>{});
                    if constexpr (D::Word != 0)
                        StoreWord<D::Word>(out, word);
                }
            }
        }
    } // namespace

    void Resample(ImageFormat format, const void* source, glm::uvec2 sourceSize, void* dest, glm::uvec2 destSize)
    {
        ImageFormatVisit(format,
                         [&](auto desc)
                         {
                             using D = decltype(desc);
                             if (destSize.x == 0 || destSize.y == 0)
                                 return;
                             const auto* in = static_cast<const std::uint8_t*>(source);
                             auto* out = static_cast<std::uint8_t*>(dest);
                             const float sx = float(sourceSize.x) / float(destSize.x);
                             const float sy = float(sourceSize.y) / float(destSize.y);
                             if (sx == 2.0f && sy == 2.0f)
                                 HalvePixels<D>(in, sourceSize, out, destSize);
                             else
                                 BoxFilterPixels<D>(in, sourceSize, out, destSize);
                         });
    }
} // namespace Graphics::ImageManip
