#pragma once
// Open and save dialogs: the stand-in for GetOpenFileNameA and GetSaveFileNameA. A request names
// the folder to start in, the filters (a description and ';'-separated patterns each), a title
// and, for saving, the default extension; the answer is the chosen path or empty text (cancelled,
// or no dialog could be shown).
//
// Which implementation answers is decided at the first request (or by the calls below):
//   - a scripted queue (tests): answers in order, empty once used up; every request is recorded;
//   - the desktop's own dialog: "zenity", else "kdialog", found on PATH while a display is set,
//     started with posix_spawnp and an argument vector (no shell), the filters translated. A save
//     answer that names an existing file is asked about before it is returned: by zenity itself
//     when the typed name is the one written, otherwise by a question of the same program about
//     the name with its default extension ("No" shows the dialog again). The call blocks until
//     the dialog closes;
//   - otherwise the fallback installed with SetFallback (the editor's own picker), or none.
// Main thread only.
#include <functional>
#include <string>
#include <vector>

namespace FileDialogs
{
    struct Filter
    {
        std::string Description;
        std::string Patterns; // "*.json;*.jsonc"
    };

    struct Request
    {
        bool Save = false;
        std::string Folder; // absolute
        std::vector<Filter> Filters;
        std::string Title;
        std::string DefaultExtension; // ".json"; saving only
    };

    enum class Kind
    {
        None,
        Scripted,
        Zenity,
        KDialog,
        Fallback,
    };

    // Shows the dialog. A save answer without an extension gets the default extension; the user has
    // agreed to replace the file it names, if there is one (the scripted queue asks nothing).
    std::string Show(const Request& request);
    Kind CurrentKind();

    // Tests: from now on the answers come from this queue (empty text: cancelled).
    void UseScripted(std::vector<std::string> answers);
    const std::vector<Request>& ScriptedRequests();
    // Tests: from now on the fallback answers, as on a desktop without a dialog program.
    void UseFallback();
    // Back to the choice at the next request.
    void ResetChoice();

    // The answer when no desktop dialog program exists. A fallback that cannot answer at once
    // returns empty text.
    void SetFallback(std::function<std::string(const Request&)> fallback);

    // The argument vectors the desktop programs are started with (tested without starting them).
    std::vector<std::string> ZenityArguments(const Request& request);
    std::vector<std::string> KDialogArguments(const Request& request);
    // The question before a save replaces the existing file at path; "Yes" exits with 0.
    std::vector<std::string> ZenityOverwriteArguments(const Request& request, const std::string& path);
    std::vector<std::string> KDialogOverwriteArguments(const Request& request, const std::string& path);
    // The question's text, naming the file that would be replaced.
    std::string OverwriteQuestion(const std::string& path);
    // The default extension appended when the path's file name has none.
    std::string WithDefaultExtension(std::string path, const std::string& extension);
} // namespace FileDialogs
