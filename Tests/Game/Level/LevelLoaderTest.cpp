/*
 * Exercises the level loader through files written under the fixture's temporary data root. The
 * tests cover adding a file's objects to the running level, full switches between levels, the
 * ambient light the shaders take from the level in force, refusal of bad files and paths, and the
 * console commands load, restart and next_level. Each test writes JSON through Level() or as raw
 * text, loads it, and then checks object names, the current path and settings, the recorded audio
 * calls, and the load and unload notices held by Systems.
 */
#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelFixture.h"
#include "Game/Level/LevelTextures.h"
#include "Graphics/Shaders/ShaderEnvironment.h"
#include "Utility/ConVar.h"
#include "Utility/Console.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

namespace
{
    using TestSupport::LevelTest;

    // A level that switches at once (no loading screen), with two objects.
    std::string Level(const std::string& first, const std::string& second, const std::string& music = "Stage")
    {
        // Settings values are strings, including "false". For example, Level("A", "B") gives one
        // texture import, "a.json", and the objects A and B, with Music "Stage".
        return R"({"Settings": {"LoadingScreenEnabled": "false", "Music": ")" + music +
               R"(", "Pausable": "false"}, "TextureImports": ["a.json"], "GameObjects": [{"Name": ")" + first +
               R"("}, {"Name": ")" + second + R"("}]})";
    }

    class LevelLoader : public LevelTest
    {
    protected:
        // Held as a fixture member, so each test starts with empty Notices and Events lists.
        TestSupport::LevelNoticeRecorder Systems;
    };

    // The base level is loaded in full, and the prefab is then added with both flags false. The
    // add must leave the base level's objects, settings, path, texture imports and pausable flag
    // as they were, and must make no audio call and send no notice.
    TEST_F(LevelLoader, AddModeKeepsTheLevelAndReturnsIdsInFileOrder)
    {
        Write("levels/base.json", Level("Base_A", "Base_B", "Menu"));
        ASSERT_TRUE(Serialization::LoadLevel("levels/base.json"));
        Write("Prefab/group.json", R"({"GameObjects": [{"Name": "P1"}, {"Name": "P2"}, {"Name": "P3"}]})");
        // The recordings from the base load are cleared, so the checks below see only what the add
        // did.
        Audio.Calls.clear();
        Systems.Notices.clear();
        // Set to true even though the base level says "Pausable": "false", so the check below
        // shows that the add does not apply the prefab's settings.
        Engine::SetPausable(true);

        TestSupport::LogCapture log;
        std::vector<std::uint64_t> ids;
        // The last argument receives the new ids; they come in file order and rise, because
        // objects are created one after another.
        ASSERT_TRUE(Serialization::LoadLevelFromFile("Prefab/group.json", false, false, &ids));

        ASSERT_EQ(ids.size(), 3u);
        EXPECT_EQ(Engine::GetGameObject(ids[0]).GetName(), "P1");
        EXPECT_EQ(Engine::GetGameObject(ids[1]).GetName(), "P2");
        EXPECT_EQ(Engine::GetGameObject(ids[2]).GetName(), "P3");
        EXPECT_LT(ids[0], ids[1]);
        EXPECT_LT(ids[1], ids[2]);
        EXPECT_EQ(ObjectNames(), (std::vector<std::string>{"Base_A", "Base_B", "P1", "P2", "P3"}));
        EXPECT_EQ(Serialization::CurrentLevelSettings().Get("Music"), "Menu");
        EXPECT_EQ(Serialization::CurrentLevelPath(), "levels/base.json");
        EXPECT_EQ(Serialization::GetLevelTextureImports(), (std::vector<std::string>{"a.json"}));
        EXPECT_TRUE(Engine::IsPausable());
        EXPECT_TRUE(Audio.Calls.empty());
        EXPECT_EQ(Systems.Notices, (std::vector<std::string>{"load levels/base.json"}));
        // The prefab has no Settings object, and the add logs this message exactly once.
        EXPECT_EQ(log.Count("Old level settings detected"), 1);
    }

    TEST_F(LevelLoader, FullSwitchReplacesTheLevelAndResetsWhatTheLevelChanged)
    {
        Write("levels/one.json", Level("One_A", "One_B"));
        Write("levels/two.json", Level("Two_A", "Two_B", "Menu"));
        ASSERT_TRUE(Serialization::LoadLevel("levels/one.json"));
        Utility::ConVar* timescale = Utility::FindConVar("timescale");
        Utility::ConVar* lut = Utility::FindConVar("lut_game");
        Utility::ConVar* oneHitKill = Utility::FindConVar("one_hit_kill");
        ASSERT_TRUE(timescale && lut && oneHitKill);
        // Each console variable is moved away from its default, so the checks after the switch
        // show the reset.
        timescale->Set("0.25");
        lut->Set("3");
        oneHitKill->Set("1"); // overtime ends with its level
        Engine::SetPaused(true);
        Audio.Calls.clear();

        ASSERT_TRUE(Serialization::LoadLevel("levels/two.json"));

        EXPECT_EQ(ObjectNames(), (std::vector<std::string>{"Two_A", "Two_B"}));
        EXPECT_EQ(timescale->GetValue(), "1");
        EXPECT_EQ(timescale->GetValues(), glm::vec4(1.0f, 0.0f, 0.0f, 0.0f));
        EXPECT_EQ(lut->GetValue(), "0");
        EXPECT_EQ(lut->GetValues(), glm::vec4(0.0f));
        EXPECT_EQ(oneHitKill->GetValue(), "0");
        EXPECT_FALSE(Engine::IsPaused());
        EXPECT_FALSE(Engine::IsPausable());
        EXPECT_TRUE(Engine::IsLevelLoaded());
        EXPECT_EQ(Serialization::CurrentLevelSettings().Get("Music"), "Menu");
        ASSERT_FALSE(Audio.Calls.empty());
        // The first call resets the pitch of bus "bus:/" to 1, and the last call plays the new
        // level's music with the volume reset.
        EXPECT_EQ(Audio.Calls.front(), "SetBusPitch bus:/ 1");
        EXPECT_EQ(Audio.Calls.back(), "PlayEvent Menu 1");
        // The old level's end carries the old level's path.
        EXPECT_EQ(Systems.Notices,
                  (std::vector<std::string>{"load levels/one.json", "unload levels/one.json", "load levels/two.json"}));
    }

    // The Simple shader's ambient light follows the level in force: a full switch hands over its
    // setting (the default without one), added objects leave it.
    TEST_F(LevelLoader, FullSwitchHandsTheAmbientLightToTheShaders)
    {
        // Held as a reference, so each check below reads the value in force at that moment.
        const std::string& ambient = Graphics::GetShaderEnvironment().AmbientLightColor;
        Write("levels/dim.json", R"json({"Settings": {"LoadingScreenEnabled": "false",
            "AmbientLightColor": "(0.500000, 0.250000, 1.000000)"}, "GameObjects": []})json");
        Write("levels/plain.json", Level("Plain_A", "Plain_B"));
        Write("Prefab/dim.json", R"json({"Settings": {"AmbientLightColor": "(0.100000, 0.100000, 0.100000)"},
            "GameObjects": [{"Name": "P"}]})json");

        ASSERT_TRUE(Serialization::LoadLevel("levels/dim.json"));
        EXPECT_EQ(ambient, "(0.500000, 0.250000, 1.000000)");
        ASSERT_TRUE(Serialization::LoadLevelFromFile("Prefab/dim.json", false, false, nullptr));
        EXPECT_EQ(ambient, "(0.500000, 0.250000, 1.000000)");
        ASSERT_TRUE(Serialization::LoadLevel("levels/plain.json"));
        // The plain level has no AmbientLightColor, so the full switch gives the default of 1 for
        // each channel.
        EXPECT_EQ(ambient, "(1.000000, 1.000000, 1.000000)");
    }

    TEST_F(LevelLoader, BadFilesAndPathsChangeNothing)
    {
        Write("levels/one.json", Level("One_A", "One_B"));
        ASSERT_TRUE(Serialization::LoadLevel("levels/one.json"));
        // The trailing comma puts ']' at byte offset 31, which is where the parser reports the
        // invalid value.
        Write("levels/broken.json", R"({"GameObjects": [{"Name": "X"},]})");
        Write("levels/array.json", R"([{"Name": "X"}])");
        const struct
        {
            const char* Path;
            const char* Message;
        } cases[] = {
            {"levels/broken.json", "Invalid value. (at byte offset 31)"},
            {"levels/missing.json", "Failed to open file"},
            {"levels/array.json", "its root is not an object"},
            {"../outside.json", "refused: it leaves"},
            {"levels/../../outside.json", "refused: it leaves"},
            {"/etc/hostname", "refused: absolute paths are not allowed"},
        };
        // Every refused load must leave the current path, the objects, and the single notice from
        // the first load unchanged.
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.Path);
            TestSupport::LogCapture log;
            EXPECT_FALSE(Serialization::LoadLevel(c.Path));
            // The message may be logged at level 1 or level 2.
            EXPECT_TRUE(log.Contains(1, c.Message) || log.Contains(2, c.Message)) << log.All();
            EXPECT_EQ(Serialization::CurrentLevelPath(), "levels/one.json");
            EXPECT_EQ(ObjectNames(), (std::vector<std::string>{"One_A", "One_B"}));
            EXPECT_EQ(Systems.Notices.size(), 1u);
        }
    }

    TEST_F(LevelLoader, LoadCommandPrefixesOnlyWhenANameFollowsDashR)
    {
        Write("levels/x.json", Level("InLevels", "InLevels2"));
        Write("x.json", Level("InRoot", "InRoot2"));
        Write("-r", Level("DashR", "DashR2"));
        const struct
        {
            const char* Line;
            const char* Path;
            const char* FirstObject;
        } cases[] = {
            {"load -r x.json", "levels/x.json", "InLevels"},
            {"load x.json", "x.json", "InRoot"},
            {"load -r", "-r", "DashR"},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.Line);
            Console::Execute(c.Line);
            EXPECT_EQ(Serialization::CurrentLevelPath(), c.Path);
            ASSERT_FALSE(ObjectNames().empty());
            EXPECT_EQ(ObjectNames().front(), c.FirstObject);
        }

        TestSupport::LogCapture log;
        Console::Execute("load");
        // game_level logs the current path, which is still "-r" from the last case.
        Console::Execute("game_level");
        EXPECT_EQ(log.Texts(0), (std::vector<std::string>{"No filename given!", "-r"}));
    }

    TEST_F(LevelLoader, RestartReadsTheCurrentFileAgainAndNextLevelFollowsTheSetting)
    {
        Write("levels/one.json", Level("One_A", "One_B"));
        Console::Execute("load -r one.json");
        // The file is rewritten after loading, so restart must read it from disk again and not
        // reuse the earlier contents.
        Write("levels/one.json", Level("Changed_A", "Changed_B"));
        Console::Execute("restart");
        EXPECT_EQ(ObjectNames(), (std::vector<std::string>{"Changed_A", "Changed_B"}));
        EXPECT_EQ(Serialization::CurrentLevelPath(), "levels/one.json");

        // The default "NextLevel" is Level_1.json; a setting that climbs out is refused.
        Console::Execute("next_level");
        EXPECT_EQ(Serialization::CurrentLevelPath(), "levels/Level_1.json");
        Serialization::CurrentLevelSettings().Set("NextLevel", "../../outside.json");
        TestSupport::LogCapture log;
        // The refused path leaves the current level at Level_1.json and logs at level 2.
        Console::Execute("next_level");
        EXPECT_EQ(Serialization::CurrentLevelPath(), "levels/Level_1.json");
        EXPECT_TRUE(log.Contains(2, "refused: it leaves"));
    }

} // namespace
