#pragma once
// What the stage logic reads of the layers above graphics, set from above (the engine loop, the
// lighting system, the level): whether the world pass is being drawn, the accumulated game time
// and the level's ambient light colour text. Unset: not the world pass, time 0, no colour (white).
// Main thread only.
#include <cstdint>
#include <string_view>

namespace Graphics
{
    struct ShaderEnvironment
    {
        bool (*IsWorldPass)() = nullptr;
        // Nanoseconds of scaled game time since start-up.
        std::int64_t (*TotalGameTime)() = nullptr;
        // The level setting "AmbientLightColor", as "(r, g, b)".
        std::string_view (*AmbientLightColor)() = nullptr;

        bool WorldPass() const { return IsWorldPass && IsWorldPass(); }
        float GameTimeSeconds() const { return TotalGameTime ? float(TotalGameTime()) / 1e9f : 0.0f; }
        std::string_view Ambient() const { return AmbientLightColor ? AmbientLightColor() : std::string_view(); }
    };

    ShaderEnvironment& GetShaderEnvironment();
} // namespace Graphics
