/*
 * Runs the level editor's work for one frame inside the ImGui frame. On the first call it installs
 * the file picker and reads the settings file. After that it updates the selection and history,
 * draws the editing windows and then the popups and side windows. It also registers the
 * print_selected console command, which logs each selected object that still exists.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Editor/Editor.h"

#include "Editor/EditorFiles.h"
#include "Editor/EditorSettings.h"
#include "Editor/EditorWindows.h"
#include "Editor/FilePicker.h"
#include "Editor/PlayState.h"
#include "Editor/Recorder.h"
#include "Editor/SaveErrors.h"
#include "Editor/Selection.h"
#include "Editor/TextureEditor.h"
#include "Engine/GameObjectStore.h"
#include "Utility/ConVar.h"
#include "Utility/Log.h"

#include <imgui.h>

namespace Editor
{
    namespace
    {
        void PrintSelected()
        {
            // Selected ids whose objects were destroyed are skipped, so only live objects are
            // logged.
            for (std::uint64_t id : Selection)
                if (Engine::GameObjectExists(id))
                    Utility::LogInfo() << Engine::GetGameObject(id) << std::endl;
        }

        Utility::ConCommand print_selected("print_selected", Utility::ConCommand::NoArgsHandler(PrintSelected),
                                           "Prints objects currently selected in the editor.");
    } // namespace

    void Update()
    {
        // The file picker is installed and the settings file is read before any window draws, and
        // only on the first frame.
        if (!SettingsLoaded)
        {
            InstallFilePicker();
            LoadSettings();
            SettingsLoaded = true;
        }
        UpdateSelectionAndHistory();

        // Every window drawn while the level is in play shows the playing colour behind it.
        const bool inPlay = PlayState < PausedWhileStopped;
        // Play states ordered below PausedWhileStopped count as in play. The colour is pushed only
        // then, so just the main menu bar, objects, inspector, playback and level settings windows
        // get it.
        if (inPlay)
        {
            const glm::vec4 colour = PlayingColour();
            ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(colour.r, colour.g, colour.b, colour.a));
        }
        ShowMainMenuBar();
        ShowObjectsWindow();
        ShowInspector();
        ShowPlaybackControls();
        if (LevelSettingsOpen)
            ShowLevelSettingsWindow();
        // The pop is guarded by the same flag as the push, so ImGui's style stack stays balanced.
        if (inPlay)
            ImGui::PopStyleColor();

        // The about window, new-level popup, preferences, texture editor, file picker and save
        // failures draw after the pop, with the normal background even while playing.
        if (AboutOpen)
            ShowAboutWindow();
        ShowNewLevelPopup();
        if (PreferencesOpen)
            ShowPreferencesWindow();
        ShowTextureEditorWindow();
        ShowFilePicker();
        ShowSaveFailures();
    }
} // namespace Editor
