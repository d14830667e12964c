#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

// ImageManip::PremultiplyAlpha, beside the other whole-image routines of ImageManip.h.
#include "Graphics/Textures/ImageFormatVisit.h"
#include "Graphics/Textures/ImageManip.h"

namespace Graphics::ImageManip
{
    namespace
    {
        // Plain function templates rather than a lambda folded over the field pack: clang 14
        // crashes on the nested generic-lambda form.
        template <class F> void ScaleField(std::uint8_t* p, float a)
        {
            if constexpr (F::Letter != 'A' && F::Kind == FieldKind::U8)
            {
                const float v = float(p[F::Pos]) * a;
                p[F::Pos] = v > 255.0f ? 255 : std::uint8_t(v);
            }
            else if constexpr (F::Letter != 'A' && F::Kind == FieldKind::F32)
            {
                float v;
                std::memcpy(&v, p + F::Pos, 4);
                v *= a;
                std::memcpy(p + F::Pos, &v, 4);
            }
        }

        template <class D, std::size_t... I> void ScaleFields(std::uint8_t* p, float a, std::index_sequence<I...>)
        {
            (ScaleField<typename D::template FieldAt<I>>(p, a), ...);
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
                                 for (std::uint64_t i = 0; i < count; ++i, p += D::Stride)
                                 {
                                     float a;
                                     if constexpr (AF::Kind == FieldKind::U8)
                                         a = float(p[AF::Pos]) / 255.0f;
                                     else
                                         std::memcpy(&a, p + AF::Pos, 4);
                                     ScaleFields<D>(p, a, std::make_index_sequence<D::FieldCount>{});
                                 }
                             }
                         });
    }
} // namespace Graphics::ImageManip
