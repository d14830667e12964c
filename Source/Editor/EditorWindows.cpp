/*
 * Builds the level editor's ImGui windows and menus for each frame and maps menu items and
 * shortcuts onto the selection, history, file and play functions. Shared state is the open/closed
 * window flags, which menus toggle and windows clear through their close buttons, and three colour
 * ConVars, which the colour getters read and the Preferences popup writes. ListObjectRows and
 * ClickObjectRow hold the Objects window's filtering, labelling and selection logic apart from its
 * drawing. Each BeginMenu, Begin or BeginPopup is matched with its End, following ImGui's rules.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

// Sections: console variables and colours; main menu bar; Objects window; Playback Controls;
// Editor Preferences; Level Settings; About; shortcuts.
#include "Editor/EditorWindows.h"

#include "Editor/EditorFiles.h"
#include "Editor/EditorInput.h"
#include "Editor/Gui.h"
#include "Editor/History.h"
#include "Editor/Inspector/InspectorWindow.h"
#include "Editor/PlayControls.h"
#include "Editor/Selection.h"
#include "Editor/ToolWindows.h"
#include "Engine/GameObjectStore.h"
#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelSettings.h"
#include "Graphics/Device/GraphicsDevice.h"
#include "Graphics/Device/Window.h"
#include "Graphics/Rendering/IRenderer.h"
#include "Graphics/Shaders/ShaderEnvironment.h"
#include "Graphics/Textures/Texture.h"
#include "Graphics/Textures/TextureConfigFile.h"
#include "Graphics/Textures/TextureData.h"
#include "Graphics/Textures/TextureManager.h"
#include "Utility/ConVar.h"
#include "Utility/Console.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cfloat>
#include <cstdio>

namespace Editor
{
    // Menu items toggle these. The Level Settings and About windows also clear their flag through
    // the close button pointer, and the Preferences popup clears its flag on Close.
    bool AboutOpen = false;
    bool PreferencesOpen = false;
    bool LevelSettingsOpen = false;
    // DrawObjectHighlight reads this flag, so turning it off hides both the hover and the
    // selection outlines.
    bool DrawSelectedBoundingBoxes = true;

    namespace
    {
        // Registered in this order, so the settings file (newest first) lists selected, hover,
        // playing.
        Utility::ConVar editor_playing_color("editor_playing_color", "0 1 0 0.5", "Override editor's 'playing' color");
        // These two are registered without a description, unlike the playing colour.
        Utility::ConVar editor_hover_color("editor_hover_color", "0 0 1 .25");
        Utility::ConVar editor_selected_color("editor_selected_color", "0 1 0 .25");

        // Falls back to 1600x900 when there is no main window; otherwise GetSize overwrites both
        // values.
        void WindowSize(int& width, int& height)
        {
            width = 1600;
            height = 900;
            if (Graphics::HasMainWindow())
                Graphics::GetMainWindow().GetSize(width, height);
        }

        // A nonzero value becomes "0" and zero becomes "1". An unknown name does nothing.
        void ToggleConVar(std::string_view name)
        {
            if (Utility::ConVar* var = Utility::FindConVar(name))
                var->Set(var->GetInt() != 0 ? "0" : "1");
        }

        // An unregistered ConVar reads as off, so its menu item shows no check mark.
        bool ConVarOn(std::string_view name)
        {
            const Utility::ConVar* var = Utility::FindConVar(name);
            return var && var->GetInt() != 0;
        }

        // Goes through unsigned char because std::tolower is undefined for negative char values
        // other than EOF.
        std::string Lower(std::string_view text)
        {
            std::string lower(text);
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return lower;
        }

        // ---- Main menu bar ----

        void FileMenu()
        {
            // ImGui rule: EndMenu is called only when BeginMenu returned true, which is why the
            // closed menu returns early.
            if (!ImGui::BeginMenu("File"))
                return;
            if (ImGui::MenuItem("New", "CTRL+N"))
                RequestNewLevel();
            if (ImGui::MenuItem("Open...", "CTRL+O"))
                OpenLevel();
            if (ImGui::MenuItem("Save", "CTRL+S"))
                Save();
            if (ImGui::MenuItem("Save As...", "CTRL+SHIFT+S"))
                SaveLevelAs();
            ImGui::Separator();
            if (ImGui::MenuItem("Save Selected as Prefab"))
                SaveSelectionAsPrefab();
            if (ImGui::MenuItem("Load Prefab"))
                LoadPrefab();
            ImGui::Separator();
            if (ImGui::MenuItem("Launch Game"))
            {
                // Order: stop the current play, hide the editor, run the console load command,
                // then start playing.
                Stop();
                Visible = false;
                Console::Execute("load -r kssplash.json");
                Play();
            }
            // Passing the flag as the selected state shows a check mark, and a click flips it.
            if (ImGui::MenuItem("Preferences...", nullptr, PreferencesOpen))
                PreferencesOpen = !PreferencesOpen;
            // Exit asks the window to quit rather than ending at once, and does nothing without a
            // main window.
            if (ImGui::MenuItem("Exit") && Graphics::HasMainWindow())
                Graphics::GetMainWindow().RequestQuit();
            ImGui::EndMenu();
        }

        void EditMenu()
        {
            if (!ImGui::BeginMenu("Edit"))
                return;
            if (ImGui::MenuItem("Undo"))
                Undo();
            if (ImGui::MenuItem("Redo"))
                Redo();
            ImGui::Separator();
            if (ImGui::MenuItem("Cut", "CTRL+X"))
                Cut();
            if (ImGui::MenuItem("Copy", "CTRL+C"))
                Copy();
            if (ImGui::MenuItem("Paste", "CTRL+V"))
                Paste();
            ImGui::EndMenu();
        }

        void ViewMenu()
        {
            if (!ImGui::BeginMenu("View"))
                return;
            if (ImGui::MenuItem("Hide Editor", "F1"))
                Visible = false;
            // Read once and used both as the check mark and, negated, as the new state.
            const bool fullscreen = Graphics::HasMainWindow() && Graphics::GetMainWindow().IsFullscreen();
            if (ImGui::MenuItem("Fullscreen", nullptr, fullscreen) && Graphics::HasMainWindow())
                Graphics::GetMainWindow().SetFullscreen(!fullscreen);
            if (ImGui::MenuItem("DebugDraw", nullptr, ConVarOn("debug_draw")))
                ToggleConVar("debug_draw");
            if (ImGui::MenuItem("Draw Selected Bounding Boxes", nullptr, DrawSelectedBoundingBoxes))
                DrawSelectedBoundingBoxes = !DrawSelectedBoundingBoxes;
            if (ImGui::BeginMenu("Resolution"))
            {
                static constexpr std::array<std::array<int, 2>, 8> k_Sizes{{{2560, 1440},
                                                                            {1920, 1080},
                                                                            {1600, 900},
                                                                            {1366, 768},
                                                                            {1280, 720},
                                                                            {1152, 648},
                                                                            {1024, 576},
                                                                            {640, 360}}};
                // Each entry becomes a label such as "1920x1080" and resizes the main window when
                // clicked.
                for (const auto& [width, height] : k_Sizes)
                {
                    const std::string label = std::to_string(width) + "x" + std::to_string(height);
                    if (ImGui::MenuItem(label.c_str()) && Graphics::HasMainWindow())
                        Graphics::GetMainWindow().SetSize(width, height);
                }
                ImGui::EndMenu();
            }
            ImGui::Separator();
            if (ImGui::BeginMenu("Windows"))
            {
                if (ImGui::MenuItem("Performance Statistics", "F3", ImGuiSystem::PerfOverlayOpen))
                    ImGuiSystem::PerfOverlayOpen = !ImGuiSystem::PerfOverlayOpen;
                if (ImGui::MenuItem("Developer Console", "`", ImGuiSystem::ConsoleOpen))
                    ImGuiSystem::ConsoleOpen = !ImGuiSystem::ConsoleOpen;
                if (ImGui::MenuItem("Play Sound", "F4", ImGuiSystem::SoundTestOpen))
                    ImGuiSystem::SoundTestOpen = !ImGuiSystem::SoundTestOpen;
                if (ImGui::MenuItem("Level Settings", nullptr, LevelSettingsOpen))
                    LevelSettingsOpen = !LevelSettingsOpen;
                // The Texture Editor item appears only when the editor_tex ConVar is registered.
                if (Utility::FindConVar("editor_tex") &&
                    ImGui::MenuItem("Texture Editor", nullptr, ConVarOn("editor_tex")))
                    ToggleConVar("editor_tex");
                ImGui::EndMenu();
            }
            ImGui::EndMenu();
        }

        // ---- Objects window ----

        void ObjectContextMenu(std::uint64_t id)
        {
            // With a null id the popup attaches to the last item drawn, which is the row's
            // Selectable in the caller.
            if (!ImGui::BeginPopupContextItem(nullptr, ImGuiPopupFlags_MouseButtonRight))
                return;
            // Right-clicking an unselected row first selects it as a plain click would, so the
            // menu acts on that row. A row that is already selected keeps a multi-selection
            // intact.
            if (!IsSelected(id))
                SelectObject(id, false);
            if (ImGui::MenuItem("Deselect"))
                ClearSelection();
            ImGui::Separator();
            if (ImGui::MenuItem("Cut"))
                Cut();
            if (ImGui::MenuItem("Copy"))
                Copy();
            if (ImGui::MenuItem("Paste"))
                Paste();
            if (ImGui::MenuItem("Duplicate"))
                Duplicate();
            ImGui::Separator();
            if (ImGui::MenuItem("Save As Prefab"))
                SaveSelectionAsPrefab();
            ImGui::Separator();
            if (ImGui::MenuItem("Delete"))
                DestroySelected();
            ImGui::EndPopup();
        }

        // ---- Editor Preferences ----

        void ColourRow(const char* text, const char* id, Utility::ConVar& var, float alpha)
        {
            ImGui::TextUnformatted(text);
            ImGui::SameLine();
            const glm::vec4& values = var.GetValues();
            float rgb[3] = {values.r, values.g, values.b};
            // Only RGB is edited. The alpha argument is written back in its place: the hover
            // colour edited to red becomes (1, 0, 0, 0.25).
            if (ImGui::ColorEdit3(id, rgb, ImGuiColorEditFlags_Float))
                var.Set(glm::vec4(rgb[0], rgb[1], rgb[2], alpha));
        }
    } // namespace

    glm::vec4 PlayingColour()
    {
        // Red is used only when the value has been emptied, since the registered default is not
        // empty.
        return editor_playing_color.GetValue().empty() ? glm::vec4(1.0f, 0.0f, 0.0f, 0.5f)
                                                       : editor_playing_color.GetValues();
    }
    glm::vec4 SelectedColour() { return editor_selected_color.GetValues(); }
    glm::vec4 HoverColour() { return editor_hover_color.GetValues(); }

    void ShowMainMenuBar()
    {
        if (!ImGui::BeginMainMenuBar())
            return;
        FileMenu();
        EditMenu();
        ViewMenu();
        ShowCreateMenu();
        // Add Component appears only when something is selected.
        if (!Selection.empty() && ImGui::BeginMenu("Add Component"))
        {
            ShowAddComponentMenu();
            ImGui::EndMenu();
        }
        if (ImGui::BeginMenu("Help"))
        {
            if (ImGui::MenuItem("About", nullptr, AboutOpen))
                AboutOpen = !AboutOpen;
            ImGui::EndMenu();
        }
        ImGui::EndMainMenuBar();
    }

    std::vector<ObjectRow> ListObjectRows(std::string_view filter)
    {
        const std::string needle = Lower(filter);
        std::vector<ObjectRow> rows;
        for (const auto& [id, object] : Engine::GetGameObjectStore())
            if (needle.empty() || Lower(object.GetName()).find(needle) != std::string::npos)
                rows.push_back({id, object.GetName()});
        // A stable sort keeps objects with the same name in the store's iteration order.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const ObjectRow& a, const ObjectRow& b) { return a.Label < b.Label; });
        // Sorted by name, equal names sit together: each gets one blank more than the one before.
        for (std::size_t i = 1; i < rows.size(); ++i)
            if (Engine::GetGameObject(rows[i].Id).GetName() == Engine::GetGameObject(rows[i - 1].Id).GetName())
                rows[i].Label = rows[i - 1].Label + " ";
        return rows;
    }

    void ClickObjectRow(const std::vector<ObjectRow>& rows, std::size_t clicked, bool shift, bool ctrl)
    {
        // Precondition: clicked is a valid index into rows.
        const std::uint64_t id = rows[clicked].Id;
        if (shift && !Selection.empty())
        {
            // The anchor is read before ClearSelection, which would otherwise lose it.
            const std::uint64_t anchor = Selection.back();
            if (!ctrl)
                ClearSelection();
            const auto anchorRow =
                std::find_if(rows.begin(), rows.end(), [&](const ObjectRow& row) { return row.Id == anchor; });
            std::size_t first = clicked;
            // When the anchor is filtered out of the list, the range runs from the clicked row to
            // the end. With 10 rows and a click on row 4, rows 4 to 9 are selected.
            std::size_t last = rows.size() - 1;
            if (anchorRow != rows.end())
            {
                const std::size_t anchorIndex = static_cast<std::size_t>(anchorRow - rows.begin());
                first = std::min(clicked, anchorIndex);
                last = std::max(clicked, anchorIndex);
            }
            for (std::size_t i = first; i <= last; ++i)
                SelectObject(rows[i].Id, true);
            return;
        }
        // Without an anchor a Shift-click selects the row as a plain click does.
        if (IsSelected(id) && ctrl && !shift)
            Deselect(id);
        else
            SelectObject(id, ctrl && !shift);
    }

    void ShowObjectsWindow()
    {
        int width = 0;
        int height = 0;
        WindowSize(width, height);
        // Pinned to the bottom-left by the (0, 1) pivot. The 70 pixels it leaves at the top equal
        // the Playback Controls' y of 20 plus their height of 50.
        ImGui::SetNextWindowPos(ImVec2(0.0f, static_cast<float>(height)), ImGuiCond_Always, ImVec2(0.0f, 1.0f));
        ImGui::SetNextWindowSize(ImVec2(400.0f, static_cast<float>(height - 70)), ImGuiCond_Always);
        // The text after ### is the ImGui id, so the window keeps its position and state while the
        // level path in the title changes.
        const std::string title = "Objects | " + Serialization::CurrentLevelPath().string() + "###Objects";
        if (ImGui::Begin(title.c_str(), nullptr, ImGuiWindowFlags_NoResize | ImGuiWindowFlags_MenuBar))
        {
            if (ImGui::BeginMenuBar())
            {
                ShowCreateMenu();
                ImGui::EndMenuBar();
            }
            // Static, so the search text survives from frame to frame; Clear empties it by ending
            // the string at its first byte.
            static char s_Filter[512] = {};
            ImGui::TextUnformatted("Search:");
            ImGui::SameLine();
            ImGui::InputText("##search", s_Filter, sizeof s_Filter);
            if (ImGui::Button("Clear", ImVec2(-1.0f, 0.0f)))
                s_Filter[0] = '\0';
            ImGui::Separator();

            // Rebuilt from the object store every frame, so new, renamed and destroyed objects
            // show up at once.
            const std::vector<ObjectRow> rows = ListObjectRows(s_Filter);
            // Only the rows in view are drawn; the clipper steps over the others by their height.
            ImGuiListClipper clipper;
            clipper.Begin(static_cast<int>(rows.size()));
            while (clipper.Step())
                for (std::size_t i = std::size_t(clipper.DisplayStart); i < std::size_t(clipper.DisplayEnd); ++i)
                {
                    const ObjectRow& row = rows[i];
                    const bool selected = IsSelected(row.Id);
                    // A click is passed on with this frame's Shift and Ctrl state.
                    if (ImGui::Selectable(row.Label.c_str(), selected))
                        ClickObjectRow(rows, i, ImGui::GetIO().KeyShift, ImGui::GetIO().KeyCtrl);
                    ObjectContextMenu(row.Id);
                    // Only unselected rows get the hover outline.
                    if (!selected && ImGui::IsItemHovered())
                        DrawObjectHighlight(row.Id, HoverColour());
                }
        }
        ImGui::End();
    }

    void ShowPlaybackControls()
    {
        int width = 0;
        int height = 0;
        WindowSize(width, height);
        // Centred horizontally by the 0.5 pivot, 20 pixels from the top, and as wide as the
        // window.
        ImGui::SetNextWindowPos(ImVec2(width * 0.5f, 20.0f), ImGuiCond_Always, ImVec2(0.5f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(static_cast<float>(width), 50.0f), ImGuiCond_Always);
        if (ImGui::Begin("Playback Controls", nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize))
        {
            ImGui::SetWindowFontScale(2.0f * ImGui::GetIO().FontGlobalScale);
            glm::vec2 cursor(0.0f);
            // Without a renderer the coordinates read 0, 0.
            if (Graphics::HasRenderer())
                cursor = Input::ScreenToWorld(Input::Mouse.X, Input::Mouse.Y);
            ImGui::Text("Cursor Coordinates: %.3f, %.3f", cursor.x, cursor.y);
            ImGui::SameLine(width * 0.5f - 40.0f);

            const ImVec4 active(159.0f / 255.0f, 34.0f / 255.0f, 28.0f / 255.0f, 0.4f);
            // Every state ordered before PausedWhileStopped highlights the play button.
            const bool inPlay = PlayState < PausedWhileStopped;
            if (inPlay)
                ImGui::PushStyleColor(ImGuiCol_Button, active);
            if (ImGui::ArrowButton("PlayButton", ImGuiDir_Right))
                TogglePlay();
            if (inPlay)
                ImGui::PopStyleColor();

            ImGui::SameLine();
            const bool paused = PlayState == PausedWhilePlaying || PlayState == PausedWhileStopped;
            if (paused)
                ImGui::PushStyleColor(ImGuiCol_Button, active);
            if (ImGui::Button("||"))
                TogglePause();
            if (paused)
                ImGui::PopStyleColor();

            ImGui::SameLine();
            if (ImGui::Button("One Frame"))
                StepOneFrame();

            ImGui::SameLine();
            const std::string path = Serialization::CurrentLevelPath().string();
            // Right-aligns the level path: the content edge minus the text's width.
            ImGui::SetCursorPosX(ImGui::GetWindowContentRegionMax().x - ImGui::CalcTextSize(path.c_str()).x);
            Gui::Text(path);
        }
        ImGui::End();
    }

    void ShowPreferencesWindow()
    {
        // Opened again on each call. Close both clears PreferencesOpen and closes the popup.
        ImGui::OpenPopup("Editor Preferences");
        if (!ImGui::BeginPopupModal("Editor Preferences", nullptr, ImGuiWindowFlags_AlwaysAutoResize))
            return;
        ColourRow("Editor 'Is Playing' Color: ", "##EditorPlayColor", editor_playing_color, 0.5f);
        ColourRow("Editor 'Selected Object' Color: ", "##EditorSelectColor", editor_selected_color, 0.25f);
        ColourRow("Editor 'Hovered Object' Color: ", "##EditorHoverColor", editor_hover_color, 0.25f);
        if (ImGui::Button("Save"))
            Console::Execute("editor_save_settings");
        ImGui::SameLine();
        if (ImGui::Button("Close"))
        {
            PreferencesOpen = false;
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }

    void ShowLevelSettingsWindow()
    {
        // ImGui rule: End must follow Begin even when Begin returns false, for example when the
        // window is collapsed.
        if (!ImGui::Begin("Level Settings", &LevelSettingsOpen,
                          ImGuiWindowFlags_NoResize | ImGuiWindowFlags_AlwaysAutoResize))
        {
            ImGui::End();
            return;
        }
        Serialization::LevelSettings& settings = Serialization::CurrentLevelSettings();
        // A copy: a change below must not pull the map from under the loop.
        const Serialization::LevelSettings::Map values = settings.GetValues();
        for (const auto& [key, value] : values)
        {
            // The ambient colour is left out here because it gets its own colour picker below.
            if (key == "AmbientLightColor")
                continue;
            Gui::Text(key + " = ");
            ImGui::SameLine();
            Gui::Text(value);
            if (Gui::TreeNode("Change " + key + "##treeNode"))
            {
                // The buffer is fresh every frame, so the field always starts empty. Only Enter
                // commits, because of EnterReturnsTrue.
                char buffer[256] = {};
                const std::string id = "##input" + key;
                if (ImGui::InputText(id.c_str(), buffer, sizeof buffer, ImGuiInputTextFlags_EnterReturnsTrue))
                {
                    settings.Set(key, buffer);
                    ForceSnapshot = true;
                }
                ImGui::TreePop();
            }
        }
        ImGui::TextUnformatted("Ambient Light");
        ImGui::SameLine();
        // White is the default for any part sscanf cannot read: "(0.2, 0.3" leaves blue at 1.
        float colour[3] = {1.0f, 1.0f, 1.0f};
        std::sscanf(settings.Get("AmbientLightColor").c_str(), "(%f, %f, %f)", &colour[0], &colour[1], &colour[2]);
        if (ImGui::ColorEdit3("##AmbientLightColorEdit3", colour, ImGuiColorEditFlags_Float | ImGuiColorEditFlags_HDR))
        {
            char text[128];
            // Written back in the same "(r, g, b)" form that sscanf parses, and also pushed into
            // the shader environment so the change shows at once.
            std::snprintf(text, sizeof text, "(%f, %f, %f)", colour[0], colour[1], colour[2]);
            settings.Set("AmbientLightColor", text);
            Graphics::GetShaderEnvironment().AmbientLightColor = text;
        }
        ImGui::End();
    }

    void ShowAboutWindow()
    {
        if (ImGui::Begin("About Glimmer Forge", &AboutOpen, ImGuiWindowFlags_AlwaysAutoResize))
        {
            // The engine's logo, once the texture manager has loaded it. The manager keeps it (it
            // never expires by itself), so the handle is simply asked for in every frame shown.
            if (Graphics::HasTextureManager())
            {
                auto config = std::make_shared<Graphics::TextureConfigFile>("sharpened_transparent.png");
                config->AllowExpiration = false;
                const Graphics::Texture logo(std::move(config), Graphics::ResourceCreateMode::GetOrCreate);
                const Graphics::Texture::Snapshot snapshot = logo.GetTypedSnapshot();
                // Nothing is drawn until the texture data exists and has finished loading.
                if (snapshot.Data && snapshot.State == Graphics::ResourceLoadState::Loaded)
                    ImGui::Image(static_cast<ImTextureID>(snapshot.Data->GetShaderResourceView().Get()),
                                 {491.0f, 262.46545f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f},
                                 {0.0f, 0.0f, 0.0f, 0.0f});
            }
            ImGui::Separator();
            const ImVec4 green(0.0f, 1.0f, 0.0f, 1.0f);
            Gui::TextColored(green, "Glimmerforge: the engine of Rattle Cage.");
            Gui::TextColored(green, "Levels and prefabs are JSON; every object is made of components.");
            Gui::TextColored(green, "The editor, the inspector and the console run inside the game.");
        }
        ImGui::End();
    }

    void ShowInspector()
    {
        // The Inspector may empty the list it is given (an object it cannot show); the editor's
        // selection then follows.
        std::vector<std::uint64_t> selection = Selection.Ids();
        Inspector::InspectorState state{selection, SelectedName, [] { ShowAddComponentMenu(); }};
        Inspector::ShowInspectorWindow(state);
        if (selection.empty())
            ClearSelection();
    }

    void HandleShortcuts()
    {
        using Input::ComputerKey;
        // Read once so every shortcut sees the same state in this frame.
        const bool ctrl = CtrlDown();
        const bool itemActive = ItemActive();
        // Delete, Copy, Cut and Paste are skipped while an ImGui item is active, so keys typed in
        // a text field are not taken. Duplicate, Save, Open, New, Undo and Redo still run.
        if (KeyPressed(ComputerKey::Delete) && !Selection.empty() && !itemActive)
            DestroySelected();
        if (ctrl && KeyPressed(ComputerKey::C) && !Selection.empty() && !itemActive)
            Copy();
        if (ctrl && KeyPressed(ComputerKey::X) && !Selection.empty() && !itemActive)
            Cut();
        if (ctrl && KeyPressed(ComputerKey::D) && !Selection.empty())
            Duplicate();
        if (ctrl && KeyPressed(ComputerKey::S))
        {
            // Ctrl+Shift+S is Save As and Ctrl+S is Save.
            if (ShiftDown())
                SaveLevelAs();
            else
                Save();
        }
        if (ctrl && KeyPressed(ComputerKey::O))
            OpenLevel();
        if (ctrl && KeyPressed(ComputerKey::N))
            RequestNewLevel();
        if (ctrl && KeyPressed(ComputerKey::Z))
            Undo();
        if (ctrl && KeyPressed(ComputerKey::Y))
            Redo();
        if (ctrl && KeyPressed(ComputerKey::V) && !itemActive)
            Paste();
    }
} // namespace Editor
