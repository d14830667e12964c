#pragma once
// The editor's undo and redo histories: whole-level JSON texts (the same document a level file
// holds), the newest on top. The top of the undo history is the level as last recorded, so
// recording an unchanged level adds nothing; Undo and Redo keep that true for the state they
// load, which lets a click (the Edit menu, say) after Undo leave the redo entries alone.
//
// Undo reaches at most k_UndoSteps steps back: the undo history holds the present and up to that
// many earlier texts, the redo history up to that many. Each history stores older texts as
// changes (TextHistory.h); when both together still hold more than k_HistoryBudget bytes, the
// oldest undo entries go first, down to the present and one step back. Both are emptied when the
// current level path changes.
//
// While the level is in play (Editor::PlayState below 2) nothing enters the histories and Undo
// and Redo do nothing: Play records the level as it found it, and Stop brings that level back, so
// after Stop undo and redo walk the edits made before Play. Main thread only.
#include "Editor/TextHistory.h"

#include <cstddef>
#include <string>

namespace Editor
{
    constexpr std::size_t k_UndoSteps = 100;
    constexpr std::size_t k_HistoryBudget = std::size_t(256) << 20;

    extern TextHistory UndoHistory;
    extern TextHistory RedoHistory;

    // The running level as one JSON text, as the editor snapshots it.
    std::string WriteLevelSnapshot();

    // Records the level unless its text equals the newest undo entry; a recorded change empties
    // the redo history. The level text is passed in (tests) or written here.
    void RecordSnapshot();
    void RecordSnapshot(std::string text);

    // After a recorded text was loaded over the level (Undo, Redo, Stop): when it is the newest
    // undo entry, that entry becomes what the level writes now, since loading and writing again
    // need not give the same bytes, and the next recording must not take that for an edit.
    void AdoptLoadedText(const std::string& loaded);

    // Empties both histories when the current level path differs from the one seen last time
    // (and remembers it).
    void ForgetHistoryOnPathChange();
    void ClearHistory();

    // Undo first records the level when it changed since the last recording (a change no trigger
    // recorded is the step undone), then moves the present to the redo history and loads the
    // entry before it; with no earlier entry nothing is loaded. Redo keeps such a change as an
    // undo entry and loads the newest redo entry. Nothing while the level is in play.
    void Undo();
    void Redo();
} // namespace Editor
