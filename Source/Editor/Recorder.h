#pragma once
// The editor's recorder step, run at the start of every editor frame: it keeps the selection and
// the undo history. Main thread only.
namespace Editor
{
    // Drops gone objects from the selection, outlines the selected ones; while the level is not
    // in play forgets the histories when the level path changed and records a snapshot on
    // trigger frames (forced, the left mouse button or Enter released in this frame or the one
    // before, or an empty undo history); then the shortcuts and the camera.
    void UpdateSelectionAndHistory();
} // namespace Editor
