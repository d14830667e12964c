/*
 * Keeps the two TextHistory stacks and trims them on each push; every load goes through
 * LoadUndoTop, which loads the undo top and then lets AdoptLoadedText set that top to what the
 * level writes now.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Editor/History.h"

#include "Editor/JsonLoader.h"
#include "Editor/PlayState.h"
#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelSaver.h"

#include <utility>

namespace Editor
{
    TextHistory UndoHistory;
    TextHistory RedoHistory;

    namespace
    {
        std::string s_SeenLevelPath;
        bool s_SeenLevelPathSet = false;

        bool InPlay() { return PlayState < PausedWhileStopped; }

        void PushUndo(std::string text)
        {
            UndoHistory.Push(std::move(text));
            // Up to k_UndoSteps + 1 entries: the present and k_UndoSteps earlier texts. The budget
            // loop counts both histories but drops only undo entries, and stops at two.
            while (UndoHistory.Size() > k_UndoSteps + 1)
                UndoHistory.DropOldest();
            while (UndoHistory.Size() > 2 && UndoHistory.Bytes() + RedoHistory.Bytes() > k_HistoryBudget)
                UndoHistory.DropOldest();
        }

        void PushRedo(std::string text)
        {
            RedoHistory.Push(std::move(text));
            while (RedoHistory.Size() > k_UndoSteps)
                RedoHistory.DropOldest();
        }

        // Loads the newest undo entry over the level.
        void LoadUndoTop()
        {
            const std::string text = UndoHistory.Top();
            LoadFromJSONString(text, true);
            AdoptLoadedText(text);
        }
    } // namespace

    std::string WriteLevelSnapshot() { return Serialization::SerializeLevelToString(); }

    void RecordSnapshot() { RecordSnapshot(WriteLevelSnapshot()); }

    void RecordSnapshot(std::string text)
    {
        if (!UndoHistory.Empty() && UndoHistory.Top() == text)
            return;
        // With an empty undo history there is no present to differ from, so the redo entries stay.
        if (!UndoHistory.Empty())
            RedoHistory.Clear();
        PushUndo(std::move(text));
    }

    void AdoptLoadedText(const std::string& loaded)
    {
        if (UndoHistory.Empty() || UndoHistory.Top() != loaded)
            return;
        std::string present = WriteLevelSnapshot();
        if (present != loaded)
            UndoHistory.ReplaceTop(std::move(present));
    }

    void ForgetHistoryOnPathChange()
    {
        std::string path = Serialization::CurrentLevelPath().string();
        if (s_SeenLevelPathSet && path != s_SeenLevelPath)
            ClearHistory();
        s_SeenLevelPath = std::move(path);
        s_SeenLevelPathSet = true;
    }

    void ClearHistory()
    {
        UndoHistory.Clear();
        RedoHistory.Clear();
    }

    void Undo()
    {
        if (InPlay() || UndoHistory.Empty())
            return;
        // An unrecorded change becomes the top here, so that change is what the pop below moves to
        // redo; with only the present left, nothing earlier exists to load.
        RecordSnapshot();
        if (UndoHistory.Size() < 2)
            return;
        PushRedo(UndoHistory.Pop());
        LoadUndoTop();
    }

    void Redo()
    {
        if (InPlay() || RedoHistory.Empty())
            return;
        std::string present = WriteLevelSnapshot();
        // An unrecorded change is kept below the redo text so Undo can return to it; unlike
        // RecordSnapshot, the other redo entries stay.
        if (UndoHistory.Empty() || UndoHistory.Top() != present)
            PushUndo(std::move(present));
        PushUndo(RedoHistory.Pop());
        LoadUndoTop();
    }
} // namespace Editor
