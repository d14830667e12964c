#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/RotateTowards.h"

#include "Utility/ReflectBuilders.h"

UTILITY_REFLECT_CLASS(Engine::RotateTowards, "RotateTowards", "class Engine::RotateTowards")
{
    UTILITY_REFLECT_MEMBER("TargetedGameObjectName", TargetedGameObjectName);
    UTILITY_REFLECT_MEMBER("CenterPoint", CenterPoint).Speed(0.001);
    UTILITY_REFLECT_MEMBER("Smoothing", Smoothing).Range(0.0, 1.0).Speed(0.001).Precision(6);
    // Shown in degrees: the display scale is 180/pi in single precision.
    UTILITY_REFLECT_MEMBER("RotationOffset", RotationOffset).Max(6.283185307179586).Scale(57.295780181884766);
}

namespace Engine
{
    RotateTowards::RotateTowards()
    {
        AddEventHandler(Events::PostLogicUpdate,
                        [](RotateTowards& rotate, const Event& event) { rotate.OnPostLogicUpdate(event); });
        AddEventHandler(Events::DebugDraw,
                        [](RotateTowards& rotate, const Event& event) { rotate.OnDebugDraw(event); });
    }

    void RotateTowards::OnPostLogicUpdate(const Event& /*event*/)
    {
        // Each frame's smoothed turn toward the target point arrives here.
    }

    void RotateTowards::OnDebugDraw(const Event& /*event*/)
    {
        // The aimed point is drawn here.
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::RotateTowards>;
