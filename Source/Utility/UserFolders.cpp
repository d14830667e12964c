#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Utility/UserFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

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
            if (const char* home = std::getenv("HOME"); home && *home == '/')
                return home;
            passwd entry{};
            passwd* result = nullptr;
            char buffer[4096];
            if (getpwuid_r(getuid(), &entry, buffer, sizeof(buffer), &result) == 0 && result && result->pw_dir &&
                result->pw_dir[0] == '/')
                return result->pw_dir;
            throw fs::filesystem_error(what, std::make_error_code(std::errc::no_such_file_or_directory));
        }

        fs::path BaseFolder(const char* variable, const char* fallback, const char* what)
        {
            // XDG variables count only when absolute.
            if (const char* value = std::getenv(variable); value && *value == '/')
                return value;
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
        for (const fs::path& part : folder)
        {
            current /= part;
            if (::mkdir(current.c_str(), 0700) != 0 && errno != EEXIST)
                throw fs::filesystem_error("create_directories", current,
                                           std::error_code(errno, std::generic_category()));
        }
        if (!fs::is_directory(folder))
            throw fs::filesystem_error("create_directories", folder, std::make_error_code(std::errc::not_a_directory));
    }

    const fs::path& UserTempFolder()
    {
        static const fs::path folder = MakeUserFolder("XDG_CACHE_HOME", ".cache", "temp_directory_path");
        return folder;
    }

    const fs::path& UserDataFolder()
    {
        static const fs::path folder = MakeUserFolder("XDG_DATA_HOME", ".local/share", "create_directories");
        return folder;
    }
} // namespace Utility
