/*
 * Turns failed saves into a modal report. RunSave installs a log sink that captures the main
 * thread's warning and error lines while the save runs, then restores the previous sink. When the
 * save returns false, RunSave joins those lines under a heading and queues the result in
 * s_Failures. ShowSaveFailures then draws every queued text each frame until OK empties the list.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Editor/SaveErrors.h"

#include "Editor/Gui.h"
#include "Utility/Log.h"
#include "Utility/MainThread.h"

#include <imgui.h>

#include <mutex>

namespace Editor
{
    namespace
    {
        constexpr const char* k_WindowTitle = "Save failed";

        std::vector<std::string> s_Failures;

        // The lines logged while a save runs. The log calls its sink on the thread that flushed a
        // line, so the capture takes the main thread's lines only, under a lock; every line still
        // goes on to the sink that was installed before (the console).
        std::mutex s_CaptureLock;
        std::vector<std::string> s_Captured;
        Utility::LogLineSink s_PreviousSink = nullptr;

        void CaptureLine(std::string_view text, int level)
        {
            // Info lines and other threads' lines are not captured; trailing newlines are trimmed,
            // so "disk full\n\n" is stored as "disk full".
            if (level != Utility::LogLevelInfo && Utility::IsMainThread())
            {
                std::string line(text);
                while (!line.empty() && line.back() == '\n')
                    line.pop_back();
                const std::lock_guard lock(s_CaptureLock);
                s_Captured.push_back(std::move(line));
            }
            if (s_PreviousSink)
                s_PreviousSink(text, level);
        }
    } // namespace

    bool RunSave(const std::string& what, const std::function<bool()>& save)
    {
        s_PreviousSink = Utility::GetLogLineSink();
        Utility::SetLogLineSink(&CaptureLine);
        bool saved = false;
        try
        {
            saved = save();
        }
        catch (...)
        {
            // The previous sink is put back before the exception leaves, so the capture never
            // outlives the save.
            Utility::SetLogLineSink(s_PreviousSink);
            throw;
        }
        Utility::SetLogLineSink(s_PreviousSink);
        std::vector<std::string> captured;
        {
            const std::lock_guard lock(s_CaptureLock);
            captured.swap(s_Captured);
        }
        if (saved)
            return true;
        // Example: what "Level" with one captured warning gives "Level was not saved." followed by
        // a newline and the warning.
        std::string text = what + " was not saved.";
        for (const std::string& line : captured)
            text.append("\n").append(line);
        ReportSaveFailure(std::move(text));
        return false;
    }

    void ReportSaveFailure(std::string text) { s_Failures.push_back(std::move(text)); }

    void ShowSaveFailures()
    {
        if (s_Failures.empty())
            return;
        // Runs every frame, so OpenPopup is only called when the popup is not open yet.
        if (!ImGui::IsPopupOpen(k_WindowTitle))
            ImGui::OpenPopup(k_WindowTitle);
        if (!ImGui::BeginPopupModal(k_WindowTitle, nullptr,
                                    ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize))
            return;
        for (const std::string& failure : s_Failures)
            Gui::TextColored(ImVec4(1.0f, 0.42f, 0.42f, 1.0f), failure);
        if (ImGui::Button("OK"))
        {
            DismissSaveFailures();
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }

    const std::vector<std::string>& PendingSaveFailures() { return s_Failures; }

    void DismissSaveFailures() { s_Failures.clear(); }
} // namespace Editor
