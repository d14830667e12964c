#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/ClickCheck.h"

#include "Engine/EngineEvents.h"
#include "Utility/ReflectBuilders.h"

UTILITY_REFLECT_CLASS(Engine::ClickCheck, "Engine::ClickCheck", "class Engine::ClickCheck")
{
    UTILITY_REFLECT_MEMBER("Intro Bypass", IntroBypass);
}

namespace Engine
{
    ClickCheck::ClickCheck()
    {
        AddEventHandler(Events::LogicUpdate, [](ClickCheck& check, const Event&) { check.OnLogicUpdate(); });
    }

    void ClickCheck::OnLogicUpdate()
    {
        // The "Menu" music parameter, the mouse-press "load -r" command or the tutorial level load.
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::ClickCheck>;
