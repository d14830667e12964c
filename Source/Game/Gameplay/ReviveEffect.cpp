/*
 * Counts Timer down by FrameSeconds() on each logic update, not by the event's value. From the
 * moment Timer is at or below TurnOffTime, the owner's MotionBlurEffect palette is replaced by one
 * all-zero colour entry. Once Timer is at or below zero, the owner is flagged for destruction.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Gameplay/ReviveEffect.h"

#include "Engine/FrameClock.h"
#include "Engine/GameObjectStore.h"
#include "Game/World/MotionBlurEffect.h"
#include "Utility/ReflectBuilders.h"

UTILITY_REFLECT_CLASS(Engine::ReviveEffect, "Engine::ReviveEffect", "class Engine::ReviveEffect")
{
    UTILITY_REFLECT_MEMBER("Timer", Timer);
    UTILITY_REFLECT_MEMBER("Turn Off Time", TurnOffTime);
}

namespace Engine
{
    ReviveEffect::ReviveEffect()
    {
        AddEventHandler(Events::LogicUpdate,
                        [](ReviveEffect& effect, const Event& event) { effect.OnLogicUpdate(event); });
    }

    void ReviveEffect::OnLogicUpdate(const Event& /*event*/)
    {
        Timer -= FrameSeconds();
        GameObject& object = GetGameObject(GetOwner());
        // This is checked every frame, so after the turn-off point the palette is set again each
        // frame until the object goes.
        if (TurnOffTime >= Timer)
            if (MotionBlurEffect* blur = object.GetComponent<MotionBlurEffect>())
                blur->ColorPalette = {MotionBlurEffect::WheelColor{glm::vec4(0.0f), 1}};
        if (Timer <= 0.0f)
            object.SetDestroyFlag(true);
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::ReviveEffect>;
