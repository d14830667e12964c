#pragma once
// Engine::ReviveEffect: lives on the effect object a revive spawns; switches the effect's colours
// off when Timer reaches TurnOffTime and destroys the object when Timer runs out.
#include "Engine/BaseComponent.h"
#include "Utility/ReflectTypeInfo.h"

#include <string_view>

namespace Engine
{
    class ReviveEffect : public BaseComponent<ReviveEffect>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::ReviveEffect";

        ReviveEffect();

        float Timer = 0.0f;       // seconds left
        float TurnOffTime = 0.0f; // seconds left at which the colours go off

    private:
        // "LogicUpdate" with the frame time: the countdown.
        void OnLogicUpdate(const Event& event);
    };
} // namespace Engine

UTILITY_REFLECT_DECLARE(Engine::ReviveEffect)

extern template class Engine::ComponentPool<Engine::ReviveEffect>;
