// Failed saves are shown in the editor, not only in the log: a file its owner may not write is
// refused (and keeps its content and mode), and the "Save failed" window says so until the user
// dismisses it.
#include "Editor/SaveErrors.h"
#include "Common/Editor/EditorSession.h"
#include "Common/FileText.h"
#include "Common/LogCapture.h"
#include "Common/TempFolder.h"
#include "Editor/EditorFiles.h"
#include "Editor/EditorSettings.h"
#include "Editor/PlayControls.h"
#include "Editor/Selection.h"
#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelSaver.h"
#include "Platform/Desktop/FileDialogs.h"
#include "Utility/CommandLine.h"
#include "Utility/Console.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace
{
    namespace fs = std::filesystem;

    class SaveErrors : public TestSupport::EditorSessionTest
    {
    protected:
    };

    // Read for owner, group and others, with no write bit anywhere. The checks mask the file's
    // permissions with perms::all before comparing against this.
    constexpr fs::perms k_ReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;

    TEST_F(SaveErrors, AReadOnlyFileIsRefusedAndTheFailureStaysOnScreenUntilDismissed)
    {
        // A named object gives both the level save and the prefab selection something to write.
        const std::uint64_t crate = MakeObjectAt(glm::vec3(1.0f, 2.0f, 0.0f));
        Engine::GetGameObject(crate).SetName("Crate");
        const fs::path root = fs::current_path();
        // Each case gives a label for failure messages, the file made read-only, the action that
        // tries to save to it, and the text the "Save failed" window must contain.
        const struct
        {
            const char* name;
            fs::path file;
            std::function<void()> save;
            const char* shown;
        } cases[] = {
            {"Ctrl+S on the level", "levels/Level_1.json",
             []
             {
                 // Points the current level at the read-only file before Save, so Save targets it.
                 Serialization::CurrentLevelPath() = "levels/Level_1.json";
                 Editor::Save();
             },
             "levels/Level_1.json was not saved."},
            {"Save Prefab", "Prefab/pair.json",
             [&]
             {
                 Editor::SelectObject(crate, false);
                 // The scripted dialog answers with the read-only prefab file's absolute path.
                 FileDialogs::UseScripted({(root / "Prefab" / "pair.json").string()});
                 Editor::SaveSelectionAsPrefab();
             },
             "pair.json was not saved."},
            {"editor_save_settings", Editor::SettingsPath(), [] { Console::Execute("editor_save_settings"); },
             "editorsettings.cfg was not saved."},
        };
        for (const auto& c : cases)
        {
            // Known content goes in first, so a refused save can be seen as content left
            // untouched.
            std::ofstream(c.file) << "as it was";
            fs::permissions(c.file, k_ReadOnly);
            {
                TestSupport::LogCapture quiet;
                c.save();
            }
            EXPECT_EQ(TestSupport::ReadFileText(c.file), "as it was") << c.name;
            EXPECT_EQ(fs::status(c.file).permissions() & fs::perms::all, k_ReadOnly) << c.name;

            // On screen, in frames to come, until "OK".
            Harness().Frame(5);
            const std::string shown = TestSupport::ShownText("Save failed");
            EXPECT_NE(shown.find(c.shown), std::string::npos) << c.name << ": " << shown;
            // Clicking OK is the only step between the check above and the ones below: the pending
            // failures empty and the window's OK button is gone two frames later.
            ASSERT_TRUE(Harness().ClickItem("OK", "Save failed")) << c.name;
            Harness().Frame(2);
            EXPECT_TRUE(Editor::PendingSaveFailures().empty()) << c.name;
            EXPECT_FALSE(Harness().FindItem("OK", "Save failed")) << c.name;

            // Gives the owner write access back and removes the file, so no read-only file is left
            // for the next case.
            fs::permissions(c.file, fs::perms::owner_read | fs::perms::owner_write);
            fs::remove(c.file);
        }
    }

    // The saver's own reason, here containing "read-only", reaches the pending failure.
    // DismissSaveFailures clears it without a click.
    TEST_F(SaveErrors, TheReasonTheSaverGivesIsShownAndASuccessShowsNothing)
    {
        MakeObjectAt(glm::vec3(0.0f));
        Serialization::CurrentLevelPath() = "levels/Level_1.json";
        std::ofstream("levels/Level_1.json") << "{}";
        fs::permissions("levels/Level_1.json", k_ReadOnly);
        {
            TestSupport::LogCapture quiet;
            Editor::Save();
        }
        ASSERT_EQ(Editor::PendingSaveFailures().size(), 1u);
        EXPECT_NE(Editor::PendingSaveFailures()[0].find("read-only"), std::string::npos)
            << Editor::PendingSaveFailures()[0];
        Editor::DismissSaveFailures();

        // Writable again: saved, the mode kept, nothing to show.
        const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
        fs::permissions("levels/Level_1.json", mode);
        Editor::Save();
        EXPECT_TRUE(Editor::PendingSaveFailures().empty());
        // "GameObjects" in the text shows a real level replaced the "{}" written before.
        EXPECT_NE(TestSupport::ReadFileText("levels/Level_1.json").find("GameObjects"), std::string::npos);
        EXPECT_EQ(fs::status("levels/Level_1.json").permissions() & fs::perms::all, mode);
        Harness().Frame(2);
        EXPECT_FALSE(Harness().FindItem("OK", "Save failed"));
    }
} // namespace
