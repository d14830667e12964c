/*
 * Provides an in-editor modal file picker limited to the data root and installs it as the
 * FileDialogs fallback. A request goes through Answer: during a retry it hands back the stored
 * path, otherwise it opens the picker, captures the active retry operation and widget id, and
 * returns an empty string. ShowFilePicker draws the modal each frame. On a choice it either
 * re-runs the retry operation with s_Answer set, so the same request now gets the path, or keeps
 * the path until TakePickedFile is called with the matching widget. RetryScope and KeepForWidget
 * set those captured values for their lifetime and restore the previous ones, so they nest.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Editor/FilePicker.h"

#include "Editor/Gui.h"
#include "Utility/DataPath.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace Editor
{
    namespace
    {
        namespace fs = std::filesystem;

        // Replaced as a whole on each new request, so the folder, name, filter and pending
        // question never carry over.
        struct Picker
        {
            bool Open = false;
            FileDialogs::Request Request;
            // Taken from s_Retry when the request arrives, so the scope may have ended by the time
            // a file is chosen.
            void (*Retry)() = nullptr;
            unsigned int Widget = 0; // keeps the answer for this widget when there is no Retry
            fs::path Folder;         // relative to the data root; empty: the root
            // Index into Request.Filters, clamped each frame before use.
            int Filter = 0;
            char Name[256] = {};
            // The file a save would replace, once the user is asked about it (relative to the
            // data root); the answer of "Yes".
            std::optional<fs::path> Replacing;
        };
        Picker s_Picker;
        void (*s_Retry)() = nullptr;
        unsigned int s_Widget = 0;
        // Set only during a Retry call, for Answer to return once.
        std::optional<std::string> s_Answer;
        // The answer kept for a widget until it takes it; a later request drops it.
        unsigned int s_KeptFor = 0;
        std::string s_Kept;

        std::string Lower(std::string text)
        {
            for (char& c : text)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return text;
        }

        // The folder of the request inside the data root; the root when it lies outside.
        fs::path StartFolder(const std::string& folder)
        {
            // Both paths are made canonical first, so links and ".." parts do not affect the
            // containment test.
            std::error_code ec;
            const fs::path root = fs::weakly_canonical(Utility::DataRootFolder(), ec);
            const fs::path relative = fs::weakly_canonical(folder, ec).lexically_relative(root);
            // With root /data, the folder /data/levels gives "levels", while /other gives
            // "../other" and /data gives ".". Both of those fall back to the root, as does any
            // error.
            if (ec || relative.empty() || *relative.begin() == ".." || relative == ".")
                return {};
            return relative;
        }

        std::string Answer(bool open, const FileDialogs::Request& request)
        {
            // Returned once and cleared, whatever open says, so a retried operation gets the path
            // instead of opening the picker again.
            if (s_Answer)
            {
                std::string answer = std::move(*s_Answer);
                s_Answer.reset();
                return answer;
            }
            if (!open)
                return {};
            s_Picker = Picker();
            s_Picker.Open = true;
            s_Picker.Request = request;
            s_Picker.Retry = s_Retry;
            s_Picker.Widget = s_Widget;
            s_KeptFor = 0;
            s_Kept.clear();
            s_Picker.Folder = StartFolder(request.Folder);
            return {};
        }

        // The answer is the absolute path under the data root. With neither a retry operation nor
        // a widget, it is dropped.
        void Choose(const fs::path& relative)
        {
            s_Picker.Open = false;
            ImGui::CloseCurrentPopup();
            const std::string answer = (Utility::DataRootFolder() / relative).string();
            if (s_Picker.Retry)
            {
                s_Answer = answer;
                s_Picker.Retry();
                // Cleared after the retry, in case the operation never asked for it.
                s_Answer.reset();
            }
            else if (s_Picker.Widget != 0)
            {
                s_KeptFor = s_Picker.Widget;
                s_Kept = answer;
            }
        }

        // No answer is stored and no retry runs, so the requester simply gets nothing.
        void Cancel()
        {
            s_Picker.Open = false;
            ImGui::CloseCurrentPopup();
        }
    } // namespace

    // Patterns are split at ';' and compared in lower case. "*" and "*.*" match anything, and
    // "*suffix" matches by ending, so "Level.JSON" matches "*.png;*.json". A pattern without a
    // leading '*' never matches, and an empty pattern list matches nothing.
    bool MatchesPatterns(const std::string& fileName, const std::string& patterns)
    {
        const std::string name = Lower(fileName);
        std::size_t start = 0;
        // Uses <= so the segment after the last ';' is checked as well.
        while (start <= patterns.size())
        {
            const std::size_t end = std::min(patterns.find(';', start), patterns.size());
            const std::string pattern = Lower(patterns.substr(start, end - start));
            if (pattern == "*" || pattern == "*.*")
                return true;
            if (pattern.starts_with("*") && name.ends_with(pattern.substr(1)))
                return true;
            start = end + 1;
        }
        return false;
    }

    void InstallFilePicker()
    {
        // Every fallback request opens the picker.
        FileDialogs::SetFallback([](const FileDialogs::Request& request) { return Answer(true, request); });
    }

    bool FilePickerOpen() { return s_Picker.Open; }

    // Saves the active operation and restores it on destruction, so scopes nest.
    RetryScope::RetryScope(void (*operation)()) : m_Previous(s_Retry) { s_Retry = operation; }
    RetryScope::~RetryScope() { s_Retry = m_Previous; }

    KeepForWidget::KeepForWidget(unsigned int widget) : m_Previous(s_Widget) { s_Widget = widget; }
    KeepForWidget::~KeepForWidget() { s_Widget = m_Previous; }

    std::string TakePickedFile(unsigned int widget)
    {
        // Widget 0 never matches, and taking the path clears it, so a kept path is handed out only
        // once.
        if (widget == 0 || widget != s_KeptFor)
            return {};
        s_KeptFor = 0;
        return std::exchange(s_Kept, std::string());
    }

    void ShowFilePicker()
    {
        if (!s_Picker.Open)
            return;
        const FileDialogs::Request& request = s_Picker.Request;
        const std::string title = request.Title + "###FilePicker";
        // The ### part fixes the popup's id whatever the title, and OpenPopup runs every frame
        // while the picker is open.
        ImGui::OpenPopup(title.c_str());
        ImGui::SetNextWindowSize(ImVec2(520.0f, 420.0f), ImGuiCond_Appearing);
        // ImGui rule: EndPopup is called only when BeginPopupModal returned true.
        if (!ImGui::BeginPopupModal(title.c_str(), nullptr, ImGuiWindowFlags_NoCollapse))
            return;

        Gui::Text("Data/" + s_Picker.Folder.generic_string());
        if (!request.Filters.empty())
        {
            // With 3 filters, a stored index of 5 becomes 2.
            s_Picker.Filter = std::clamp(s_Picker.Filter, 0, static_cast<int>(request.Filters.size()) - 1);
            const FileDialogs::Filter& current = request.Filters[static_cast<std::size_t>(s_Picker.Filter)];
            if (ImGui::BeginCombo("##filter", current.Description.c_str()))
            {
                for (std::size_t i = 0; i < request.Filters.size(); ++i)
                    if (ImGui::Selectable(request.Filters[i].Description.c_str(), int(i) == s_Picker.Filter))
                        s_Picker.Filter = static_cast<int>(i);
                ImGui::EndCombo();
            }
        }

        // Folders first, then the files the filter lets through, each sorted by name.
        std::vector<fs::path> folders;
        std::vector<fs::path> files;
        std::error_code ec;
        const fs::path here = Utility::DataRootFolder() / s_Picker.Folder;
        // An error stops the listing, so an unreadable folder shows only what was read before it.
        for (fs::directory_iterator it(here, ec), end; !ec && it != end; it.increment(ec))
        {
            const std::string name = it->path().filename().string();
            if (it->is_directory(ec))
                folders.push_back(it->path().filename());
            else if (request.Filters.empty() ||
                     MatchesPatterns(name, request.Filters[static_cast<std::size_t>(s_Picker.Filter)].Patterns))
                files.push_back(it->path().filename());
        }
        std::sort(folders.begin(), folders.end());
        std::sort(files.begin(), files.end());

        std::optional<fs::path> chosen;
        // The child stops two frame rows short of the bottom, leaving room for the name row and
        // the replace question.
        ImGui::BeginChild("##entries", ImVec2(0.0f, -2.0f * ImGui::GetFrameHeightWithSpacing()), true);
        // "../" is offered only below the root, so the list never leads above the data root.
        if (!s_Picker.Folder.empty() && ImGui::Selectable("../"))
        {
            s_Picker.Folder = s_Picker.Folder.parent_path();
            s_Picker.Replacing.reset();
        }
        for (const fs::path& folder : folders)
            if (ImGui::Selectable((folder.string() + "/").c_str()))
            {
                s_Picker.Folder /= folder;
                s_Picker.Replacing.reset();
            }
        for (const fs::path& file : files)
        {
            // The row matching the typed name is shown as selected.
            const bool picked = file.string() == s_Picker.Name;
            if (ImGui::Selectable(file.string().c_str(), picked, ImGuiSelectableFlags_AllowDoubleClick))
            {
                const std::string name = file.string();
                std::snprintf(s_Picker.Name, sizeof s_Picker.Name, "%s", name.c_str());
                s_Picker.Replacing.reset();
                // A double-click picks the file at once only in an open dialog; in a save dialog
                // it just fills in the name.
                if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left) && !request.Save)
                    chosen = s_Picker.Folder / file;
            }
        }
        ImGui::EndChild();

        ImGui::SetNextItemWidth(-160.0f);
        // A question asked about one name does not answer for another.
        if (ImGui::InputText("##name", s_Picker.Name, sizeof s_Picker.Name,
                             request.Save ? 0 : ImGuiInputTextFlags_ReadOnly))
            s_Picker.Replacing.reset();
        ImGui::SameLine();
        const std::string name = s_Picker.Name;
        // A plain file name: no folder parts, so the answer stays in the folder shown.
        const bool valid =
            !name.empty() && name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
        // While the question is open, Save waits for its answer.
        if (ImGui::Button(request.Save ? "Save" : "Open") && valid && !s_Picker.Replacing)
        {
            // The request's default extension is passed only for a save; an open passes an empty
            // one.
            const fs::path path =
                s_Picker.Folder / FileDialogs::WithDefaultExtension(name, request.Save ? request.DefaultExtension : "");
            const fs::path full = Utility::DataRootFolder() / path;
            // Anything at a save's name, even a broken link, would be replaced.
            if (request.Save && fs::exists(fs::symlink_status(full, ec)))
                s_Picker.Replacing = path;
            else if (request.Save || fs::exists(full, ec))
                chosen = path;
        }
        ImGui::SameLine();
        if (ImGui::Button("Cancel"))
            Cancel();
        if (s_Picker.Replacing)
        {
            const std::string question = "Replace " + s_Picker.Replacing->filename().string() + "?";
            ImGui::TextColored(ImVec4(1.0f, 0.6f, 0.2f, 1.0f), "%s", question.c_str());
            ImGui::SameLine();
            // Yes picks the stored path, the one the question was asked about.
            if (ImGui::Button("Yes"))
                chosen = *s_Picker.Replacing;
            ImGui::SameLine();
            if (ImGui::Button("No"))
                s_Picker.Replacing.reset();
        }
        // Applied after all the widgets but before EndPopup, so the CloseCurrentPopup inside
        // Choose acts on this modal.
        if (chosen)
            Choose(*chosen);
        ImGui::EndPopup();
    }
} // namespace Editor
