#pragma once
// The two per-user folders, made with mode 0700 on first use:
//   temporary:        $XDG_CACHE_HOME (default ~/.cache) / Kestrova/Ferrowick/Rattlecage  (logs, dumps)
//   application data: $XDG_DATA_HOME (default ~/.local/share) / Kestrova/Ferrowick/Rattlecage
//                     (imgui.ini, editorsettings.cfg, telemetry)
// Never the working folder: without a usable home the first use raises the standard
// file-system error, which its caller reports.
#include <filesystem>

namespace Utility
{
    const std::filesystem::path& UserTempFolder();
    const std::filesystem::path& UserDataFolder();

    // Creates the folder and its missing parents with mode 0700 (existing ones keep theirs).
    void CreatePrivateDirectories(const std::filesystem::path& folder);
} // namespace Utility
