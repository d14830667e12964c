/*
 * Passes each text to ImGui as a begin/end pointer pair, so no terminating NUL is needed; Text
 * does the cutting, and the colour and wrap forms push a style, call Text and pop it.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Editor/Gui.h"

#include <imgui_internal.h>

namespace Editor::Gui
{
    std::string_view CutForDisplay(std::string_view text, std::string& storage)
    {
        if (text.size() <= MaxShownTextBytes)
            return text;
        std::size_t cut = MaxShownTextBytes;
        // Steps back over continuation bytes (10xxxxxx); text[cut] is in range since the text is
        // longer than the limit. E.g. a three-byte character starting at 8191 moves the cut from
        // 8192 to 8191.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        storage.assign(text.substr(0, cut));
        storage.append(" [... ").append(std::to_string(text.size() - cut)).append(" more bytes not shown]");
        return storage;
    }

    void Text(std::string_view text)
    {
        std::string storage;
        const std::string_view shown = CutForDisplay(text, storage);
        ImGui::TextUnformatted(shown.data(), shown.data() + shown.size());
    }

    void TextColored(const ImVec4& colour, std::string_view text)
    {
        ImGui::PushStyleColor(ImGuiCol_Text, colour);
        Text(text);
        ImGui::PopStyleColor();
    }

    void TextWrapped(std::string_view text)
    {
        ImGui::PushTextWrapPos(0.0f);
        Text(text);
        ImGui::PopTextWrapPos();
    }

    void TextWrapped(const ImVec4& colour, std::string_view text)
    {
        ImGui::PushStyleColor(ImGuiCol_Text, colour);
        TextWrapped(text);
        ImGui::PopStyleColor();
    }

    bool TreeNode(std::string_view label)
    {
        ImGuiWindow* window = ImGui::GetCurrentWindow();
        // A skipped window draws no item, as in ImGui's own TreeNode. The ID hashes the whole
        // label, while the shown text stops at "##".
        if (window->SkipItems)
            return false;
        const char* begin = label.data();
        const char* end = begin + label.size();
        return ImGui::TreeNodeBehavior(window->GetID(begin, end), 0, begin, ImGui::FindRenderedTextEnd(begin, end));
    }

    void PushID(std::string_view id) { ImGui::PushID(id.data(), id.data() + id.size()); }
} // namespace Editor::Gui
