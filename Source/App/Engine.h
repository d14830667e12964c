#pragma once
// The engine's three entry points, driven by the process entry's frame loop, with the frame
// clocks and the pause state. Main thread only.
#include "Engine/FrameClock.h"

#include <cstdint>
#include <string>

namespace Engine
{
    // Builds the engine-wide services, loads the first level, runs one pass of the logic events
    // and the "+" start-up commands, and shows the window.
    void Initialize();
    // Runs one frame with the given step in nanoseconds; false when the program should end.
    bool Update(std::int64_t frameStepNs);
    // Ends the level, shuts the systems down, destroys every game object, reports components that
    // are still alive and releases the services.
    void Shutdown();

    bool IsPaused();
    // Switches the audio buses for the pause and stores the flag.
    void SetPaused(bool paused);
    // Whether the current level allows pausing (its "Pausable" setting; menus clear it).
    bool IsPausable();
    void SetPausable(bool pausable);
    // Set by the level loader once a level is loaded, cleared when it ends.
    bool IsLevelLoaded();
    void SetLevelLoaded(bool loaded);

    // The developer commands' flags, all false at start-up and kept across levels: mute_music
    // and mute_sfx toggle theirs, god_mode its own (and sets the health cheat variables to match).
    bool IsMusicMuted();
    bool IsSfxMuted();
    bool IsGodMode();

    // The level the program starts with: "levels/" + the argument of "-level", else
    // "levels/mainmenu.json" with "-nosplash", else the splash level "levels/kssplash.json".
    std::string GetFirstLevelPath();
} // namespace Engine
