#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Editor/Recorder.h"

#include "Editor/EditorInput.h"
#include "Editor/EditorWindows.h"
#include "Editor/History.h"
#include "Editor/PlayState.h"
#include "Editor/Selection.h"

namespace Editor
{
    namespace
    {
        bool s_ReleasedLastFrame = false;
    } // namespace

    void UpdateSelectionAndHistory()
    {
        DropMissingFromSelection();
        for (std::uint64_t id : Selection)
            DrawObjectHighlight(id, SelectedColour());

        // Recording is limited to the frames that end an edit (a click or a drag, Enter in a
        // field) so that dragging a value adds one entry, not one per frame. What a click does (a
        // menu item, a button, a check box) happens later in the frame of the release, and objects
        // it deletes leave before the next one: the frame after a trigger records too. Nothing is
        // recorded while the level is in play, and a level switch in play (Stop sets the path
        // back) forgets nothing.
        const bool released = LeftMouseReleased() || EnterReleased();
        if (PlayState >= PausedWhileStopped)
        {
            ForgetHistoryOnPathChange();
            if (ForceSnapshot || released || s_ReleasedLastFrame || UndoHistory.Empty())
                RecordSnapshot();
        }
        s_ReleasedLastFrame = released;
        ForceSnapshot = false;

        HandleShortcuts();
        UpdateCamera();
    }
} // namespace Editor
