#include "Common/Graphics/GraphicsDeviceFixture.h"
#include "Common/Input/FakeInputBackend.h"
#include "Common/ScopedConVar.h"
#include "Engine/Components/DeadBehaviors.h"
#include "Engine/Components/GameplayHooks.h"
#include "Engine/Components/Level/LevelFixture.h"
#include "Engine/Components/Level/LoadingScreenLoad.h"
#include "Engine/DebugDrawQueue.h"
#include "Engine/Loop/Engine.h"
#include "Engine/ScoreTracker.h"
#include "Input/Input.h"
#include "Utility/Console.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    using Input::ComputerKey;

    // The shipped game's data folder, engine frames headless, and a scripted keyboard and mouse.
    class GameFlow : public TestSupport::ComponentFixture
    {
    protected:
        static void SetUpTestSuite()
        {
            ComponentFixture::SetUpTestSuite();
            s_Previous = std::filesystem::current_path();
            std::filesystem::current_path(RC_SAMPLE_DATA);
            ASSERT_TRUE(TestSupport::CreateGraphicsDevice());
            Graphics::CreateGraphicsObjects();
            Graphics::GetRenderTargetManager().WaitForAllLoads();
            Graphics::GetTextureManager().WaitForAllLoads();
        }
        static void TearDownTestSuite()
        {
            Graphics::DestroyGraphicsObjects();
            TestSupport::ReleaseGraphicsDevice();
            std::filesystem::current_path(s_Previous);
        }
        void SetUp() override
        {
            // The game's logic without the drawing systems, which need the engine's start-up;
            // the score tracker stays, it keeps the match counters.
            m_Systems = Engine::GetSystems();
            std::erase_if(Engine::GetSystems(),
                          [](Engine::ISystem* system) { return system != &Engine::ScoreTracker::Get(); });
            Input::SetInputBackend(&m_Fake);
            Input::Init();
            Engine::GetGameplayHooks().RunDeadBehavior = Engine::DeadBehaviors::Run;
        }
        void TearDown() override
        {
            TestSupport::LogCapture quiet;
            Input::Shutdown();
            Input::SetInputBackend(nullptr);
            Serialization::DeferredLoad::Clear();
            Serialization::ClearQueuedLoads();
            Engine::ProcessDeferredEvents();
            ComponentFixture::TearDown();
            Serialization::CurrentLevelSettings() = Serialization::LevelSettings();
            Serialization::CurrentLevelPath().clear();
            Engine::SetLevelLoaded(false);
            Engine::SetPausable(false);
            Engine::GetSystems() = m_Systems;
            // The camera queued debug shapes that no drawing system took; they must not outlive
            // the queue at exit.
            Engine::DebugDraw::ClearQueue();
        }

        // One engine frame with the given keys held and mouse buttons down; the level sequence
        // records each new current level.
        void Frame(std::initializer_list<ComputerKey> keys = {}, std::uint32_t mouse = 0)
        {
            m_Fake.KeysDown.clear();
            for (const ComputerKey key : keys)
                m_Fake.KeysDown.insert(TestSupport::FakeInputBackend::ScancodeOf(Input::GetKeyCode(key)));
            m_Fake.MouseButtons = mouse;
            // Long steps keep the frame count (and the software renderer's time) low.
            Engine::Update(50'000'000);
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

        std::vector<Engine::ISystem*> m_Systems;
        std::vector<std::string> Levels;
        TestSupport::FakeInputBackend m_Fake;
        inline static std::filesystem::path s_Previous;
    };
} // namespace

// Splash -> menu -> character select -> tutorial -> a match won -> score -> credits, driven by
// the keys and clicks a player would use and the level files the game ships.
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
    // The song ends (the console's win), overtime finds no enemy, and the match is won.
    Console::Execute("win");
    for (int frame = 0; frame < 5; ++frame)
        Frame();
    EXPECT_NE(Engine::FindGameObjectByName("Overtime"), 0u) << "the song's end adds overtime";
    SettleIn("levels/Level_Score.json");

    Tap(ComputerKey::Enter);
    SettleIn("levels/credits.json");

    EXPECT_EQ(Levels,
              (std::vector<std::string>{"levels/kssplash.json", "levels/mainmenu.json",
                                        "levels/Level_CharacterSelect.json", "levels/Level_HowTo_Keyboard.json",
                                        "levels/Level_1.json", "levels/Level_Score.json", "levels/credits.json"}));
}
