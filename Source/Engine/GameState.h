#pragma once
// The play state every layer above sees: whether the game is paused, whether the current level
// allows pausing, and whether a level is loaded. The level loader sets the level flags, the
// menus and the loop the pause. Main thread only.
namespace Engine
{
    // Losing the window's input focus pauses a pausable level.
    bool IsPaused();
    // Switches the audio buses for the pause and stores the flag.
    void SetPaused(bool paused);
    // Whether the current level allows pausing (its "Pausable" setting; menus clear it).
    bool IsPausable();
    void SetPausable(bool pausable);
    // Set by the level loader once a level is loaded, cleared when it ends.
    bool IsLevelLoaded();
    void SetLevelLoaded(bool loaded);
    // Whether the main window has the input focus; true without a window (tests drive frames
    // without graphics, and there is no focus to lose).
    bool WindowHasInputFocus();
} // namespace Engine
