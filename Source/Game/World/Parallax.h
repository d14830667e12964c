#pragma once
// Engine::Parallax: moves its object with the camera by a per-axis share and adds a short
// periodic bounce, as an additive Transform modifier recomputed after the camera update, so
// the base position stays where the level put it.
#include "Engine/BaseComponent.h"

#include <glm/vec2.hpp>

#include <string_view>

namespace Engine
{
    class Parallax : public BaseComponent<Parallax>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::Parallax";

        // Random bounce phases in [0, pi), the y phase drawn first.
        Parallax();

        glm::vec2 MovementTimescale{1.0f};   // bounce frequency per axis
        glm::vec2 MovementTimeOffset{0.0f};  // bounce phase per axis, seconds
        glm::vec2 MovementAmount{0.0f};      // bounce height per axis
        glm::vec2 ParallaxScale{1.0f, 0.0f}; // share of the camera position per axis

        // The additive offset for a camera position, a running time in seconds and the global
        // parallax_scale: camera share plus the bounce sin^8, a pulse once per half period.
        glm::vec2 ComputeOffset(glm::vec2 camera, double seconds, float globalScale) const;

    private:
        // "PostLogicUpdate": the modifier from the camera position and the bounce.
        void OnPostLogicUpdate();
    };
} // namespace Engine

extern template class Engine::ComponentPool<Engine::Parallax>;
