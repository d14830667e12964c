#pragma once
// Failed saves, shown in the editor: every save the user asks for (a level, a prefab, the
// editor's settings) runs through RunSave, and a failure opens the modal "Save failed" window
// with what went wrong. It stays until the user presses "OK", however many frames pass, and
// lists every failure since it was last dismissed. The log has the same lines. Main thread only.
#include <functional>
#include <string>
#include <vector>

namespace Editor
{
    // Runs the save. When it returns false, the window gets "<what> was not saved." followed by
    // the warning and error lines this thread logged while the save ran (the reason the writer or
    // the level saver gives). Returns what the save returned.
    bool RunSave(const std::string& what, const std::function<bool()>& save);

    // Adds one failure's text to the window.
    void ReportSaveFailure(std::string text);

    // Draws the window while failures wait to be seen; called once per editor frame.
    void ShowSaveFailures();

    // The texts the window shows, oldest first; empty once dismissed.
    const std::vector<std::string>& PendingSaveFailures();
    void DismissSaveFailures();
} // namespace Editor
