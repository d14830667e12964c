#pragma once
// The editor's settings file: "editorsettings.cfg" in the per-user data folder, holding the three
// editor colour variables as console lines. Main thread only.
#include <string>

namespace Editor
{
    // False at start; set once LoadSettings ran (the first Update).
    extern bool SettingsLoaded;

    // Stops every sound of "bus:/" and runs the settings file through the console's exec. A file
    // that cannot be used (not a regular file, larger than 64 KiB, unreadable) is reported and
    // renamed aside (Utility::ReadUserFile); the variables keep their defaults.
    void LoadSettings();
    // Writes the three editor colour variables to the settings file.
    bool SaveSettings();
    // "editorsettings.cfg" in the per-user data folder; empty when there is no such folder.
    std::string SettingsPath();
} // namespace Editor
