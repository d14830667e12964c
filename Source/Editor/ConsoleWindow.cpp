#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Editor/ConsoleWindow.h"

#include "Editor/Gui.h"
#include "Editor/ToolWindows.h"
#include "Utility/ConVar.h"
#include "Utility/Console.h"
#include "Utility/Text.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>

namespace Console
{
    namespace
    {
        // Room below the output region for the separator and the input line.
        constexpr float k_InputLineHeight = 27.0f;
        // At or beyond this share of the output's scroll range, new output is followed.
        constexpr float k_FollowRatio = 0.995f;

        std::string s_Input;
        int s_HistoryPosition = -1;
        float s_ScrollRatio = 1.0f;
        std::vector<const Utility::ConCommand*> s_Candidates;

        bool StartsWithIgnoringCase(std::string_view name, std::string_view prefix)
        {
            return name.size() >= prefix.size() && Utility::EqualsIgnoringCase(name.substr(0, prefix.size()), prefix);
        }

        void ReplaceInput(ImGuiInputTextCallbackData& data, std::string_view text)
        {
            data.DeleteChars(0, data.BufTextLen);
            // The library reads a null end as "up to the terminating zero".
            if (!text.empty())
                data.InsertChars(0, text.data(), text.data() + text.size());
        }

        // Tab puts the first candidate of the last frame's list (the input before this frame's
        // typing) and one blank; Up and Down walk the history, newest first.
        int InputCallback(ImGuiInputTextCallbackData* data)
        {
            if (data->EventFlag == ImGuiInputTextFlags_CallbackCompletion)
            {
                if (!s_Candidates.empty())
                    ReplaceInput(*data, s_Candidates.front()->GetName() + " ");
            }
            else if (data->EventFlag == ImGuiInputTextFlags_CallbackHistory)
            {
                const std::deque<std::string>& history = History();
                const int count = static_cast<int>(history.size());
                if (data->EventKey == ImGuiKey_UpArrow)
                    ++s_HistoryPosition;
                else if (data->EventKey == ImGuiKey_DownArrow)
                    --s_HistoryPosition;
                s_HistoryPosition = std::clamp(s_HistoryPosition, -1, count);
                if (s_HistoryPosition < 0 || s_HistoryPosition == count)
                    ReplaceInput(*data, {});
                else
                    ReplaceInput(*data, history[std::size_t(count - 1 - s_HistoryPosition)]);
            }
            return 0;
        }

        // Follows new output while the view is at its end; a command always jumps there. A line
        // request the view could not honour is kept, so output catches up once the user scrolls
        // back down.
        void FollowOutput()
        {
            const int request = TakeScrollRequest();
            if (request == 2 || (request == 1 && s_ScrollRatio >= k_FollowRatio))
            {
                ImGui::SetScrollHereY(1.0f);
                s_ScrollRatio = 1.0f;
                return;
            }
            if (request == 1)
                KeepScrollRequest(request);
            const float maximum = ImGui::GetScrollMaxY();
            s_ScrollRatio = maximum > 0.0f ? ImGui::GetScrollY() / maximum : 1.0f;
        }

        // A line longer than one text item may draw is drawn a line break at a time, so a long
        // listing stays whole and only its visible parts cost vertices; each part is cut for
        // display by Gui (the console and the log keep the line whole). No gap between the parts.
        void ShowLongLine(const ImVec4& colour, std::string_view text)
        {
            if (text.ends_with('\n'))
                text.remove_suffix(1);
            const ImVec2 spacing = ImGui::GetStyle().ItemSpacing;
            ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(spacing.x, 0.0f));
            for (;;)
            {
                const std::size_t end = text.find('\n');
                if (end == std::string_view::npos)
                {
                    ImGui::PopStyleVar();
                    Editor::Gui::TextWrapped(colour, text);
                    return;
                }
                Editor::Gui::TextWrapped(colour, text.substr(0, end));
                text.remove_prefix(end + 1);
            }
        }

        void ShowLine(const Line& line)
        {
            const ImVec4 colour(line.colour.r, line.colour.g, line.colour.b, line.colour.a);
            if (line.text.size() <= Editor::Gui::MaxShownTextBytes)
                Editor::Gui::TextWrapped(colour, line.text);
            else
                ShowLongLine(colour, line.text);
        }

        void ShowHints(const ImVec2& windowPosition, const ImVec2& windowSize)
        {
            ImGui::SetNextWindowPos(ImVec2(windowPosition.x, windowPosition.y + windowSize.y));
            constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                               ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                               ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                                               ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
            if (ImGui::Begin("ConsoleAutocomplete", nullptr, flags))
                for (const Utility::ConCommand* candidate : s_Candidates)
                {
                    if (const auto* variable = dynamic_cast<const Utility::ConVar*>(candidate))
                        Editor::Gui::Text(variable->GetName() + " = \"" + variable->GetValue() + "\"");
                    else
                        Editor::Gui::Text(candidate->GetName());
                }
            ImGui::End();
        }
    } // namespace

    std::vector<const Utility::ConCommand*> FindCandidates(std::string_view input)
    {
        // Kept sorted while walking: a match goes after the equal names already held, and the
        // list never grows beyond MaxCandidates.
        std::vector<const Utility::ConCommand*> sorted;
        sorted.reserve(MaxCandidates + 1);
        const auto byName = [](const std::string& name, const Utility::ConCommand* held)
        { return name < held->GetName(); };
        for (const Utility::ConCommand* command = Utility::ConCommand::Head(); command; command = command->Next())
        {
            if (!StartsWithIgnoringCase(command->GetName(), input))
                continue;
            if (sorted.size() == MaxCandidates && !(command->GetName() < sorted.back()->GetName()))
                continue;
            sorted.insert(std::upper_bound(sorted.begin(), sorted.end(), command->GetName(), byName), command);
            if (sorted.size() > MaxCandidates)
                sorted.pop_back();
        }
        return sorted;
    }

    const std::string& WindowInput() { return s_Input; }

    void ShowWindow(bool alreadyOpen)
    {
        // Until "imgui.ini" remembers a place: right of the performance overlay's default corner,
        // large enough for a screenful of output.
        ImGui::SetNextWindowPos(ImVec2(340.0f, 60.0f), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(760.0f, 420.0f), ImGuiCond_FirstUseEver);
        ImGui::Begin("Glimmerforge Console", &ImGuiSystem::ConsoleOpen);

        ImGui::BeginChild("ConsoleOutput", ImVec2(0.0f, -k_InputLineHeight), true);
        ForEachLine(ShowLine);
        if (!alreadyOpen)
        {
            ImGui::SetScrollHereY(1.0f);
            s_Input.clear();
            s_HistoryPosition = -1;
        }
        FollowOutput();
        ImGui::EndChild();

        ImGui::Separator();
        ImGui::PushItemWidth(-1.0f);
        constexpr ImGuiInputTextFlags inputFlags = ImGuiInputTextFlags_EnterReturnsTrue |
                                                   ImGuiInputTextFlags_CallbackCompletion |
                                                   ImGuiInputTextFlags_CallbackHistory;
        const bool entered = ImGui::InputText("##", &s_Input, inputFlags, &InputCallback);
        const bool editing = ImGui::IsItemActive();
        ImGui::PopItemWidth();
        if (entered)
        {
            const std::string line = std::move(s_Input);
            s_Input.clear();
            s_HistoryPosition = -1;
            Execute(line);
        }
        s_Candidates = FindCandidates(s_Input);
        // The input line keeps the keyboard after a command, and takes it when the console opens.
        if (entered || !alreadyOpen)
            ImGui::SetKeyboardFocusHere(-1);

        const ImVec2 position = ImGui::GetWindowPos();
        const ImVec2 size = ImGui::GetWindowSize();
        ImGui::End();

        if (editing && !s_Input.empty() && !s_Candidates.empty())
            ShowHints(position, size);
    }
} // namespace Console
