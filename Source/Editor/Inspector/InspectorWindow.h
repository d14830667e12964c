#pragma once
// The Inspector window: the selected game object's name and one panel per component, docked to
// the bottom-right corner of the program window at its full height less 70 pixels and at least
// 400 pixels wide. It keeps no state of its own; the editor owns the selection and the name
// buffer it fills when it selects an object. Main thread only, inside the ImGui frame.
#include <cstdint>
#include <functional>
#include <vector>

namespace Inspector
{
    struct InspectorState
    {
        std::vector<std::uint64_t>& Selection;
        // The selected object's name as the editor filled it; Enter in the name field renames.
        char (&SelectedName)[64];
        // Draws the items of the editor's Add Component menu; empty: no menu.
        std::function<void()> AddComponentMenu;
    };

    // Draws the window for one frame. An object with a component that has no panel is reported
    // and dropped from the selection.
    void ShowInspectorWindow(InspectorState& state);
} // namespace Inspector
