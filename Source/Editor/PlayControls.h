#pragma once
// The editor's play state and its play controls, as the developer hot keys (F1, F5, F6, F7) and
// the engine frame use them. Main thread only.
//
// The state itself is in PlayState.h. Play takes a snapshot of the level (its JSON text and path)
// that Stop restores, so whatever happened in play is undone on Stop.
#include "Editor/PlayState.h"

#include <string>

namespace Editor
{
    // The level's text and path as Play found them; the text is empty when there is nothing to
    // restore.
    extern std::string PlaySnapshot;
    extern std::string PlayLevelPath;

    // 3 -> 0 (closing the combat editor) and 2 -> 1; takes the snapshot, records it as the newest
    // undo entry (History.h) and starts the level's music ("Music" setting). In play already it
    // does nothing, so the snapshot stays the one taken when play began.
    void Play();
    // Any state -> 3. With a snapshot: the level and its path come back as they were at Play,
    // every event of "bus:/" stops, the selection empties and "LogicUpdate" runs once with 0;
    // the undo history is left as Play left it.
    void Stop();
    // Flips the pause of "bus:/"; 0 <-> 1 and 3 <-> 2.
    void TogglePause();
    // Play first when not in play, then paused while playing, and one logic step: the three logic
    // events with the current frame time in seconds, then the collision pass.
    void StepOneFrame();
    // F5: Stop while in play, else Play.
    void TogglePlay();
} // namespace Editor
