#pragma once
// What the level editor shows and how it answers the keyboard and mouse: the main menu bar, the
// Objects window, the Playback Controls, the Editor Preferences popup, the Level Settings and
// About windows, the shortcuts, the editor camera and the outlines of hovered and selected
// objects. Drawn by Editor::Update inside the ImGui frame, main thread only.
#include <glm/vec4.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Editor
{
    // Window and view flags; all false at start except DrawSelectedBoundingBoxes.
    extern bool AboutOpen;
    extern bool PreferencesOpen;
    extern bool LevelSettingsOpen;
    extern bool DrawSelectedBoundingBoxes;

    // The colours of editor_playing_color (red at half alpha while it is empty),
    // editor_selected_color and editor_hover_color.
    glm::vec4 PlayingColour();
    glm::vec4 SelectedColour();
    glm::vec4 HoverColour();

    void ShowMainMenuBar();
    void ShowObjectsWindow();
    void ShowPlaybackControls();
    void ShowLevelSettingsWindow();
    void ShowAboutWindow();
    void ShowPreferencesWindow();
    // The Inspector window of the selected object.
    void ShowInspector();

    void HandleShortcuts();
    // Pans with the right mouse button, zooms with the wheel (x0.8 up, x1.2 down) and wraps the
    // pointer at the window's edges while ImGui drags a value.
    void UpdateCamera();
    // The object's outline in the colour (only while DrawSelectedBoundingBoxes is on).
    void DrawObjectHighlight(std::uint64_t id, const glm::vec4& colour);

    // The Objects window's rows: the live objects whose lower-cased name contains the lower-cased
    // filter, sorted by name (byte order); equal names get one more trailing blank per earlier
    // equal label, so labels stay unique.
    struct ObjectRow
    {
        std::uint64_t Id = 0;
        std::string Label;
    };
    std::vector<ObjectRow> ListObjectRows(std::string_view filter);
    // A left click on a row, with Shift (range from the anchor, the selection's last id) and Ctrl
    // (keep the selection; toggle the row without Shift).
    void ClickObjectRow(const std::vector<ObjectRow>& rows, std::size_t clicked, bool shift, bool ctrl);

    // The zoom after wheel steps: x0.8 for a positive value, x1.2 for a negative one; a result that
    // is not finite keeps the old zoom (1 when that is not finite either).
    float ZoomAfterWheel(float zoom, float wheel);
    // The outline's scale per axis: the sign of the scale times at least 10 (0 counts as negative).
    float OutlineScale(float scale);
} // namespace Editor
