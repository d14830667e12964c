#pragma once
// The editor's undo and redo histories: whole-level JSON texts (the same document a level file
// holds), the newest at the back. The back of the undo history is the level as last recorded, so
// recording an unchanged level adds nothing; Undo and Redo keep that true for the state they
// load, which lets a click (the Edit menu, say) after Undo leave the redo entries alone. Each
// history keeps at most k_HistoryLimit texts and drops its oldest first. Both are emptied when the
// current level path changes. Main thread only.
#include <cstddef>
#include <deque>
#include <string>

namespace Editor
{
    constexpr std::size_t k_HistoryLimit = 100;

    extern std::deque<std::string> UndoHistory;
    extern std::deque<std::string> RedoHistory;

    // The running level as one JSON text, as the editor snapshots it.
    std::string WriteLevelSnapshot();

    // Records the level unless its text equals the newest undo entry; a recorded change empties
    // the redo history. The level text is passed in (tests) or written here.
    void RecordSnapshot();
    void RecordSnapshot(std::string text);

    // Empties both histories when the current level path differs from the one seen last time
    // (and remembers it).
    void ForgetHistoryOnPathChange();
    void ClearHistory();

    // Nothing with an empty history. Undo drops the newest entry (the present), keeps the present
    // level for Redo and loads the entry before it; with no such entry nothing is loaded.
    void Undo();
    void Redo();
} // namespace Editor
