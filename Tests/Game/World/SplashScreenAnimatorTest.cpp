/*
 * Tests for the splash-screen animator, built on the level fixture. Each test writes a frame-times
 * file, attaches the animator to a fresh game object and drives it by broadcasting LogicUpdate
 * with a time step. It then checks the frame value written to the Renderable's base-texture
 * material parameter, which the tests read as frame index plus progress within that frame. The
 * tests also cover file parsing, logging when the file or Renderable is missing, and when the
 * splash sound starts and stops.
 */
#include "Game/World/SplashScreenAnimator.h"
#include "Audio/AudioEngine.h"
#include "Common/Audio/TestSounds.h"
#include "Engine/EventDispatch.h"
#include "Game/Level/LevelFixture.h"
#include "Game/World/Renderable.h"
#include "Platform/Audio/Fmod.h"

#include <gtest/gtest.h>

namespace
{
    class SplashScreenAnimatorTest : public TestSupport::LevelTest
    {
    protected:
        void TearDown() override
        {
            LevelTest::TearDown();
            AudioEngine::Shutdown();
            // Restores the default output that the sound test switches to non-realtime no-sound,
            // so later tests start from autodetect.
            FMOD::System::setDefaultOutput(FMOD_OUTPUTTYPE_AUTODETECT);
        }

        // An object with a Renderable and an animator reading the file written with `times`.
        Engine::SplashScreenAnimator& MakeSplash(const std::string& times, float speed)
        {
            Write("frametimes.txt", times);
            const std::uint64_t id = Engine::CreateGameObject();
            Attach<Engine::Renderable>(id);
            auto& splash = Attach<Engine::SplashScreenAnimator>(id);
            // The settings are assigned before OnInit is called explicitly, so OnInit reads the
            // file written above at this speed.
            splash.FrametimesFile = "frametimes.txt";
            splash.SpeedScalar = speed;
            splash.OnInit();
            m_Object = id;
            return splash;
        }

        float Frame() const
        {
            const auto* renderable = Engine::GetGameObject(m_Object).GetComponent<Engine::Renderable>();
            return renderable->Material.GetParam(Graphics::MaterialParams::BaseTexture.m_Frame);
        }

        static void Update(float seconds) { Engine::BroadcastEventWithValue(Engine::Events::LogicUpdate, seconds); }

        std::uint64_t m_Object = 0;
    };
} // namespace

// Frame times 0.5, 0.5, 1.0 at double speed last 0.25, 0.25 and 0.5 s.
TEST_F(SplashScreenAnimatorTest, FramePositionFollowsTheFrameTimesAndStopsAtTheEnd)
{
    Engine::SplashScreenAnimator& splash = MakeSplash("0.5\n0.5\t1.0", 2.0f);
    EXPECT_FLOAT_EQ(Frame(), 0.0f);
    struct Step
    {
        float seconds;
        float frame;
    };
    // Steps are increments. Totals 0.1, 0.3 and 0.6 s give 0.1/0.25 = 0.4, then 1 + 0.05/0.25 =
    // 1.2, then 2 + 0.1/0.5 = 2.2.
    for (const Step step : {Step{0.1f, 0.4f}, Step{0.2f, 1.2f}, Step{0.3f, 2.2f}})
    {
        Update(step.seconds);
        EXPECT_NEAR(Frame(), step.frame, 1e-4f) << "after a step of " << step.seconds;
    }
    // The total of 1.1 s passes the 1.0 s sum of all frames, so the index moves past the last of
    // the three frames.
    Update(0.5f);
    EXPECT_EQ(splash.FrameIndex, 3u);
    const float last = Frame();
    EXPECT_GE(last, 3.0f);
    Update(1.0f);
    EXPECT_EQ(Frame(), last) << "a finished animation writes nothing more";
}

TEST_F(SplashScreenAnimatorTest, ZeroLengthFramesPassAndSpeedZeroFreezes)
{
    Engine::SplashScreenAnimator& splash = MakeSplash("0.5 0 0.5", 1.0f);
    // At 0.6 s the first frame (0.5 s) and the zero-length frame are both passed, leaving 0.1/0.5
    // = 0.2 into frame 2.
    Update(0.6f);
    EXPECT_EQ(splash.FrameIndex, 2u);
    EXPECT_NEAR(Frame(), 2.2f, 1e-4f);

    splash.SpeedScalar = 0.0f;
    Update(0.2f);
    EXPECT_NEAR(Frame(), 2.2f, 1e-4f);
    EXPECT_TRUE(splash.SoundStarted);
}

TEST_F(SplashScreenAnimatorTest, FileReadingStopsAtTheFirstTokenThatIsNoNumber)
{
    // Parsing ends at "x", so the later 0.4 is dropped.
    EXPECT_EQ(MakeSplash("0.1 0.2 0.3 x 0.4", 1.0f).FrameTimes, (std::vector<float>{0.1f, 0.2f, 0.3f}));

    TestSupport::LogCapture log;
    Engine::SplashScreenAnimator& missing = MakeSplash("", 1.0f);
    // MakeSplash has already loaded the empty file; this path is reloaded by the explicit OnInit
    // below.
    missing.FrametimesFile = "no \"such\" file.txt";
    missing.OnInit();
    EXPECT_TRUE(missing.FrameTimes.empty());
    // The logged path keeps its quotes, escaped with backslashes.
    EXPECT_TRUE(log.Contains(2, "Engine::SplashScreenAnimator::LoadFrameDurations(): Failed to load frametimes "
                                "file from \"no \\\"such\\\" file.txt\""))
        << log.All();
    Update(0.5f);
    EXPECT_EQ(Frame(), 0.0f);

    // Paths from data stay inside the data root.
    missing.FrametimesFile = "../frametimes.txt";
    missing.OnInit();
    EXPECT_TRUE(missing.FrameTimes.empty());
}

TEST_F(SplashScreenAnimatorTest, WithoutARenderableEveryUpdateReportsIt)
{
    Write("frametimes.txt", "1");
    // Capture starts before the object exists, so the count covers everything from attaching
    // through one update.
    TestSupport::LogCapture log;
    const std::uint64_t id = Engine::CreateGameObject();
    Engine::GetGameObject(id).SetName("Logo");
    Attach<Engine::SplashScreenAnimator>(id);
    Update(0.1f);
    EXPECT_EQ(log.Count("(): Missing class Engine::Renderable component on GameObject \"Logo\""), 2) << log.All();
}

// The animation's sound starts with the first update that has time, once, and stops with the
// component.
TEST_F(SplashScreenAnimatorTest, TheSoundStartsOnTheFirstTimedUpdateAndStopsWithTheComponent)
{
    TestSupport::WriteLoopingBank(Root(), {"Logo"});
    // Non-realtime no-sound output lets FMOD play events without a device.
    FMOD::System::setDefaultOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
    AudioEngine::Init();
    const auto playing = []
    {
        FMOD_STUDIO_PLAYBACK_STATE state = FMOD_STUDIO_PLAYBACK_STOPPED;
        AudioEngine::GetEventInstance("Logo")->getPlaybackState(&state);
        return state == FMOD_STUDIO_PLAYBACK_PLAYING;
    };
    MakeSplash("1 1", 1.0f).InitSound = "Logo";
    Update(0.0f);
    EXPECT_FALSE(playing()) << "a frame without time (time stopped) does not start it";
    Update(0.1f);
    EXPECT_TRUE(playing());
    AudioEngine::StopEvent("Logo");
    Update(0.1f);
    EXPECT_FALSE(playing()) << "it starts once";

    AudioEngine::PlayEvent("Logo");
    // Flagging the object and broadcasting CheckDestroy removes the component, which is expected
    // to stop the event restarted just above.
    Engine::GetGameObject(m_Object).SetDestroyFlag(true);
    Engine::BroadcastEvent(Engine::Events::CheckDestroy);
    EXPECT_FALSE(playing());
}
