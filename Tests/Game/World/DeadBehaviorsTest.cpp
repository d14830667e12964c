#include "Game/World/DeadBehaviors.h"
#include "Game/Audio/Speaker.h"

#include "Audio/AudioEngine.h"
#include "Common/Audio/TestSounds.h"
#include "Common/GameplayFixture.h"
#include "Common/TempFolder.h"
#include "Engine/EventDispatch.h"
#include "Game/Gameplay/AI.h"
#include "Game/Gameplay/CharacterInput.h"
#include "Game/Gameplay/RotateTowards.h"
#include "Game/Gameplay/Spawner.h"
#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelSettings.h"
#include "Game/UI/Image.h"
#include "Game/UI/UIComponent.h"
#include "Game/World/Camera.h"
#include "Game/World/Light.h"
#include "Game/World/Renderable.h"
#include "Game/World/ShadowCaster.h"
#include "Game/World/SpineAnimator.h"
#include "Game/World/UtiliMove.h"
#include "Physics/ColliderCircle.h"
#include "Platform/Audio/Fmod.h"
#include "Utility/ConVar.h"
#include "Utility/Console.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
    using Engine::Health;

    // The band's actions as "lose" runs them, to count how often the match ended.
    std::vector<std::string>& BandCalls()
    {
        static std::vector<std::string> calls;
        return calls;
    }

    // Runs the game's actions, noting the band's.
    class BandWatch final : public Engine::IDeathActions
    {
    public:
        void Run(const std::string& name, const std::string& data, std::uint64_t object) override
        {
            if (Engine::GameObjectExists(object) && Engine::GetGameObject(object).GetName() == "Band")
                BandCalls().push_back(name);
            Engine::DeadBehaviors::Run(name, data, object);
        }
    };

    class DeadBehaviorsTest : public TestSupport::GameplayFixture
    {
    protected:
        void SetUp() override
        {
            GameplayFixture::SetUp();
            m_Previous = std::filesystem::current_path();
            std::filesystem::current_path(m_Root.Path());
            BandCalls().clear();
            Engine::SetDeathActions(&m_Actions);
            Engine::DeadBehaviors::GetSharedState() = {};
        }
        void TearDown() override
        {
            GameplayFixture::TearDown();
            AudioEngine::Shutdown();
            FMOD::System::setDefaultOutput(FMOD_OUTPUTTYPE_AUTODETECT);
            Utility::ResetAllConVars();
            std::filesystem::current_path(m_Previous);
        }

        // The sound engine with its master bus, silent: Stun's revive check reads its pitch. The
        // named sounds are instances of those names that loop until stopped.
        void StartAudio(std::vector<std::string> sounds = {}) const
        {
            sounds.push_back("Half");
            TestSupport::WriteLoopingBank(m_Root.Path(), sounds);
            FMOD::System::setDefaultOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
            AudioEngine::Init();
            // The master bus has a channel group once something plays through it.
            AudioEngine::PlayEvent("Half");
        }

        static bool Playing(const std::string& sound)
        {
            FMOD::Studio::EventInstance* instance = AudioEngine::GetEventInstance(sound);
            FMOD_STUDIO_PLAYBACK_STATE state = FMOD_STUDIO_PLAYBACK_STOPPED;
            return instance && instance->getPlaybackState(&state) == FMOD_OK && state == FMOD_STUDIO_PLAYBACK_PLAYING;
        }

        // Copies a file of the game's data folder to the same place under the data root.
        void CopyShipped(const std::filesystem::path& relative) const
        {
            std::filesystem::create_directories((m_Root.Path() / relative).parent_path());
            std::filesystem::copy_file(std::filesystem::path(RC_SAMPLE_DATA) / relative, m_Root.Path() / relative);
        }

        static std::size_t CountNamed(std::string_view name)
        {
            std::size_t count = 0;
            for (const std::uint64_t id : Engine::GetAllGameObjects())
                count += Engine::GetGameObject(id).GetName() == name;
            return count;
        }

        static void DestroyEverything()
        {
            for (const std::uint64_t id : Engine::GetAllGameObjects())
                Engine::GetGameObject(id).SetDestroyFlag(true);
            Engine::BroadcastEvent(Engine::Events::CheckDestroy);
        }

        // A player: a character with input, a Spine animator (not loaded) and the actions.
        static std::uint64_t MakePlayer(const char* name, glm::vec2 position, std::vector<Health::DeadBehavior> actions)
        {
            const std::uint64_t id = MakeCharacter(position);
            Engine::GetGameObject(id).SetName(name);
            Attach<Engine::CharacterInput>(id, false);
            Attach<Engine::SpineAnimator>(id);
            Get<Health>(id).DeadBehaviors = std::move(actions);
            return id;
        }

        static void Kill(std::uint64_t id) { Get<Health>(id).SetHealth(0.0f); }

        // One Health update of every object at the frame time (what "LogicUpdate" does for Health).
        static void Step(float frameSeconds)
        {
            SetFrameSeconds(frameSeconds);
            // The seconds the engine hands its events: the frame clock's whole nanoseconds.
            const float seconds = static_cast<float>(static_cast<double>(Engine::FrameTime) / 1e9);
            for (const std::uint64_t id : Engine::CollectObjectsWith<Health>())
                if (Engine::GameObjectExists(id))
                    Get<Health>(id).Update(seconds);
            Engine::BroadcastEvent(Engine::Events::CheckDestroy);
        }

        static std::string Var(const char* name)
        {
            const Utility::ConVar* variable = Utility::FindConVar(name);
            return variable ? variable->GetValue() : "<missing " + std::string(name) + ">";
        }

        TestSupport::TempFolder m_Root;
        BandWatch m_Actions;
        std::filesystem::path m_Previous;
    };
} // namespace

// The zoom lasts its duration in scaled time, cut to just below the death timer.
TEST_F(DeadBehaviorsTest, CameraZoomSlowsTimeFollowsTheBodyAndRestores)
{
    struct Case
    {
        float deathTimer;
        float restoredAfter; // scaled seconds since death
    };
    for (const Case c : {Case{3.0f, 0.25f}, Case{0.5f, 0.12f}})
    {
        SCOPED_TRACE(c.deathTimer);
        Engine::DeadBehaviors::GetSharedState() = {};
        const std::uint64_t player = MakePlayer("P1", {300.0f, 100.0f}, {{"Camera Zoom", "2 0.25 1", true}});
        Get<Health>(player).DeathTimer = c.deathTimer;
        Kill(player);
        Step(0.01f);
        EXPECT_EQ(Var("cam_force_zoom"), "2");
        EXPECT_EQ(Var("timescale"), "0.25");
        EXPECT_EQ(Var("lut_game"), "8");
        EXPECT_FALSE(Var("cam_force_center").empty());

        Get<Engine::Transform>(player).Position.x = 500.0f;
        float since = 0.01f;
        while (since + 0.01f < c.restoredAfter)
        {
            Step(0.01f);
            since += 0.01f;
            ASSERT_EQ(Var("cam_force_zoom"), "2") << since;
        }
        EXPECT_EQ(Var("cam_force_center").substr(0, 3), "500") << "the camera follows the body";
        Step(0.02f);
        EXPECT_EQ(Var("cam_force_zoom"), "");
        EXPECT_EQ(Var("cam_force_center"), "");
        EXPECT_EQ(Var("timescale"), "1");
        EXPECT_EQ(Var("lut_game"), "0");
        Engine::GetGameObject(player).SetDestroyFlag(true);
        Engine::BroadcastEvent(Engine::Events::CheckDestroy);
    }
}

TEST_F(DeadBehaviorsTest, CameraZoomWithAPartnerCloseByDoesNotZoomButStillRestores)
{
    const std::uint64_t dying = MakePlayer("P1", {0.0f, 100.0f}, {{"Camera Zoom", "2 0.25 1", true}});
    Get<Health>(dying).DeathTimer = 3.0f;
    MakePlayer("P2", {150.0f, 100.0f}, {});
    Utility::FindConVar("timescale")->Set("1");
    Kill(dying);
    Step(0.01f);
    EXPECT_EQ(Var("cam_force_zoom"), "");
    EXPECT_EQ(Var("timescale"), "1");
    Step(0.1f);
    EXPECT_FALSE(Var("cam_force_center").empty()) << "later calls follow the body";
    Step(0.2f);
    EXPECT_EQ(Var("cam_force_center"), "");
    EXPECT_TRUE(Engine::DeadBehaviors::GetSharedState().ZoomFinished);
}

TEST_F(DeadBehaviorsTest, StunIsRevivedByAPartnerWithinReach)
{
    StartAudio();
    const std::uint64_t downed = MakePlayer("P1", {0.0f, 100.0f}, {{"Stun", "2", true}});
    MakePlayer("P2", {150.0f, 100.0f}, {});
    Get<Health>(downed).OnReviveStat = Engine::ScoreTracker::REVIVES;
    const std::int32_t revives = Engine::ScoreTracker::Get().Counters[Engine::ScoreTracker::REVIVES];
    Kill(downed);
    Step(0.01f);
    const Health& health = Get<Health>(downed);
    EXPECT_FALSE(health.Dead);
    EXPECT_EQ(health.CurrentHealth, health.MaxHealth);
    EXPECT_TRUE(health.ReviveRequest);
    EXPECT_EQ(Get<Physics::ColliderPolygon>(downed).ColliderGroup, Physics::ColliderGroup::PLAYER);
    EXPECT_EQ(Engine::ScoreTracker::Get().Counters[Engine::ScoreTracker::REVIVES], revives + 1);
}

TEST_F(DeadBehaviorsTest, StunAloneGoesDownAndWaits)
{
    StartAudio();
    const std::uint64_t downed = MakePlayer("P1", {0.0f, 100.0f}, {{"Stun", "2", true}});
    MakePlayer("P2", {1000.0f, 100.0f}, {});
    Kill(downed);
    Step(0.01f);
    EXPECT_TRUE(Get<Health>(downed).Dead);
    EXPECT_EQ(Get<Physics::ColliderPolygon>(downed).ColliderGroup, Physics::ColliderGroup::BAND);
    EXPECT_EQ(Engine::DeadBehaviors::GetSharedState().BlinkInterval, 1.0f);
}

// A dead enemy's wreck leaves play on its first dead frame (its death sound plays) and is
// destroyed after its time: Robot Die after the death timer, HiHat Die after 2 seconds.
TEST_F(DeadBehaviorsTest, EnemyWrecksLeavePlayAndAreDestroyedAfterTheirTime)
{
    StartAudio();
    struct Case
    {
        const char* action;
        bool keepsAnimator; // Robot Die plays its shutdown on the animator, HiHat Die removes it
        bool keepsAI;
        bool keepsShadow;
        bool stopsFlying;     // the hi-hat's movement sound
        float lastFrameAlive; // seconds since death
    };
    for (const Case c :
         {Case{"Robot Die", true, false, true, false, 1.0f}, Case{"HiHat Die", false, true, false, true, 1.75f}})
    {
        SCOPED_TRACE(c.action);
        const std::uint64_t enemy = MakeCharacter({0.0f, 100.0f}, Health::BADGUYS);
        Engine::GetGameObject(enemy).SetName("Robot");
        Attach<Physics::ColliderCircle>(enemy, 40.0f, glm::vec2(0.0f), false, Physics::ColliderGroup::ENEMY);
        Attach<Engine::SpineAnimator>(enemy);
        Attach<Engine::AI>(enemy, 100.0f, 10.0f, 10.0f, 2.0f, 1.0f, 1.0f);
        Attach<Engine::ShadowCaster>(enemy);
        Health& health = Get<Health>(enemy);
        health.DeathTimer = 1.0f;
        health.DeathSFX = "Die_";
        health.DeadBehaviors = {{c.action, "", true}};
        // The enemy's own sound instances, as its Speaker would make them.
        const std::string die = Engine::ObjectSoundName("Die_", enemy);
        const std::string move = Engine::ObjectSoundName("HiHat_Move", enemy);
        AudioEngine::CreateEventInstance("Half", die);
        AudioEngine::CreateEventInstance("Half", move);
        AudioEngine::PlayEvent(move);

        Kill(enemy);
        Step(0.25f);
        const Engine::GameObject& object = Engine::GetGameObject(enemy);
        EXPECT_TRUE(Playing(die));
        EXPECT_EQ(Playing(move), !c.stopsFlying);
        EXPECT_EQ(Get<Physics::ColliderCircle>(enemy).ColliderGroup, Physics::ColliderGroup::BAND)
            << "the wreck rests on platforms but touches no fighter";
        EXPECT_EQ(object.GetComponent<Engine::SpineAnimator>() != nullptr, c.keepsAnimator);
        EXPECT_EQ(object.GetComponent<Engine::AI>() != nullptr, c.keepsAI);
        EXPECT_EQ(object.GetComponent<Engine::ShadowCaster>() != nullptr, c.keepsShadow);

        AudioEngine::StopEvent(die);
        for (float since = 0.25f; since < c.lastFrameAlive;)
        {
            since += 0.25f;
            Step(0.25f);
            ASSERT_TRUE(Engine::GameObjectExists(enemy)) << since;
        }
        EXPECT_FALSE(Playing(die)) << "the death sound plays on the first dead frame only";
        Step(0.25f);
        EXPECT_FALSE(Engine::GameObjectExists(enemy));
    }

    // Robot Die needs the animator, then the Health; the AI goes even without a Health.
    TestSupport::LogCapture log;
    const std::uint64_t bare = Engine::CreateGameObject();
    Engine::GetGameObject(bare).SetName("Bare");
    Attach<Engine::AI>(bare, 100.0f, 10.0f, 10.0f, 2.0f, 1.0f, 1.0f);
    Engine::DeadBehaviors::Run("Robot Die", "", bare);
    EXPECT_FALSE(Get<Engine::AI>(bare).GetRemoveFlag());
    Attach<Engine::SpineAnimator>(bare);
    Engine::DeadBehaviors::Run("Robot Die", "", bare);
    EXPECT_TRUE(Get<Engine::AI>(bare).GetRemoveFlag());
    for (const char* type : {"class Engine::SpineAnimator", "class Engine::Health"})
        EXPECT_TRUE(log.Contains(2, std::string("Engine::DeadBehaviors::RobotDie(): Missing ") + type +
                                        " component on GameObject \"Bare\""))
            << log.All();
    Engine::DeadBehaviors::Run("HiHat Die", "", bare); // no Health: nothing, and nothing logged
    EXPECT_TRUE(Engine::GetGameObject(bare).GetComponent<Engine::SpineAnimator>() != nullptr);
}

// The end of a match: the level's music fades out and the result's sounds fade in from silence;
// the band's danger warning stops, and after a win the band takes no more damage.
TEST_F(DeadBehaviorsTest, WinAndFailMusicFadeTheLevelMusicIntoTheResult)
{
    const std::vector<std::string> sounds{"Stage",   "Menu",       "Crowd_Victory", "Victory_VO", "Crowd_Failure",
                                          "Failure", "Failure_VO", "Band_Danger",   "Cheer"};
    struct Case
    {
        const char* action;
        const char* levelMusic; // the level's "Music" setting
        std::vector<std::string> fades;
        bool bandSaved;
    };
    const Case cases[] = {
        {"Play Win Music", "", {"Stage out 1 1", "Crowd_Victory in 1 1", "Victory_VO in 1 1"}, true},
        {"Play Fail Music",
         "Menu",
         {"Menu out 1 1", "Crowd_Failure in 1 1", "Failure in 1 1", "Failure_VO in 1 1"},
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.action);
        StartAudio(sounds);
        Serialization::CurrentLevelSettings() = Serialization::LevelSettings();
        if (*c.levelMusic)
            Serialization::CurrentLevelSettings().Set("Music", c.levelMusic);
        const std::uint64_t band = Engine::CreateGameObject();
        Engine::GetGameObject(band).SetName("Band");
        Attach<Health>(band, 1000.0f, Health::GOODGUYS).DeadBehaviors = {{"Destroy Other Object", "Nobody", false}};
        AudioEngine::PlayEvent("Band_Danger");

        Engine::DeadBehaviors::Run(c.action, "", 0);
        std::vector<std::string> fades;
        for (const AudioEngine::Fade& fade : AudioEngine::GetFades())
            fades.push_back(fade.name + (fade.fadeIn ? " in " : " out ") + std::to_string(int(fade.rate)) +
                            (fade.startStop ? " 1" : " 0"));
        EXPECT_EQ(fades, c.fades);
        for (const std::string& sound : c.fades)
            if (sound.find(" in ") != std::string::npos)
            {
                EXPECT_TRUE(Playing(sound.substr(0, sound.find(' ')))) << sound;
            }
        EXPECT_FALSE(Playing("Band_Danger"));
        EXPECT_EQ(Get<Health>(band).InvulnerabilityTimer, c.bandSaved ? 100000000.0f : 0.0f);
        EXPECT_EQ(Get<Health>(band).DeadBehaviors.empty(), c.bandSaved);

        DestroyEverything();
        AudioEngine::Shutdown();
    }
    Serialization::CurrentLevelSettings() = Serialization::LevelSettings();

    StartAudio(sounds);
    TestSupport::LogCapture log;
    Engine::GetGameObject(Engine::CreateGameObject()).SetName("Band");
    Engine::DeadBehaviors::Run("Play Win Music", "", 0);
    EXPECT_TRUE(log.Contains(
        2, "Engine::DeadBehaviors::PlayWinMusic(): Missing class Engine::Health component on GameObject \"Band\""))
        << log.All();

    // "Play Sound" plays the instance its data names, and nothing for a name that has none.
    Engine::DeadBehaviors::Run("Play Sound", "Cheer", 0);
    EXPECT_TRUE(Playing("Cheer"));
    Engine::DeadBehaviors::Run("Play Sound", "Cheer; quit", 0);
    EXPECT_FALSE(Console::QuitRequested());
}

// A downed player waiting alone asks for help: from the end of its death animation its
// character's help bubble shows above it (once), and it blinks ever faster by the factor, the
// bubble taking its colour each time.
TEST_F(DeadBehaviorsTest, StunShowsTheHelpBubbleAndBlinksFasterByItsFactor)
{
    for (const char* bubble : {"Prefab/Prefab_HelpBubbleBoombox.json", "Prefab/Prefab_HelpBubbleUrban.json"})
        CopyShipped(bubble);
    StartAudio();
    struct Case
    {
        float maxHealth;
        const char* bubble; // "" when none shows
    };
    for (const Case c : {Case{150.0f, "HelpBubbleBoombox"}, Case{80.0f, "HelpBubbleUrban"}, Case{100.0f, ""}})
    {
        SCOPED_TRACE(c.maxHealth);
        const std::uint64_t downed = MakePlayer("P1", {0.0f, 100.0f}, {{"Stun", "2", true}});
        MakePlayer("P2", {1000.0f, 100.0f}, {});
        Get<Engine::Transform>(downed).Position.z = 3.0f;
        Get<Health>(downed).MaxHealth = c.maxHealth;
        Get<Health>(downed).DeathTimer = 100.0f;
        const std::string speech = Engine::ObjectSoundName("Speech_Bubble", downed);
        AudioEngine::CreateEventInstance("Half", speech);
        Kill(downed);

        // Frames of 1/16 s: the first dead frame goes down, the blinking starts on the next.
        const Graphics::Material& colour = Get<Engine::SpineAnimator>(downed).Material;
        glm::vec4 shown = colour.GetParam(Graphics::MaterialParams::ColorScalar);
        ASSERT_EQ(shown, glm::vec4(1.0f));
        std::vector<int> toggles;
        for (int frame = 1; frame <= 33; ++frame)
        {
            Step(0.0625f);
            const glm::vec4 now = colour.GetParam(Graphics::MaterialParams::ColorScalar);
            if (now == shown)
                continue;
            toggles.push_back(frame);
            EXPECT_EQ(now, glm::vec4(toggles.size() % 2 ? 0.3f : 1.0f)) << frame;
            shown = now;
            if (*c.bubble)
            {
                EXPECT_EQ(Get<Engine::Renderable>(Engine::FindGameObjectByName(c.bubble))
                              .Material.GetParam(Graphics::MaterialParams::ColorScalar),
                          now);
            }
        }
        // 1 s after the blinking began, then 0.5, 0.25, 0.125 and 0.0625 s later, then every frame.
        EXPECT_EQ(toggles, (std::vector<int>{17, 25, 29, 31, 32, 33}));

        EXPECT_EQ(CountNamed("HelpBubbleBoombox") + CountNamed("HelpBubbleUrban"), *c.bubble ? 1u : 0u);
        EXPECT_EQ(Playing(speech), *c.bubble != '\0');
        if (*c.bubble)
        {
            const std::uint64_t bubble = Engine::FindGameObjectByName(c.bubble);
            EXPECT_EQ(Get<Engine::Transform>(bubble).Position, glm::vec3(0.0f, 100.0f, 3.0f))
                << "placed on the downed player";
            EXPECT_EQ(Get<Engine::UtiliMove>(bubble).ShakeOriginPosition, glm::vec3(0.0f, 100.0f, 3.0f));
        }
        DestroyEverything();
    }
}

// A partner who comes to the downed player's side revives it, and the revive takes the help
// bubble away; the revived player asks no more.
TEST_F(DeadBehaviorsTest, ARevivedPlayersHelpBubbleGoes)
{
    CopyShipped("Prefab/Prefab_HelpBubbleUrban.json");
    StartAudio();
    // A player's actions as the stage level gives them (the revive reads the second record).
    const std::uint64_t downed =
        MakePlayer("P1", {0.0f, 100.0f}, {{"Camera Zoom", "1.5 0.25 1", true}, {"Stun", "1.5", true}});
    const std::uint64_t partner = MakePlayer("P2", {1000.0f, 100.0f}, {});
    Get<Health>(downed).MaxHealth = 80.0f;
    Get<Health>(downed).DeathTimer = 100.0f;
    Kill(downed);
    Step(0.125f);
    Step(0.125f);
    ASSERT_EQ(CountNamed("HelpBubbleUrban"), 1u);

    Get<Engine::Transform>(partner).Position.x = 150.0f;
    Step(0.125f);
    EXPECT_FALSE(Get<Health>(downed).Dead);
    Step(0.125f);
    EXPECT_EQ(CountNamed("HelpBubbleUrban"), 0u);
    for (int frame = 0; frame < 4; ++frame)
        Step(0.125f);
    EXPECT_EQ(CountNamed("HelpBubbleUrban"), 0u);
}

// A player left down past its death timer gives up: its character's RedX is added to the level,
// it leaves play (no animation, input or shadow), its bubble goes, the pointers to it turn red and
// its UI shakes. The match goes on with the partner and ends once the partner is down as well.
TEST_F(DeadBehaviorsTest, APlayerLeftDownTooLongGivesUpWithTheRedX)
{
    for (const char* file : {"Prefab/Prefab_HelpBubbleBoombox.json", "Prefab/Prefab_HelpBubbleUrban.json",
                             "levels/RedX/RedX_Kickstart_Boombox.json", "levels/RedX/RedX_Kickstart_Urban.json"})
        CopyShipped(file);
    struct Case
    {
        float maxHealth;
        const char* redX;
        const char* bubble;
    };
    for (const Case c :
         {Case{80.0f, "RedX_Urban", "HelpBubbleUrban"}, Case{150.0f, "RedX_Boombox", "HelpBubbleBoombox"}})
    {
        SCOPED_TRACE(c.redX);
        BandCalls().clear();
        const std::uint64_t band = Engine::CreateGameObject();
        Engine::GetGameObject(band).SetName("Band");
        Attach<Health>(band, 1000.0f, Health::GOODGUYS).DeadBehaviors = {{"Destroy Other Object", "Nobody", false}};
        const std::uint64_t downed = MakePlayer("P1", {0.0f, 100.0f}, {{"Stun", "1", true}});
        const std::uint64_t partner = MakePlayer("P2", {1000.0f, 100.0f}, {{"Stun", "1", true}});
        Attach<Engine::ShadowCaster>(downed);
        auto& ui = Attach<Engine::UI::UIComponent>(downed, 0, glm::vec3(0.0f), glm::vec2(1.0f), 0.0f);
        Engine::UI::UIElement* bar = ui.GetRoot().AddChild("Bar", Engine::UI::CreateDefaultImage());
        Health& health = Get<Health>(downed);
        health.MaxHealth = c.maxHealth;
        health.DeathTimer = 1.0f;
        Health::HealthUIShake shake;
        shake.PathToShake.Path = "Bar";
        shake.ShakeTime = 0.5f;
        shake.ShakeAmplitude = 3.0f;
        health.PermaDeathShakePaths = {shake};
        const std::uint64_t pointer = Engine::CreateGameObject();
        Attach<Engine::RotateTowards>(pointer).TargetedGameObjectName = "P1";
        Attach<Engine::Light>(pointer);

        Kill(downed);
        for (float since = 0.125f; since < 1.0f; since += 0.125f)
        {
            Step(0.125f);
            ASSERT_EQ(CountNamed(c.redX), 0u) << since;
        }
        EXPECT_EQ(CountNamed(c.bubble), 1u) << "asking for help until the time runs out";
        Step(0.125f);
        const Engine::GameObject& gaveUp = Engine::GetGameObject(downed);
        EXPECT_EQ(CountNamed(c.redX), 1u);
        EXPECT_EQ(CountNamed(c.bubble), 0u);
        EXPECT_EQ(gaveUp.GetComponent<Engine::SpineAnimator>(), nullptr);
        EXPECT_EQ(gaveUp.GetComponent<Engine::CharacterInput>(), nullptr);
        EXPECT_EQ(gaveUp.GetComponent<Engine::ShadowCaster>(), nullptr);
        EXPECT_EQ(Get<Engine::Light>(pointer).Material.GetParam(Graphics::MaterialParams::ColorScalar),
                  glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
        EXPECT_EQ(bar->ShakeTime, 0.5f);
        EXPECT_EQ(bar->ShakeAmplitude, 3.0f);
        EXPECT_TRUE(BandCalls().empty()) << "the partner still stands";

        for (int frame = 0; frame < 4; ++frame)
            Step(0.125f);
        EXPECT_EQ(CountNamed(c.redX), 1u) << "giving up happens once";
        EXPECT_TRUE(BandCalls().empty());

        // The partner is now the last player: when it goes down the match is lost, once.
        Kill(partner);
        for (int frame = 0; frame < 4; ++frame)
            Step(0.125f);
        EXPECT_EQ(BandCalls(), (std::vector<std::string>{"Destroy Other Object"}));
        DestroyEverything();
    }
}

// What the match actions do to enemies, spawners and players.
TEST_F(DeadBehaviorsTest, MatchActionsStopTheEnemiesTheSpawnersAndThePlayers)
{
    StartAudio();
    struct Case
    {
        const char* action;
        std::vector<int> killedTypes; // enemy types whose health drops to 0
        bool disabled;                // every AI stops
        bool quietSpawnerGoes;        // the spawner whose SpawnEnemies is off
        bool spawningSpawnerGoes;
        bool inputGoes;
        bool flyerFalls; // the flying enemy falls and drops its attack
        bool soundsStop;
    };
    const Case cases[] = {
        {"Destroy Enemies", {0, 1, 2}, false, false, true, true, false, true},
        {"Break All Enemies", {}, true, false, true, true, false, false},
        {"Break Enemies For Boss Fight", {0, 2}, false, false, false, false, false, false},
        {"Enter Overtime", {}, true, true, true, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.action);
        std::vector<std::uint64_t> enemies;
        for (const std::int32_t type : {0, 1, 2})
        {
            const std::uint64_t enemy = MakeBody({100.0f * type, 0.0f});
            Engine::GetGameObject(enemy).SetName("E" + std::to_string(type));
            Attach<Engine::AI>(enemy, 100.0f, 10.0f, 10.0f, 2.0f, 1.0f, 1.0f, glm::vec2(0.0f), type);
            Attach<Health>(enemy, 50.0f, Health::BADGUYS);
            Engine::Combat& combat = Attach<Engine::Combat>(enemy);
            combat.CurrentCombo = "Punches";
            combat.Attacking = true;
            Body(enemy).GravityScalar = 0.0f;
            enemies.push_back(enemy);
        }
        using Session = Engine::Spawner::SpawnSession;
        const std::uint64_t spawning = Engine::CreateGameObject();
        Attach<Engine::Spawner>(spawning, 5, 5, 5, std::vector<Session>{});
        const std::uint64_t quiet = Engine::CreateGameObject();
        Attach<Engine::Spawner>(quiet, 5, 5, 5, std::vector<Session>{}).SpawnEnemies = false;
        const std::uint64_t player = MakePlayer("P1", {0.0f, 500.0f}, {});
        // Each enemy's movement sound, as its Speaker would make it.
        std::vector<std::string> sounds;
        for (std::size_t type = 0; type < enemies.size(); ++type)
        {
            const char* movement[] = {"Crash_Movement", "BigCrash_Movement", "Hi-Hat_Move"};
            sounds.push_back(Engine::ObjectSoundName(movement[type], enemies[type]));
            AudioEngine::CreateEventInstance("Half", sounds.back());
            AudioEngine::PlayEvent(sounds.back());
        }

        Engine::DeadBehaviors::Run(c.action, "", 0);
        Engine::BroadcastEvent(Engine::Events::CheckDestroy);
        for (const std::uint64_t enemy : enemies)
        {
            const Engine::AI& ai = Get<Engine::AI>(enemy);
            SCOPED_TRACE(ai.Type);
            const bool killed = std::find(c.killedTypes.begin(), c.killedTypes.end(), ai.Type) != c.killedTypes.end();
            EXPECT_EQ(Get<Health>(enemy).CurrentHealth, killed ? 0.0f : 50.0f);
            EXPECT_EQ(ai.Disabled, c.disabled);
            const bool falls = c.flyerFalls && ai.Type == 2;
            EXPECT_EQ(Body(enemy).GravityScalar, falls ? 1.0f : 0.0f);
            EXPECT_EQ(Get<Engine::Combat>(enemy).CurrentCombo, c.flyerFalls ? "None" : "Punches");
            EXPECT_EQ(Get<Engine::Combat>(enemy).Attacking, !c.flyerFalls);
        }
        EXPECT_NE(Engine::GameObjectExists(spawning), c.spawningSpawnerGoes);
        EXPECT_NE(Engine::GameObjectExists(quiet), c.quietSpawnerGoes);
        EXPECT_NE(Engine::GetGameObject(player).GetComponent<Engine::CharacterInput>() != nullptr, c.inputGoes);
        for (const std::string& sound : sounds)
            EXPECT_NE(Playing(sound), c.soundsStop) << sound;
        DestroyEverything();
    }
}

// The song timer and "Destroy Other Object" find their objects by exact name; none found, nothing
// happens.
TEST_F(DeadBehaviorsTest, ActionsOnNamedObjects)
{
    Engine::DeadBehaviors::Run("Stop Song Timer", "", 0);
    Engine::DeadBehaviors::Run("Destroy Other Object", "Crate", 0);

    const std::uint64_t timer = Engine::CreateGameObject();
    Engine::GetGameObject(timer).SetName("SongTimer");
    Health& song = Attach<Health>(timer, 100.0f, Health::OBJECT);
    song.HealthRegain = -1.0f;
    song.DeadBehaviors = {{"Enter Overtime", "", false}};
    Engine::DeadBehaviors::Run("Stop Song Timer", "", 0);
    EXPECT_EQ(song.HealthRegain, 0.0f);
    EXPECT_TRUE(song.DeadBehaviors.empty());

    std::vector<std::uint64_t> crates;
    for (const char* name : {"crate", "Crate", "Crate"})
    {
        crates.push_back(Engine::CreateGameObject());
        Engine::GetGameObject(crates.back()).SetName(name);
    }
    Engine::DeadBehaviors::Run("Destroy Other Object", "Crate", 0);
    EXPECT_FALSE(Engine::GetGameObject(crates[0]).GetDestroyFlag()) << "names compare exactly";
    // The first of the two in store order, and only that one.
    const std::uint64_t first = Engine::FindGameObjectByName("Crate");
    EXPECT_TRUE(Engine::GetGameObject(first).GetDestroyFlag());
    EXPECT_FALSE(Engine::GetGameObject(first == crates[1] ? crates[2] : crates[1]).GetDestroyFlag());

    TestSupport::LogCapture log;
    Engine::GetGameObject(timer).SetName("Old timer");
    Engine::GetGameObject(Engine::CreateGameObject()).SetName("SongTimer");
    Engine::DeadBehaviors::Run("Stop Song Timer", "", 0);
    EXPECT_TRUE(log.Contains(
        2,
        "Engine::DeadBehaviors::StopSongTimer(): Missing class Engine::Health component on GameObject \"SongTimer\""))
        << log.All();
}

// Everyone down ends the match once; further frames with everyone still down do not end it again.
TEST_F(DeadBehaviorsTest, LoseRunsOnceWhenEveryPlayerIsDown)
{
    const std::uint64_t band = Engine::CreateGameObject();
    Engine::GetGameObject(band).SetName("Band");
    Attach<Health>(band, 1000.0f, Health::GOODGUYS).DeadBehaviors = {{"Destroy Other Object", "Nobody", false}};
    const std::uint64_t first = MakePlayer("P1", {0.0f, 100.0f}, {{"Stun", "1", true}});
    const std::uint64_t second = MakePlayer("P2", {1000.0f, 100.0f}, {{"Stun", "1", true}});
    Kill(first);
    Kill(second);
    for (int frame = 0; frame < 10; ++frame)
        Step(0.05f);
    EXPECT_EQ(BandCalls(), (std::vector<std::string>{"Destroy Other Object"}));

    // With the jumbotron of a boss fight on screen the match does not end this way.
    BandCalls().clear();
    Engine::DeadBehaviors::GetSharedState() = {};
    Engine::GetGameObject(Engine::CreateGameObject()).SetName("JumboTron_1");
    Step(0.05f);
    EXPECT_TRUE(BandCalls().empty());
}

TEST_F(DeadBehaviorsTest, OvertimeVariableAndUnknownNames)
{
    Utility::ConVar* oneHitKill = Utility::FindConVar("one_hit_kill");
    ASSERT_NE(oneHitKill, nullptr);
    Engine::DeadBehaviors::Run("Enter Overtime", "", 0);
    EXPECT_EQ(oneHitKill->GetValue(), "1");
    Engine::DeadBehaviors::Run("End Overtime", "", 0);
    EXPECT_EQ(oneHitKill->GetValue(), "0");

    const std::size_t actions = Engine::DeadBehaviors::Actions().size();
    EXPECT_EQ(actions, 23u);
    Engine::DeadBehaviors::Run("end overtime", "", 0);
    Engine::DeadBehaviors::Run("No Such Action", "", 0);
    EXPECT_EQ(Engine::DeadBehaviors::Actions().size(), actions);
}

// Level names in HandlerData are relative to "levels/": a switch stays inside it, an added file
// inside the data root; nothing else can be reached or run.
TEST_F(DeadBehaviorsTest, LevelActionsRefuseNamesThatLeaveTheLevelsFolder)
{
    std::filesystem::create_directories(m_Root.Path() / "levels");
    struct Case
    {
        const char* action;
        const char* data;
        std::size_t queued;
    };
    for (const Case c : {Case{"Load Level", "../x.json", 0}, Case{"Load Level", "/abs.json", 0},
                         Case{"Load Level", "Level_2.json", 1}, Case{"Load Level", "save x; quit", 1},
                         Case{"Add Level", "../../x.json", 0}, Case{"Add Level At Transform", "..\\..\\x.json", 0}})
    {
        SCOPED_TRACE(std::string(c.action) + " " + c.data);
        TestSupport::LogCapture log;
        const std::size_t before = Engine::GetDeferredEventCount();
        Engine::DeadBehaviors::Run(c.action, c.data, 0);
        EXPECT_EQ(Engine::GetDeferredEventCount() - before, c.queued);
        if (c.queued == 0)
        {
            EXPECT_TRUE(log.Contains(2, "Engine::DeadBehaviors::")) << log.All();
        }
    }
    TestSupport::LogCapture log;
    Engine::ProcessDeferredEvents();
    EXPECT_NE(log.All().find("save x; quit"), std::string::npos) << "a missing level file is reported: " << log.All();
    EXPECT_FALSE(std::filesystem::exists(m_Root.Path() / "x"));
}

// A bomb's death as its prefab has it: "Add Level At Transform" brings its explosion from the
// prefab folder to the bomb, and "Bomb Explode" 30 0.5 (called every frame) shakes the camera with
// strength 30 for 0.5 s, hides the bomb and lets it fall through to the band's group at once, and
// removes the bomb 2 s after its death.
TEST_F(DeadBehaviorsTest, BombExplodeShakesHidesTheBombAndRemovesItTwoSecondsAfterDeath)
{
    std::filesystem::create_directories(m_Root.Path() / "Prefab");
    TestSupport::WriteText(m_Root.Path() / "Prefab" / "Prefab_Blast.json", R"({"Settings": {}, "GameObjects": [
        {"Name": "Blast", "Transform": {"Position": [0.0, 0.0, 0.0], "Scale": [1.0, 1.0], "Rotation": 0.0, "CenterPoint": [0.5, 0.5]}}]})");
    Camera::GetState().Shakes.clear();
    const std::uint64_t bomb = MakeBody({300.0f, 200.0f});
    Attach<Physics::ColliderCircle>(bomb, 25.0f);
    Engine::Renderable& renderable = Attach<Engine::Renderable>(bomb);
    Health& health = Attach<Health>(bomb, 10.0f, Health::OBJECT);
    health.DeadBehaviors = {{"Add Level At Transform", "../prefab/Prefab_Blast.json", false},
                            {"Bomb Explode", "30 0.5", true}};

    Kill(bomb);
    Step(0.5f);
    ASSERT_EQ(Camera::GetState().Shakes.size(), 1u);
    EXPECT_EQ(Camera::GetState().Shakes[0].Strength, 30.0f);
    EXPECT_EQ(Camera::GetState().Shakes[0].Time, 0.5f);
    EXPECT_EQ(renderable.Material.GetParam(Graphics::MaterialParams::ColorScalar), glm::vec4(0.0f));
    EXPECT_EQ(Get<Physics::ColliderCircle>(bomb).ColliderGroup, Physics::ColliderGroup::BAND);
    const std::uint64_t blast = Engine::FindGameObjectByName("Blast");
    ASSERT_NE(blast, 0u) << "the prefab name may leave levels/ but not the data root";
    EXPECT_EQ(Position(blast), Position(bomb));

    for (int i = 0; i < 2; ++i)
        Step(0.5f);
    EXPECT_TRUE(Engine::GameObjectExists(bomb)) << "1.5 s after death";
    EXPECT_EQ(Camera::GetState().Shakes.size(), 1u) << "one shake, requested at death only";
    Step(0.5f);
    EXPECT_FALSE(Engine::GameObjectExists(bomb)) << "2 s after death";
    EXPECT_TRUE(Engine::GameObjectExists(blast));
    Camera::GetState().Shakes.clear();
}

// Added files may leave "levels/" for the data root's other folders, but absolute and empty names
// are refused before "levels/" is put in front of them.
TEST_F(DeadBehaviorsTest, AddedFilesRefuseAbsoluteAndEmptyNames)
{
    for (const char* name : {"/x.json", "\\x.json", "C:x.json", "", "../../x.json"})
        for (const char* action : {"Add Level", "Add Level At Transform"})
        {
            SCOPED_TRACE(std::string(action) + " '" + name + "'");
            TestSupport::LogCapture log;
            Engine::DeadBehaviors::Run(action, name, 0);
            EXPECT_TRUE(log.Contains(2, "Engine::DeadBehaviors::AddLevel")) << log.All();
        }
}
