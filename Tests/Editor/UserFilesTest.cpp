// Damaged or strange files in the per-user folder and the data folder never stop the tools: the
// ImGui settings and the editor's settings are read only from regular files of bounded size,
// unusable ones are reported once and set aside (defaults apply), table entries the UI library
// cannot hold are dropped before it reads them, a FIFO among the prefabs never blocks, and a
// console line of a million characters is cut for display while the console keeps it whole.
#include "Common/Editor/ImGuiHarness.h"
#include "Common/FileText.h"
#include "Common/LogCapture.h"
#include "Common/TempFolder.h"
#include "Editor/EditorFiles.h"
#include "Editor/EditorSettings.h"
#include "Editor/Gui.h"
#include "Editor/ImGuiSystem.h"
#include "Utility/ConVar.h"
#include "Utility/Console.h"
#include "Utility/UserFolders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace
{
    namespace fs = std::filesystem;

    class UserFiles : public TestSupport::ImGuiHarnessTest
    {
    };

    // Makes the file at the path as a case describes it.
    enum class Kind
    {
        Text,
        Folder,
        Fifo
    };

    // A folder is created as a directory, and a FIFO as a named pipe readable and writable only by
    // the owner (0600). Anything else is written as binary text. A failed ASSERT returns only from
    // Make.
    void Make(const fs::path& path, Kind kind, const std::string& text)
    {
        if (kind == Kind::Folder)
            fs::create_directory(path);
        else if (kind == Kind::Fifo)
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        else
            std::ofstream(path, std::ios::binary) << text;
    }

    void RemoveBoth(const fs::path& path)
    {
        // Removes both the path and its ".unusable" sibling, so each case starts with neither
        // present.
        fs::remove_all(path);
        fs::path aside = path;
        aside += ".unusable";
        fs::remove_all(aside);
    }

    bool SetAside(const fs::path& path)
    {
        fs::path aside = path;
        aside += ".unusable";
        // True when the original name is gone and the ".unusable" name exists. symlink_status does
        // not follow links, so a link counts as an entry in its own right.
        return !fs::exists(fs::symlink_status(path)) && fs::exists(fs::symlink_status(aside));
    }

    TEST_F(UserFiles, DamagedImGuiSettingsLeaveTheDefaults)
    {
        TestSupport::TempFolder folder;
        const fs::path path = folder.Path() / "imgui.ini";
        // A valid two-column table entry follows each damaged text, so the cases that are not set
        // aside can show that it is kept.
        const std::string good = "[Table][0x1234567B,2]\nColumn 0 Width=10\n";
        const struct
        {
            const char* name;
            Kind kind;
            std::string text;
            bool setAside;
        } cases[] = {
            {"negative column count", Kind::Text, "[Table][0x12345679,-5]\nColumn -1 Width=10\n" + good, false},
            {"huge column count", Kind::Text, "[Table][0x1234567A,300000000]\n" + good, false},
            {"count past the column limit", Kind::Text, "[Table][0x1234567C,65]\nColumn 64 Width=10\n" + good, false},
            {"folder", Kind::Folder, "", true},
            {"fifo", Kind::Fifo, "", true},
            {"larger than 1 MiB", Kind::Text, good + std::string(1 << 20, '\n'), true},
        };
        for (const auto& c : cases)
        {
            Make(path, c.kind, c.text);
            TestSupport::LogCapture log;
            // Loading reports success in every case, including those set aside, since defaults
            // then apply.
            EXPECT_TRUE(ImGuiSystem::LoadSettingsFile(path.c_str())) << c.name;
            EXPECT_EQ(log.Texts(1).size(), 1u) << c.name << ": " << log.All();
            EXPECT_EQ(SetAside(path), c.setAside) << c.name;
            for (const ImGuiID bad : {0x12345679u, 0x1234567Au, 0x1234567Cu})
                EXPECT_EQ(ImGui::TableSettingsFindByID(bad), nullptr) << c.name;
            if (!c.setAside)
            {
                EXPECT_NE(ImGui::TableSettingsFindByID(0x1234567B), nullptr) << c.name << ": the good entry stays";
            }
            RemoveBoth(path);
        }
    }

    TEST(ImGuiSettingsText, OnlyTablesOutsideTheColumnLimitAreDropped)
    {
        int dropped = 0;
        // The cases imply a limit of 64 columns: a table of 64 with column 63 is kept, and one of
        // 65 is dropped in the test above. The count -1 and the non-number x are dropped together
        // with their following Column line, which leaves dropped at 2. The window sections and the
        // blank line stay untouched.
        const std::string text = "[Window][Glimmerforge Console]\nPos=340,60\n\n"
                                 "[Table][0x00000001,64]\nColumn 63 Width=5\n"
                                 "[Table][0x00000002,-1]\nColumn 0 Width=5\n"
                                 "[Table][0x00000003,x]\n"
                                 "[Window][Objects]\nSize=200,300\n";
        EXPECT_EQ(ImGuiSystem::DropUnreadableTables(text, dropped), "[Window][Glimmerforge Console]\nPos=340,60\n\n"
                                                                    "[Table][0x00000001,64]\nColumn 63 Width=5\n"
                                                                    "[Window][Objects]\nSize=200,300\n");
        EXPECT_EQ(dropped, 2);
    }

    TEST_F(UserFiles, DamagedEditorSettingsLeaveTheDefaults)
    {
        const fs::path path = Editor::SettingsPath();
        Utility::ConVar* hover = Utility::FindConVar("editor_hover_color");
        ASSERT_NE(hover, nullptr);
        // The value before loading is the default; each damaged case must leave it as it was.
        const std::string defaults = hover->GetValue();
        const struct
        {
            const char* name;
            Kind kind;
            std::string text;
        } cases[] = {
            {"folder", Kind::Folder, ""},
            {"fifo", Kind::Fifo, ""},
            {"a line of a million characters", Kind::Text, "editor_hover_color " + std::string(1000000, '1') + "\n"},
        };
        for (const auto& c : cases)
        {
            Make(path, c.kind, c.text);
            TestSupport::LogCapture log;
            Editor::LoadSettings();
            EXPECT_EQ(log.Texts(1).size(), 1u) << c.name << ": " << log.All();
            EXPECT_TRUE(SetAside(path)) << c.name;
            EXPECT_EQ(hover->GetValue(), defaults) << c.name;
            RemoveBoth(path);
        }
        // SettingsLoaded is process-wide, so it is cleared after the cases and later tests do not
        // see the state they left.
        Editor::SettingsLoaded = false;
    }

    TEST_F(UserFiles, AFifoAmongThePrefabsIsSkippedWithoutBlocking)
    {
        TestSupport::TempFolder root;
        const fs::path previous = fs::current_path();
        // The prefab path is relative, so the current path moves to the temporary folder and is
        // put back afterwards.
        fs::current_path(root.Path());
        fs::create_directory("Prefab");
        ASSERT_EQ(::mkfifo("Prefab/pipe.json", 0600), 0);
        {
            TestSupport::LogCapture log;
            // Opening a FIFO for reading could wait for a writer. The test finishes only if the
            // loader refuses the file by its type, with the logged reason.
            EXPECT_FALSE(Editor::LoadPrefabFile("Prefab/pipe.json"));
            EXPECT_TRUE(log.Contains(0, "couldn't be opened! - it is not a regular file")) << log.All();
        }
        fs::current_path(previous);
    }

    TEST_F(UserFiles, AMillionCharacterConsoleLineIsCutForDisplayAndKeptWhole)
    {
        std::string listing;
        // Builds 5000 short lines, object_10000 through object_14999, so the check below requires
        // the listing's last line to be shown.
        for (int i = 0; i < 5000; ++i)
            listing += "object_" + std::to_string(10000 + i) + "\n";
        const struct
        {
            const char* name;
            std::string text;
            const char* shown; // a text the window must show
        } cases[] = {
            {"one word", "Unknown component " + std::string(1000000, 'x'), "more bytes not shown]"},
            {"words",
             []
             {
                 std::string words;
                 for (int i = 0; i < 200000; ++i)
                     words += "word ";
                 return words;
             }(),
             "more bytes not shown]"},
            {"a long listing", listing, "object_14999"},
        };
        // The console window is opened, and three frames are drawn per case so its text is laid
        // out before it is read.
        ImGuiSystem::ConsoleOpen = true;
        for (const auto& c : cases)
        {
            Console::ClearLines();
            Console::AddLine(c.text);
            Harness().Frame(3);
            const std::string shown = TestSupport::ShownText("Glimmerforge Console");
            EXPECT_NE(shown.find(c.shown), std::string::npos) << c.name;
            std::size_t kept = 0;
            // Finds the longest stored line, which must equal the added text's length even though
            // the display was cut.
            Console::ForEachLine([&](const Console::Line& line) { kept = std::max(kept, line.text.size()); });
            EXPECT_EQ(kept, c.text.size()) << c.name << ": the console keeps the line whole";
        }
        Console::ClearLines();
    }

    TEST(GuiText, LongTextsAreCutAtACharacterBoundary)
    {
        std::string storage;
        // A short text comes back unchanged.
        EXPECT_EQ(Editor::Gui::CutForDisplay("short", storage), "short");
        std::string euros;
        for (int i = 0; i < 4000; ++i)
            euros += "\xE2\x82\xAC";
        const std::string_view shown = Editor::Gui::CutForDisplay(euros, storage);
        // Each piece appended is 3 bytes, so the text is 12000 bytes. The cut keeps 8190 bytes, a
        // multiple of 3, so no piece is split, and 12000 - 8190 = 3810 bytes are reported as not
        // shown.
        EXPECT_EQ(shown, euros.substr(0, 8190) + " [... 3810 more bytes not shown]");
    }
} // namespace
