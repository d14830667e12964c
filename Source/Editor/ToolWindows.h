#pragma once
// Whether the developer windows are open: the hot keys of the ImGui frame toggle them, the
// windows' own close buttons and the editor's menus set them. They keep their values for the
// whole run. Main thread only.
namespace ImGuiSystem
{
    extern bool ConsoleOpen;
    extern bool PerfOverlayOpen;
    extern bool SoundTestOpen;
} // namespace ImGuiSystem

namespace Inspector
{
    // The combat editor's window (Inspector/CombatEditor.cpp): opened by the Combat panel's
    // "Edit...", closed by its close button and when play starts from editing.
    extern bool CombatEditorOpen;
} // namespace Inspector
