#pragma once
// The editor's play state, read by the engine frame, the histories and the windows; the play
// controls (PlayControls.h) change it. Main thread only.
//
// Editor::PlayState: 0 playing, 1 paused while playing, 2 paused while stopped, 3 stopped
// (editing, the initial state). Below 2 the level is in play.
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
} // namespace Editor
