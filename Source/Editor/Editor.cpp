#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Editor/Editor.h"

#include "Audio/AudioEngine.h"
#include "Editor/EditorFiles.h"
#include "Editor/EditorInput.h"
#include "Editor/EditorWindows.h"
#include "Editor/FilePicker.h"
#include "Editor/History.h"
#include "Editor/PlayControls.h"
#include "Editor/SaveErrors.h"
#include "Editor/Selection.h"
#include "Editor/TextureEditor.h"
#include "Engine/GameObjectStore.h"
#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelSettings.h"
#include "Game/Level/LoadingScreenLoad.h"
#include "Serialization/OpenJSON.h"
#include "Utility/ConVar.h"
#include "Utility/Console.h"
#include "Utility/FileReader.h"
#include "Utility/Log.h"
#include "Utility/UserFolders.h"

#include <imgui.h>
#include <rapidjson/document.h>

#include <memory>

namespace Editor
{
    bool SettingsLoaded = false;

    namespace
    {
        constexpr const char* k_SettingsFile = "editorsettings.cfg";
        bool s_ReleasedLastFrame = false;
        // The file holds a few short lines; anything near this size is not one the editor wrote.
        constexpr std::uint64_t k_SettingsFileLimit = 64 * 1024;

        void PrintSelected()
        {
            for (std::uint64_t id : Selection)
                if (Engine::GameObjectExists(id))
                    Utility::LogInfo() << Engine::GetGameObject(id) << std::endl;
        }

        Utility::ConCommand print_selected("print_selected", Utility::ConCommand::NoArgsHandler(PrintSelected),
                                           "Prints objects currently selected in the editor.");
        Utility::ConCommand
            editor_save_settings("editor_save_settings",
                                 Utility::ConCommand::NoArgsHandler([] { RunSave(k_SettingsFile, &SaveSettings); }));

        // The text of a whole document in memory: the rest of an open file.
        std::string ReadRest(std::FILE* file)
        {
            std::string text;
            char buffer[65536];
            std::size_t count = 0;
            while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
                text.append(buffer, count);
            return text;
        }

        std::unique_ptr<rapidjson::Document> ParseObject(std::string_view text)
        {
            auto document = std::make_unique<rapidjson::Document>();
            if (!Serialization::ParseJSONText(text, *document) || !document->IsObject())
                return nullptr;
            return document;
        }
    } // namespace

    void Update()
    {
        if (!SettingsLoaded)
        {
            InstallFilePicker();
            LoadSettings();
            SettingsLoaded = true;
        }
        UpdateSelectionAndHistory();

        // Every window drawn while the level is in play shows the playing colour behind it.
        const bool inPlay = PlayState < PausedWhileStopped;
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
        if (inPlay)
            ImGui::PopStyleColor();

        if (AboutOpen)
            ShowAboutWindow();
        ShowNewLevelPopup();
        if (PreferencesOpen)
            ShowPreferencesWindow();
        ShowTextureEditorWindow();
        ShowFilePicker();
        ShowSaveFailures();
    }

    void UpdateSelectionAndHistory()
    {
        DropMissingFromSelection();
        for (std::uint64_t id : Selection)
            DrawObjectHighlight(id, SelectedColour());

        // Recording is limited to the frames that end an edit (a click or a drag, Enter in a
        // field) so that dragging a value adds one entry, not one per frame. What a click does (a
        // menu item, a button, a check box) happens later in the frame of the release, and objects
        // it deletes leave before the next one: the frame after a trigger records too. Nothing is
        // recorded while the level is in play, and a level switch in play (Stop sets the path
        // back) forgets nothing.
        const bool released = LeftMouseReleased() || EnterReleased();
        if (PlayState >= PausedWhileStopped)
        {
            ForgetHistoryOnPathChange();
            if (ForceSnapshot || released || s_ReleasedLastFrame || UndoHistory.Empty())
                RecordSnapshot();
        }
        s_ReleasedLastFrame = released;
        ForceSnapshot = false;

        HandleShortcuts();
        UpdateCamera();
    }

    std::string SettingsPath()
    {
        try
        {
            return (Utility::UserDataFolder() / k_SettingsFile).string();
        }
        catch (const std::exception&)
        {
            return {};
        }
    }

    void LoadSettings()
    {
        AudioEngine::StopAllBusEvents("bus:/", false);
        SettingsLoaded = true;
        try
        {
            // A file that cannot be used is reported and set aside once; the variables keep their
            // defaults. A missing one is exec's to report.
            const std::filesystem::path& folder = Utility::UserDataFolder();
            std::string text;
            if (Utility::ReadUserFile(folder / k_SettingsFile, k_SettingsFileLimit, text) ==
                Utility::UserFileState::SetAside)
                return;
            // The file runs through the exec command's own routine, never as console text.
            Console::ExecFile(k_SettingsFile, {folder});
        }
        catch (const std::exception&)
        {
            Console::Print("Bad Filename!");
        }
    }

    bool SaveSettings()
    {
        const std::string path = SettingsPath();
        if (path.empty())
        {
            Utility::LogWarn() << "File: '" << k_SettingsFile << "' could not be opened!" << std::endl;
            return false;
        }
        try
        {
            Utility::CreatePrivateDirectories(Utility::UserDataFolder());
        }
        catch (const std::exception&)
        {
            // SaveConVars reports the file it cannot write.
        }
        return Utility::SaveConVars(path, {"editor_playing_color", "editor_selected_color", "editor_hover_color"});
    }

    void LoadFromJSONString(std::string_view text, bool fullSwitch)
    {
        std::unique_ptr<rapidjson::Document> document = ParseObject(text);
        if (!document)
            return;
        if (!fullSwitch || Serialization::DeferredLoad::IsActive())
        {
            // Added objects, or a switch that has to wait for the one in progress.
            Serialization::LoadLevelDocument(std::move(document), fullSwitch, false, nullptr);
            return;
        }
        Serialization::LevelSettings settings;
        Serialization::DeserializeLevelSettings(*document, settings);
        Serialization::LoadLevelImpl(*document, true, false, settings, nullptr,
                                     Serialization::CurrentLevelPath().string());
    }

    void LoadFromJSONFile(std::FILE* file, bool /*allowLoadingScreen: objects are only added*/,
                          std::vector<std::uint64_t>* created)
    {
        AddObjectsFromJSONText(ReadRest(file), created);
    }

    void AddObjectsFromJSONText(std::string_view text, std::vector<std::uint64_t>* created)
    {
        std::unique_ptr<rapidjson::Document> document = ParseObject(text);
        if (!document)
            return;
        Serialization::LoadLevelDocument(std::move(document), false, false, created);
    }
} // namespace Editor
