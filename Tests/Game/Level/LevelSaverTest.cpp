/*
 * Checks that saving a level writes text that reads back to the same text, writes every setting
 * but only the texture configurations the level uses, leaves the old file and current path alone
 * when a save fails or is refused, and writes the requested level when a switch is pending. It
 * also checks that the sample levels load with no errors. Every test works in the fixture's root
 * folder through Write, Read and Root. A test that meets a deferred switch finishes it with
 * CoverLoadingScreen and UpdateLoadingScreen before it serializes.
 */
#include "Game/Level/LevelSaver.h"
#include "Audio/AudioEngine.h"
#include "Game/Level/LevelFixture.h"
#include "Game/Level/LevelTextures.h"
#include "Game/World/SpineAnimator.h"
#include "Utility/Console.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace
{
    // Adds a notice recorder to the graphics fixture, so a test can count the "load <path>"
    // notices that a switch sends.
    class LevelSaver : public TestSupport::LevelGraphicsTest
    {
    protected:
        // Records level notices such as "load levels/new.json". Tests clear it just before the
        // step they watch.
        TestSupport::LevelNoticeRecorder Systems;
    };

    TEST_F(LevelSaver, ASavedLevelReadsBackToTheSameText)
    {
        // The sample stage level is kept in the saved form itself.
        ASSERT_TRUE(Serialization::LoadLevelFromFile("levels/Level_1.json", true, true, nullptr) ||
                    Serialization::DeferredLoad::IsActive());
        // The level may defer its switch behind a loading screen. Serializing before the switch is
        // applied would write the old state, so the test covers the screen and pumps frames until
        // it ends.
        if (Serialization::DeferredLoad::IsActive())
        {
            CoverLoadingScreen();
            while (Serialization::DeferredLoad::IsActive())
            {
                // Texture loads must finish first. The switch waits on them, so
                // UpdateLoadingScreen could not end the switch otherwise.
                Graphics::GetTextureManager().WaitForAllLoads();
                Serialization::DeferredLoad::UpdateLoadingScreen();
            }
            // The loading-screen object outlives the switch. It is flagged here so the serialized
            // text holds only the level's own objects.
            for (std::uint64_t id : Engine::GetAllGameObjects())
                if (Engine::GetGameObject(id).GetName() == "LoadingScreen")
                    Engine::GetGameObject(id).SetDestroyFlag(true);
            // The flag only marks objects, and this call removes them. Without it, "LoadingScreen"
            // would still appear in the written text.
            Engine::RemoveDestroyedGameObjects();
        }
        // The players' skeletons load in the background; their skin is written once they are in.
        for (const std::uint64_t id : Engine::CollectObjectsWith<Engine::SpineAnimator>())
        {
            auto* animator = Engine::GetGameObject(id).GetComponent<Engine::SpineAnimator>();
            // Polls every 10 ms for at most 3000 rounds, about 30 seconds per animator. It stops
            // as soon as the animator is no longer loading or already has its resources.
            for (int wait = 0; wait < 3000 && animator->IsLoading() && !animator->GetSpineResources(); ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const std::string first = Serialization::SerializeLevelToString();
        // The shipped file ends in a newline that SerializeLevelToString does not add, hence the
        // appended "\n".
        EXPECT_EQ(first + "\n", Read("levels/Level_1.json"));

        // "-r" resolves the name under levels/, as the next check shows, and the save makes that
        // file the current level.
        Console::Execute("save -r again.json");
        EXPECT_EQ(Serialization::CurrentLevelPath(), "levels/again.json");
        // The saved file equals the serialized text exactly, with no trailing newline.
        ASSERT_EQ(Read("levels/again.json"), first);
        // With the loading screen off, the following LoadLevel applies at once, so the text can be
        // compared straight away. The setting is put back afterwards so the rewritten text matches
        // the first one.
        Serialization::CurrentLevelSettings().Set("LoadingScreenEnabled", "false");
        Console::Execute("save -r again.json");
        ASSERT_TRUE(Serialization::LoadLevel("levels/again.json"));
        Serialization::CurrentLevelSettings().Set("LoadingScreenEnabled", "true");
        EXPECT_EQ(Serialization::SerializeLevelToString(), first);
    }

    TEST_F(LevelSaver, WritesAllSettingsAndOnlyTheTextureConfigurationsTheLevelUses)
    {
        // The level configures unused.png and plain.png itself but references only plain.png and
        // shared.png. shared.png's configuration comes from the import written next.
        Write("levels/level.json", R"({"Settings": {"Music": "Boss", "LoadingScreenEnabled": "false"},
            "TextureImports": ["levels/shared.json"],
            "Textures": [{"Name": "Tex/unused.png", "NoMips": true}, {"Name": "Tex/plain.png"}],
            "GameObjects": [{"Name": "Lamp", "Light": {"Material": {"__Shader": "Simple", "BaseTexture": "Tex/shared.png"}}},
                            {"Name": "Lamp2", "Light": {"Material": {"__Shader": "Simple", "BaseTexture": "Tex/plain.png"}}}]})");
        Write("levels/shared.json", R"({"Textures": [{"Name": "Tex/shared.png", "NoMips": true}]})");
        ASSERT_TRUE(Serialization::LoadLevel("levels/level.json"));

        const std::string text = Serialization::SerializeLevelToString();
        // Besides Music, which the level set, the other eight keys must appear even though the
        // level never gave them. Defaults are written too.
        for (const char* key : {"\"AmbientLightColor\"", "\"BandName\"", "\"LevelNumber\"", "\"LoadingScreenEnabled\"",
                                "\"Music\": \"Boss\"", "\"NextLevel\"", "\"Pausable\"", "\"PersistOldMusic\"",
                                "\"WaitForTextureLoad_Local\""})
            EXPECT_NE(text.find(key), std::string::npos) << key;
        // The import list is written back exactly as it was read.
        EXPECT_NE(text.find("\"TextureImports\": [\"levels/shared.json\"]"), std::string::npos) << text;
        // Imported and still used: written into the level's own list too.
        EXPECT_NE(text.find("\"Name\": \"Tex/shared.png\""), std::string::npos) << text;
        // A default configuration, and one the level does not use, are left out.
        EXPECT_EQ(text.find("\"Name\": \"Tex/plain.png\""), std::string::npos) << text;
        // unused.png must not appear anywhere, not even as a bare name.
        EXPECT_EQ(text.find("Tex/unused.png"), std::string::npos) << text;
    }

    TEST_F(LevelSaver, AFailedSaveKeepsTheOldFileAndPath)
    {
        // The loading screen is off, so LoadLevel applies the level at once and sets the current
        // path to levels/one.json.
        Write("levels/one.json", R"({"Settings": {"LoadingScreenEnabled": "false"}, "GameObjects": [{"Name": "A"}]})");
        ASSERT_TRUE(Serialization::LoadLevel("levels/one.json"));
        Write("locked/level.json", "old text");
        // A plain file named "blocker" makes "blocker/level.json" impossible to open on any
        // platform.
        Write("blocker", "a file where a folder should be");

        // Read and execute only, so creating or replacing files inside "locked" should fail.
        std::filesystem::permissions(Root() / "locked",
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        // Some users (root) write into read-only folders anyway; the other case fails for everyone.
        const bool enforced = !std::ofstream(Root() / "locked/probe");
        const std::vector<const char*> targets =
            enforced ? std::vector<const char*>{"locked/level.json", "blocker/level.json"}
                     : std::vector<const char*>{"blocker/level.json"};
        for (const char* target : targets)
        {
            SCOPED_TRACE(target);
            TestSupport::LogCapture log;
            // Each failed save must return false, log the open failure at level 0 and a "was not
            // saved" message at level 2, and keep the path.
            EXPECT_FALSE(Serialization::SaveLevel(target));
            EXPECT_TRUE(log.Contains(0, std::string("File couldn't be opened! - ") + target));
            EXPECT_TRUE(log.Contains(2, "was not saved")) << log.All();
            EXPECT_EQ(Serialization::CurrentLevelPath(), "levels/one.json");
        }
        // Write access is restored so the folder can be read back and cleaned up.
        std::filesystem::permissions(Root() / "locked", std::filesystem::perms::owner_all);
        EXPECT_EQ(Read("locked/level.json"), "old text");

        TestSupport::LogCapture log;
        // A relative path climbing out of levels/ and an absolute path are both refused; together
        // they give the two "refused" messages counted below. "save" with no name logs the usage
        // line instead.
        Console::Execute("save -r ../escape.json");
        Console::Execute("save /tmp/escape.json");
        Console::Execute("save");
        // No refused save may create a file in the root.
        EXPECT_FALSE(std::filesystem::exists(Root() / "escape.json"));
        EXPECT_EQ(log.Count("refused"), 2) << log.All();
        EXPECT_TRUE(log.Contains(0, "Usage: save filename"));
        EXPECT_EQ(Serialization::CurrentLevelPath(), "levels/one.json");
    }

    // Every shipped level, read and written, then read from that text and written again, gives
    // the same text: no number moves on a second save.
    TEST_F(LevelSaver, EveryShippedLevelIsWrittenTheSameAfterAReadBack)
    {
        // The shipped levels reference assets, sounds and prefabs from these folders, so the
        // folders are copied into the test root.
        for (const char* folder : {"Assets", "AudioAssets", "Prefab"})
            std::filesystem::copy(std::filesystem::path(RC_SAMPLE_DATA) / folder, Root() / folder,
                                  std::filesystem::copy_options::recursive);
        // Collects level files only. JSON files in a folder named "textures" hold texture
        // configurations, not levels, and are skipped.
        std::vector<std::string> levels;
        for (const auto& entry : std::filesystem::recursive_directory_iterator("levels"))
            if (entry.path().extension() == ".json" && entry.path().parent_path().filename() != "textures")
                levels.push_back(entry.path().generic_string());
        // Sorting gives a stable order for traces and failures.
        std::sort(levels.begin(), levels.end());
        // A lower bound, so a wrong root that finds no levels fails instead of passing on an empty
        // loop.
        ASSERT_GE(levels.size(), 21u);
        // Collects the log output of all the loads; nothing in it is checked.
        TestSupport::LogCapture quiet;
        for (const std::string& level : levels)
        {
            SCOPED_TRACE(level);
            ASSERT_TRUE(Serialization::LoadLevel(level));
            // Completes any deferred switch, so serialization sees the applied level rather than
            // the one going away.
            ASSERT_TRUE(Serialization::FinishPendingSwitches());
            const std::string first = Serialization::SerializeLevelToString();
            // Written outside levels/. The second load reads only the first text, so any value
            // that drifts on a second save shows up.
            Write("again/level.json", first);
            ASSERT_TRUE(Serialization::LoadLevel("again/level.json"));
            ASSERT_TRUE(Serialization::FinishPendingSwitches());
            EXPECT_EQ(Serialization::SerializeLevelToString(), first);
        }
    }

    // A save while a switch is pending writes the level asked for, never the level going away nor
    // the loading screen over it; the switch then goes on without applying the level again.
    TEST_F(LevelSaver, ASaveDuringASwitchWritesTheLevelAskedFor)
    {
        // Third's loading screen is off, so once its switch starts it applies at once.
        const char* third = R"({"Settings": {"LoadingScreenEnabled": "false", "Music": "Third"},
                                "GameObjects": [{"Name": "Third"}]})";
        // Loads lists the LoadLevel calls in order, and its last entry is the file the save
        // overwrites. Saved and Music are the object name and music expected in the written file.
        // In the second case, third.json is queued behind new.json, so the save writes Third even
        // though New was never applied.
        const struct
        {
            const char* Name;
            std::vector<std::string> Loads;
            bool Covered; // the screen covered the view and the switch ended before the save
            const char* Saved;
            const char* Music;
        } cases[] = {
            {"waiting for the screen", {"new.json"}, false, "New", "Stage"},
            {"a second switch waiting behind it", {"new.json", "third.json"}, false, "Third", "Third"},
            {"the screen fading out after the switch", {"new.json"}, true, "New", "Stage"},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.Name);
            // All three files are rewritten in every case, because the previous case's save
            // overwrote the requested file.
            Write("levels/old.json", R"({"Settings": {"LoadingScreenEnabled": "false", "Music": "Menu"},
                                         "GameObjects": [{"Name": "Old"}]})");
            Write("levels/third.json", third);
            Write("levels/new.json", R"({"Settings": {"Music": "Stage"}, "GameObjects": [{"Name": "New"}]})");
            // old.json has the loading screen off, so it applies at once and leaves a settled
            // starting state.
            ASSERT_TRUE(Serialization::LoadLevel("levels/old.json"));
            // Cleared so that only the notices of the switches below are counted.
            Systems.Notices.clear();
            for (const std::string& level : c.Loads)
                ASSERT_TRUE(Serialization::LoadLevel("levels/" + level));
            // In the covered case, the first update applies New and ends the switch. The save then
            // comes while the screen is still fading.
            if (c.Covered)
            {
                CoverLoadingScreen();
                Graphics::GetTextureManager().WaitForAllLoads();
                Serialization::DeferredLoad::UpdateLoadingScreen();
                ASSERT_FALSE(Serialization::DeferredLoad::IsActive());
            }
            const std::vector<std::string> before = ObjectNames();
            // In all three cases exactly one loading-screen object exists at save time, so the
            // save must skip it.
            ASSERT_EQ(std::count(before.begin(), before.end(), "LoadingScreen"), 1);

            // Over the file of the level asked for, as a start-up command does.
            Console::Execute("save -r " + c.Loads.back());
            rapidjson::Document saved;
            saved.Parse(Read("levels/" + c.Loads.back()).c_str());
            ASSERT_TRUE(saved.IsObject());
            // A single object means neither Old nor the LoadingScreen was written.
            ASSERT_EQ(saved["GameObjects"].Size(), 1u);
            EXPECT_STREQ(saved["GameObjects"][0]["Name"].GetString(), c.Saved);
            EXPECT_STREQ(saved["Settings"]["Music"].GetString(), c.Music);
            EXPECT_EQ(Serialization::CurrentLevelPath(), "levels/" + c.Loads.back());

            // Finishes a switch still pending after the save. The check below shows that the save
            // did not apply the level a second time.
            if (Serialization::DeferredLoad::IsActive())
            {
                CoverLoadingScreen();
                Graphics::GetTextureManager().WaitForAllLoads();
                EXPECT_EQ(Serialization::DeferredLoad::UpdateLoadingScreen(),
                          Serialization::DeferredLoad::FrameStep::Continue);
            }
            EXPECT_FALSE(Serialization::IsLevelSwitchPending());
            // Exactly one load notice for the requested level: the save and the finishing update
            // did not apply it twice.
            EXPECT_EQ(std::count(Systems.Notices.begin(), Systems.Notices.end(), "load levels/" + c.Loads.back()), 1);
            std::vector<std::string> names = ObjectNames();
            std::erase(names, "LoadingScreen");
            EXPECT_EQ(names, std::vector<std::string>{c.Saved});
            // Clears the objects so the next case starts from an empty world.
            Engine::ClearGameObjects();
        }
    }

    TEST_F(LevelSaver, EverySampleLevelLoadsWithoutAnError)
    {
        // The levels name frame-time files and skeletons of the data root's assets, and sounds of
        // its banks.
        for (const char* folder : {"Assets", "AudioAssets"})
            std::filesystem::copy(std::filesystem::path(RC_SAMPLE_DATA) / folder, Root() / folder,
                                  std::filesystem::copy_options::recursive);
        // The levels name sounds from the copied banks, so the audio engine is started for the
        // loads. It is shut down at the end.
        AudioEngine::Init();
        for (const char* name : {"kssplash.json", "mainmenu.json", "Level_LoadingScreen_v1.json", "Level_1.json"})
        {
            SCOPED_TRACE(name);
            TestSupport::LogCapture log;
            std::vector<std::uint64_t> ids;
            // The last argument receives the ids of the objects the load created. An empty list
            // would mean the level made nothing.
            ASSERT_TRUE(Serialization::LoadLevelFromFile(std::string("levels/") + name, false, false, &ids));
            EXPECT_FALSE(ids.empty());
            // No level-2 messages may be logged.
            EXPECT_TRUE(log.Texts(2).empty()) << log.All();
            // Scope timers report slow steps as warnings ("0.043s: name"); on a loaded machine
            // they may, so only the other warnings count.
            std::vector<std::string> warnings = log.Texts(1);
            // Removes timer lines such as "0.043s: name", whose pattern is digits, a dot, digits,
            // then "s: ". Timing on a busy machine then cannot fail the test.
            std::erase_if(warnings, [](const std::string& text)
                          { return std::regex_search(text, std::regex(R"(^\d+\.\d+s: )")); });
            EXPECT_TRUE(warnings.empty()) << log.All();
        }
        AudioEngine::Shutdown();
    }
} // namespace
