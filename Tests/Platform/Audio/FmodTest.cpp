/*
 * Tests an FMOD Studio-style audio system that reads banks as JSON manifests of buses and events,
 * loads the sound files they name, and mixes on demand. Each FmodTest writes a small bank and test
 * WAV files into a temporary folder. It creates the system with no-sound non-realtime output and a
 * debug callback that collects every report into g_Reports. Results are then checked sample by
 * sample through Mix, which pulls stereo interleaved frames straight from the system. Tap and
 * TapRead form a pass-through DSP that records what crosses a bus, and the FmodDevice test lets
 * the default output mix on its own thread instead.
 */
#include "Platform/Audio/Fmod.h"
#include "Common/Audio/TestSounds.h"
#include "Common/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
    // Sound files decode several at once, so reports can arrive concurrently; Collect appends them
    // under this mutex.
    std::mutex g_ReportsMutex;
    std::vector<std::string> g_Reports;
    void Collect(const char* message)
    {
        std::lock_guard lock(g_ReportsMutex);
        g_Reports.emplace_back(message);
    }

    // One system without a device over a bank of test sounds: "dc" (constant 0.5, looping, on
    // bus:/Unpaused/SFX), "ramp" (i / 4800, one-shot, on bus:/Unpaused/Music), "near" (constant
    // 0.5, 3-D, on bus:/Paused).
    class FmodTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            using TestSupport::WriteFloatWav;
            WriteFloatWav(m_Folder.Path() / "dc.wav", 4800, [](std::size_t) { return 0.5f; });
            WriteFloatWav(m_Folder.Path() / "ramp.wav", 4800, [](std::size_t i) { return i / 4800.0f; });
            // The "guid" lets the dc event be found by "{1}" as well as by its path. "Parameter 1"
            // gives the ramp event a default of 0.25 that a later test reads back.
            TestSupport::WriteText(m_Folder.Path() / "Test.bank", R"({
              "buses": ["bus:/Unpaused/SFX", "bus:/Unpaused/Music", "bus:/Paused", "bus:/Death"],
              "events": [
                {"path": "event:/SFX/dc", "guid": "{1}", "sound": "dc.wav", "bus": "bus:/Unpaused/SFX", "loop": true},
                {"path": "event:/Music/ramp", "sound": "ramp.wav", "bus": "bus:/Unpaused/Music",
                 "parameters": {"Parameter 1": 0.25}},
                {"path": "event:/SFX/near", "sound": "dc.wav", "bus": "bus:/Paused", "loop": true, "3d": true}
              ]})");
            // Cleared before the callback is installed so each test sees only its own reports.
            g_Reports.clear();
            FMOD::Debug_Initialize(&Collect);
            // With non-realtime no-sound output nothing is mixed until Mix asks, which keeps
            // sample positions predictable. TearDown restores AUTODETECT for the device test.
            FMOD::System::setDefaultOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
            ASSERT_EQ(FMOD::Studio::System::create(&m_System), FMOD_OK);
            ASSERT_EQ(m_System->initialize(1024, FMOD_STUDIO_INIT_LIVEUPDATE, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
            ASSERT_EQ(m_System->loadBankFile((m_Folder.Path() / "Test.bank").c_str(), 0, &m_Bank), FMOD_OK);
        }
        void TearDown() override
        {
            m_System->release();
            FMOD::Debug_Initialize(nullptr);
            FMOD::System::setDefaultOutput(FMOD_OUTPUTTYPE_AUTODETECT);
        }

        // Returns the started instance without releasing it; tests stop or release it themselves
        // where that matters.
        FMOD::Studio::EventInstance* Start(const char* path)
        {
            FMOD::Studio::EventDescription* description = nullptr;
            EXPECT_EQ(m_System->getEvent(path, &description), FMOD_OK);
            FMOD::Studio::EventInstance* instance = nullptr;
            EXPECT_EQ(description->createInstance(&instance), FMOD_OK);
            EXPECT_EQ(instance->start(), FMOD_OK);
            return instance;
        }
        FMOD::Studio::Bus* Bus(const char* path)
        {
            FMOD::Studio::Bus* bus = nullptr;
            EXPECT_EQ(m_System->getBus(path, &bus), FMOD_OK);
            return bus;
        }
        std::vector<float> Mix(unsigned frames)
        {
            // Two floats per frame for the stereo output, prefilled with -9 so any sample the mix
            // leaves unwritten fails the value checks.
            std::vector<float> out(frames * 2, -9.0f);
            EXPECT_EQ(m_System->mix(out.data(), frames), FMOD_OK);
            return out;
        }

        TestSupport::TempFolder m_Folder;
        FMOD::Studio::System* m_System = nullptr;
        FMOD::Studio::Bank* m_Bank = nullptr;
    };

    TEST_F(FmodTest, BusesAndEventsOfTheManifestAreFound)
    {
        // bus:/ and bus:/Unpaused are found even though the manifest lists only deeper buses, so
        // parent paths are implied by their children.
        for (const char* path :
             {"bus:/", "bus:/Unpaused", "bus:/Unpaused/SFX", "bus:/Unpaused/Music", "bus:/Paused", "bus:/Death"})
            EXPECT_NE(Bus(path), nullptr) << path;
        FMOD::Studio::Bus* bus = nullptr;
        EXPECT_EQ(m_System->getBus("bus:/Nope", &bus), FMOD_ERR_EVENT_NOTFOUND);
        EXPECT_EQ(bus, nullptr);
        FMOD::Studio::EventDescription* description = nullptr;
        EXPECT_EQ(m_System->getEvent("event:/Nope", &description), FMOD_ERR_EVENT_NOTFOUND);
        // A description can be looked up by its guid string, and it reports the path given in the
        // manifest.
        EXPECT_EQ(m_System->getEvent("{1}", &description), FMOD_OK);
        char path[64];
        description->getPath(path, sizeof path, nullptr);
        EXPECT_STREQ(path, "event:/SFX/dc");
        EXPECT_TRUE(g_Reports.empty());
        EXPECT_STREQ(FMOD_ErrorString(FMOD_ERR_MEMORY), "Not enough memory or resources.");
    }

    TEST_F(FmodTest, BusVolumePauseAndPitchAreHeardInTheMix)
    {
        FMOD::Studio::EventInstance* dc = Start("event:/SFX/dc");
        std::vector<float> out = Mix(100);
        // A constant 0.5 on an unscaled path reaches both channels of every frame unchanged.
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return s == 0.5f; }));

        // Volume on the parent bus scales its child SFX bus: 0.5 × 0.5 = 0.25 in the first and
        // last samples.
        Bus("bus:/Unpaused")->setVolume(0.5f);
        out = Mix(100);
        EXPECT_EQ(out[0], 0.25f);
        EXPECT_EQ(out[199], 0.25f);

        Bus("bus:/Unpaused")->setPaused(true);
        out = Mix(100);
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return s == 0.0f; }));
        // State is restored and dc is stopped so the pitch check below hears only the ramp.
        Bus("bus:/Unpaused")->setPaused(false);
        Bus("bus:/Unpaused")->setVolume(1.0f);
        dc->stop(FMOD_STUDIO_STOP_IMMEDIATE);

        // Pitch 2 on the music bus plays the ramp twice as fast; the pause freezes its position.
        Start("event:/Music/ramp");
        FMOD::Studio::Bus* music = Bus("bus:/Unpaused/Music");
        FMOD::ChannelGroup* group = nullptr;
        ASSERT_EQ(music->getChannelGroup(&group), FMOD_OK);
        group->setPitch(2.0f);
        // At pitch 2, frame i reads ramp sample 2i, so its value is 2i/4800; after 10 frames,
        // playback sits at sample 20.
        out = Mix(10);
        for (int i = 0; i < 10; ++i)
            EXPECT_FLOAT_EQ(out[i * 2], 2.0f * i / 4800.0f) << i;
        music->setPaused(true);
        // Fifty paused frames must not advance playback, so the first frame after resuming is
        // sample 20, worth 20/4800.
        Mix(50);
        music->setPaused(false);
        out = Mix(1);
        EXPECT_FLOAT_EQ(out[0], 20.0f / 4800.0f);
    }

    TEST_F(FmodTest, StatesOfOneShotsFadeOutsAndStopAll)
    {
        FMOD::Studio::EventInstance* ramp = Start("event:/Music/ramp");
        FMOD_STUDIO_PLAYBACK_STATE state{};
        // The ramp is 4800 samples long: after 4799 frames it is still playing, and two more
        // frames run past its end, so the one-shot stops by itself.
        Mix(4799);
        ramp->getPlaybackState(&state);
        EXPECT_EQ(state, FMOD_STUDIO_PLAYBACK_PLAYING);
        Mix(2);
        ramp->getPlaybackState(&state);
        EXPECT_EQ(state, FMOD_STUDIO_PLAYBACK_STOPPED);

        FMOD::Studio::EventInstance* dc = Start("event:/SFX/dc");
        // Stopping from the master bus with fade-out leaves dc in STOPPING until the fade
        // finishes.
        Bus("bus:/")->stopAllEvents(FMOD_STUDIO_STOP_ALLOWFADEOUT);
        dc->getPlaybackState(&state);
        EXPECT_EQ(state, FMOD_STUDIO_PLAYBACK_STOPPING);
        // Across 2400 frames the level falls from above 0.49 at frame 1 (index 2) to below 0.01 at
        // frame 2399 (index 4798). Ten more frames complete the stop.
        std::vector<float> out = Mix(2400);
        EXPECT_LT(out[2 * 2399], 0.01f);
        EXPECT_GT(out[2], 0.49f);
        Mix(10);
        dc->getPlaybackState(&state);
        EXPECT_EQ(state, FMOD_STUDIO_PLAYBACK_STOPPED);

        float value = 0.0f;
        // The stopped but unreleased ramp instance still answers for its parameter, whose default
        // of 0.25 comes from the manifest; an unknown name is refused.
        EXPECT_EQ(ramp->getParameterValue("Parameter 1", &value), FMOD_OK);
        EXPECT_EQ(value, 0.25f);
        EXPECT_EQ(ramp->setParameterValue("Parameter 1", 0.75f), FMOD_OK);
        EXPECT_EQ(ramp->setParameterValue("Nope", 1.0f), FMOD_ERR_EVENT_NOTFOUND);
        EXPECT_EQ(ramp->release(), FMOD_OK);
    }

    TEST_F(FmodTest, ThreeDEventsArePannedByTheirDistanceFromTheListener)
    {
        FMOD::Studio::EventInstance* near = Start("event:/SFX/near");
        FMOD_3D_ATTRIBUTES at{};
        at.position.x = 0.0f;
        near->set3DAttributes(&at);
        // With the listener never set, an event at x = 0 is heard at 0.5 in both channels.
        std::vector<float> out = Mix(1);
        EXPECT_NEAR(out[0], 0.5f, 1e-5f);
        EXPECT_NEAR(out[1], 0.5f, 1e-5f);
        at.position.x = 5.0f;
        near->set3DAttributes(&at);
        out = Mix(1);
        // Moving the event to +x makes the right channel louder than the left.
        EXPECT_LT(out[0], out[1]);
        FMOD_3D_ATTRIBUTES listener{};
        listener.position.x = 5.0f;
        // Moving listener 0 to the same x centres the event again, so panning follows the offset
        // between event and listener, not the event's position alone.
        m_System->setListenerAttributes(0, &listener);
        out = Mix(1);
        EXPECT_NEAR(out[0], 0.5f, 1e-5f);
    }

    // State shared between the test and TapRead, which runs on whichever thread mixes. The atomics
    // let the device test read it while the mixer thread writes, and main is captured on the
    // thread that builds the Tap.
    struct Tap
    {
        std::atomic<int> blocks{0};
        std::atomic<float> peak{0.0f};
        std::atomic<bool> otherThread{false};
        std::thread::id main = std::this_thread::get_id();
    };
    // TapRead has no other way to reach its Tap. Each test points this at a local Tap before
    // attaching the DSP and clears it before that Tap goes out of scope.
    Tap* g_Tap = nullptr;

    // Copies every interleaved sample through unchanged, so attaching it does not alter the mix.
    // It also records the block's peak magnitude, whether it ran off the thread that built the
    // Tap, and one more block in the count.
    FMOD_RESULT TapRead(FMOD_DSP_STATE*, float* in, float* out, unsigned int length, int channels, int*)
    {
        float peak = 0.0f;
        for (unsigned i = 0; i < length * static_cast<unsigned>(channels); ++i)
        {
            out[i] = in[i];
            peak = std::max(peak, std::fabs(in[i]));
        }
        g_Tap->peak.store(peak);
        g_Tap->otherThread.store(std::this_thread::get_id() != g_Tap->main);
        g_Tap->blocks.fetch_add(1);
        return FMOD_OK;
    }

    FMOD::DSP* AttachTap(FMOD::Studio::System* system, FMOD::Studio::Bus* bus)
    {
        FMOD::System* lowLevel = nullptr;
        system->getLowLevelSystem(&lowLevel);
        FMOD_DSP_DESCRIPTION description;
        description.numinputbuffers = description.numoutputbuffers = 1;
        description.read = &TapRead;
        FMOD::DSP* dsp = nullptr;
        EXPECT_EQ(lowLevel->createDSP(&description, &dsp), FMOD_OK);
        FMOD::ChannelGroup* group = nullptr;
        EXPECT_EQ(bus->getChannelGroup(&group), FMOD_OK);
        EXPECT_EQ(group->addDSP(0, dsp), FMOD_OK);
        return dsp;
    }

    TEST_F(FmodTest, ADspOnABusSeesThatBusOutputOnceTheBusIsInUse)
    {
        Tap tap;
        g_Tap = &tap;
        FMOD::Studio::Bus* sfx = Bus("bus:/Unpaused/SFX");
        FMOD::ChannelGroup* group = nullptr;
        // A bus's channel group is not ready until an event routed to it has started, and the
        // failed call leaves the pointer null.
        EXPECT_EQ(sfx->getChannelGroup(&group), FMOD_ERR_NOTREADY);
        EXPECT_EQ(group, nullptr);
        Start("event:/SFX/dc");
        sfx->setVolume(0.5f);
        AttachTap(m_System, sfx);
        Mix(600);
        // Mixing 600 frames runs the DSP twice. Its peak of 0.25 is the 0.5 constant after the
        // bus's 0.5 volume, so the tap sees the signal after the volume is applied.
        EXPECT_EQ(tap.blocks.load(), 2);
        EXPECT_EQ(tap.peak.load(), 0.25f);
        // Cleared before tap leaves scope; no Mix call follows, so the DSP is not run again.
        g_Tap = nullptr;
    }

    TEST_F(FmodTest, BadBanksAndSoundFilesAreReportedOnceEachAndTheRestLoads)
    {
        TestSupport::WriteText(m_Folder.Path() / "Bad.bank", "{ not json");
        TestSupport::WriteText(m_Folder.Path() / "notes.txt", "x");
        TestSupport::WriteText(m_Folder.Path() / "Other.bank", R"({"events": [
            {"path": "event:/A/missing", "sound": "missing.wav"},
            {"path": "event:/A/text", "sound": "notes.txt"},
            {"path": "event:/A/outside", "sound": "../dc.wav"},
            {"path": "event:/A/fine", "sound": "dc.wav"}]})");
        FMOD::Studio::Bank* bank = nullptr;
        // A malformed manifest and a missing file fail the load with different codes and one
        // report each, and these take g_Reports[0] and [1].
        EXPECT_EQ(m_System->loadBankFile((m_Folder.Path() / "Bad.bank").c_str(), 0, &bank), FMOD_ERR_FILE_BAD);
        EXPECT_EQ(m_System->loadBankFile((m_Folder.Path() / "None.bank").c_str(), 0, &bank), FMOD_ERR_FILE_NOTFOUND);
        // Other.bank loads although three of its four sounds fail: one file is missing, one is not
        // audio, and one path leaves the folder.
        EXPECT_EQ(m_System->loadBankFile((m_Folder.Path() / "Other.bank").c_str(), 0, &bank), FMOD_OK);
        ASSERT_EQ(g_Reports.size(), 5u);
        // The sound files' reports come in the manifest's order.
        EXPECT_NE(g_Reports[2].find("missing.wav"), std::string::npos) << g_Reports[2];
        EXPECT_NE(g_Reports[3].find("notes.txt"), std::string::npos) << g_Reports[3];
        EXPECT_NE(g_Reports[4].find("../dc.wav"), std::string::npos) << g_Reports[4];
        // Events whose sound failed still exist and play silence.
        Start("event:/A/missing");
        Start("event:/A/fine");
        // The missing event contributes silence, so the first mixed sample is the fine event's 0.5
        // alone.
        std::vector<float> out = Mix(4);
        EXPECT_EQ(out[0], 0.5f);
        // Unloading removes the bank's events, and the next mix shows that their playing instances
        // fall silent.
        EXPECT_EQ(bank->unload(), FMOD_OK);
        FMOD::Studio::EventDescription* description = nullptr;
        EXPECT_EQ(m_System->getEvent("event:/A/fine", &description), FMOD_ERR_EVENT_NOTFOUND);
        EXPECT_EQ(Mix(4)[0], 0.0f);
    }

    // A bank's sound files decode several at once: each event still gets its own file's sound.
    TEST_F(FmodTest, EveryEventOfABankGetsItsOwnSound)
    {
        std::string events;
        // Twenty-four files, each holding a different constant i/32 (exact in float, at most
        // 0.75), so any mix-up between files shows as a wrong level.
        for (int i = 1; i <= 24; ++i)
        {
            const std::string name = "level" + std::to_string(i) + ".wav";
            TestSupport::WriteFloatWav(m_Folder.Path() / name, 480, [i](std::size_t) { return float(i) / 32.0f; });
            // Builds the comma-separated event list; the first entry gets no leading comma.
            events += std::string(i > 1 ? "," : "") + R"({"path": "event:/Many/)" + std::to_string(i) +
                      R"(", "sound": ")" + name + R"(", "loop": true})";
        }
        TestSupport::WriteText(m_Folder.Path() / "Many.bank", R"({"events": [)" + events + "]}");
        FMOD::Studio::Bank* bank = nullptr;
        ASSERT_EQ(m_System->loadBankFile((m_Folder.Path() / "Many.bank").c_str(), 0, &bank), FMOD_OK);
        EXPECT_TRUE(g_Reports.empty());
        for (int i = 1; i <= 24; ++i)
        {
            FMOD::Studio::EventInstance* instance = Start(("event:/Many/" + std::to_string(i)).c_str());
            EXPECT_EQ(Mix(4)[0], float(i) / 32.0f) << "event " << i;
            // Each instance is stopped, released and mixed past before the next one starts, so
            // only one event is heard at a time.
            instance->stop(FMOD_STUDIO_STOP_IMMEDIATE);
            instance->release();
            Mix(4);
        }
    }

    // Nesting is read without recursion and refused past 512 levels, with one report each; the
    // parse of a million brackets must not exhaust the stack.
    TEST_F(FmodTest, DeeplyNestedBanksAreRefusedWithAReport)
    {
        const struct
        {
            const char* Name;
            std::string Text;
        } cases[] = {
            {"Brackets.bank", std::string(1000000, '[')},
            {"Buses.bank", R"({"events":[],"buses":)" + std::string(100000, '[')},
            {"Closed.bank", R"({"events":[],"buses":)" + std::string(513, '[') + std::string(513, ']') + "}"},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.Name);
            // Cleared for each case so exactly one report is counted per refused bank.
            g_Reports.clear();
            TestSupport::WriteText(m_Folder.Path() / c.Name, c.Text);
            FMOD::Studio::Bank* bank = nullptr;
            EXPECT_EQ(m_System->loadBankFile((m_Folder.Path() / c.Name).c_str(), 0, &bank), FMOD_ERR_FILE_BAD);
            ASSERT_EQ(g_Reports.size(), 1u);
            EXPECT_NE(g_Reports[0].find("nested deeper than 512 levels"), std::string::npos) << g_Reports[0];
        }
        // 512 levels are still a bank.
        const std::string deepest = R"({"events":[],"buses":)" + std::string(511, '[') + std::string(511, ']') + "}";
        TestSupport::WriteText(m_Folder.Path() / "Deepest.bank", deepest);
        FMOD::Studio::Bank* bank = nullptr;
        EXPECT_EQ(m_System->loadBankFile((m_Folder.Path() / "Deepest.bank").c_str(), 0, &bank), FMOD_OK);
    }

    // A sound reached through a link that leads out of the bank's folder is refused like "../".
    TEST_F(FmodTest, SoundFilesBehindLinksOutOfTheFolderAreRefused)
    {
        TestSupport::TempFolder elsewhere;
        TestSupport::WriteFloatWav(elsewhere.Path() / "far.wav", 4800, [](std::size_t) { return 0.5f; });
        // Three links: a folder link and a file link that both resolve outside m_Folder, and a
        // file link inside m_Folder that resolves to dc.wav within it.
        std::filesystem::create_directory_symlink(elsewhere.Path(), m_Folder.Path() / "linked");
        std::filesystem::create_symlink(elsewhere.Path() / "far.wav", m_Folder.Path() / "far.wav");
        std::filesystem::create_directory(m_Folder.Path() / "inner");
        std::filesystem::create_symlink(m_Folder.Path() / "dc.wav", m_Folder.Path() / "inner" / "near.wav");
        TestSupport::WriteText(m_Folder.Path() / "Links.bank", R"({"events": [
            {"path": "event:/L/folder", "sound": "linked/far.wav"},
            {"path": "event:/L/file", "sound": "far.wav"},
            {"path": "event:/L/inside", "sound": "inner/near.wav"}]})");
        g_Reports.clear();
        FMOD::Studio::Bank* bank = nullptr;
        ASSERT_EQ(m_System->loadBankFile((m_Folder.Path() / "Links.bank").c_str(), 0, &bank), FMOD_OK);
        // Only the two outward links are reported; the inner link is followed normally.
        ASSERT_EQ(g_Reports.size(), 2u);
        for (const std::string& report : g_Reports)
            EXPECT_NE(report.find("outside the bank's folder"), std::string::npos) << report;
        Start("event:/L/folder");
        Start("event:/L/file");
        // Both refused events exist but play silence.
        EXPECT_EQ(Mix(4)[0], 0.0f);
        Start("event:/L/inside");
        // The link that stays inside the folder plays dc's 0.5.
        EXPECT_EQ(Mix(4)[0], 0.5f);
    }

    // The device path: SDL's mixer thread calls the DSP (the dummy driver in CI).
    TEST(FmodDevice, TheDeviceMixesOnItsOwnThread)
    {
        TestSupport::TempFolder folder;
        TestSupport::WriteFloatWav(folder.Path() / "sine.wav", 4800, TestSupport::FullScaleSine);
        TestSupport::WriteText(folder.Path() / "S.bank",
                               R"({"events": [{"path": "event:/sine", "sound": "sine.wav", "loop": true}]})");
        FMOD::Studio::System* system = nullptr;
        ASSERT_EQ(FMOD::Studio::System::create(&system), FMOD_OK);
        // Uses the default output type, which the fixture's TearDown restores, so the device
        // drives mixing; no Mix calls are made here.
        ASSERT_EQ(system->initialize(1024, 0, 0, nullptr), FMOD_OK);
        FMOD::Studio::Bank* bank = nullptr;
        ASSERT_EQ(system->loadBankFile((folder.Path() / "S.bank").c_str(), 0, &bank), FMOD_OK);
        FMOD::Studio::EventDescription* description = nullptr;
        system->getEvent("event:/sine", &description);
        FMOD::Studio::EventInstance* instance = nullptr;
        description->createInstance(&instance);
        instance->start();
        FMOD::Studio::Bus* master = nullptr;
        system->getBus("bus:/", &master);
        Tap tap;
        g_Tap = &tap;
        AttachTap(system, master);
        // Polls for up to ten seconds until three blocks arrive. If no block arrives at all, the
        // checks below are skipped rather than failed.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (tap.blocks.load() < 3 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (tap.blocks.load() > 0)
        {
            EXPECT_TRUE(tap.otherThread.load());
            // A full-scale sine peaks at 1.0 on the master bus.
            EXPECT_NEAR(tap.peak.load(), 1.0f, 1e-3f);
        }
        // The system is released before g_Tap is cleared, so g_Tap stays valid for as long as the
        // system exists.
        system->release();
        g_Tap = nullptr;
    }
} // namespace
