// The number editors: a checkbox for a bool, a drag field or a slider over one to four numeric
// components, and the colour editor of colour-flagged float vectors.
//
// Each stored number type is edited through one ImGui data type (the 8/16/32-bit integers as
// 32-bit, 64-bit ones as 64-bit, float and double as themselves) and one view of the hints'
// limits (doubles for floating point, unsigned for unsigned and bool, signed for signed). Shown
// values are the stored ones times the display scale; a user edit is divided by it again,
// clamped to the component's own limits and saturated to the stored type.
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Editor/Inspector/FieldEditors.h"
#include "Editor/Inspector/ScopedImGui.h"

#include <imgui.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <type_traits>

namespace Inspector
{
    namespace
    {
        // The widget data of a stored type: its ImGui type, the C type ImGui edits and the format.
        template <class Stored> struct Widget
        {
            static constexpr bool Floating = std::is_floating_point_v<Stored>;
            static constexpr bool Unsigned = std::is_same_v<Stored, bool> || std::is_unsigned_v<Stored>;
            using Type =
                std::conditional_t<Floating, Stored,
                                   std::conditional_t<sizeof(Stored) == 8, std::conditional_t<Unsigned, ImU64, ImS64>,
                                                      std::conditional_t<Unsigned, ImU32, ImS32>>>;
            static constexpr ImGuiDataType DataType = std::is_same_v<Type, float>    ? ImGuiDataType_Float
                                                      : std::is_same_v<Type, double> ? ImGuiDataType_Double
                                                      : std::is_same_v<Type, ImU32>  ? ImGuiDataType_U32
                                                      : std::is_same_v<Type, ImS32>  ? ImGuiDataType_S32
                                                      : std::is_same_v<Type, ImU64>  ? ImGuiDataType_U64
                                                                                     : ImGuiDataType_S64;
            static constexpr const char* IntegerFormat = std::is_same_v<Type, ImU32>   ? "%u"
                                                         : std::is_same_v<Type, ImS32> ? "%i"
                                                         : std::is_same_v<Type, ImU64> ? "%llu"
                                                                                       : "%lli";
            // The limit of component i in the view this family reads.
            static auto Limit(const Hints::Limits& limits, int i)
            {
                if constexpr (Floating)
                    return limits.Doubles[i];
                else if constexpr (Unsigned)
                    return limits.UInts[i];
                else
                    return limits.Ints[i];
            }
        };

        // double to T: integers truncate toward zero and saturate at T's range (NaN gives 0);
        // float saturates at +-FLT_MAX.
        template <class T> T Saturate(double value)
        {
            if constexpr (std::is_same_v<T, bool>)
                return value != 0.0;
            else if constexpr (std::is_floating_point_v<T>)
            {
                if constexpr (std::is_same_v<T, float>)
                    if (std::fabs(value) > double(FLT_MAX) && !std::isinf(value))
                        return value < 0 ? -FLT_MAX : FLT_MAX;
                return T(value);
            }
            else
            {
                if (std::isnan(value))
                    return 0;
                // 2^64 and 2^63 are exact doubles; anything at or above them is out of range.
                constexpr double above = std::is_signed_v<T> && sizeof(T) == 8 ? 9223372036854775808.0
                                         : sizeof(T) == 8                      ? 18446744073709551616.0
                                                          : double(std::numeric_limits<T>::max()) + 1.0;
                if (value >= above)
                    return std::numeric_limits<T>::max();
                if (value <= double(std::numeric_limits<T>::min()))
                    return std::numeric_limits<T>::min();
                return T(value);
            }
        }

        // A 64-bit integer limit to T, saturating.
        template <class T, class L> T SaturateInteger(L value)
        {
            if constexpr (std::is_same_v<T, bool>)
                return value != 0;
            else if constexpr (std::is_signed_v<L>)
            {
                if constexpr (std::is_unsigned_v<T>)
                    return value < 0
                               ? T(0)
                               : (std::uint64_t(value) > std::numeric_limits<T>::max() ? std::numeric_limits<T>::max()
                                                                                       : T(value));
                else
                    return T(
                        std::clamp<std::int64_t>(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
            }
            else
            {
                if constexpr (std::is_unsigned_v<T>)
                    return value > std::numeric_limits<T>::max() ? std::numeric_limits<T>::max() : T(value);
                else
                    return value > std::uint64_t(std::numeric_limits<T>::max()) ? std::numeric_limits<T>::max()
                                                                                : T(value);
            }
        }

        // ImGui's sliders assert that their range stays within half of the data type's range.
        template <class W> void ClampSliderBounds(W& lo, W& hi)
        {
            if constexpr (std::is_same_v<W, float>)
            {
                lo = std::max(lo, -FLT_MAX / 2.0f);
                hi = std::min(hi, FLT_MAX / 2.0f);
            }
            else if constexpr (std::is_same_v<W, double>)
            {
                lo = std::max(lo, -DBL_MAX / 2.0);
                hi = std::min(hi, DBL_MAX / 2.0);
            }
            else if constexpr (std::is_signed_v<W>)
            {
                lo = std::max<W>(lo, std::numeric_limits<W>::min() / 2);
                hi = std::min<W>(hi, std::numeric_limits<W>::max() / 2);
            }
            else
                hi = std::min<W>(hi, std::numeric_limits<W>::max() / 2);
            if (hi < lo)
                hi = lo;
        }

        template <class Stored> Stored& At(void* base, std::size_t offset)
        {
            return *reinterpret_cast<Stored*>(static_cast<char*>(base) + offset);
        }

        // One member of the slider/drag family: the components of the stored type at the offsets.
        template <class Stored>
        bool EditComponents(bool slider, void* base, const Hints& hints, std::size_t n, const std::uint8_t* offsets)
        {
            using W = Widget<Stored>;
            using T = typename W::Type;
            if (n == 0 || n > 4)
                return false;

            T shown[4] = {};
            for (std::size_t i = 0; i < n; ++i)
            {
                const Stored stored = At<Stored>(base, offsets[i]);
                const double scale = hints.Scale[i];
                if (scale != 1.0)
                    shown[i] = Saturate<T>(double(stored) * scale);
                else if constexpr (W::Floating)
                    shown[i] = stored;
                else
                    shown[i] = T(stored);
            }
            T lo;
            T hi;
            if constexpr (W::Floating)
            {
                lo = Saturate<T>(W::Limit(hints.Minimum, 0) * hints.Scale[0]);
                hi = Saturate<T>(W::Limit(hints.Maximum, 0) * hints.Scale[0]);
            }
            else if (hints.Scale[0] != 1.0)
            {
                lo = Saturate<T>(double(W::Limit(hints.Minimum, 0)) * hints.Scale[0]);
                hi = Saturate<T>(double(W::Limit(hints.Maximum, 0)) * hints.Scale[0]);
            }
            else
            {
                lo = SaturateInteger<T>(W::Limit(hints.Minimum, 0));
                hi = SaturateInteger<T>(W::Limit(hints.Maximum, 0));
            }
            const char* format = W::Floating ? GetFloatFormat(hints.Precision[0]) : W::IntegerFormat;

            T before[4];
            std::memcpy(before, shown, sizeof before);
            bool changed;
            {
                ScopedItemWidth width(-1.0f);
                if (slider)
                {
                    ClampSliderBounds(lo, hi);
                    changed = ImGui::SliderScalarN("##SliderComponent", W::DataType, shown, int(n), &lo, &hi, format);
                }
                else
                    changed = ImGui::DragScalarN("##DragComponent", W::DataType, shown, int(n), float(hints.Speed[0]),
                                                 &lo, &hi, format);
            }
            if (!changed)
                return false;

            // The widget reports a change whenever a number differs from the shown one, also when an
            // entry beyond the stored type saturates back to the stored value. Only the components
            // the user changed are converted back (the others keep their stored bits), and only a
            // stored value that really differs counts as a change.
            bool stores = false;
            for (std::size_t i = 0; i < n; ++i)
            {
                if (std::memcmp(&shown[i], &before[i], sizeof(T)) == 0)
                    continue;
                const double scale = hints.Scale[i];
                const auto throughDouble = [&]
                {
                    double w = scale != 1.0 ? double(shown[i]) / scale : double(shown[i]);
                    const double minimum = double(W::Limit(hints.Minimum, int(i)));
                    const double maximum = double(W::Limit(hints.Maximum, int(i)));
                    w = w < minimum ? minimum : std::min(maximum, w);
                    return Saturate<Stored>(w);
                };
                Stored next;
                if constexpr (W::Floating)
                    next = throughDouble();
                else if (scale != 1.0)
                    next = throughDouble();
                else
                {
                    // Unscaled integers compare as 64-bit integers of the limit view.
                    using L = decltype(W::Limit(hints.Minimum, 0));
                    const L value = L(shown[i]);
                    const L minimum = W::Limit(hints.Minimum, int(i));
                    const L maximum = W::Limit(hints.Maximum, int(i));
                    next = SaturateInteger<Stored>(value < minimum ? minimum : std::min(maximum, value));
                }
                Stored& stored = At<Stored>(base, offsets[i]);
                if (std::memcmp(&stored, &next, sizeof next) != 0)
                {
                    stored = next;
                    stores = true;
                }
            }
            return stores;
        }

        // Calls f with the value typed as the arithmetic record describes it (for a vector, its
        // first component, which sits at its start).
        template <class F>
        decltype(auto) WithStoredType(const Utility::ReflectTypeInfo::ArithmeticType& type, void* value, F&& f)
        {
            return type.Visit(value, [&](auto& typed) { return f(&typed); });
        }

        template <class Stored> bool ColorEditor(void* value, const Utility::ReflectTypeInfo::GlmVecType& vector)
        {
            float colour[4] = {0, 0, 0, 1};
            for (std::size_t i = 0; i < vector.Count; ++i)
                colour[i] = float(At<Stored>(value, vector.GetComponentOffset(i)));
            constexpr ImGuiColorEditFlags flags =
                ImGuiColorEditFlags_HDR | ImGuiColorEditFlags_DisplayRGB | ImGuiColorEditFlags_Float;
            bool changed;
            {
                ScopedItemWidth width(-1.0f);
                changed = vector.Count == 3 ? ImGui::ColorEdit3("##ColorEdit3", colour, flags)
                                            : ImGui::ColorEdit4("##ColorEdit4", colour, flags);
            }
            if (changed)
                for (std::size_t i = 0; i < vector.Count; ++i)
                    At<Stored>(value, vector.GetComponentOffset(i)) = Stored(colour[i]);
            return changed;
        }
    } // namespace

    const char* GetFloatFormat(std::int64_t precision)
    {
        static const auto formats = []
        {
            std::array<std::array<char, 8>, 32> table{};
            for (std::size_t p = 0; p < table.size(); ++p)
                std::snprintf(table[p].data(), table[p].size(), "%%1.%zuf", p);
            return table;
        }();
        return formats[std::size_t(std::clamp<std::int64_t>(precision, 0, 31))].data();
    }

    bool ArithmeticEditor(void* value, const Utility::ReflectTypeInfo::ArithmeticType& type, const Hints& hints)
    {
        if (type.IsBool)
            return ImGui::Checkbox("##ArithmeticBool", static_cast<bool*>(value));
        static constexpr std::uint8_t single[1] = {0};
        const bool slider = (hints.Flags & Hints::Slider) != 0;
        return WithStoredType(type, value,
                              [&](auto* typed)
                              {
                                  using Stored = std::remove_pointer_t<decltype(typed)>;
                                  return EditComponents<Stored>(slider, value, hints, 1, single);
                              });
    }

    bool GlmVecEditor(void* value, const Utility::ReflectTypeInfo::GlmVecType& vector, const Hints& hints)
    {
        const auto& component = std::get<Utility::ReflectTypeInfo::ArithmeticType>(vector.ComponentType->Data);
        const bool slider = (hints.Flags & Hints::Slider) != 0;
        return WithStoredType(component, value,
                              [&](auto* typed)
                              {
                                  using Stored = std::remove_pointer_t<decltype(typed)>;
                                  if constexpr (std::is_floating_point_v<Stored>)
                                      if ((hints.Flags & Hints::Color) && (vector.Count == 3 || vector.Count == 4))
                                          return ColorEditor<Stored>(value, vector);
                                  return EditComponents<Stored>(slider, value, hints, vector.Count, vector.Offsets);
                              });
    }
} // namespace Inspector
