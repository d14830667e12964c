#pragma once
// What the stage logic reads of the layers above graphics, pushed down as plain values by their
// owners: the lighting system sets whether the world pass is being drawn for every event it
// observes, the engine loop the accumulated game time every frame, and the level loader the
// level's ambient light colour text on every full switch (the editor when it edits the colour).
// Unset: not the world pass, time 0, no colour (white). Main thread only.
#include <cstdint>
#include <string>

namespace Graphics
{
    struct ShaderEnvironment
    {
        bool WorldPass = false;
        // Nanoseconds of scaled game time since start-up.
        std::int64_t TotalGameTime = 0;
        // The level setting "AmbientLightColor", as "(r, g, b)".
        std::string AmbientLightColor;

        float GameTimeSeconds() const { return float(TotalGameTime) / 1e9f; }
    };

    ShaderEnvironment& GetShaderEnvironment();
} // namespace Graphics
