#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/Explosion.h"

#include "Utility/ReflectBuilders.h"

UTILITY_REFLECT_CLASS(Engine::Explosion, "Engine::Explosion", "class Engine::Explosion")
{
    UTILITY_REFLECT_MEMBER("Expand Speed", ExpandSpeed);
    UTILITY_REFLECT_MEMBER("Max Radius", MaxRadius);
    UTILITY_REFLECT_MEMBER("Damage", Damage);
    UTILITY_REFLECT_MEMBER("KnockBack", KnockBack);
}

namespace Engine
{
    Explosion::Explosion()
    {
        AddEventHandler(Events::LogicUpdate,
                        [](Explosion& explosion, const Event& event) { explosion.OnLogicUpdate(event); });
        AddEventHandler(Events::DebugDraw,
                        [](Explosion& explosion, const Event& event) { explosion.OnDebugDraw(event); });
    }

    void Explosion::OnLogicUpdate(const Event& /*event*/)
    {
        // Each frame's growth, damage and knock-back to the targets inside, and the ripple arrive here.
    }

    void Explosion::OnDebugDraw(const Event& /*event*/)
    {
        // The blast circle of the current radius is drawn here.
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::Explosion>;
