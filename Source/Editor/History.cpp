#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Editor/History.h"

#include "Editor/Editor.h"
#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelSaver.h"

#include <utility>

namespace Editor
{
    std::deque<std::string> UndoHistory;
    std::deque<std::string> RedoHistory;

    namespace
    {
        std::string s_SeenLevelPath;
        bool s_SeenLevelPathSet = false;

        void PushCapped(std::deque<std::string>& history, std::string text)
        {
            history.push_back(std::move(text));
            while (history.size() > k_HistoryLimit)
                history.pop_front();
        }

        // Loads a snapshot over the level and records what it became as the newest undo entry.
        void LoadAsPresent(const std::string& text)
        {
            LoadFromJSONString(text, true);
            std::string present = WriteLevelSnapshot();
            if (UndoHistory.empty() || UndoHistory.back() != present)
                PushCapped(UndoHistory, std::move(present));
        }
    } // namespace

    std::string WriteLevelSnapshot() { return Serialization::SerializeLevelToString(); }

    void RecordSnapshot() { RecordSnapshot(WriteLevelSnapshot()); }

    void RecordSnapshot(std::string text)
    {
        if (!UndoHistory.empty() && UndoHistory.back() == text)
            return;
        if (!UndoHistory.empty())
            RedoHistory.clear();
        PushCapped(UndoHistory, std::move(text));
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
        UndoHistory.clear();
        RedoHistory.clear();
    }

    void Undo()
    {
        if (UndoHistory.empty())
            return;
        UndoHistory.pop_back();
        if (UndoHistory.empty())
            return;
        PushCapped(RedoHistory, WriteLevelSnapshot());
        const std::string previous = std::move(UndoHistory.back());
        UndoHistory.pop_back();
        LoadAsPresent(previous);
    }

    void Redo()
    {
        if (RedoHistory.empty())
            return;
        std::string present = WriteLevelSnapshot();
        if (UndoHistory.empty() || UndoHistory.back() != present)
            PushCapped(UndoHistory, std::move(present));
        const std::string next = std::move(RedoHistory.back());
        RedoHistory.pop_back();
        LoadAsPresent(next);
    }
} // namespace Editor
