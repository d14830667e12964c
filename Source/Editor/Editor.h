#pragma once
// The level editor's core: its per-frame entry, the recorder step that keeps the selection and
// the undo history, the loaders that turn JSON text or a JSON file into objects of the running
// level, and the editor's settings file ("editorsettings.cfg" in the per-user data folder).
//
// The editor runs with "-editor" inside the ImGui frame (ImGuiSystem calls Update while the
// editor is visible). Its state is process-wide: the play state and the play controls
// (PlayControls.h), the selection (Selection.h), the histories (History.h), the windows
// (EditorWindows.h). Main thread only.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace Editor
{
    // False at start; set once LoadSettings ran (the first Update).
    extern bool SettingsLoaded;

    // The editor's frame: the settings once, the recorder step, then the windows.
    void Update();
    // Drops gone objects from the selection, outlines the selected ones; while the level is not
    // in play forgets the histories when the level path changed and records a snapshot on
    // trigger frames (forced, the left mouse button or Enter released in this frame or the one
    // before, or an empty undo history); then the shortcuts and the camera.
    void UpdateSelectionAndHistory();

    // Stops every sound of "bus:/" and runs the settings file through the console's exec. A file
    // that cannot be used (not a regular file, larger than 64 KiB, unreadable) is reported and
    // renamed aside (Utility::ReadUserFile); the variables keep their defaults.
    void LoadSettings();
    // Writes the three editor colour variables to the settings file.
    bool SaveSettings();
    // "editorsettings.cfg" in the per-user data folder; empty when there is no such folder.
    std::string SettingsPath();

    // Parses the text (comments allowed) and loads it: with fullSwitch the level is replaced by
    // the document's level, otherwise its "GameObjects" join the running level. Never through a
    // loading screen. Text that is not a JSON object loads nothing.
    void LoadFromJSONString(std::string_view text, bool fullSwitch);
    // Reads the open file from its position and adds the document's "GameObjects" to the level;
    // the ids of the created objects are appended to `created` when given.
    void LoadFromJSONFile(std::FILE* file, bool allowLoadingScreen, std::vector<std::uint64_t>* created);
    // LoadFromJSONFile's work on text already read.
    void AddObjectsFromJSONText(std::string_view text, std::vector<std::uint64_t>* created);
} // namespace Editor
