#pragma once
// AudioBump: moves, scales and turns its object with the output level of a mixer bus (speakers
// that pump with the music), through a Transform modifier of its own so the object's own values
// stay untouched. Every reflected member is read, written and edited generically.
#include "Engine/BaseComponent.h"
#include "Utility/ReflectTypeInfo.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <string_view>

namespace Engine
{
    class AudioBump : public BaseComponent<AudioBump>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::AudioBump";

        AudioBump();
        AudioBump(const AudioBump&) = default;
        AudioBump& operator=(const AudioBump&) = default;
        ~AudioBump() override = default;

        // "LogicUpdate" with the frame time in seconds.
        static void Update(AudioBump& bump, const Event& event);

        // Path of the bus whose output level drives the bump.
        std::string AudioBus = "bus:/";
        // Offsets per unit of bus level.
        glm::vec3 SoundPosScalar{0.0f};
        glm::vec2 SoundSclScalar{0.0f};
        float SoundRotScalar = 0.0f;
        // Easing function applied to EasingAmount (its reflected name ends in a blank: "Easing ").
        std::string Easing = "LinIn";
        // How far the bump moves toward its target each frame, before easing (1 jumps there).
        float EasingAmount = 1.0f;
    };
} // namespace Engine

UTILITY_REFLECT_DECLARE(Engine::AudioBump)

extern template class Engine::ComponentPool<Engine::AudioBump>;
