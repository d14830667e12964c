#include "App/Engine.h"
#include "Common/ScopedConVar.h"
#include "Common/ShippedGameFixture.h"
#include "Engine/ScoreTracker.h"
#include "Game/Gameplay/AI.h"
#include "Game/Gameplay/Combat.h"
#include "Game/Gameplay/Explosion.h"
#include "Game/Gameplay/Health.h"
#include "Game/Level/LevelFixture.h"
#include "Game/Level/LoadingScreenLoad.h"
#include "Game/UI/Text.h"
#include "Game/UI/UIComponent.h"
#include "Game/World/DeadBehaviors.h"
#include "Game/World/ScoreText.h"
#include "Game/World/SpineAnimator.h"
#include "Graphics/Rendering/DebugDrawQueue.h"
#include "Graphics/Textures/TextureManager.h"
#include "Input/Input.h"
#include "Systems/TelemetrySystem.h"
#include "Utility/CommandLine.h"
#include "Utility/Console.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace
{
    using Input::ComputerKey;

    // The shipped game's data folder, engine frames headless, and a scripted keyboard and mouse.
    class GameFlow : public TestSupport::ShippedGameFixture
    {
    protected:
        // No test of the suite reads pixels.
        static void SetUpTestSuite() { StartSuite(320, 180); }

        void SetUp() override
        {
            ShippedGameFixture::SetUp();
            // The score tracker stays, it keeps the match counters.
            std::erase_if(Engine::GetSystems(),
                          [](Engine::ISystem* system) { return system != &Engine::ScoreTracker::Get(); });
        }

        // One engine frame with the given keys held and mouse buttons down; the level sequence
        // records each new current level.
        void Frame(std::initializer_list<ComputerKey> keys = {}, std::uint32_t mouse = 0)
        {
            FrameWith(std::vector<ComputerKey>(keys), mouse);
        }
        void FrameWith(const std::vector<ComputerKey>& keys, std::uint32_t mouse = 0)
        {
            WaitForLoads();
            StepFrame(keys, mouse);
            const std::string level = Serialization::CurrentLevelPath().generic_string();
            if (Levels.empty() || Levels.back() != level)
                Levels.push_back(level);
        }

        // Pictures and skeletons load in the background. A loading screen holds until the
        // pictures are in, and the frames it holds draw from the random numbers the match draws
        // from later; a character or enemy acts on its animations only once its skeleton is in.
        // Each frame waits for both, so that what happens does not depend on how busy the
        // machine is.
        static void WaitForLoads()
        {
            if (Graphics::HasTextureManager())
                Graphics::GetTextureManager().WaitForAllLoads();
            for (const std::uint64_t id : Engine::CollectObjectsWith<Engine::SpineAnimator>())
            {
                auto* animator = Engine::GetGameObject(id).GetComponent<Engine::SpineAnimator>();
                for (int i = 0; i < 3000 && animator->IsLoading() && !animator->GetSpineResources(); ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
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

        // The enemy still standing that is nearest to the position, or 0; the one to skip is
        // taken only when no other stands.
        // Flyers are left alone until one has attacked, when leaveFlyers is set.
        static std::uint64_t NearestStandingEnemy(glm::vec3 from, std::uint64_t skip = 0, bool leaveFlyers = false)
        {
            std::uint64_t nearest = 0;
            float distance = 0.0f;
            for (const std::uint64_t id : Engine::CollectObjectsWith<Engine::AI>())
            {
                const auto* health = Engine::GetGameObject(id).GetComponent<Engine::Health>();
                if ((health && health->Dead) || id == skip ||
                    (leaveFlyers && Engine::GetGameObject(id).GetComponent<Engine::AI>()->Type == 2))
                    continue;
                const float d = glm::length(glm::vec2(PositionOf(id) - from));
                if (nearest == 0 || d < distance)
                    nearest = id, distance = d;
            }
            return nearest != 0 || skip == 0 ? nearest : NearestStandingEnemy(from, 0, leaveFlyers);
        }

        // What the scripted match saw happen, frame by frame.
        struct Seen
        {
            std::map<std::uint64_t, glm::vec3> start; // every object with an AI: where it was first
            std::map<int, float> moved;               // enemy type -> farthest any went from its start
            std::set<int> spawned, attacked;          // enemy types seen, and seen attacking
            std::map<std::string, float> playerMoved; // player -> farthest from its start
            std::map<std::string, glm::vec3> playerStart;
            std::set<std::string> playersLanded; // players that were an enemy's last attacker
            bool explosion = false, ability = false, allyAttacked = false, overtime = false;
        };

        static constexpr const char* PlayerNames[] = {"Player1_Urban", "Player2_Boombox"};

        // Every kind of enemy came, moved and attacked, both players moved and landed hits, a bomb
        // exploded, a special was used and the ally fought.
        static bool SawAllOfTheMatch(const Seen& seen)
        {
            const std::set<int> kinds{0, 1, 2};
            bool all =
                seen.spawned == kinds && seen.attacked == kinds && seen.explosion && seen.ability && seen.allyAttacked;
            for (const int type : kinds)
                all = all && seen.moved.count(type) && seen.moved.at(type) > 100.0f;
            for (const char* name : PlayerNames)
                all = all && seen.playersLanded.count(name) && seen.playerMoved.count(name) &&
                      seen.playerMoved.at(name) > 200.0f;
            return all;
        }

        // The stage, loaded directly as the tutorial's continue loads it, with the window counting
        // as focused.
        void StartOnTheStage()
        {
            ASSERT_TRUE(Serialization::LoadLevel("levels/Level_1.json"));
            Frame();
            SettleIn("levels/Level_1.json");
        }

        void Observe(Seen& seen)
        {
            using Engine::Combat;
            for (const std::uint64_t id : Engine::CollectObjectsWith<Engine::AI>())
            {
                const Engine::GameObject& object = Engine::GetGameObject(id);
                const int type = object.GetComponent<Engine::AI>()->Type;
                seen.spawned.insert(type);
                const glm::vec3 at = PositionOf(id);
                const glm::vec3 from = seen.start.emplace(id, at).first->second;
                seen.moved[type] = std::max(seen.moved[type], glm::length(glm::vec2(at - from)));
                if (const Combat* combat = object.GetComponent<Combat>(); combat && combat->Attacking)
                    seen.attacked.insert(type);
                if (const auto* health = object.GetComponent<Engine::Health>())
                    for (const char* name : {"Player1_Urban", "Player2_Boombox"})
                        if (health->LastAttacker != 0 && health->LastAttacker == Engine::FindGameObjectByName(name))
                            seen.playersLanded.insert(name);
            }
            for (const char* name : {"Player1_Urban", "Player2_Boombox"})
                if (const std::uint64_t id = Engine::FindGameObjectByName(name))
                {
                    const glm::vec3 from = seen.playerStart.emplace(name, PositionOf(id)).first->second;
                    seen.playerMoved[name] =
                        std::max(seen.playerMoved[name], glm::length(glm::vec2(PositionOf(id) - from)));
                    const Combat* combat = Engine::GetGameObject(id).GetComponent<Combat>();
                    if (combat && combat->Attacking && combat->CurrentCombo.starts_with("Special"))
                        seen.ability = true;
                }
            seen.explosion = seen.explosion || !Engine::CollectObjectsWith<Engine::Explosion>().empty();
            seen.overtime = seen.overtime || Engine::FindGameObjectByName("Overtime") != 0;
            m_FlyerAttacked = seen.attacked.count(2) > 0;
            if (const std::uint64_t ally = Engine::FindGameObjectByName("Stage_Ally"))
                if (const auto* combat = Engine::GetGameObject(ally).GetComponent<Combat>())
                    seen.allyAttacked = seen.allyAttacked || combat->Attacking;
        }

        // Two players at the keyboard: each walks to the enemy nearest to it (the second player to
        // another one while there are two), jumps at one that
        // flies above it and punches and kicks in turn (a blow needs its key to go down, so keys
        // are held every other frame); each uses a special when an enemy is near: the first
        // player's taser (1), the second player's bomb (7).
        std::vector<ComputerKey> PlayerKeys(int frame)
        {
            struct Player
            {
                const char* name;
                ComputerKey left, right, jump, punch, kick, special;
            };
            static const Player players[] = {{"Player1_Urban", ComputerKey::A, ComputerKey::D, ComputerKey::W,
                                              ComputerKey::Q, ComputerKey::E, ComputerKey::Alpha1},
                                             {"Player2_Boombox", ComputerKey::J, ComputerKey::L, ComputerKey::I,
                                              ComputerKey::U, ComputerKey::O, ComputerKey::Alpha7}};
            std::vector<ComputerKey> keys;
            std::uint64_t taken = 0;
            for (const Player& player : players)
            {
                const std::uint64_t id = Engine::FindGameObjectByName(player.name);
                const std::uint64_t enemy = id ? NearestStandingEnemy(PositionOf(id), taken, !m_FlyerAttacked) : 0;
                taken = enemy;
                if (enemy == 0)
                    continue;
                const glm::vec3 delta = PositionOf(enemy) - PositionOf(id);
                if (std::abs(delta.x) > 110.0f)
                    keys.push_back(delta.x > 0.0f ? player.right : player.left);
                else if (frame % 2 == 0)
                {
                    const int blow = frame / 2 % 8;
                    keys.push_back(blow == 7 && m_SpecialsLeft[player.name]-- > 0 ? player.special
                                   : blow % 2 == 0                                ? player.punch
                                                                                  : player.kick);
                    if (delta.y > 120.0f)
                        keys.push_back(player.jump);
                }
            }
            return keys;
        }

        // Plays until the condition holds or the frames run out, the players fighting all along:
        // at twice the speed of the steps while enemies stand, eight times while none does.
        void Fight(Seen& seen, int frames, const std::function<bool()>& done)
        {
            for (int frame = 0; frame < frames && !done(); ++frame)
            {
                Console::Execute(NearestStandingEnemy(glm::vec3(0.0f)) ? "timescale 2" : "timescale 8");
                FrameWith(PlayerKeys(frame));
                Observe(seen);
            }
        }

        // Telemetry records while this lives, as with "-telemetry" on the command line.
        struct TelemetryOn
        {
            TelemetryOn()
            {
                const char* args[] = {"rattlecage", "-telemetry"};
                Utility::CommandLine::Clear();
                Utility::CommandLine::Parse(2, args);
                TelemetrySystem::Get().ForgetEnabled();
                TelemetrySystem::Get().Clear();
            }
            ~TelemetryOn()
            {
                TelemetrySystem::Get().Clear();
                Utility::CommandLine::Clear();
                TelemetrySystem::Get().ForgetEnabled();
            }
        };

        // The players leave the HiHats to drop a bomb or fire a rocket first, so that every kind of
        // enemy is seen attacking.
        bool m_FlyerAttacked = false;
        std::map<std::string, int> m_SpecialsLeft{{"Player1_Urban", 2}, {"Player2_Boombox", 2}};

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

// Splash -> menu -> character select -> tutorial -> the stage, whose song is ended at once ->
// overtime with no enemy left, so the match is won -> the score screen over the stage -> credits,
// driven by the keys and clicks two players would use and the level files the game ships. The
// match itself is played in the tests below, each from the stage.
TEST_F(GameFlow, FromTheSplashToTheCredits)
{
    const TestSupport::ScopedConVar noSleep("engine_no_focus_sleep", "0");
    const TestSupport::ScopedConVar focus("engine_assume_focus", "1");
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
    EXPECT_FALSE(Engine::IsPaused()) << "an unfocused window with engine_assume_focus runs the stage";

    Console::Execute("win"); // the song ends
    Seen seen;
    Fight(seen, 200, [] { return Engine::FindGameObjectByName("Score_Board") != 0; });
    ASSERT_NE(Engine::FindGameObjectByName("Score_Board"), 0u) << "the score screen is added when the match ends";
    EXPECT_TRUE(seen.overtime) << "the song's end added overtime";
    EXPECT_EQ(Serialization::CurrentLevelPath().generic_string(), "levels/Level_1.json");

    Tap(ComputerKey::Enter);
    SettleIn("levels/credits.json");
    EXPECT_EQ(Levels, (std::vector<std::string>{"levels/kssplash.json", "levels/mainmenu.json",
                                                "levels/Level_CharacterSelect.json", "levels/Level_HowTo_Keyboard.json",
                                                "levels/Level_1.json", "levels/credits.json"}));
}

// The match is real play: the window counts as focused (engine_assume_focus), the players move,
// hit and use their specials, every kind of enemy comes (the second spawn session brings the
// Crash), moves and attacks, the ally fights, bombs explode and telemetry records.
TEST_F(GameFlow, EveryKindOfEnemyComesAndFightsThePlayers)
{
    const TestSupport::ScopedConVar noSleep("engine_no_focus_sleep", "0");
    const TestSupport::ScopedConVar focus("engine_assume_focus", "1");
    TestSupport::LogCapture log;
    StartOnTheStage();
    // Telemetry records the match from here (it would write a file when the stage unloads, so it
    // stops before the test ends).
    std::optional<TelemetryOn> recording(std::in_place);
    const TelemetrySystem& telemetry = TelemetrySystem::Get();

    Seen seen;
    Fight(seen, 2500, [&] { return SawAllOfTheMatch(seen); });
    for (const char* name : PlayerNames)
    {
        EXPECT_GT(seen.playerMoved[name], 200.0f) << name << " moved";
        EXPECT_TRUE(seen.playersLanded.count(name)) << name << " landed hits";
        const std::uint64_t id = Engine::FindGameObjectByName(name);
        ASSERT_TRUE(telemetry.GetObjectData().count(id)) << "telemetry has " << name;
        EXPECT_GT(telemetry.GetObjectData().at(id).m_Positions.m_Entries.size(), 10u) << name << "'s positions";
    }
    EXPECT_EQ(seen.spawned, (std::set<int>{0, 1, 2})) << "MiniCrash, Crash and HiHat came";
    EXPECT_EQ(seen.attacked, (std::set<int>{0, 1, 2})) << "each kind attacked";
    for (const int type : {0, 1, 2})
        EXPECT_GT(seen.moved[type], 100.0f) << "enemy type " << type << " moved";
    EXPECT_TRUE(seen.explosion) << "a bomb exploded";
    EXPECT_TRUE(seen.ability) << "a special was used";
    EXPECT_TRUE(seen.allyAttacked) << "the ally fought";
    EXPECT_EQ(Serialization::CurrentLevelPath().generic_string(), "levels/Level_1.json");
}

// The song ends while enemies stand: overtime, in which the players beat the last of them, so the
// match is won; the score screen is over the stage, which is still the current level, and shows
// the stage's counters; the continue key goes on to the credits, and the full switch zeroes them.
TEST_F(GameFlow, OvertimeIsWonAndTheScoreScreenCountsTheMatch)
{
    const TestSupport::ScopedConVar noSleep("engine_no_focus_sleep", "0");
    const TestSupport::ScopedConVar focus("engine_assume_focus", "1");
    TestSupport::LogCapture log;
    StartOnTheStage();
    const int scoreBefore = Engine::ScoreTracker::Get().Counters[Engine::ScoreTracker::DAMAGE_DEALT];
    m_FlyerAttacked = true; // the players go for every enemy

    // Play until a player has landed a hit on an enemy of the first spawn session.
    Seen seen;
    Fight(seen, 1000, [&] { return !seen.playersLanded.empty(); });
    ASSERT_FALSE(seen.playersLanded.empty()) << "a player landed a hit";
    Console::Execute("win"); // the song ends
    Fight(seen, 2500, [] { return Engine::FindGameObjectByName("Score_Board") != 0; });
    ASSERT_NE(Engine::FindGameObjectByName("Score_Board"), 0u) << "the score screen is added when the match ends";
    EXPECT_TRUE(seen.overtime) << "the song's end added overtime";
    const std::uint64_t band = Engine::FindGameObjectByName("Band");
    ASSERT_NE(band, 0u);
    EXPECT_GT(Engine::GetGameObject(band).GetComponent<Engine::Health>()->CurrentHealth, 0.0f)
        << "won: the band stands";
    EXPECT_TRUE(Engine::CollectObjectsWith<Engine::AI>().empty());
    Frame();

    EXPECT_EQ(Serialization::CurrentLevelPath().generic_string(), "levels/Level_1.json");
    using S = Engine::ScoreTracker::StatsType;
    const std::array<std::int32_t, 6> counters = Engine::ScoreTracker::Get().Counters;
    const std::int32_t beaten = counters[S::KILLS_CRASH] + counters[S::KILLS_MINICRASH] + counters[S::KILLS_HIHAT];
    EXPECT_GT(beaten, 0) << "the enemies beaten count";
    EXPECT_GT(counters[S::DAMAGE_DEALT], scoreBefore) << "the score changed";
    EXPECT_EQ(TextAt("Beaten"), "Enemies beaten: " + std::to_string(beaten));
    EXPECT_EQ(TextAt("Damage"), "Damage dealt: " + std::to_string(counters[S::DAMAGE_DEALT]));
    EXPECT_NE(TextAt("Grade"), "-");

    Tap(ComputerKey::Enter);
    SettleIn("levels/credits.json");
    EXPECT_EQ(Engine::ScoreTracker::Get().Counters, (std::array<std::int32_t, 6>{})) << "a full switch zeroes them";
}

#include "Game/Gameplay/AI.h"
#include "Game/Gameplay/Combat.h"
#include "Game/Gameplay/Explosion.h"
#include "Game/Gameplay/Health.h"
#include <chrono>

// A lost match: the band's end adds the score screen over the stage, which still holds the
// match's counters, and the continue key goes on to the credits.
TEST_F(GameFlow, TheScoreScreenShowsTheCountersOfTheMatchItFollows)
{
    const TestSupport::ScopedConVar noSleep("engine_no_focus_sleep", "0");
    TestSupport::LogCapture log;
    const TestSupport::ScopedConVar focus("engine_assume_focus", "1");
    ASSERT_TRUE(Serialization::LoadLevel("levels/Level_1.json"));
    Frame();
    SettleIn("levels/Level_1.json");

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
