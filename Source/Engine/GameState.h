#pragma once
// The play state every layer above sees: whether the game is paused, whether the current level
// allows pausing, and whether a level is loaded. The level loader sets the level flags, the
// menus and the loop the pause. Main thread only.
//
// The sound and the window lie above this layer: whoever starts the engine installs a listener
// that follows the pause (the sound buses) and a query for the window's input focus.
namespace Engine
{
    // Only answers; the focus rule below is what pauses on a lost focus.
    bool IsPaused();
    // Tells the pause listener, then stores the flag.
    void SetPaused(bool paused);
    // Whether the current level allows pausing (its "Pausable" setting; menus clear it). Setting
    // it applies the focus rule.
    bool IsPausable();
    void SetPausable(bool pausable);
    // Set by the level loader once a level is loaded, cleared when it ends.
    bool IsLevelLoaded();
    void SetLevelLoaded(bool loaded);
    // Whether the main window has the input focus: true with engine_assume_focus, and true
    // without a focus query installed (tests drive frames without graphics, and there is no
    // focus to lose).
    bool WindowHasInputFocus();
    // The focus rule: a pausable level without the input focus is paused; the buses stay as they
    // are. The loop applies it once the window's events of the frame are in (the focus changes
    // only with them), and SetPausable when the level becomes pausable.
    void PauseWithoutFocus();

    // Called by SetPaused with the new flag before it is stored. Null installs none.
    using PauseListener = void (*)(bool paused);
    void SetPauseListener(PauseListener listener);
    // Whether the main window has the input focus (true without a window). Null installs none.
    using FocusQuery = bool (*)();
    void SetFocusQuery(FocusQuery query);
} // namespace Engine
