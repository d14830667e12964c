#include "App/Engine.h"
#include "Common/ScopedConVar.h"
#include "Common/ShippedGameFixture.h"
#include "Engine/DebugDrawQueue.h"
#include "Engine/ScoreTracker.h"
#include "Game/Gameplay/AI.h"
#include "Game/Gameplay/GameplayHooks.h"
#include "Game/Gameplay/Health.h"
#include "Game/Level/LevelFixture.h"
#include "Game/Level/LoadingScreenLoad.h"
#include "Game/UI/Text.h"
#include "Game/UI/UIComponent.h"
#include "Game/World/DeadBehaviors.h"
#include "Game/World/ScoreText.h"
#include "Input/Input.h"
#include "Utility/Console.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
    using Input::ComputerKey;

    // The shipped game's data folder, engine frames headless, and a scripted keyboard and mouse.
    class GameFlow : public TestSupport::ShippedGameFixture
    {
    protected:
        void SetUp() override
        {
            ShippedGameFixture::SetUp();
            // The score tracker stays, it keeps the match counters.
            std::erase_if(Engine::GetSystems(),
                          [](Engine::ISystem* system) { return system != &Engine::ScoreTracker::Get(); });
            Engine::GetGameplayHooks().RunDeadBehavior = Engine::DeadBehaviors::Run;
        }

        // One engine frame with the given keys held and mouse buttons down; the level sequence
        // records each new current level.
        void Frame(std::initializer_list<ComputerKey> keys = {}, std::uint32_t mouse = 0)
        {
            FrameWith(std::vector<ComputerKey>(keys), mouse);
        }
        void FrameWith(const std::vector<ComputerKey>& keys, std::uint32_t mouse = 0)
        {
            StepFrame(keys, mouse);
            const std::string level = Serialization::CurrentLevelPath().generic_string();
            if (Levels.empty() || Levels.back() != level)
                Levels.push_back(level);
        }

        // Frames until the level is current and its switch (loading screen included) is over.
        void SettleIn(const std::string& level)
        {
            for (int frame = 0; frame < 300; ++frame)
            {
                if (Levels.back() == level && !Serialization::DeferredLoad::IsActive() &&
                    Serialization::GetQueuedLoadCount() == 0 && Engine::FindGameObjectByName("LoadingScreen") == 0)
                    return;
                Frame();
            }
            FAIL() << "never settled in " << level << "; levels so far: " << ::testing::PrintToString(Levels);
        }

        // A key pressed for a frame and released the next (the flow's actions run on release).
        void Tap(ComputerKey key)
        {
            Frame({key});
            Frame();
        }

        // Holds the key for the frames, then lets go.
        void Hold(ComputerKey key, int frames)
        {
            for (int frame = 0; frame < frames; ++frame)
                Frame({key});
            Frame();
        }

        static glm::vec3 PositionOf(std::uint64_t id)
        {
            const auto* transform = Engine::GetGameObject(id).GetComponent<Engine::Transform>();
            return transform ? transform->GetCombinedValues().Position : glm::vec3(0.0f);
        }

        // The enemy still standing that is nearest to the position, or 0.
        static std::uint64_t NearestStandingEnemy(glm::vec3 from)
        {
            std::uint64_t nearest = 0;
            float distance = 0.0f;
            for (const std::uint64_t id : Engine::CollectObjectsWith<Engine::AI>())
            {
                const auto* health = Engine::GetGameObject(id).GetComponent<Engine::Health>();
                if (health && health->Dead)
                    continue;
                const float d = glm::length(glm::vec2(PositionOf(id) - from));
                if (nearest == 0 || d < distance)
                    nearest = id, distance = d;
            }
            return nearest;
        }

        // Both players walk up to the enemy nearest to each (left and right keys) and punch it
        // until overtime is over, as two players at the keyboard would. A punch needs the key to
        // go down, so it is held on every other frame.
        void BeatTheRemainingEnemies()
        {
            struct Player
            {
                const char* name;
                ComputerKey left, right, punch;
            };
            const Player players[] = {{"Player1_Urban", ComputerKey::A, ComputerKey::D, ComputerKey::Q},
                                      {"Player2_Boombox", ComputerKey::J, ComputerKey::L, ComputerKey::U}};
            for (int frame = 0; frame < 400 && Engine::FindGameObjectByName("Score_Board") == 0; ++frame)
            {
                std::vector<ComputerKey> keys;
                for (const Player& player : players)
                {
                    const std::uint64_t id = Engine::FindGameObjectByName(player.name);
                    const std::uint64_t enemy = id ? NearestStandingEnemy(PositionOf(id)) : 0;
                    if (enemy == 0)
                        continue;
                    const float dx = PositionOf(enemy).x - PositionOf(id).x;
                    if (std::abs(dx) > 120.0f)
                        keys.push_back(dx > 0.0f ? player.right : player.left);
                    else if (frame % 2 == 0)
                        keys.push_back(player.punch);
                }
                FrameWith(keys);
            }
        }

        static std::string TextAt(const char* path)
        {
            const std::uint64_t board = Engine::FindGameObjectByName("Score_Board");
            const auto* ui = board ? Engine::GetGameObject(board).GetComponent<Engine::UI::UIComponent>() : nullptr;
            const auto* text =
                ui ? dynamic_cast<const Engine::UI::Text*>(Utility::UIPath::Resolve(path, *ui)) : nullptr;
            return text ? text->GetTextUtf8() : "(no text at " + std::string(path) + ")";
        }

        std::vector<std::string> Levels;
    };
} // namespace

// Splash -> menu -> character select -> tutorial -> a match played to its end and won in overtime
// -> the score screen over the stage -> credits, driven by the keys and clicks a player would use
// and the level files the game ships.
TEST_F(GameFlow, FromTheSplashToTheCredits)
{
    const TestSupport::ScopedConVar noSleep("engine_no_focus_sleep", "0");
    TestSupport::LogCapture log;
    ASSERT_TRUE(Serialization::LoadLevel("levels/kssplash.json"));
    Frame();
    SettleIn("levels/kssplash.json");

    Frame({}, 1u); // a click skips the splash
    Frame();
    SettleIn("levels/mainmenu.json");

    Tap(ComputerKey::Enter);
    SettleIn("levels/Level_CharacterSelect.json");
    Hold(ComputerKey::A, 8); // the first player goes left (Urban) ...
    Hold(ComputerKey::L, 8); // ... the second right (Boombox)
    Tap(ComputerKey::E);
    Tap(ComputerKey::O);
    EXPECT_NE(Engine::FindGameObjectByName("Confirm"), 0u) << "both locked in: the confirm prompt shows";
    Tap(ComputerKey::Space);
    SettleIn("levels/Level_HowTo_Keyboard.json");

    Tap(ComputerKey::Enter);
    SettleIn("levels/Level_1.json");
    // A headless window never has input focus, and a pausable stage pauses without it.
    Engine::SetPausable(false);
    Engine::SetPaused(false);
    // The song plays out: 100 s of song timer, in frames eight times as long as the test's steps.
    Console::Execute("timescale 8");
    for (int frame = 0; frame < 300 && Engine::FindGameObjectByName("Overtime") == 0; ++frame)
        Frame();
    ASSERT_NE(Engine::FindGameObjectByName("Overtime"), 0u) << "the song's end adds overtime";
    EXPECT_FALSE(Engine::CollectObjectsWith<Engine::AI>().empty()) << "the stage's enemies are left to beat";
    // Overtime: the players beat what is left, one hit each (at twice the speed, to walk less).
    Console::Execute("timescale 2");
    BeatTheRemainingEnemies();
    ASSERT_NE(Engine::FindGameObjectByName("Score_Board"), 0u) << "the score screen is added when overtime ends";
    EXPECT_TRUE(Engine::CollectObjectsWith<Engine::AI>().empty());
    Frame();

    // The score screen is over the stage, which is still the current level, and it shows the
    // stage's counters.
    EXPECT_EQ(Serialization::CurrentLevelPath().generic_string(), "levels/Level_1.json");
    using S = Engine::ScoreTracker::StatsType;
    const std::array<std::int32_t, 6> counters = Engine::ScoreTracker::Get().Counters;
    const std::int32_t beaten = counters[S::KILLS_CRASH] + counters[S::KILLS_MINICRASH] + counters[S::KILLS_HIHAT];
    EXPECT_GT(beaten, 0) << "the enemies beaten in overtime count";
    EXPECT_EQ(TextAt("Beaten"), "Enemies beaten: " + std::to_string(beaten));
    EXPECT_EQ(TextAt("Damage"), "Damage dealt: " + std::to_string(counters[S::DAMAGE_DEALT]));
    EXPECT_EQ(TextAt("Band Health"), "Band health: 100%") << "the band came through untouched";
    EXPECT_NE(TextAt("Grade"), "-");

    Tap(ComputerKey::Enter);
    SettleIn("levels/credits.json");
    EXPECT_EQ(Engine::ScoreTracker::Get().Counters, (std::array<std::int32_t, 6>{})) << "a full switch zeroes them";

    EXPECT_EQ(Levels, (std::vector<std::string>{"levels/kssplash.json", "levels/mainmenu.json",
                                                "levels/Level_CharacterSelect.json", "levels/Level_HowTo_Keyboard.json",
                                                "levels/Level_1.json", "levels/credits.json"}));
}

#include "Game/Gameplay/AI.h"
#include "Game/Gameplay/Health.h"
#include <chrono>

// A lost match: the band's end adds the score screen over the stage, which still holds the
// match's counters, and the continue key goes on to the credits.
TEST_F(GameFlow, TheScoreScreenShowsTheCountersOfTheMatchItFollows)
{
    const TestSupport::ScopedConVar noSleep("engine_no_focus_sleep", "0");
    TestSupport::LogCapture log;
    ASSERT_TRUE(Serialization::LoadLevel("levels/Level_1.json"));
    Frame();
    SettleIn("levels/Level_1.json");
    Engine::SetPausable(false);
    Engine::SetPaused(false);

    // damage 1234, deaths 3, revives 2, kills: crash 1, mini 4, hihat 2.
    Engine::ScoreTracker::Get().Counters = {1234, 3, 2, 1, 4, 2};
    Console::Execute("lose");
    Frame();
    ASSERT_NE(Engine::FindGameObjectByName("Score_Board"), 0u);
    Frame();
    EXPECT_EQ(Serialization::CurrentLevelPath().generic_string(), "levels/Level_1.json");
    EXPECT_EQ(TextAt("Damage"), "Damage dealt: 1234");
    EXPECT_EQ(TextAt("Deaths"), "Deaths: 3");
    EXPECT_EQ(TextAt("Revives"), "Revives: 2");
    EXPECT_EQ(TextAt("Beaten"), "Enemies beaten: 7");
    EXPECT_EQ(TextAt("Band Health"), "Band health: 100%");
    // 1234 - 300 + 100 + 300 + 400 + 400 + 200 = 2334 of a best of 1800 (the stage's sessions).
    EXPECT_EQ(TextAt("Score"), "Score: 2334");
    EXPECT_EQ(TextAt("Grade"), "S");
    EXPECT_FALSE(Engine::IsPausable()) << "the score screen cannot be paused";

    Tap(ComputerKey::Enter);
    SettleIn("levels/credits.json");
}
