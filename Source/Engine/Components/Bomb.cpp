#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/Bomb.h"

#include "Utility/ReflectBuilders.h"

UTILITY_REFLECT_CLASS(Engine::Bomb, "Engine::Bomb", "class Engine::Bomb")
{
    UTILITY_REFLECT_MEMBER("Bulge Size", BulgeSize);
    UTILITY_REFLECT_MEMBER("Bulge Speed", BulgeSpeed);
    UTILITY_REFLECT_MEMBER("Camera Shake Time", CameraShakeTime);
    UTILITY_REFLECT_MEMBER("Camera Shake Amount", CameraShakeAmount);
}

namespace Engine
{
    Bomb::Bomb(float bulgeSize, float bulgeSpeed) : BulgeSize(bulgeSize), BulgeSpeed(bulgeSpeed)
    {
        AddEventHandler(Events::Init, [](Bomb& bomb, const Event& event) { bomb.OnInit(event); });
        AddEventHandler(Events::LogicUpdate, [](Bomb& bomb, const Event& event) { bomb.OnLogicUpdate(event); });
    }

    void Bomb::OnInit(const Event& /*event*/)
    {
        // The attached bomb's owner is checked for a Transform here.
    }

    void Bomb::OnLogicUpdate(const Event& /*event*/)
    {
        // Each frame's fuse: the pulse from the Health's loss and the fuse sound arrive here.
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::Bomb>;
