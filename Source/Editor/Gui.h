#pragma once
// Text-view forms of the ImGui calls the developer tools make with texts that come from data
// (names, paths, log lines). ImGui's own Text and TreeNode take a format string; these never
// interpret the text: a '%' is shown as it is. Texts longer than MaxShownTextBytes are cut for
// display (the caller's text stays whole). Call between ImGui's new frame and its render.
#include <imgui.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace Editor::Gui
{
    // One text item draws four vertices a glyph, and a draw call's vertices are counted in 16 bits
    // (65,536): a longer text is drawn up to this many bytes, followed by a note of what was left.
    inline constexpr std::size_t MaxShownTextBytes = 8192;

    // The text as drawn: itself when short enough, else its first MaxShownTextBytes bytes (cut
    // before a UTF-8 character's continuation bytes) and " [... N more bytes not shown]", kept in
    // storage.
    std::string_view CutForDisplay(std::string_view text, std::string& storage);

    void Text(std::string_view text);
    void TextColored(const ImVec4& colour, std::string_view text);
    // Wrapped at the right edge of the content region.
    void TextWrapped(std::string_view text);
    void TextWrapped(const ImVec4& colour, std::string_view text);
    // The tree node of the label (its "##" part is the id only); true while open, TreePop then.
    bool TreeNode(std::string_view label);
    void PushID(std::string_view id);
} // namespace Editor::Gui
