/*
 * Tests Engine::ClickCheck one frame at a time through a fake input backend. Each Frame call sets
 * the fake's mouse buttons and keys, runs Input::Update, then broadcasts a LogicUpdate, so the
 * component sees input the way a game frame delivers it. The level switches it asks for are queued
 * as deferred events. The tests count those events, then process them and read the current level
 * path. The fixture writes the level files those switches load, and its teardown undoes setup in
 * reverse order.
 */
#include "Game/World/ClickCheck.h"
#include "Audio/AudioEngine.h"
#include "Common/Audio/TestSounds.h"
#include "Common/Input/FakeInputBackend.h"
#include "Engine/EventDispatch.h"
#include "Game/Level/LevelFixture.h"
#include "Input/Input.h"
#include "Platform/Audio/Fmod.h"
#include "Utility/Console.h"

#include <gtest/gtest.h>

namespace
{
    // SDL's mouse-state bits of the two buttons.
    constexpr std::uint32_t LeftButton = 1u << 0;
    // Bit 1 is SDL's middle button, so the right button is bit 2.
    constexpr std::uint32_t RightButton = 1u << 2;

    class ClickCheckTest : public TestSupport::LevelTest
    {
    protected:
        void SetUp() override
        {
            LevelTest::SetUp();
            // The fake is installed before Init and removed only after Shutdown in TearDown, so
            // the input system never runs without it.
            Input::SetInputBackend(&m_Fake);
            Input::Init();
            // Each file has the loading screen off and one object, so a switch to it finishes as
            // soon as the deferred events are processed.
            for (const char* name : {"levels/next.json", "levels/Level 2.json", "levels/Level_HowTo_Keyboard.json"})
                Write(name, R"({"Settings": {"LoadingScreenEnabled": "False"}, "GameObjects": [{"Name": "N"}]})");
        }
        void TearDown() override
        {
            // Audio is shut down before the output type goes back to autodetect, which undoes the
            // non-realtime silent output the music test sets.
            AudioEngine::Shutdown();
            FMOD::System::setDefaultOutput(FMOD_OUTPUTTYPE_AUTODETECT);
            Input::Shutdown();
            Input::SetInputBackend(nullptr);
            LevelTest::TearDown();
        }
        // This is the pause query for Input::Update; it always answers false, so no frame counts
        // as paused.
        static bool NotPaused() { return false; }
        // Keys are cleared on every frame, so the space bar is held only on frames that ask for
        // it; Frame(0, true) followed by Frame(0) is one press and release.
        void Frame(std::uint32_t mouseButtons, bool space = false)
        {
            m_Fake.MouseButtons = mouseButtons;
            m_Fake.KeysDown.clear();
            if (space)
                m_Fake.KeysDown.insert(
                    TestSupport::FakeInputBackend::ScancodeOf(Input::GetKeyCode(Input::ComputerKey::Space)));
            // 16,666,666 ns is one 60 Hz frame, matching the 1/60 s LogicUpdate value. Input is
            // updated first so the logic update reads this frame's state.
            Input::Update(16'666'666, &NotPaused);
            Engine::BroadcastEventWithValue(Engine::Events::LogicUpdate, 1.0f / 60);
        }
        static Engine::ClickCheck& MakeCheck(bool bypass)
        {
            auto& check = Attach<Engine::ClickCheck>(Engine::CreateGameObject());
            check.IntroBypass = bypass;
            return check;
        }

        TestSupport::FakeInputBackend m_Fake;
    };
} // namespace

// The space bar queues nothing, both buttons going down queue one switch, and holding them the
// next frame queues no second one. Processing the queue loads "levels/next.json", which comes from
// "NextLevel" under levels/.
TEST_F(ClickCheckTest, BypassSkipsOnceOnTheFrameAButtonWentDown)
{
    Serialization::CurrentLevelSettings().Set("NextLevel", "next.json");
    MakeCheck(true);
    Frame(0, true);
    Frame(0);
    EXPECT_EQ(Engine::GetDeferredEventCount(), 0u) << "the space bar does nothing in bypass mode";
    Frame(LeftButton | RightButton);
    EXPECT_EQ(Engine::GetDeferredEventCount(), 1u);
    Frame(LeftButton | RightButton);
    EXPECT_EQ(Engine::GetDeferredEventCount(), 1u) << "a held button skips once";
    Engine::ProcessDeferredEvents();
    EXPECT_EQ(Serialization::CurrentLevelPath().generic_string(), "levels/next.json");
}

TEST_F(ClickCheckTest, WithoutBypassTheSpaceBarOpensTheTutorialOutsideTheMainMenu)
{
    MakeCheck(false);
    Frame(LeftButton);
    Frame(0);
    EXPECT_EQ(Engine::GetDeferredEventCount(), 0u) << "clicks do nothing without bypass";

    // The main-menu check is an exact, case-sensitive path match: the lower-case path blocks the
    // tutorial, while "MainMenu.json" loads it.
    Serialization::CurrentLevelPath() = "levels/mainmenu.json";
    Frame(0, true);
    Frame(0);
    EXPECT_EQ(Serialization::CurrentLevelPath().generic_string(), "levels/mainmenu.json");

    Serialization::CurrentLevelPath() = "levels/MainMenu.json"; // another spelling is not the menu
    Frame(0, true);
    Frame(0);
    EXPECT_EQ(Serialization::CurrentLevelPath().generic_string(), "levels/Level_HowTo_Keyboard.json");
}

// The next level's name comes from level data: it can name a level file and nothing else.
TEST_F(ClickCheckTest, LevelNamesFromDataNeverRunCommandsOrLeaveTheLevelsFolder)
{
    struct Case
    {
        const char* name;
        bool queued;
        // Command-like names are still queued, but since no such file exists the level stays
        // unchanged and the miss is logged.
        const char* loaded; // the current level afterwards, "" when nothing changed
    };
    MakeCheck(true);
    for (const Case c : {Case{"../x.json", false, ""}, Case{"/etc/passwd", false, ""}, Case{"", false, ""},
                         Case{"save x; quit", true, ""}, Case{"x.json +quit", true, ""},
                         Case{"Level 2.json", true, "levels/Level 2.json"}})
    {
        SCOPED_TRACE(c.name);
        // The path is cleared before each case, so "" shows that nothing was loaded.
        Serialization::CurrentLevelPath().clear();
        Serialization::CurrentLevelSettings().Set("NextLevel", c.name);
        TestSupport::LogCapture log;
        Frame(LeftButton);
        Frame(0);
        EXPECT_EQ(Engine::GetDeferredEventCount(), c.queued ? 1u : 0u);
        Engine::ProcessDeferredEvents();
        EXPECT_EQ(Serialization::CurrentLevelPath().generic_string(), c.loaded);
        if (*c.loaded == '\0')
        {
            EXPECT_FALSE(log.All().empty()) << "refused or missing names are reported";
        }
        EXPECT_FALSE(Console::QuitRequested());
        // Neither the data root nor levels/ may gain an "x" made by a "save x"-style name.
        EXPECT_FALSE(std::filesystem::exists(Root() / "x"));
        EXPECT_FALSE(std::filesystem::exists(Root() / "levels" / "x"));
    }
}

// The menu music's variant: the intro holds the first, the main menu switches to the second.
TEST_F(ClickCheckTest, TheMenuMusicVariantFollowsTheScreen)
{
    const std::filesystem::path desktop = Root() / "AudioAssets" / "Desktop";
    TestSupport::WriteFloatWav(desktop / "menu.wav", 480, [](std::size_t) { return 0.0f; });
    TestSupport::WriteText(desktop / "T.bank", R"({"buses": ["bus:/Unpaused"], "events": [{"path": "event:/Menu",
        "sound": "menu.wav", "bus": "bus:/Unpaused", "parameters": {"Parameter 1": 0.5}}]})");
    TestSupport::WriteText(Root() / "AudioAssets" / "GUIDS.txt", "{1} event:/Menu\n");
    // The non-realtime silent output lets the bank load and events run without a sound device.
    FMOD::System::setDefaultOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
    AudioEngine::Init();
    const auto variant = []
    {
        // The -1 start value keeps a failed read from passing as variant 0.
        float value = -1.0f;
        AudioEngine::GetEventInstance("Menu")->getParameterValue("Parameter 1", &value);
        return value;
    };

    Engine::ClickCheck& check = MakeCheck(true);
    Serialization::CurrentLevelPath() = "levels/mainmenu.json";
    Frame(0);
    // The bank starts the parameter at 0.5, so the 0 here comes from the bypass check setting it.
    EXPECT_EQ(variant(), 0.0f) << "bypass holds the first variant, even in the main menu";

    check.IntroBypass = false;
    Frame(0);
    EXPECT_EQ(variant(), 1.0f);
    AudioEngine::SetEventParameter("Menu", "Parameter 1", 0.5f);
    Serialization::CurrentLevelPath() = "levels/Level_1.json";
    Frame(0);
    EXPECT_EQ(variant(), 0.5f) << "other levels leave the music alone";
}
