#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

// ImageManip::PremultiplyAlpha, beside the other whole-image routines of ImageManip.h.
#include "Graphics/Textures/ImageFormatVisit.h"
#include "Graphics/Textures/ImageManip.h"

#include <array>

namespace Graphics::ImageManip
{
    namespace
    {
        std::uint8_t ScaleU8(std::uint8_t value, float a)
        {
            const float v = float(value) * a;
            return v > 255.0f ? 255 : std::uint8_t(v);
        }

        // ScaleU8(value, alpha / 255) for every 8-bit alpha (row) and value (column), so that an
        // image with 8-bit alpha looks its bytes up instead of converting each one to a float and
        // back: the same expression makes the same bytes.
        using AlphaTable = std::array<std::array<std::uint8_t, 256>, 256>;
        const AlphaTable& U8AlphaTable()
        {
            static const AlphaTable table = []
            {
                AlphaTable t{};
                for (int alpha = 0; alpha < 256; ++alpha)
                    for (int value = 0; value < 256; ++value)
                        t[std::size_t(alpha)][std::size_t(value)] = ScaleU8(std::uint8_t(value), float(alpha) / 255.0f);
                return t;
            }();
            return table;
        }

        // Plain function templates rather than a lambda folded over the field pack: clang 14
        // crashes on the nested generic-lambda form. `row` is the alpha's row of the table when
        // the alpha is 8-bit, else null.
        template <class F> void ScaleField(std::uint8_t* p, float a, const std::uint8_t* row)
        {
            if constexpr (F::Letter != 'A' && F::Kind == FieldKind::U8)
                p[F::Pos] = row ? row[p[F::Pos]] : ScaleU8(p[F::Pos], a);
            else if constexpr (F::Letter != 'A' && F::Kind == FieldKind::F32)
            {
                float v;
                std::memcpy(&v, p + F::Pos, 4);
                v *= a;
                std::memcpy(p + F::Pos, &v, 4);
            }
        }

        template <class D, std::size_t... I>
        void ScaleFields(std::uint8_t* p, float a, const std::uint8_t* row, std::index_sequence<I...>)
        {
            (ScaleField<typename D::template FieldAt<I>>(p, a, row), ...);
        }
    } // namespace

    void PremultiplyAlpha(ImageFormat format, void* pixels, std::uint32_t width, std::uint32_t height)
    {
        ImageFormatVisit(format,
                         [&](auto desc)
                         {
                             using D = decltype(desc);
                             constexpr int alpha = D::Find('A');
                             if constexpr (alpha >= 0)
                             {
                                 using AF = typename D::template FieldAt<std::size_t(alpha)>;
                                 auto* p = static_cast<std::uint8_t*>(pixels);
                                 const std::uint64_t count = std::uint64_t(width) * height;
                                 [[maybe_unused]] const AlphaTable* table =
                                     AF::Kind == FieldKind::U8 ? &U8AlphaTable() : nullptr;
                                 for (std::uint64_t i = 0; i < count; ++i, p += D::Stride)
                                 {
                                     float a;
                                     const std::uint8_t* row = nullptr;
                                     if constexpr (AF::Kind == FieldKind::U8)
                                     {
                                         a = float(p[AF::Pos]) / 255.0f;
                                         row = (*table)[p[AF::Pos]].data();
                                     }
                                     else
                                         std::memcpy(&a, p + AF::Pos, 4);
                                     ScaleFields<D>(p, a, row, std::make_index_sequence<D::FieldCount>{});
                                 }
                             }
                         });
    }
} // namespace Graphics::ImageManip
