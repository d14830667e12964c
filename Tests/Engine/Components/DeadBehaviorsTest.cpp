#include "Engine/Components/DeadBehaviors.h"

#include "Audio/AudioEngine.h"
#include "Common/Audio/TestSounds.h"
#include "Common/GameplayFixture.h"
#include "Common/TempFolder.h"
#include "Engine/Components/Camera.h"
#include "Engine/Components/CharacterInput.h"
#include "Engine/Components/Level/LevelLoader.h"
#include "Engine/Components/Renderable.h"
#include "Engine/Components/SpineAnimator.h"
#include "Engine/EventDispatch.h"
#include "Physics/ColliderCircle.h"
#include "Platform/Audio/Fmod.h"
#include "Utility/ConVar.h"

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

    class DeadBehaviorsTest : public TestSupport::GameplayFixture
    {
    protected:
        void SetUp() override
        {
            GameplayFixture::SetUp();
            m_Previous = std::filesystem::current_path();
            std::filesystem::current_path(m_Root.Path());
            BandCalls().clear();
            Engine::GetGameplayHooks().RunDeadBehavior =
                [](const std::string& name, const std::string& data, std::uint64_t object)
            {
                if (Engine::GameObjectExists(object) && Engine::GetGameObject(object).GetName() == "Band")
                    BandCalls().push_back(name);
                Engine::DeadBehaviors::Run(name, data, object);
            };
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

        // The sound engine with its master bus, silent: Stun's revive check reads its pitch.
        void StartAudio() const
        {
            const std::filesystem::path desktop = m_Root.Path() / "AudioAssets" / "Desktop";
            TestSupport::WriteFloatWav(desktop / "half.wav", 480, [](std::size_t) { return 0.5f; });
            TestSupport::WriteText(desktop / "T.bank", R"({"buses": ["bus:/Unpaused"], "events": [
                {"path": "event:/Half", "sound": "half.wav", "bus": "bus:/Unpaused"}]})");
            TestSupport::WriteText(m_Root.Path() / "AudioAssets" / "GUIDS.txt", "{1} event:/Half\n");
            FMOD::System::setDefaultOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
            AudioEngine::Init();
            // The master bus has a channel group once something plays through it.
            AudioEngine::PlayEvent("Half");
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
            EXPECT_TRUE(log.Contains(2, "Engine::DeadBehaviors::")) << log.All();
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
