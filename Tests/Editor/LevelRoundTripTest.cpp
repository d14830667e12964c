// Levels through the editor's own file operations and play controls, on a copy of the shipped data
// folder: opening a level and saving it is a fixed point (a second open and save gives the same
// file), Play and Stop give that text back, and saves made while a level switch is pending write
// the level asked for.
#include "Common/Editor/EditorSession.h"
#include "Common/FileText.h"
#include "Common/LogCapture.h"
#include "Common/TempFolder.h"
#include "Editor/EditorFiles.h"
#include "Editor/History.h"
#include "Editor/PlayControls.h"
#include "Editor/Selection.h"
#include "Engine/FrameClock.h"
#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelSaver.h"
#include "Game/Level/LevelSettings.h"
#include "Game/Level/LoadingScreenLoad.h"
#include "Platform/Desktop/FileDialogs.h"
#include "Utility/CommandLine.h"
#include "Utility/ConVar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace
{
    namespace fs = std::filesystem;

    class LevelRoundTrip : public TestSupport::EditorSessionTest
    {
    protected:
        // The shipped data folder, copied.
        void PrepareFolder() override { fs::copy(RC_SAMPLE_DATA, fs::current_path(), fs::copy_options::recursive); }

        // File > Open through a dialog that answers with the level.
        void Open(const fs::path& level)
        {
            FileDialogs::UseScripted({(m_Root.Path() / level).string()});
            Editor::OpenLevel();
            ASSERT_EQ(Serialization::CurrentLevelPath(), level);
        }

        // Saves the level to its file and returns the file's text.
        static std::string SaveAndRead()
        {
            EXPECT_TRUE(Serialization::SaveLevel(Serialization::CurrentLevelPath()));
            return TestSupport::ReadFileText(Serialization::CurrentLevelPath());
        }

        static std::vector<fs::path> ShippedLevels()
        {
            std::vector<fs::path> levels;
            for (const auto& entry : fs::recursive_directory_iterator("levels"))
                if (entry.path().extension() == ".json" && entry.path().parent_path().filename() != "textures")
                    levels.push_back(entry.path());
            std::sort(levels.begin(), levels.end());
            return levels;
        }
    };

    // For every shipped level: open, save, open, save gives the first save's text again, and so
    // does Play, some frames of play, Stop and save.
    TEST_F(LevelRoundTrip, OpenAndSaveIsAFixedPointAndStopRestoresIt)
    {
        const std::vector<fs::path> levels = ShippedLevels();
        ASSERT_GE(levels.size(), 21u);
        const std::int64_t frameTime = Engine::FrameTime;
        Engine::FrameTime = 50'000'000;
        TestSupport::LogCapture quiet;
        for (const fs::path& level : levels)
        {
            SCOPED_TRACE(level.string());
            Open(level);
            const std::string first = SaveAndRead();
            Open(level);
            EXPECT_EQ(SaveAndRead(), first) << "open and save again";

            Editor::Play();
            for (int frame = 0; frame < 10; ++frame)
                Editor::StepOneFrame();
            Editor::Stop();
            EXPECT_EQ(Serialization::CurrentLevelPath(), level);
            EXPECT_EQ(SaveAndRead(), first) << "Play and Stop";
        }
        Engine::FrameTime = frameTime;
    }

    // With loading screens in the editor a switch waits for its screen: Save writes the level asked
    // for, and a prefab of the selection (objects the switch replaces) is refused.
    TEST_F(LevelRoundTrip, SavesDuringALevelSwitchWriteTheLevelAskedFor)
    {
        Utility::ConVar* screens = Utility::FindConVar("editor_loading_screens");
        ASSERT_NE(screens, nullptr);
        Open("levels/confirm.json");
        Editor::SelectObject(Engine::GetAllGameObjects().front(), false);
        screens->Set("1");
        ASSERT_TRUE(Serialization::LoadLevel("levels/Level_1.json"));
        ASSERT_TRUE(Serialization::IsLevelSwitchPending());

        TestSupport::LogCapture log;
        FileDialogs::UseScripted({(m_Root.Path() / "Prefab" / "selection.json").string()});
        Editor::SaveSelectionAsPrefab();
        EXPECT_TRUE(log.Contains(2, "No prefab was saved: a level switch is running")) << log.All();
        EXPECT_TRUE(FileDialogs::ScriptedRequests().empty());
        EXPECT_FALSE(fs::exists("Prefab/selection.json"));

        // The shipped level is in the saved form: it comes out as it was.
        const std::string shipped = TestSupport::ReadFileText("levels/Level_1.json");
        Editor::Save();
        screens->Set("0");
        EXPECT_EQ(TestSupport::ReadFileText("levels/Level_1.json") + "\n", shipped);
        EXPECT_FALSE(Serialization::IsLevelSwitchPending());
    }

    // A switch asked for during play, waiting for its loading screen when Stop comes, is dropped:
    // the level played comes back at once and nothing waits behind it.
    TEST_F(LevelRoundTrip, StopDropsASwitchThatPlayAskedFor)
    {
        Utility::ConVar* screens = Utility::FindConVar("editor_loading_screens");
        ASSERT_NE(screens, nullptr);
        Open("levels/confirm.json");
        const std::string before = Serialization::SerializeLevelToString();
        screens->Set("1");
        Editor::Play();
        ASSERT_TRUE(Serialization::LoadLevel("levels/Level_1.json"));
        ASSERT_TRUE(Serialization::IsLevelSwitchPending());

        Editor::Stop();
        screens->Set("0");
        EXPECT_FALSE(Serialization::IsLevelSwitchPending());
        EXPECT_FALSE(Serialization::DeferredLoad::IsActive());
        EXPECT_EQ(Engine::FindGameObjectByName("LoadingScreen"), 0u);
        EXPECT_EQ(Serialization::CurrentLevelPath(), fs::path("levels/confirm.json"));
        EXPECT_EQ(Serialization::SerializeLevelToString(), before);
    }
} // namespace
