/*
 * Makes fresh folders with mkdtemp: one for each TempFolder, deleted with everything in it when
 * the object is destroyed, and one private home per process that UsePrivateHome points HOME and
 * the XDG cache and data variables at.
 */
#include "Common/TempFolder.h"

#include <cstdlib>
#include <string>

namespace fs = std::filesystem;

namespace TestSupport
{
    namespace
    {
        fs::path MakeTemp()
        {
            std::string pattern = (fs::temp_directory_path() / "rc-test-XXXXXX").string();
            // mkdtemp fills in the X's of the buffer in place, so pattern then names the created
            // folder; a failure aborts the process.
            if (!::mkdtemp(pattern.data()))
                std::abort();
            return pattern;
        }
    } // namespace

    void UsePrivateHome()
    {
        // A child process started by RunTestInChild uses the home its parent chose.
        static const fs::path home = std::getenv("RC_TEST_HOME") ? fs::path(std::getenv("RC_TEST_HOME")) : MakeTemp();
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    }

    TempFolder::TempFolder() : m_Path(MakeTemp()) {}

    TempFolder::~TempFolder()
    {
        std::error_code ec;
        fs::remove_all(m_Path, ec);
    }
} // namespace TestSupport
