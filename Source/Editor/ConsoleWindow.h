#pragma once
// The console window "Glimmerforge Console": the console's coloured line buffer, following new
// output, and the input line with Tab completion of command names, the hint popup of matching
// commands and variables, and Up/Down through the history. Lines are shown literally. Main
// thread only; ImGuiSystem::Update draws it while the console is open.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Utility
{
    class ConCommand;
}

namespace Console
{
    constexpr std::size_t MaxCandidates = 16;

    // Draws the window for this frame; `alreadyOpen` is false in the frame the console opens
    // (which scrolls to the end, empties the input and focuses it).
    void ShowWindow(bool alreadyOpen);

    // The commands and variables whose names begin with the input (ignoring case; an empty input
    // matches all): the 16 that sort first by name bytes, in that order (equal names in list
    // order).
    std::vector<const Utility::ConCommand*> FindCandidates(std::string_view input);

    // The input line's text, for tests.
    const std::string& WindowInput();
} // namespace Console
