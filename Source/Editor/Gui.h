#pragma once
// Text-view forms of the ImGui calls the developer tools make with texts that come from data
// (names, paths, log lines). ImGui's own Text and TreeNode take a format string; these never
// interpret the text: a '%' is shown as it is. Call between ImGui's new frame and its render.
#include <imgui.h>

#include <string_view>

namespace Editor::Gui
{
    void Text(std::string_view text);
    void TextColored(const ImVec4& colour, std::string_view text);
    // Wrapped at the right edge of the content region.
    void TextWrapped(std::string_view text);
    void TextWrapped(const ImVec4& colour, std::string_view text);
    // The tree node of the label (its "##" part is the id only); true while open, TreePop then.
    bool TreeNode(std::string_view label);
    void PushID(std::string_view id);
} // namespace Editor::Gui
