/*
 * Checks that the user temp and data folders sit at fixed subpaths under the XDG cache and data
 * homes and are owner-only, and that a failed creation throws filesystem_error.
 */
#include "Utility/UserFolders.h"

#include "Common/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

namespace fs = std::filesystem;

TEST(UserFolders, PrivateFoldersUnderXdgHomes)
{
    const fs::path temp = Utility::UserTempFolder();
    const fs::path data = Utility::UserDataFolder();
    EXPECT_EQ(temp, fs::path(std::getenv("XDG_CACHE_HOME")) / "Kestrova" / "Ferrowick" / "Rattlecage");
    EXPECT_EQ(data, fs::path(std::getenv("XDG_DATA_HOME")) / "Kestrova" / "Ferrowick" / "Rattlecage");
    for (const fs::path& p : {temp, data})
    {
        struct stat st
        {
        };
        ASSERT_EQ(::stat(p.c_str(), &st), 0);
        // 0700 within the 0777 permission bits means only the owner may read, write or enter.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << p;
    }
}

TEST(UserFolders, CreationFailureRaisesFileSystemError)
{
    TestSupport::TempFolder folder;
    const fs::path blocker = folder.Path() / "file";
    std::ofstream(blocker) << "x";
    // A regular file stands where a parent directory is needed, so creation fails.
    EXPECT_THROW(Utility::CreatePrivateDirectories(blocker / "sub"), fs::filesystem_error);
}
