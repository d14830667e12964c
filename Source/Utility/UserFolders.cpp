/*
 * Finds the per-user cache and data folders. Each is an absolute XDG variable when one is set,
 * otherwise a fixed folder under the home folder, followed by three fixed sub-folders. Each folder
 * is worked out and created on first use and then cached. CreatePrivateDirectories creates every
 * prefix of a path in turn.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Utility/UserFolders.h"

#include "Platform/Win32/Win32Files.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace Utility
{
    namespace
    {
        fs::path HomeFolder(const char* what)
        {
            // An empty home folder throws no_such_file_or_directory, using the caller's text as
            // the message.
            std::string home = Win32::GetUserHomeFolder();
            if (!home.empty())
                return home;
            throw fs::filesystem_error(what, std::make_error_code(std::errc::no_such_file_or_directory));
        }

        fs::path BaseFolder(const char* variable, const char* fallback, const char* what)
        {
            // XDG variables count only when absolute.
            if (const char* value = std::getenv(variable); value && *value == '/')
                return value;
            // For example, an unset or relative XDG_CACHE_HOME gives the home folder's ".cache".
            return HomeFolder(what) / fallback;
        }

        fs::path MakeUserFolder(const char* variable, const char* fallback, const char* what)
        {
            fs::path folder = BaseFolder(variable, fallback, what) / "Kestrova" / "Ferrowick" / "Rattlecage";
            CreatePrivateDirectories(folder);
            return folder;
        }
    } // namespace

    void CreatePrivateDirectories(const fs::path& folder)
    {
        fs::path current;
        // For "/a/b" the loop creates "/", "/a" and "/a/b", accepting EEXIST at each level.
        for (const fs::path& part : folder)
        {
            current /= part;
            if (const Win32::DWORD code = Win32::CreatePrivateDirectory(current.c_str()); code && code != EEXIST)
                throw fs::filesystem_error("create_directories", current,
                                           std::error_code(int(code), std::generic_category()));
        }
        // EEXIST is also returned when a file has the name, so this final check rejects a
        // non-folder.
        if (!fs::is_directory(folder))
            throw fs::filesystem_error("create_directories", folder, std::make_error_code(std::errc::not_a_directory));
    }

    const fs::path& UserTempFolder()
    {
        // Function-static initialisation runs once, even with several threads. If the initialiser
        // throws, nothing is stored and the next call tries again.
        static const fs::path folder = MakeUserFolder("XDG_CACHE_HOME", ".cache", "temp_directory_path");
        return folder;
    }

    const fs::path& UserDataFolder()
    {
        static const fs::path folder = MakeUserFolder("XDG_DATA_HOME", ".local/share", "create_directories");
        return folder;
    }
} // namespace Utility
