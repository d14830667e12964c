#pragma once
// Listener: makes its object the audio listener, which follows the object's position every
// frame. With several listeners the last one updated in a frame wins.
#include "Engine/BaseComponent.h"

#include <string_view>

namespace Engine
{
    class Listener : public BaseComponent<Listener>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::Listener";

        explicit Listener(bool velocityOn = false);
        Listener(const Listener&) = default;
        Listener& operator=(const Listener&) = default;
        ~Listener() override = default;

        // "LogicUpdate".
        static void UpdatePosition(Listener& listener, const Event& event);

        // Also pass the owner's rigid-body velocity to the audio engine.
        bool VelocityOn;
    };
} // namespace Engine

extern template class Engine::ComponentPool<Engine::Listener>;
