#pragma once
// The engine's three entry points, driven by the process entry's frame loop, with the frame
// clocks; the pause state is in Engine/GameState.h. Main thread only.
#include "Engine/FrameClock.h"
#include "Engine/GameState.h"

#include <cstdint>
#include <string>

namespace Engine
{
    // Connects the engine layer to what lies above it: the pause switches the sound buses,
    // "BusVolumeChanged" sets a bus volume, the focus is the main window's, and a transform's
    // centre mark goes to the debug-draw queue. Initialize calls it first; tests and benchmarks
    // that drive frames without Initialize call it themselves. Installing twice changes nothing.
    void InstallListeners();
    // Builds the engine-wide services, loads the first level, runs one pass of the logic events
    // and the "+" start-up commands, and shows the window.
    void Initialize();
    // Runs one frame with the given step in nanoseconds; false when the program should end.
    bool Update(std::int64_t frameStepNs);
    // Ends the level, shuts the systems down, destroys every game object, reports components that
    // are still alive and releases the services.
    void Shutdown();

    // The developer commands' flags, all false at start-up and kept across levels: mute_music
    // and mute_sfx toggle theirs, god_mode its own (and sets the health cheat variables to match).
    bool IsMusicMuted();
    bool IsSfxMuted();
    bool IsGodMode();

    // The level the program starts with: "levels/" + the argument of "-level", else
    // "levels/mainmenu.json" with "-nosplash", else the splash level "levels/kssplash.json".
    std::string GetFirstLevelPath();
} // namespace Engine
