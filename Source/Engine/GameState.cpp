#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/GameState.h"

#include "Audio/AudioEngine.h"
#include "Graphics/Device/GraphicsDevice.h"
#include "Graphics/Device/Window.h"
#include "Utility/ConVar.h"

namespace Engine
{
    namespace
    {
        bool s_Paused = false;
        bool s_Pausable = false;
        bool s_LevelLoaded = false;

        // Scripted and headless runs (tests, recordings) have a window that never gets the focus.
        Utility::ConVar engine_assume_focus("engine_assume_focus", "0",
                                            "When not 0, the game runs as if its window had the input focus: a "
                                            "pausable level does not pause, frames do not sleep and sound plays.");
    } // namespace

    // Without a window (tests drive frames without graphics) there is no focus to lose.
    bool WindowHasInputFocus()
    {
        return engine_assume_focus.GetInt() != 0 || !Graphics::HasMainWindow() ||
               Graphics::GetMainWindow().HasInputFocus();
    }

    bool IsPaused()
    {
        // Losing the focus pauses a pausable level; the buses stay as they are.
        if (s_Pausable && !WindowHasInputFocus())
            s_Paused = true;
        return s_Paused;
    }

    void SetPaused(bool paused)
    {
        if (paused)
        {
            AudioEngine::SetBusPaused("bus:/Unpaused", true);
            AudioEngine::SetBusPaused("bus:/Paused", false);
            AudioEngine::SetBusPaused("bus:/Death", true);
            AudioEngine::PlayEvent("Pause", false);
        }
        else
        {
            AudioEngine::SetBusPaused("bus:/Unpaused", false);
            AudioEngine::SetBusPaused("bus:/Death", false);
            AudioEngine::SetBusPaused("bus:/Paused", false);
            AudioEngine::StopEvent("Pause");
        }
        s_Paused = paused;
    }

    bool IsPausable() { return s_Pausable; }
    void SetPausable(bool pausable) { s_Pausable = pausable; }
    bool IsLevelLoaded() { return s_LevelLoaded; }
    void SetLevelLoaded(bool loaded) { s_LevelLoaded = loaded; }
} // namespace Engine
