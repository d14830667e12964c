/*
 * Maps a curve name to a plain function pointer over float through one constant table, which feeds
 * both the name lookup and the list of names, so the two agree in content and order. The InOut
 * curves run the In shape over x in [0, 0.5] and a mirrored Out shape over [0.5, 1], meeting at
 * 0.5. Both lookups build their containers once, on first call, as function-local statics.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Utility/Easing.h"

#include <cmath>
#include <unordered_map>

namespace Utility
{
    namespace
    {
        float Pow2(float x) { return x * x; }
        float LinIn(float x) { return x; }
        float QuadIn(float x) { return x * x; }
        float QuadOut(float x) { return -x * (x - 2.0f); }
        // t rescales each half to [0, 2]; at x = 0.25, t = 0.5 gives 0.125, and at x = 0.5 the
        // second branch gives u = 0 and -0.5 * (0 - 1) = 0.5, matching the first branch's limit.
        float QuadInOut(float x)
        {
            float t = 2.0f * x;
            if (t < 1.0f)
                return 0.5f * t * t;
            float u = t - 1.0f;
            return -0.5f * (u * (u - 2.0f) - 1.0f);
        }
        float CubicIn(float x) { return x * x * x; }
        float CubicOut(float x)
        {
            float u = x - 1.0f;
            return u * u * u + 1.0f;
        }
        float CubicInOut(float x)
        {
            float t = 2.0f * x;
            if (t < 1.0f)
                return 0.5f * t * t * t;
            // u runs from -1 to 0 over the second half; at x = 0.75, u = -0.5 and the result is
            // 0.5 * (-0.125 + 2) = 0.9375.
            float u = t - 2.0f;
            return 0.5f * (u * u * u + 2.0f);
        }
        float QuarticIn(float x) { return x * x * x * x; }
        float QuarticOut(float x)
        {
            float u = x - 1.0f;
            return -(u * u * u * u - 1.0f);
        }
        float QuarticInOut(float x)
        {
            float t = 2.0f * x;
            if (t < 1.0f)
                return 0.5f * t * t * t * t;
            float u = t - 2.0f;
            return -0.5f * (u * u * u * u - 2.0f);
        }
        float QuinticIn(float x) { return x * x * x * x * x; }
        float QuinticOut(float x)
        {
            float u = x - 1.0f;
            return u * u * u * u * u + 1.0f;
        }
        float QuinticInOut(float x)
        {
            float t = 2.0f * x;
            if (t < 1.0f)
                return 0.5f * t * t * t * t * t;
            float u = t - 2.0f;
            return 0.5f * (u * u * u * u * u + 2.0f);
        }
        // x times a quarter turn in radians, so x in [0, 1] sweeps the cosine from 1 to 0 and the
        // result from 0 to 1.
        float SinIn(float x) { return 1.0f - std::cos(x * 1.5707964f); }
        float SinOut(float x) { return std::sin(x * 1.5707964f); }
        float SinInOut(float x) { return -0.5f * (std::cos(x * 3.1415927f) - 1.0f); }
        // Not exactly 0 at x = 0: 2 to the power -10 is about 0.001; likewise ExpoOut(1) is about
        // 0.999.
        float ExpoIn(float x) { return std::pow(2.0f, 10.0f * (x - 1.0f)); }
        float ExpoOut(float x) { return 1.0f - std::pow(2.0f, -10.0f * x); }
        float ExpoInOut(float x)
        {
            float t = 2.0f * x;
            if (t < 1.0f)
                return 0.5f * std::pow(2.0f, 10.0f * (t - 1.0f));
            return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (t - 1.0f)));
        }
        // The square root of a negative number is NaN, so values outside [-1, 1] here, or outside
        // [0, 2] for CircleOut, yield NaN.
        float CircleIn(float x) { return -(std::sqrt(1.0f - x * x) - 1.0f); }
        float CircleOut(float x) { return std::sqrt(1.0f - Pow2(x - 1.0f)); }
        float CircleInOut(float x)
        {
            float t = 2.0f * x;
            if (t < 1.0f)
                return -0.5f * (std::sqrt(1.0f - t * t) - 1.0f);
            float u = t - 2.0f;
            return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f);
        }
        // Four parabolas with the same factor: the first rises from 0 to about 1 at the first
        // bound, and each later one dips to its added constant (0.75, 0.9375, 0.984375) at its
        // midpoint and comes back to about 1, so the bounces shrink.
        float BounceOut(float x)
        {
            if (x < 0.36363637f)
                return 7.5625f * x * x;
            if (x < 0.72727275f)
                return 7.5625f * Pow2(x - 0.54545456f) + 0.75f;
            if (x < 0.90909094f)
                return 7.5625f * Pow2(x - 0.8181818f) + 0.9375f;
            return 7.5625f * Pow2(x - 0.95454544f) + 0.984375f;
        }
        // Mirrors BounceOut in time and value, so the bounces come at the start.
        float BounceIn(float x) { return 1.0f - BounceOut(1.0f - x); }
        // Returned for unknown names, so callers always get a callable pointer, never null.
        float None(float) { return 0.0f; }

        struct Entry
        {
            std::string_view name;
            EasingFunction function;
        };
        constexpr Entry kTable[] = {
            {"LinIn", LinIn},
            {"QuadIn", QuadIn},
            {"QuadOut", QuadOut},
            {"QuadInOut", QuadInOut},
            {"CubicIn", CubicIn},
            {"CubicOut", CubicOut},
            {"CubicInOut", CubicInOut},
            {"QuarticIn", QuarticIn},
            {"QuarticOut", QuarticOut},
            {"QuarticInOut", QuarticInOut},
            {"QuinticIn", QuinticIn},
            {"QuinticOut", QuinticOut},
            {"QuinticInOut", QuinticInOut},
            {"SinIn", SinIn},
            {"SinOut", SinOut},
            {"SinInOut", SinInOut},
            {"ExpoIn", ExpoIn},
            {"ExpoOut", ExpoOut},
            {"ExpoInOut", ExpoInOut},
            {"CircleIn", CircleIn},
            {"CircleOut", CircleOut},
            {"CircleInOut", CircleInOut},
            {"BounceIn", BounceIn},
            {"BounceOut", BounceOut},
            {"None", None},
        };

        // The keys view string literals, which live for the whole run, so the map never dangles.
        const std::unordered_map<std::string_view, EasingFunction>& Table()
        {
            static const auto table = []
            {
                std::unordered_map<std::string_view, EasingFunction> map;
                for (const Entry& e : kTable)
                    map.emplace(e.name, e.function);
                return map;
            }();
            return table;
        }
    } // namespace

    EasingFunction GetEasingByName(std::string_view name)
    {
        const auto& table = Table();
        auto it = table.find(name);
        return it != table.end() ? it->second : &None;
    }

    // Kept apart from the map so the order of kTable survives, which an unordered_map does not
    // keep.
    const std::vector<std::string_view>& GetEasingNames()
    {
        static const std::vector<std::string_view> names = []
        {
            std::vector<std::string_view> v;
            for (const Entry& e : kTable)
                v.push_back(e.name);
            return v;
        }();
        return names;
    }
} // namespace Utility
