/*
 * Tests the three audio components: AudioBump, Speaker and Listener. The first group uses the
 * component fixture alone and checks defaults, event handling, copying and how instances are
 * named. The second group, AudioComponentsWithEngineTest, starts the audio engine on a temporary
 * folder of generated assets. There, speakers create real event instances, destroying objects
 * stops them, and bus levels drive AudioBump offsets. These engine tests need SetUp to run before
 * any component touches the engine, and TearDown to remove the components before the engine shuts
 * down.
 */
#include "Common/ComponentFixture.h"
#include "Game/Audio/AudioBump.h"
#include "Game/Audio/Listener.h"
#include "Game/Audio/Speaker.h"

#include <gmock/gmock.h>

using Engine::ComponentPool;
using ::testing::ElementsAre;
namespace Events = Engine::Events;

namespace
{
    class AudioComponentsTest : public TestSupport::ComponentFixture
    {
    };
} // namespace

// Each pool's Create returns a slot index, and GetTyped turns it into the component. These checks
// therefore see constructor defaults with no owning object.
TEST_F(AudioComponentsTest, ConstructorsGiveTheirDefaultsAndHandleOnlyLogicUpdate)
{
    const auto& bump = *ComponentPool<Engine::AudioBump>::GetTyped(ComponentPool<Engine::AudioBump>::Create());
    EXPECT_EQ(bump.AudioBus, "bus:/");
    EXPECT_EQ(bump.SoundPosScalar, glm::vec3(0.0f));
    EXPECT_EQ(bump.SoundSclScalar, glm::vec2(0.0f));
    EXPECT_EQ(bump.SoundRotScalar, 0.0f);
    EXPECT_EQ(bump.Easing, "LinIn");
    EXPECT_EQ(bump.EasingAmount, 1.0f);

    const auto& speaker = *ComponentPool<Engine::Speaker>::GetTyped(ComponentPool<Engine::Speaker>::Create());
    EXPECT_TRUE(speaker.Sounds.empty());
    EXPECT_TRUE(speaker.GetInstanceNames().empty());
    EXPECT_FALSE(speaker.VelocityOn);

    EXPECT_FALSE(ComponentPool<Engine::Listener>::GetTyped(ComponentPool<Engine::Listener>::Create())->VelocityOn);
    // Listener's constructor argument sets VelocityOn; without it the flag is false.
    EXPECT_TRUE(ComponentPool<Engine::Listener>::GetTyped(ComponentPool<Engine::Listener>::Create(true))->VelocityOn);

    // All three pools answer alike: LogicUpdate is handled, and none of the four other events
    // listed here is.
    for (auto handles : {&ComponentPool<Engine::AudioBump>::HandlesEvent, &ComponentPool<Engine::Speaker>::HandlesEvent,
                         &ComponentPool<Engine::Listener>::HandlesEvent})
    {
        EXPECT_TRUE(handles(Events::LogicUpdate));
        for (Utility::PooledString other : {Events::Init, Events::Draw, Events::PostLogicUpdate, Events::DebugDraw})
            EXPECT_FALSE(handles(other)) << other.Str();
    }
}

TEST_F(AudioComponentsTest, SpeakerCopiesOwnTheirListsAndRemoveSoundDropsEveryMatch)
{
    Engine::Speaker& speaker = Attach<Engine::Speaker>(MakeObjectAt({0, 0, 0}));
    speaker.Sounds = {"Hit", "Hit", "Step"};
    speaker.VelocityOn = true;
    // CloneIntoPool copies the speaker into a new slot of the same pool and returns that slot. The
    // copy keeps the owner and the flag.
    Engine::Speaker& copy = *ComponentPool<Engine::Speaker>::GetTyped(speaker.CloneIntoPool());
    EXPECT_EQ(copy.GetOwner(), speaker.GetOwner());
    EXPECT_TRUE(copy.VelocityOn);

    // RemoveSound drops every entry equal to the name, here both "Hit" entries, and only in the
    // copy; the source's list stays as it was.
    copy.RemoveSound("Hit");
    EXPECT_THAT(copy.Sounds, ElementsAre("Step"));
    EXPECT_THAT(speaker.Sounds, ElementsAre("Hit", "Hit", "Step"));
    // A name that is not in the list leaves the list unchanged.
    copy.RemoveSound("Missing");
    EXPECT_THAT(copy.Sounds, ElementsAre("Step"));
}

TEST_F(AudioComponentsTest, SpeakerNamesItsInstancesAfterSoundAndObjectId)
{
    const std::uint64_t id = MakeObjectAt({0, 0, 0});
    // The object is given a name so the expected names show that the name plays no part. Instance
    // names are built from the sound and the object id, as "Hit#<id>".
    Engine::GetGameObject(id).SetName("Robot");
    Engine::Speaker& speaker = Attach<Engine::Speaker>(id);
    speaker.Sounds = {"Hit", "Step"};
    speaker.CreateSoundInstances();
    const std::string key = "#" + std::to_string(id);
    EXPECT_THAT(speaker.GetInstanceNames(), ElementsAre("Hit" + key, "Step" + key));
    // ObjectSoundName builds the same key by itself, and this is how the engine tests below
    // address an object's instances.
    EXPECT_EQ(Engine::ObjectSoundName("Hit", id), "Hit" + key);
}

// ---- With the audio engine --------------------------------------------------------------------

#include "App/Engine.h"
#include "Audio/AudioEngine.h"
#include "Common/Audio/TestSounds.h"
#include "Common/LogCapture.h"
#include "Common/TempFolder.h"
#include "Engine/EventDispatch.h"
#include "Physics/RigidBody.h"
#include "Utility/ConVar.h"

#include <filesystem>
#include <typeindex>

namespace
{
    // Sounds "Hit", "Step" (3-D, looping) and "Half" (constant 0.5 on bus:/Unpaused/SFX) loaded
    // from a fresh working folder; mixing is driven by the test.
    class AudioComponentsWithEngineTest : public TestSupport::ComponentFixture
    {
    protected:
        void SetUp() override
        {
            // The working folder is switched before Init because assets are looked up under
            // AudioAssets in it; TearDown restores the old folder last.
            m_Previous = std::filesystem::current_path();
            std::filesystem::current_path(m_Folder.Path());
            const std::filesystem::path desktop = m_Folder.Path() / "AudioAssets" / "Desktop";
            std::filesystem::create_directories(desktop);
            // 4800 samples, each 0.5, give the constant level that "Half" plays and that AudioBump
            // later reads from the bus.
            TestSupport::WriteFloatWav(desktop / "half.wav", 4800, [](std::size_t) { return 0.5f; });
            // The bank lists the one bus and three looping events, all on bus:/Unpaused/SFX; Hit
            // and Step are 3-D.
            TestSupport::WriteText(desktop / "T.bank", R"({"buses": ["bus:/Unpaused/SFX"], "events": [
                {"path": "event:/Hit", "sound": "half.wav", "bus": "bus:/Unpaused/SFX", "loop": true, "3d": true},
                {"path": "event:/Step", "sound": "half.wav", "bus": "bus:/Unpaused/SFX", "loop": true, "3d": true},
                {"path": "event:/Half", "sound": "half.wav", "bus": "bus:/Unpaused/SFX", "loop": true}]})");
            // Maps ids to event paths, which lets the tests address events by their short names.
            TestSupport::WriteText(m_Folder.Path() / "AudioAssets" / "GUIDS.txt",
                                   "{1} event:/Hit\n{2} event:/Step\n{3} event:/Half\n");
            // The no-sound, non-realtime output is selected before Init so nothing is sent to a
            // device.
            FMOD::System::setDefaultOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
            AudioEngine::Init();
            // The engine's events reach the sound as in the game.
            Engine::InstallListeners();
        }
        void TearDown() override
        {
            // Components go first, while the engine is still up, so their teardown can still reach
            // their event instances. Then the engine, the default output and the console variables
            // are reset.
            ComponentFixture::TearDown();
            AudioEngine::Shutdown();
            FMOD::System::setDefaultOutput(FMOD_OUTPUTTYPE_AUTODETECT);
            Utility::ResetAllConVars();
            std::filesystem::current_path(m_Previous);
        }

        static void Mix(unsigned frames)
        {
            // Two floats per frame, enough for an interleaved stereo block of the given length.
            std::vector<float> out(frames * 2);
            AudioEngine::GetStudioSystem()->mix(out.data(), frames);
        }
        static FMOD_STUDIO_PLAYBACK_STATE State(const std::string& name)
        {
            FMOD_STUDIO_PLAYBACK_STATE state{};
            AudioEngine::GetEventInstance(name)->getPlaybackState(&state);
            return state;
        }
        static std::uint64_t Named(const char* name, glm::vec3 position = {0, 0, 0})
        {
            const std::uint64_t id = MakeObjectAt(position);
            Engine::GetGameObject(id).SetName(name);
            return id;
        }
        // Flags the object and removes it at once, so the components are destroyed, and their
        // sounds stopped, before the next check.
        static void Destroy(std::uint64_t id)
        {
            Engine::GetGameObject(id).SetDestroyFlag(true);
            Engine::RemoveDestroyedGameObjects();
        }

        TestSupport::TempFolder m_Folder;
        std::filesystem::path m_Previous;
    };

    // One LogicUpdate step of 1/60 s, passed straight to the update functions.
    const Engine::ValueEvent Frame(Events::LogicUpdate, 1.0f / 60.0f);
} // namespace

TEST_F(AudioComponentsWithEngineTest, SpeakerPlacesItsInstancesAndDestroyingItStopsThem)
{
    // At x = 400 the instance is expected at 2.0 in the audio engine's space, so positions are
    // scaled by 1/200.
    const std::uint64_t robot = Named("Robot", {400.0f, 0.0f, 0.0f});
    Engine::Speaker& speaker = Attach<Engine::Speaker>(robot);
    speaker.Sounds = {"Hit", "Step"};
    // One update creates an instance for each sound and places it at the object.
    Engine::Speaker::UpdateSounds(speaker, Frame);
    const std::string hit = Engine::ObjectSoundName("Hit", robot), step = Engine::ObjectSoundName("Step", robot);
    EXPECT_THAT(speaker.GetInstanceNames(), ElementsAre(hit, step));
    FMOD_3D_ATTRIBUTES at{};
    AudioEngine::GetEventInstance(step)->get3DAttributes(&at);
    EXPECT_EQ(at.position.x, 2.0f);

    // Both instances play before the destroy, so a STOPPED state afterwards shows that removing
    // the object stopped them.
    AudioEngine::PlayEvent(hit);
    AudioEngine::PlayEvent(step);
    Destroy(robot);
    EXPECT_EQ(State(hit), FMOD_STUDIO_PLAYBACK_STOPPED);
    EXPECT_EQ(State(step), FMOD_STUDIO_PLAYBACK_STOPPED);
}

// Two objects of one name each have their own instance: destroying either one, the earlier or
// the later, leaves the other's sound playing.
TEST_F(AudioComponentsWithEngineTest, DestroyingOneOfTwoSameNamedSpeakersLeavesTheOthersSound)
{
    // Both orders are run; each pass makes two fresh objects with the same name, whose ids differ
    // only by creation order.
    for (const bool laterGoesFirst : {true, false})
    {
        SCOPED_TRACE(laterGoesFirst);
        const std::uint64_t earlier = Named("Robot");
        const std::uint64_t later = Named("Robot");
        for (std::uint64_t id : {earlier, later})
        {
            Engine::Speaker& speaker = Attach<Engine::Speaker>(id);
            speaker.Sounds = {"Hit"};
            Engine::Speaker::UpdateSounds(speaker, Frame);
            // Each instance's name carries its own object's id, so the two "Hit" instances are
            // distinct.
            AudioEngine::PlayEvent(Engine::ObjectSoundName("Hit", id));
        }
        const std::uint64_t gone = laterGoesFirst ? later : earlier, kept = laterGoesFirst ? earlier : later;
        Destroy(gone);
        EXPECT_EQ(State(Engine::ObjectSoundName("Hit", gone)), FMOD_STUDIO_PLAYBACK_STOPPED);
        EXPECT_EQ(State(Engine::ObjectSoundName("Hit", kept)), FMOD_STUDIO_PLAYBACK_PLAYING);
        // Destroying the remaining object stops its sound too, so the next pass starts with
        // nothing playing.
        Destroy(kept);
        EXPECT_EQ(State(Engine::ObjectSoundName("Hit", kept)), FMOD_STUDIO_PLAYBACK_STOPPED);
    }
}

TEST_F(AudioComponentsWithEngineTest, SoundsAddedLaterGetInstancesAndAMissingOneIsReportedOnce)
{
    const std::uint64_t robot = Named("Robot");
    Engine::Speaker& speaker = Attach<Engine::Speaker>(robot);
    speaker.Sounds = {"Hit"};
    Engine::Speaker::UpdateSounds(speaker, Frame);
    // Sounds appended after the first update still get instances on the next update. "Nope" has no
    // event in the bank.
    speaker.Sounds.push_back("Step");
    speaker.Sounds.push_back("Nope");
    TestSupport::LogCapture log;
    // Two updates run with the missing sound. The log must name it exactly once, yet the name
    // stays in GetInstanceNames.
    Engine::Speaker::UpdateSounds(speaker, Frame);
    Engine::Speaker::UpdateSounds(speaker, Frame);
    const auto name = [robot](const char* sound) { return Engine::ObjectSoundName(sound, robot); };
    EXPECT_THAT(speaker.GetInstanceNames(), ElementsAre(name("Hit"), name("Step"), name("Nope")));
    EXPECT_NE(AudioEngine::GetEventInstance(name("Step")), nullptr);
    EXPECT_EQ(log.Count(name("Nope")), 1);
}

TEST_F(AudioComponentsWithEngineTest, SpeakerAndListenerReportVelocityWithoutARigidBody)
{
    const std::uint64_t id = Named("Robot", {-200.0f, 0.0f, 0.0f});
    Engine::Speaker& speaker = Attach<Engine::Speaker>(id);
    speaker.Sounds = {"Hit"};
    speaker.VelocityOn = true;
    TestSupport::LogCapture log;
    Engine::Speaker::UpdateSounds(speaker, Frame);
    // The speaker's warning goes to the log, while the listener's goes to standard output, so each
    // is captured in its own way.
    EXPECT_EQ(log.Count("This Speaker wants to use velocity but has no RigidBody!"), 1);

    Engine::Listener& listener = Attach<Engine::Listener>(id, true);
    testing::internal::CaptureStdout();
    Engine::Listener::UpdatePosition(listener, Frame);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "This Listener Object wants to use velocity but has no Rigidbody!\n");
    FMOD_3D_ATTRIBUTES at{};
    AudioEngine::GetStudioSystem()->getListenerAttributes(0, &at);
    // -200 scaled by 1/200 gives -1.0, the same scaling as the speaker's position.
    EXPECT_EQ(at.position.x, -1.0f);

    // With a body moving at 400 along x, the speaker's velocity is expected at the same 1/200
    // scale (2.0), and the listener's as given (400).
    Attach<Physics::RigidBody>(id).Velocity = {400.0f, 0.0f};
    Engine::Speaker::UpdateSounds(speaker, Frame);
    AudioEngine::GetEventInstance(Engine::ObjectSoundName("Hit", id))->get3DAttributes(&at);
    EXPECT_EQ(at.velocity.x, 2.0f);
    Engine::Listener::UpdatePosition(listener, Frame);
    AudioEngine::GetStudioSystem()->getListenerAttributes(0, &at);
    EXPECT_EQ(at.velocity.x, 400.0f);
}

TEST_F(AudioComponentsWithEngineTest, AudioBumpFollowsTheBusLevel)
{
    // Half plays a constant 0.5. The bus level is read between the two mixes and that result is
    // dropped; only the read after the second mix is checked.
    AudioEngine::PlayEvent("Half");
    Mix(512);
    AudioEngine::GetBusVolume("bus:/Unpaused/SFX");
    Mix(512);
    ASSERT_NEAR(AudioEngine::GetBusVolume("bus:/Unpaused/SFX"), 0.5f, 1e-6f);

    struct Case
    {
        const char* easing;
        float amount;
        float dt;
        std::vector<float> ys; // the offset after each frame
    };
    // With a bus level of 0.5 and a y scalar of 50, the full offset is 25. LinIn at amount 1
    // reaches it in the first 1/60 s frame. At amount 0.5 it moves half the remaining way each
    // frame: 12.5, then 12.5 + 0.5 × 12.5 = 18.75. "None", an unknown easing name and a zero step
    // all leave the offset at 0.
    const std::vector<Case> cases{
        {"LinIn", 1.0f, 1.0f / 60.0f, {25.0f, 25.0f}},
        {"LinIn", 0.5f, 1.0f / 60.0f, {12.5f, 18.75f}},
        {"None", 1.0f, 1.0f / 60.0f, {0.0f, 0.0f}},
        {"NoSuchEasing", 1.0f, 1.0f / 60.0f, {0.0f}},
        {"LinIn", 1.0f, 0.0f, {0.0f}},
    };
    for (const Case& c : cases)
    {
        // Each case gets its own object at (10, 20) so offsets from earlier cases don't carry
        // over.
        const std::uint64_t id = MakeObjectAt({10.0f, 20.0f, 0.0f});
        Engine::AudioBump& bump = Attach<Engine::AudioBump>(id);
        bump.AudioBus = "bus:/Unpaused/SFX";
        bump.SoundPosScalar = {0.0f, 50.0f, 0.0f};
        bump.Easing = c.easing;
        bump.EasingAmount = c.amount;
        const auto& transform = *Engine::GetGameObject(id).GetComponent<Engine::Transform>();
        for (float y : c.ys)
        {
            Engine::AudioBump::Update(bump, Engine::ValueEvent(Events::LogicUpdate, c.dt));
            // GetCombinedValues includes the modifier AudioBump adds, so y is the base 20 plus the
            // offset while x stays 10.
            EXPECT_FLOAT_EQ(transform.GetCombinedValues().Position.y, 20.0f + y) << c.easing << " " << c.amount;
            EXPECT_EQ(transform.GetCombinedValues().Position.x, 10.0f);
        }
    }

    // With all three scalars zero no modifier is added.
    const std::uint64_t still = MakeObjectAt({0.0f, 0.0f, 0.0f});
    Engine::AudioBump& bump = Attach<Engine::AudioBump>(still);
    Engine::AudioBump::Update(bump, Frame);
    auto& transform = *Engine::GetGameObject(still).GetComponent<Engine::Transform>();
    // A true second means GetOrAddModifier had to create the entry here, so Update had added none.
    EXPECT_TRUE(transform.GetOrAddModifier(std::type_index(typeid(Engine::AudioBump))).second);
}

TEST_F(AudioComponentsWithEngineTest, BusVolumeChangedSetsTheBusVolumeAfterTheComponents)
{
    // The event carries the new level and the bus path. Dispatching it through the installed
    // listeners must leave the bus volume at exactly 0.25.
    Engine::DispatchEvent(Engine::ValueEvent(Events::BusVolumeChanged, 0.25f, "bus:/Unpaused/SFX"));
    float volume = 0.0f;
    AudioEngine::GetBus("bus:/Unpaused/SFX")->getVolume(&volume);
    EXPECT_EQ(volume, 0.25f);
}
