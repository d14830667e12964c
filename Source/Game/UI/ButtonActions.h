#pragma once
// The fixed table of named actions that buttons run on a click ("Load Level", "Open Pause", ...),
// each taking the button's text argument. Actions never build console command text from their
// argument: level names go to the loader as a parameter, confined to the data root.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Engine::UI
{
    class Text;

    using ButtonAction = void (*)(std::string data);

    // The 21 actions by exact name; filled before the first frame and never changed.
    const std::unordered_map<std::string, ButtonAction>& ButtonActions();
    // Runs the action of that name with the text; false (nothing run, one warning) for a name the
    // table lacks.
    bool RunButtonAction(std::string_view name, const std::string& data);

    // Colour-filter number -> display name, 0 "Default" to 7 "Monochrome".
    const std::map<std::int32_t, std::string>& ColorFilterNames();
    // The number "Change Color Filter" chose last (0 at start); separate from `lut_user`.
    extern std::int32_t ColorFilterIndex;

    // "Open Pause" / "Close Pause"; the engine frame calls them too. The text is not used.
    void OpenPause(std::string data);
    void ClosePause(std::string data);
    // The "Color Text" Text of the first "Pause_OptionsMenu" object's UI, or null.
    Text* FindOptionsColorText();

    // The parts of a delimited action text: its first character is the delimiter; First runs to
    // the next delimiter, Second to the one after that when `third` is asked for (else to the
    // end), Third the rest. With no second delimiter, Second is First. Empty text: all empty.
    struct DelimitedData
    {
        std::string First;
        std::string Second;
        std::string Third;
    };
    DelimitedData SplitDelimited(std::string_view data, bool third);

    // Level switches asked for by actions wait until the frame's draw events are done; the engine
    // frame runs them right after its deferred events.
    std::size_t PendingLevelLoadCount();
    void RunPendingLevelLoads();
} // namespace Engine::UI
