#pragma once
// The editor's own file picker: the dialog answer when the desktop has no dialog program. It is
// an ImGui modal over the data folder (folders to walk into, the files the filter lets through, a
// name field when saving, a confirmation before overwriting) and cannot leave the data folder.
//
// ImGui draws it over later frames, so it cannot answer the call that opened it: an operation
// that asks for a path names itself with a RetryScope; the picker opens, and once a file is chosen
// the operation runs again and this time the answer is there. A widget (a Browse... button) cannot
// run again on its own: it names itself with a KeepForWidget, and the chosen file waits until the
// widget, drawn in a later frame, takes it. The file a save names is the typed name with the
// default extension; when that file exists the picker asks before it answers. Main thread only.
#include "Platform/Desktop/FileDialogs.h"

#include <string>

namespace Editor
{
    // Makes the picker FileDialogs' fallback (once, at the editor's first frame).
    void InstallFilePicker();
    // Drawn every editor frame; nothing while no picker is open.
    void ShowFilePicker();
    bool FilePickerOpen();

    // While it lives, a picker opened by a dialog request reruns `operation` when it has an answer.
    class RetryScope
    {
    public:
        explicit RetryScope(void (*operation)());
        ~RetryScope();
        RetryScope(const RetryScope&) = delete;
        RetryScope& operator=(const RetryScope&) = delete;

    private:
        void (*m_Previous)();
    };

    // While it lives, a picker opened by a dialog request (without a RetryScope) keeps its answer
    // for the widget of that ImGui ID (not 0).
    class KeepForWidget
    {
    public:
        explicit KeepForWidget(unsigned int widget);
        ~KeepForWidget();
        KeepForWidget(const KeepForWidget&) = delete;
        KeepForWidget& operator=(const KeepForWidget&) = delete;

    private:
        unsigned int m_Previous;
    };
    // The absolute path picked for the widget, once; empty while none waits for it.
    std::string TakePickedFile(unsigned int widget);

    // Whether the file name passes the filter's patterns ("*.json;*.jsonc", "*.*"), ignoring case.
    bool MatchesPatterns(const std::string& fileName, const std::string& patterns);
} // namespace Editor
