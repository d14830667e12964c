/*
 * Tests the audio engine on FMOD set to no-sound, non-realtime output, so each test drives the mix
 * itself and reads the samples back. SetUp makes a temporary working folder holding wav files, a
 * JSON bank and a GUIDS list, turns audio_debug on and calls Init; TearDown shuts the engine down,
 * restores the default output, resets the console variables and returns to the old folder. Helpers
 * mix frames into a stereo buffer and read an instance's volume and playback state by name. The
 * tests cover event loading, fades stepped by Update, bus pause, volume and pitch, 3-D scaling,
 * debug-only messages and the bus meter, with one test on a real device's mixer thread.
 */
#include "Audio/AudioEngine.h"
#include "Common/Audio/TestSounds.h"
#include "Common/LogCapture.h"
#include "Common/TempFolder.h"
#include "Utility/CmdString.h"
#include "Utility/ConVar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
    using TestSupport::LogCapture;

    // The variable must exist: the result of FindConVar is used without a check.
    void SetVar(const char* name, const char* value) { Utility::FindConVar(name)->Set(value); }

    void RunCommand(const std::string& line)
    {
        // CmdString splits the line into words; the first word picks the command, and the whole
        // split line is passed to it.
        const Utility::CmdString command(line);
        Utility::FindConCommand(command[0])->Invoke(command);
    }

    // An audio folder in a fresh working folder: "sine" (full-scale sine, looping, on
    // bus:/Unpaused/Music), "Click" (constant 0.5, looping, on bus:/Unpaused/SFX, 3-D), "A"
    // (constant 0.5, one-shot, on bus:/Paused/SFX) and the buses the program names.
    class AudioEngineTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Init finds AudioAssets relative to the working folder, so the folder is switched
            // first and the old one kept for TearDown.
            m_Previous = std::filesystem::current_path();
            std::filesystem::current_path(m_Folder.Path());
            const std::filesystem::path desktop = m_Folder.Path() / "AudioAssets" / "Desktop";
            std::filesystem::create_directories(desktop);
            TestSupport::WriteFloatWav(desktop / "sine.wav", 4800, TestSupport::FullScaleSine);
            TestSupport::WriteFloatWav(desktop / "half.wav", 4800, [](std::size_t) { return 0.5f; });
            TestSupport::WriteText(desktop / "Test.bank", R"({
              "buses": ["bus:/Unpaused/Music", "bus:/Unpaused/SFX", "bus:/Paused/Music", "bus:/Paused/SFX",
                        "bus:/Death"],
              "events": [
                {"path": "event:/Music/sine", "sound": "sine.wav", "bus": "bus:/Unpaused/Music", "loop": true},
                {"path": "event:/UI/Click", "sound": "half.wav", "bus": "bus:/Unpaused/SFX", "loop": true,
                 "3d": true, "parameters": {"Parameter 1": 0}},
                {"path": "event:/A", "sound": "half.wav", "bus": "bus:/Paused/SFX"}]})");
            // Sits in the same folder as Test.bank, but with an upper-case extension.
            TestSupport::WriteText(desktop / "Notes.BANK", "not loaded: the extension differs");
            // Besides event lines, the list holds a bus, a second Click line, an event line
            // without a braced prefix, a blank line and a snapshot; the first test expects only A,
            // Click and sine, so the unprefixed line still loads and the repeated line adds
            // nothing.
            TestSupport::WriteText(m_Folder.Path() / "AudioAssets" / "GUIDS.txt",
                                   "{1} bus:/Paused\n{2} event:/Music/sine\n{3} event:/UI/Click\nevent:/A\n"
                                   "{4} event:/UI/Click\n\n{5} snapshot:/Quiet\n");
            SetVar("audio_debug", "1");
            // Set before Init so the system is made with output that only advances when mix is
            // called.
            FMOD::System::setDefaultOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
            AudioEngine::Init();
        }
        void TearDown() override
        {
            AudioEngine::Shutdown();
            // Put back so later tests and the device test get the normal output.
            FMOD::System::setDefaultOutput(FMOD_OUTPUTTYPE_AUTODETECT);
            Utility::ResetAllConVars();
            std::filesystem::current_path(m_Previous);
        }

        std::vector<float> Mix(unsigned frames)
        {
            // Two floats per frame: the buffer is interleaved stereo.
            std::vector<float> out(frames * 2);
            AudioEngine::GetStudioSystem()->mix(out.data(), frames);
            return out;
        }
        float Volume(const std::string& name)
        {
            // Starts at -1 so a read that fails cannot be mistaken for a real volume.
            float volume = -1.0f;
            AudioEngine::GetEventInstance(name)->getVolume(&volume);
            return volume;
        }
        FMOD_STUDIO_PLAYBACK_STATE State(const std::string& name)
        {
            FMOD_STUDIO_PLAYBACK_STATE state{};
            AudioEngine::GetEventInstance(name)->getPlaybackState(&state);
            return state;
        }

        TestSupport::TempFolder m_Folder;
        std::filesystem::path m_Previous;
    };

    TEST_F(AudioEngineTest, EventListLinesLoadEventsByTheirLastSegment)
    {
        EXPECT_EQ(AudioEngine::GetSoundNames(), (std::vector<std::string>{"A", "Click", "sine"}));
        // The repeated line changed nothing: one instance per event.
        AudioEngine::LoadEvent("event:/UI/Click", "Click");
        LogCapture log;
        // Loading an already loaded path under another name is refused with a level-2 message, and
        // no instance is made under the new name.
        AudioEngine::LoadEvent("event:/UI/Click", "Other");
        EXPECT_TRUE(log.Contains(2, "This Event Instance has already been loaded!"));
        EXPECT_EQ(AudioEngine::GetEventInstance("Other"), nullptr);
    }

    // A bank is confined like every data file: one linked from outside the data root is refused.
    TEST_F(AudioEngineTest, ABankLinkedFromOutsideTheDataRootIsNotLoaded)
    {
        TestSupport::TempFolder elsewhere;
        TestSupport::WriteFloatWav(elsewhere.Path() / "far.wav", 4800, TestSupport::FullScaleSine);
        TestSupport::WriteText(elsewhere.Path() / "Far.bank",
                               R"({"events": [{"path": "event:/Far", "sound": "far.wav"}]})");
        std::filesystem::create_symlink(elsewhere.Path() / "Far.bank",
                                        m_Folder.Path() / "AudioAssets" / "Desktop" / "Far.bank");
        LogCapture log;
        AudioEngine::Init();
        EXPECT_TRUE(log.Contains(2, "Far.bank' refused: it leads out of")) << log.All();
        FMOD::Studio::EventDescription* description = nullptr;
        EXPECT_EQ(AudioEngine::GetStudioSystem()->getEvent("event:/Far", &description), FMOD_ERR_EVENT_NOTFOUND);
        EXPECT_EQ(AudioEngine::GetStudioSystem()->getEvent("event:/A", &description), FMOD_OK);
    }

    TEST_F(AudioEngineTest, AFadeOutAtRateOneEndsAfterOneSecondOfScaledTime)
    {
        // Both cases share one engine; after the first, the fade has ended and Click is stopped,
        // so the second restarts it with PlayEvent.
        for (bool startStop : {false, true})
        {
            AudioEngine::PlayEvent("Click", true);
            // A fade out at rate 1 lowers the volume by 1.0 per second of scaled time.
            AudioEngine::FadeEvent("Click", false, 1.0f, startStop);
            AudioEngine::Update(0); // a time scale of 0 freezes fades
            EXPECT_EQ(Volume("Click"), 1.0f);
            // Half of the second at rate 1 takes the volume from 1.0 to 0.5, and the instance
            // still plays.
            AudioEngine::Update(500'000'000);
            EXPECT_FLOAT_EQ(Volume("Click"), 0.5f);
            EXPECT_EQ(State("Click"), FMOD_STUDIO_PLAYBACK_PLAYING);
            AudioEngine::Update(500'000'000);
            // At zero the instance stops; with startStop its volume is then put back to 1,
            // otherwise it stays at 0, and either way the fade leaves the list.
            EXPECT_EQ(State("Click"), FMOD_STUDIO_PLAYBACK_STOPPED);
            EXPECT_EQ(Volume("Click"), startStop ? 1.0f : 0.0f);
            EXPECT_TRUE(AudioEngine::GetFades().empty());
        }
    }

    TEST_F(AudioEngineTest, ASecondFadeOfANameChangesItAndAFadeInWithStartStopRestarts)
    {
        // A fade on a name with no instance adds nothing.
        AudioEngine::FadeEvent("Nope", true, 1.0f, false);
        EXPECT_TRUE(AudioEngine::GetFades().empty());
        AudioEngine::FadeEvent("Click", false, 1.0f, false);
        // The second fade of Click replaces the first instead of adding an entry; a fade in with
        // startStop sets the volume to 0 and starts the instance at once.
        AudioEngine::FadeEvent("Click", true, 2.0f, true);
        ASSERT_EQ(AudioEngine::GetFades().size(), 1u);
        EXPECT_TRUE(AudioEngine::GetFades()[0].fadeIn);
        EXPECT_EQ(AudioEngine::GetFades()[0].rate, 2.0f);
        EXPECT_EQ(Volume("Click"), 0.0f);
        EXPECT_EQ(State("Click"), FMOD_STUDIO_PLAYBACK_PLAYING);
        // At rate 2, 0.6 s is enough to raise the volume from 0 by more than 1, and it stops at
        // 1.0, where the fade is removed.
        AudioEngine::Update(600'000'000);
        EXPECT_EQ(Volume("Click"), 1.0f);
        EXPECT_TRUE(AudioEngine::GetFades().empty());
    }

    TEST_F(AudioEngineTest, SoundNamesAreInTextOrderWithoutBackquotedNames)
    {
        // Extra instances of Click under new names join the list; a name with a backquote is left
        // out, and an unknown event makes nothing.
        AudioEngine::CreateEventInstance("Click", "apple");
        AudioEngine::CreateEventInstance("Click", "Zed");
        AudioEngine::CreateEventInstance("Click", "Click`7");
        AudioEngine::CreateEventInstance("Unknown", "Nothing");
        // Plain character order puts the upper-case names before "apple".
        const std::vector<std::string> expected{"A", "Click", "Zed", "apple", "sine"};
        EXPECT_EQ(AudioEngine::GetSoundNames(), expected);
        LogCapture log;
        RunCommand("list_sounds");
        // list_sounds logs the same names in the same order.
        EXPECT_EQ(log.Texts(0), expected);
    }

    TEST_F(AudioEngineTest, HorizontalPositionsAreDividedByTheSpatialDistance)
    {
        // An x of 400 coming back as 2 and a velocity of (200, -400) coming back as (1, -2) mean a
        // divisor of 200; the 30 given does not come back as y, and forward and up come back as +z
        // and +y.
        AudioEngine::SetEvent3DAttributes("Click", {400.0f, 30.0f, 5.0f}, {200.0f, -400.0f});
        FMOD_3D_ATTRIBUTES at{};
        AudioEngine::GetEventInstance("Click")->get3DAttributes(&at);
        EXPECT_EQ(at.position.x, 2.0f);
        EXPECT_EQ(at.position.y, 0.0f);
        EXPECT_EQ(at.velocity.x, 1.0f);
        EXPECT_EQ(at.velocity.y, -2.0f);
        EXPECT_EQ(at.forward.z, 1.0f);
        EXPECT_EQ(at.up.y, 1.0f);
        // The listener's position is divided the same way: -200 becomes -1.
        AudioEngine::SetListenerAttributes({-200.0f, 0.0f, 0.0f}, {10.0f, 20.0f});
        AudioEngine::GetStudioSystem()->getListenerAttributes(0, &at);
        EXPECT_EQ(at.position.x, -1.0f);
        EXPECT_EQ(at.velocity.x, 10.0f); // the listener's velocity is not scaled
    }

    TEST_F(AudioEngineTest, MessagesOnlyWithAudioDebug)
    {
        // Each case pairs a call on a name that does not exist with the level-2 message it should
        // log.
        struct Case
        {
            std::function<void()> call;
            const char* message;
        };
        const std::vector<Case> cases{
            {[] { AudioEngine::PlayEvent("Nope"); }, "Sound: Nope does not exist."},
            {[] { AudioEngine::StopEvent("Nope"); }, "Sound: Nope does not exist."},
            {[] { AudioEngine::PlayEventIfStopped("Nope"); }, "Sound: Nope does not exist."},
            {[] { AudioEngine::SetBusPaused("bus:/X", true); }, "Bus: bus:/X doesn't exist!"},
            {[] { AudioEngine::ToggleBusPaused("bus:/X"); }, "Bus: bus:/X not found!"},
            {[] { AudioEngine::SetBusVolume("bus:/X", 1.0f); }, "Bus: bus:/X could not be found!"},
            {[] { AudioEngine::StopAllBusEvents("bus:/X", false); }, "Bus: bus:/X doesn't exist!"},
        };
        for (const Case& c : cases)
        {
            SetVar("audio_debug", "1");
            LogCapture on;
            c.call();
            EXPECT_TRUE(on.Contains(2, c.message)) << c.message;
            // With audio_debug at 0, the same call must log nothing at all.
            SetVar("audio_debug", "0");
            LogCapture off;
            c.call();
            EXPECT_TRUE(off.Lines().empty()) << c.message;
        }
        SetVar("audio_debug", "1");
        LogCapture log;
        // With debug on, a missing bus gives no message from SetBusPitch, while GetBus reports the
        // FMOD error.
        AudioEngine::SetBusPitch("bus:/X", 2.0f);
        EXPECT_TRUE(log.Lines().empty());
        AudioEngine::GetBus("bus:/X");
        EXPECT_TRUE(log.Contains(2, "FMOD error! 74The requested event, parameter, bus or vca could not be found."));
    }

    TEST_F(AudioEngineTest, BusPauseVolumeAndPitchAreHeardInTheMix)
    {
        AudioEngine::PlayEvent("Click");
        // Click plays a constant 0.5, so the first sample of the mix is 0.5.
        EXPECT_NEAR(Mix(4)[0], 0.5f, 1e-6f);
        // Pausing the parent bus also silences its child, bus:/Unpaused/SFX.
        AudioEngine::SetBusPaused("bus:/Unpaused", true);
        EXPECT_EQ(Mix(4)[0], 0.0f);
        // The toggle flips the pause back off, so the next mix carries sound again.
        AudioEngine::ToggleBusPaused("bus:/Unpaused");
        // The volume command scales the output: 0.5 × 0.5 = 0.25.
        RunCommand("volume 0.5");
        EXPECT_NEAR(Mix(4)[0], 0.25f, 1e-6f);
        // An argument that is not a number leaves the mix silent, so the master bus volume is set
        // back to 1 by hand next.
        RunCommand("volume loud");
        EXPECT_EQ(Mix(4)[0], 0.0f);
        AudioEngine::SetBusVolume("bus:/", 1.0f);
        // Stopping all events on the parent bus also stops Click, which plays on its child bus.
        AudioEngine::StopAllBusEvents("bus:/Unpaused", false);
        EXPECT_EQ(State("Click"), FMOD_STUDIO_PLAYBACK_STOPPED);

        AudioEngine::PlayEvent("sine");
        AudioEngine::SetBusPitch("bus:/Unpaused/Music", 2.0f);
        const std::vector<float> out = Mix(12);
        // Stereo index 12 is the left sample of frame 6, which at double speed reads the sine at
        // its peak.
        EXPECT_NEAR(out[2 * 6], 1.0f, 1e-5f); // a quarter period of 48 frames, played twice as fast
    }

    TEST_F(AudioEngineTest, CreatingAnInstanceUnderATakenNameReleasesTheOldOne)
    {
        AudioEngine::CreateEventInstance("Click", "Mine");
        AudioEngine::PlayEvent("Mine");
        // Making an instance again under a taken name releases the playing one; the new one starts
        // stopped until played.
        AudioEngine::CreateEventInstance("Click", "Mine");
        EXPECT_EQ(Mix(4)[0], 0.0f); // the first instance no longer plays
        AudioEngine::PlayEvent("Mine");
        EXPECT_NEAR(Mix(4)[0], 0.5f, 1e-6f);
    }

    TEST_F(AudioEngineTest, ASineOnABusMetersAboutOneAndSilenceZero)
    {
        LogCapture log;
        // Measured before anything played through it: reported once, and tried again later.
        EXPECT_EQ(AudioEngine::GetBusVolume("bus:/Unpaused/Music"), 0.0f);
        // The first reading on a bus that has played nothing logs the meter's constructor message
        // once; the later readings reuse the same meter without logging again.
        EXPECT_EQ(log.Count("DSPEffectVolumeAnalysis::DSPEffectVolumeAnalysis()"), 1);
        AudioEngine::PlayEvent("sine");
        Mix(512);
        // The first mix only attaches the meter, so the reading is still 0; a second mix is needed
        // before the level shows.
        EXPECT_EQ(AudioEngine::GetBusVolume("bus:/Unpaused/Music"), 0.0f); // attached now, nothing measured yet
        Mix(512);
        EXPECT_NEAR(AudioEngine::GetBusVolume("bus:/Unpaused/Music"), 1.0f, 1e-4f);
        // Halving the bus volume halves the reading, from about 1 to about 0.5.
        AudioEngine::SetBusVolume("bus:/Unpaused/Music", 0.5f);
        Mix(512);
        EXPECT_NEAR(AudioEngine::GetBusVolume("bus:/Unpaused/Music"), 0.5f, 1e-4f);
        AudioEngine::StopEvent("sine");
        Mix(512);
        EXPECT_EQ(AudioEngine::GetBusVolume("bus:/Unpaused/Music"), 0.0f);
        EXPECT_EQ(log.Count("DSPEffectVolumeAnalysis::DSPEffectVolumeAnalysis()"), 1);
        // An unknown bus reads 0 instead of failing.
        EXPECT_EQ(AudioEngine::GetBusVolume("bus:/Nope"), 0.0f);
    }

    TEST_F(AudioEngineTest, GetVolPrintsTheMasterBusByDefault)
    {
        AudioEngine::PlayEvent("Click");
        // Reading the master bus before mixing attaches its meter, so the mix below leaves a level
        // for get_vol to print.
        AudioEngine::GetBusVolume("bus:/");
        Mix(512);
        LogCapture log;
        RunCommand("get_vol");
        RunCommand("get_vol bus:/Unpaused/SFX");
        // An unknown bus is printed as 0.0000; levels are printed with four decimals.
        RunCommand("get_vol bus:/Nope");
        const std::vector<std::string> lines = log.Texts(0);
        EXPECT_NE(std::find(lines.begin(), lines.end(), "bus:/ Volume: 0.5000"), lines.end());
        // The SFX bus was never read before the mix, so it has no reading yet and prints 0.
        EXPECT_NE(std::find(lines.begin(), lines.end(), "bus:/Unpaused/SFX Volume: 0.0000"), lines.end());
        EXPECT_NE(std::find(lines.begin(), lines.end(), "bus:/Nope Volume: 0.0000"), lines.end());
    }

    // The device's own mixer thread feeds the meter while the main thread reads it.
    TEST(AudioEngineDevice, TheMeterReadsTheMixerThreadsBlocks)
    {
        // This test uses the real default output, so the device's own thread does the mixing, not
        // the test.
        TestSupport::TempFolder folder;
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.Path());
        TestSupport::WriteFloatWav(folder.Path() / "AudioAssets/Desktop/sine.wav", 4800, TestSupport::FullScaleSine);
        TestSupport::WriteText(folder.Path() / "AudioAssets/Desktop/M.bank",
                               R"({"events": [{"path": "event:/sine", "sound": "sine.wav", "loop": true}]})");
        TestSupport::WriteText(folder.Path() / "AudioAssets/GUIDS.txt", "{1} event:/sine\n");
        AudioEngine::Init();
        AudioEngine::PlayEvent("sine");
        float level = AudioEngine::GetBusVolume("bus:/");
        // Polls every 2 ms for up to ten seconds, until the mixer thread has fed the meter a
        // full-scale block.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (level < 0.99f && std::chrono::steady_clock::now() < until)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            level = AudioEngine::GetBusVolume("bus:/");
        }
        EXPECT_GT(level, 0.99f);
        // Allows a very small overshoot above 1 on the peak reading.
        EXPECT_LE(level, 1.0001f);
        AudioEngine::Shutdown();
        std::filesystem::current_path(previous);
    }
} // namespace
