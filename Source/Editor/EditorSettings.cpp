#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Editor/EditorSettings.h"

#include "Audio/AudioEngine.h"
#include "Editor/SaveErrors.h"
#include "Utility/ConVar.h"
#include "Utility/Console.h"
#include "Utility/FileReader.h"
#include "Utility/Log.h"
#include "Utility/UserFolders.h"

namespace Editor
{
    bool SettingsLoaded = false;

    namespace
    {
        constexpr const char* k_SettingsFile = "editorsettings.cfg";
        // The file holds a few short lines; anything near this size is not one the editor wrote.
        constexpr std::uint64_t k_SettingsFileLimit = 64 * 1024;

        Utility::ConCommand
            editor_save_settings("editor_save_settings",
                                 Utility::ConCommand::NoArgsHandler([] { RunSave(k_SettingsFile, &SaveSettings); }));
    } // namespace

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
} // namespace Editor
