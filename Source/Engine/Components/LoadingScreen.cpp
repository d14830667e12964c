#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/LoadingScreen.h"

#include "Engine/EngineEvents.h"
#include "Utility/ReflectBuilders.h"

UTILITY_REFLECT_CLASS(Engine::LoadingScreen, "LoadingScreen", "class Engine::LoadingScreen") {}

namespace Engine
{
    LoadingScreen::LoadingScreen()
    {
        AddEventHandler(Events::LogicUpdate, [](LoadingScreen& screen, const Event&) { screen.OnLogicUpdate(); });
        AddEventHandler(Events::LoadingScreenUpdate,
                        [](LoadingScreen& screen, const Event& event) { screen.OnLoadingUpdate(event.Value); });
        AddEventHandler(Events::LoadingScreenDraw,
                        [](LoadingScreen& screen, const Event&) { screen.OnLoadingScreenDraw(); });
    }

    void LoadingScreen::OnLogicUpdate()
    {
        // The last logic frame is stamped with Engine::FrameCount here.
    }

    void LoadingScreen::OnLoadingUpdate(float)
    {
        // The forwarded "LogicUpdate", the palette switch that starts the fade-out and the destroy
        // flag once it is complete.
    }

    void LoadingScreen::OnLoadingScreenDraw()
    {
        // The owner's components receive "Draw" again here.
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::LoadingScreen>;
