/*
 * Holds the play-state flags and the installed pause listener and focus query, and applies the
 * focus rule that turns a lost focus into a pause in pausable levels.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/GameState.h"

#include "Utility/ConVar.h"

namespace Engine
{
    namespace
    {
        bool s_Paused = false;
        bool s_Pausable = false;
        bool s_LevelLoaded = false;
        PauseListener s_PauseListener = nullptr;
        FocusQuery s_FocusQuery = nullptr;

        // Scripted and headless runs (tests, recordings) have a window that never gets the focus.
        Utility::ConVar engine_assume_focus("engine_assume_focus", "0",
                                            "When not 0, the game runs as if its window had the input focus: a "
                                            "pausable level does not pause, frames do not sleep and sound plays.");
    } // namespace

    // The ConVar is checked first, then a missing query counts as focus; only then is the window
    // asked.
    bool WindowHasInputFocus() { return engine_assume_focus.GetInt() != 0 || !s_FocusQuery || s_FocusQuery(); }

    void PauseWithoutFocus()
    {
        // The rule only ever pauses; regaining the focus never unpauses.
        if (s_Pausable && !WindowHasInputFocus())
            s_Paused = true;
    }

    bool IsPaused() { return s_Paused; }

    void SetPaused(bool paused)
    {
        // The listener runs before the store, so while it runs IsPaused still answers the old
        // flag.
        if (s_PauseListener)
            s_PauseListener(paused);
        s_Paused = paused;
    }

    bool IsPausable() { return s_Pausable; }

    void SetPausable(bool pausable)
    {
        // The flag is stored before the rule runs, so the rule sees the new value; clearing it
        // leaves any pause as it is.
        s_Pausable = pausable;
        PauseWithoutFocus();
    }

    bool IsLevelLoaded() { return s_LevelLoaded; }
    void SetLevelLoaded(bool loaded) { s_LevelLoaded = loaded; }
    void SetPauseListener(PauseListener listener) { s_PauseListener = listener; }
    void SetFocusQuery(FocusQuery query) { s_FocusQuery = query; }
} // namespace Engine
