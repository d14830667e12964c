#pragma once
// The editor's play state and its play controls, as the developer hot keys (F1, F5, F6, F7) and
// the engine frame use them. Main thread only.
//
// Editor::PlayState: 0 playing, 1 paused while playing, 2 paused while stopped, 3 stopped
// (editing, the initial state). Below 2 the level is in play. Play, Stop and TogglePause change
// the state and the sound as the editor's transitions say; the level snapshot that Play takes and
// Stop restores, the undo history and the editor's windows belong to the editor core, which
// completes these functions.
#include <cstdint>

namespace Editor
{
    enum PlayStateValue : std::int32_t
    {
        Playing = 0,
        PausedWhilePlaying = 1,
        PausedWhileStopped = 2,
        Stopped = 3,
    };

    extern std::int32_t PlayState;
    // Whether the editor's windows are drawn (F1 toggles it); true at start.
    extern bool Visible;

    // True when the command line holds exactly the switch "-editor".
    bool IsEditorMode();

    // 3 -> 0 and 2 -> 1; starts the level's music ("Music" setting).
    void Play();
    // Any state -> 3; stops every event of "bus:/" when the level was in play.
    void Stop();
    // Flips the pause of "bus:/"; 0 <-> 1 and 3 <-> 2.
    void TogglePause();
    // Play first when not in play, then paused while playing, and one logic step: the three logic
    // events with the current frame time in seconds, then the collision pass.
    void StepOneFrame();
    // F5: Stop while in play, else Play.
    void TogglePlay();

    // The editor's per-frame entry, between ImGui's new frame and its render; draws the editor's
    // windows (none yet).
    void Update();
} // namespace Editor
