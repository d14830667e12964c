#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/UtiliMove.h"

#include "Engine/EngineEvents.h"
#include "Utility/ReflectBuilders.h"

UTILITY_REFLECT_CLASS(Engine::UtiliMove, "Engine::UtiliMove", "class Engine::UtiliMove")
{
    UTILITY_REFLECT_MEMBER("Max Size", MaxSize);
    UTILITY_REFLECT_MEMBER("Sizing Speed", SizingSpeed);
    UTILITY_REFLECT_MEMBER("Should Shake?", ShouldShake);
    UTILITY_REFLECT_MEMBER("Shake By CenterPoint?", ShakeByCenterPoint);
    UTILITY_REFLECT_MEMBER("Shake Strength", ShakeStrength);
    UTILITY_REFLECT_MEMBER("Sizing", Sizing);
    UTILITY_REFLECT_MEMBER("Up", Up);
}

namespace Engine
{
    UtiliMove::UtiliMove()
    {
        AddEventHandler(Events::Init, [](UtiliMove& move, const Event&) { move.OnInit(); });
        AddEventHandler(Events::LogicUpdate,
                        [](UtiliMove& move, const Event& event) { move.OnLogicUpdate(event.Value); });
    }

    void UtiliMove::OnInit()
    {
        // The shake origin (combined position, own centre point) is taken from the Transform here.
    }

    void UtiliMove::OnLogicUpdate(float)
    {
        // The random shake around the origin and the grow or shrink of the combined scale.
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::UtiliMove>;
