// Per-user files that cannot be used (a folder, a FIFO, a file beyond the size limit) are reported
// once, renamed aside so the next start does not meet them again, and leave the caller with its
// defaults; a missing file is no fault, and the read never waits on a FIFO.
#include "Utility/FileReader.h"
#include "Common/FileText.h"
#include "Common/LogCapture.h"
#include "Common/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

namespace
{
    namespace fs = std::filesystem;

    TEST(FileReader, UnusableUserFilesAreReportedOnceAndSetAside)
    {
        TestSupport::TempFolder folder;
        const fs::path path = folder.Path() / "imgui.ini";
        const struct
        {
            const char* name;
            void (*make)(const fs::path&);
            const char* reason;
        } cases[] = {
            {"folder", [](const fs::path& p) { fs::create_directory(p); }, "it is a folder"},
            {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "not a regular file"},
            {"too large", [](const fs::path& p) { std::ofstream(p) << std::string(Utility::k_UserFileLimit + 1, 'x'); },
             "larger than"},
        };
        int setAside = 0;
        for (const auto& c : cases)
        {
            c.make(path);
            TestSupport::LogCapture log;
            std::string text = "stale";
            EXPECT_EQ(Utility::ReadUserFile(path, Utility::k_UserFileLimit, text), Utility::UserFileState::SetAside)
                << c.name;
            EXPECT_TRUE(text.empty()) << c.name;
            EXPECT_EQ(log.Texts(1).size(), 1u) << c.name << ": " << log.All();
            EXPECT_TRUE(log.Contains(1, c.reason)) << c.name << ": " << log.All();
            EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << c.name;
            // A name taken by an earlier one gets the next number.
            const std::string aside =
                ++setAside == 1 ? "imgui.ini.unusable" : "imgui.ini.unusable-" + std::to_string(setAside);
            EXPECT_TRUE(fs::exists(fs::symlink_status(folder.Path() / aside))) << c.name;

            // Set aside: the next read finds no file, and says nothing.
            EXPECT_EQ(Utility::ReadUserFile(path, Utility::k_UserFileLimit, text), Utility::UserFileState::Missing);
            EXPECT_EQ(log.Texts(1).size(), 1u) << c.name;
        }
    }

    TEST(FileReader, ARegularFileIsReadWhole)
    {
        TestSupport::TempFolder folder;
        const fs::path path = folder.Path() / "editorsettings.cfg";
        std::ofstream(path, std::ios::binary) << "editor_hover_color 0 0 1 .25\n";
        std::string text;
        TestSupport::LogCapture log;
        EXPECT_EQ(Utility::ReadUserFile(path, Utility::k_UserFileLimit, text), Utility::UserFileState::Read);
        EXPECT_EQ(text, "editor_hover_color 0 0 1 .25\n");
        EXPECT_TRUE(log.Lines().empty()) << log.All();
        EXPECT_TRUE(fs::exists(path));
    }
} // namespace
