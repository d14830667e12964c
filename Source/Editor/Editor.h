#pragma once
// The level editor's frame entry. The editor runs with "-editor" inside the ImGui frame
// (ImGuiSystem calls Update while the editor is visible). Its state is process-wide: the play state
// and the play controls (PlayControls.h), the selection (Selection.h), the histories (History.h),
// the recorder step (Recorder.h), the windows (EditorWindows.h), the settings file
// (EditorSettings.h) and the JSON loaders (JsonLoader.h). Main thread only.
namespace Editor
{
    // The editor's frame: the settings once, the recorder step, then the windows.
    void Update();
} // namespace Editor
