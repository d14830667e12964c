#include "Game/Level/LevelSaver.h"
#include "Audio/AudioEngine.h"
#include "Game/Level/LevelFixture.h"
#include "Game/Level/LevelTextures.h"
#include "Game/World/SpineAnimator.h"
#include "Utility/Console.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace
{
    class LevelSaver : public TestSupport::LevelGraphicsTest
    {
    };

    TEST_F(LevelSaver, ASavedLevelReadsBackToTheSameText)
    {
        // The sample stage level is kept in the saved form itself.
        ASSERT_TRUE(Serialization::LoadLevelFromFile("levels/Level_1.json", true, true, nullptr) ||
                    Serialization::DeferredLoad::IsActive());
        if (Serialization::DeferredLoad::IsActive())
        {
            CoverLoadingScreen();
            while (Serialization::DeferredLoad::IsActive())
            {
                Graphics::GetTextureManager().WaitForAllLoads();
                Serialization::DeferredLoad::UpdateLoadingScreen();
            }
            for (std::uint64_t id : Engine::GetAllGameObjects())
                if (Engine::GetGameObject(id).GetName() == "LoadingScreen")
                    Engine::GetGameObject(id).SetDestroyFlag(true);
            Engine::RemoveDestroyedGameObjects();
        }
        // The players' skeletons load in the background; their skin is written once they are in.
        for (const std::uint64_t id : Engine::CollectObjectsWith<Engine::SpineAnimator>())
        {
            auto* animator = Engine::GetGameObject(id).GetComponent<Engine::SpineAnimator>();
            for (int wait = 0; wait < 3000 && animator->IsLoading() && !animator->GetSpineResources(); ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const std::string first = Serialization::SerializeLevelToString();
        EXPECT_EQ(first + "\n", Read("levels/Level_1.json"));

        Console::Execute("save -r again.json");
        EXPECT_EQ(Serialization::CurrentLevelPath(), "levels/again.json");
        ASSERT_EQ(Read("levels/again.json"), first);
        Serialization::CurrentLevelSettings().Set("LoadingScreenEnabled", "false");
        Console::Execute("save -r again.json");
        ASSERT_TRUE(Serialization::LoadLevel("levels/again.json"));
        Serialization::CurrentLevelSettings().Set("LoadingScreenEnabled", "true");
        EXPECT_EQ(Serialization::SerializeLevelToString(), first);
    }

    TEST_F(LevelSaver, WritesAllSettingsAndOnlyTheTextureConfigurationsTheLevelUses)
    {
        Write("levels/level.json", R"({"Settings": {"Music": "Boss", "LoadingScreenEnabled": "false"},
            "TextureImports": ["levels/shared.json"],
            "Textures": [{"Name": "Tex/unused.png", "NoMips": true}, {"Name": "Tex/plain.png"}],
            "GameObjects": [{"Name": "Lamp", "Light": {"Material": {"__Shader": "Simple", "BaseTexture": "Tex/shared.png"}}},
                            {"Name": "Lamp2", "Light": {"Material": {"__Shader": "Simple", "BaseTexture": "Tex/plain.png"}}}]})");
        Write("levels/shared.json", R"({"Textures": [{"Name": "Tex/shared.png", "NoMips": true}]})");
        ASSERT_TRUE(Serialization::LoadLevel("levels/level.json"));

        const std::string text = Serialization::SerializeLevelToString();
        for (const char* key : {"\"AmbientLightColor\"", "\"BandName\"", "\"LevelNumber\"", "\"LoadingScreenEnabled\"",
                                "\"Music\": \"Boss\"", "\"NextLevel\"", "\"Pausable\"", "\"PersistOldMusic\"",
                                "\"WaitForTextureLoad_Local\""})
            EXPECT_NE(text.find(key), std::string::npos) << key;
        EXPECT_NE(text.find("\"TextureImports\": [\"levels/shared.json\"]"), std::string::npos) << text;
        // Imported and still used: written into the level's own list too.
        EXPECT_NE(text.find("\"Name\": \"Tex/shared.png\""), std::string::npos) << text;
        // A default configuration, and one the level does not use, are left out.
        EXPECT_EQ(text.find("\"Name\": \"Tex/plain.png\""), std::string::npos) << text;
        EXPECT_EQ(text.find("Tex/unused.png"), std::string::npos) << text;
    }

    TEST_F(LevelSaver, AFailedSaveKeepsTheOldFileAndPath)
    {
        Write("levels/one.json", R"({"Settings": {"LoadingScreenEnabled": "false"}, "GameObjects": [{"Name": "A"}]})");
        ASSERT_TRUE(Serialization::LoadLevel("levels/one.json"));
        Write("locked/level.json", "old text");
        Write("blocker", "a file where a folder should be");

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
            EXPECT_FALSE(Serialization::SaveLevel(target));
            EXPECT_TRUE(log.Contains(0, std::string("File couldn't be opened! - ") + target));
            EXPECT_TRUE(log.Contains(2, "was not saved")) << log.All();
            EXPECT_EQ(Serialization::CurrentLevelPath(), "levels/one.json");
        }
        std::filesystem::permissions(Root() / "locked", std::filesystem::perms::owner_all);
        EXPECT_EQ(Read("locked/level.json"), "old text");

        TestSupport::LogCapture log;
        Console::Execute("save -r ../escape.json");
        Console::Execute("save /tmp/escape.json");
        Console::Execute("save");
        EXPECT_FALSE(std::filesystem::exists(Root() / "escape.json"));
        EXPECT_EQ(log.Count("refused"), 2) << log.All();
        EXPECT_TRUE(log.Contains(0, "Usage: save filename"));
        EXPECT_EQ(Serialization::CurrentLevelPath(), "levels/one.json");
    }

    TEST_F(LevelSaver, EverySampleLevelLoadsWithoutAnError)
    {
        // The levels name frame-time files and skeletons of the data root's assets, and sounds of
        // its banks.
        for (const char* folder : {"Assets", "AudioAssets"})
            std::filesystem::copy(std::filesystem::path(RC_SAMPLE_DATA) / folder, Root() / folder,
                                  std::filesystem::copy_options::recursive);
        AudioEngine::Init();
        for (const char* name : {"kssplash.json", "mainmenu.json", "Level_LoadingScreen_v1.json", "Level_1.json"})
        {
            SCOPED_TRACE(name);
            TestSupport::LogCapture log;
            std::vector<std::uint64_t> ids;
            ASSERT_TRUE(Serialization::LoadLevelFromFile(std::string("levels/") + name, false, false, &ids));
            EXPECT_FALSE(ids.empty());
            EXPECT_TRUE(log.Texts(2).empty()) << log.All();
            // Scope timers report slow steps as warnings ("0.043s: name"); on a loaded machine
            // they may, so only the other warnings count.
            std::vector<std::string> warnings = log.Texts(1);
            std::erase_if(warnings, [](const std::string& text)
                          { return std::regex_search(text, std::regex(R"(^\d+\.\d+s: )")); });
            EXPECT_TRUE(warnings.empty()) << log.All();
        }
        AudioEngine::Shutdown();
    }
} // namespace
