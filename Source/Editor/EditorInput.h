#pragma once
// The keys and buttons the editor reacts to, read from ImGui's input (the game's input reads the
// keyboard and mouse as released while ImGui takes them, and the editor must see a click on its
// own windows too). Call inside the ImGui frame. Main thread only.
#include "Input/Input.h"

namespace Editor
{
    bool LeftMouseReleased();
    bool EnterReleased();
    // Pressed this frame (not a repeat).
    bool KeyPressed(Input::ComputerKey key);
    // Either Control or Shift key down (pressed this frame or held).
    bool CtrlDown();
    bool ShiftDown();
    // An ImGui item (a text field, a drag) is active.
    bool ItemActive();
} // namespace Editor
