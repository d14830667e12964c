#include "Audio/AudioEngine.h"
#include "Common/ScopedCurrentPath.h"
#include "Engine/EventDispatch.h"
#include "Engine/UIPath.h"
#include "Game/Gameplay/Health.h"
#include "Game/Level/GameObjectJson.h"
#include "Game/Level/LevelFixture.h"
#include "Game/UI/Slider.h"
#include "Game/UI/UIComponent.h"
#include "Serialization/OpenJSON.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <optional>
#include <regex>
#include <set>

namespace
{
    // The game's own data folder as the working folder, with the graphics objects and the sound
    // banks of a start-up (the texture manager reads its textures there, the Speakers' sounds are
    // looked up in the banks); nothing is written.
    class ShippedData : public TestSupport::ComponentFixture
    {
    protected:
        static void SetUpTestSuite()
        {
            ComponentFixture::SetUpTestSuite();
            s_DataRoot.emplace(RC_SAMPLE_DATA);
            ASSERT_TRUE(TestSupport::StartGraphics());
            AudioEngine::Init();
        }
        static void TearDownTestSuite()
        {
            AudioEngine::Shutdown();
            TestSupport::StopGraphics();
            s_DataRoot.reset();
        }
        void TearDown() override
        {
            TestSupport::LogCapture quiet;
            Engine::ClearGameObjects();
            Serialization::ClearQueuedLoads();
            ComponentFixture::TearDown();
        }

        inline static std::optional<TestSupport::ScopedCurrentPath> s_DataRoot;

        // Every level, overlay, level fragment and prefab file, relative to the data folder.
        static std::vector<std::string> DataFiles()
        {
            std::vector<std::string> files;
            for (const char* folder : {"levels", "Prefab"})
                for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
                    if (entry.is_regular_file() && entry.path().extension() == ".json" &&
                        entry.path().parent_path().filename() != "textures")
                        files.push_back(entry.path().generic_string());
            std::sort(files.begin(), files.end());
            return files;
        }
    };
} // namespace

// Every stored component form is used by some shipped level or prefab, so each type is exercised
// by the data the game ships.
TEST_F(ShippedData, EveryStoredComponentTypeAppearsInTheData)
{
    std::set<std::string> used;
    for (const std::string& file : DataFiles())
    {
        rapidjson::Document document;
        ASSERT_TRUE(Serialization::OpenLevelFile(file, document)) << file;
        const auto objects = document.FindMember("GameObjects");
        ASSERT_NE(objects, document.MemberEnd()) << file;
        for (const auto& object : objects->value.GetArray())
            for (const auto& member : object.GetObject())
                used.insert(member.name.GetString());
    }
    std::vector<std::string> missing;
    for (const std::string_view name : Serialization::ComponentJsonNames())
        if (!used.count(std::string(name)))
            missing.emplace_back(name);
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

// The flow's levels and prefabs read without an error or a warning, and name objects the game
// code looks up by name.
TEST_F(ShippedData, EveryFileLoadsWithoutComplaint)
{
    for (const std::string& file : DataFiles())
    {
        SCOPED_TRACE(file);
        TestSupport::LogCapture log;
        std::vector<std::uint64_t> ids;
        ASSERT_TRUE(Serialization::LoadLevelFromFile(file, false, false, &ids));
        Graphics::GetTextureManager().WaitForAllLoads();
        EXPECT_FALSE(ids.empty());
        EXPECT_TRUE(log.Texts(2).empty()) << log.All();
        // A load slower than a frame is reported with its time; that depends on the machine.
        std::vector<std::string> warnings = log.Texts(1);
        std::erase_if(warnings, [](const std::string& line)
                      { return std::regex_search(line, std::regex("^[0-9]+\\.[0-9]+s: ")); });
        EXPECT_TRUE(warnings.empty()) << log.All();
        Engine::ClearGameObjects();
    }
    for (const auto& [file, name] :
         std::vector<std::pair<std::string, std::string>>{{"Prefab/Prefab_LockedUrban.json", "Locked In Urban"},
                                                          {"Prefab/Prefab_LockedBoombox.json", "Locked In Boombox"},
                                                          {"Prefab/Prefab_ConfirmControls.json", "Confirm"},
                                                          {"prefab/Prefab_HelpBubbleBoombox.json", "HelpBubbleBoombox"},
                                                          {"prefab/Prefab_HelpBubbleUrban.json", "HelpBubbleUrban"},
                                                          {"levels/Level_1.json", "Band"},
                                                          {"levels/Level_1.json", "SongTimer"}})
    {
        TestSupport::LogCapture quiet;
        ASSERT_TRUE(Serialization::LoadLevelFromFile(file, false, false, nullptr)) << file;
        EXPECT_NE(Engine::FindGameObjectByName(name), 0u) << file << ": " << name;
        Engine::ClearGameObjects();
    }
}

// A character's health bar is stored as Health shows it: its range is 0 to MaxHealth and it is
// full, so the first update changes nothing and a level opened and saved stays as it was.
TEST_F(ShippedData, HealthBarsAreStoredFullAtTheirCharactersMaxHealth)
{
    int bars = 0;
    for (const std::string& file : DataFiles())
    {
        TestSupport::LogCapture quiet;
        std::vector<std::uint64_t> ids;
        ASSERT_TRUE(Serialization::LoadLevelFromFile(file, false, false, &ids));
        for (const std::uint64_t id : ids)
        {
            Engine::GameObject& object = Engine::GetGameObject(id);
            const auto* health = object.GetComponent<Engine::Health>();
            const auto* ui = object.GetComponent<Engine::UI::UIComponent>();
            if (!health || !ui)
                continue;
            const auto* bar =
                dynamic_cast<const Engine::UI::Slider*>(Utility::UIPath::Resolve(health->HealthBarPath, *ui));
            if (!bar)
                continue;
            ++bars;
            EXPECT_EQ(bar->MinValue, 0.0f) << file << ": " << object.GetName();
            EXPECT_EQ(bar->MaxValue, health->MaxHealth) << file << ": " << object.GetName();
            EXPECT_EQ(bar->CurrentValue, health->MaxHealth) << file << ": " << object.GetName();
        }
        Engine::ClearGameObjects();
    }
    EXPECT_GE(bars, 3);
}
