#pragma once
// Engine::Hitstop: present on an object for a short freeze after a hit; while it is there the
// object's combat, health, input, movement, rigid-body, renderable and animation updates pause.
// Run time only: no reflection record, never in files.
#include "Engine/BaseComponent.h"

#include <string_view>

namespace Engine
{
    class Hitstop : public BaseComponent<Hitstop>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::Hitstop";

        explicit Hitstop(float timeLeft);

        float TimeLeft; // seconds

    private:
        // "LogicUpdate" with the frame time: the countdown and the self-removal.
        void OnLogicUpdate(const Event& event);
    };
} // namespace Engine

extern template class Engine::ComponentPool<Engine::Hitstop>;
