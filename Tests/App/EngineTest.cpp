/*
 * Drives the engine frame through its public calls and checks what a recording system and probe
 * components observe: the order of frame events, time scaling, pausing, resource sweeps and waits,
 * shut-down reports, SDL window and key events, console commands and the first-level switches. The
 * EngineFrame tests share process-wide engine state, so each test restores the console variables,
 * working folder and quit request it changes, and TearDown shuts down an engine the test started.
 * Records() gathers every observed event, and tests clear it just before the frame they inspect so
 * only that frame counts.
 */
#include "Engine/EngineTestSupport.h"

#include "App/Engine.h"
#include "Audio/AudioEngine.h"
#include "Common/LogCapture.h"
#include "Common/TempFolder.h"
#include "Engine/ComponentPool.h"
#include "Engine/EngineEvents.h"
#include "Engine/EventDispatch.h"
#include "Engine/GameObjectStore.h"
#include "Graphics/Device/GraphicsDevice.h"
#include "Graphics/Device/Window.h"
#include "Graphics/Rendering/IRenderer.h"
#include "Graphics/Resources/ResourceManager.h"
#include "Graphics/Shaders/ShaderEnvironment.h"
#include "Graphics/Textures/TextureConfigDataEmpty.h"
#include "Graphics/Textures/TextureManager.h"
#include "Utility/CommandLine.h"
#include "Utility/ConVar.h"
#include "Utility/Console.h"

#include <gmock/gmock.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>

using namespace EngineTests;
using ::testing::ElementsAre;
namespace Events = Engine::Events;

namespace
{
    // One frame step. FrameSendsEventsInOrder expects LogicUpdate to carry 0.016 for it, so
    // 16,000,000 of these units make 0.016 seconds.
    constexpr std::int64_t kStep = 16'000'000;

    // What the system observed, without the pools' "RevalidateParents".
    std::vector<std::string> Observed()
    {
        std::vector<std::string> out;
        // Keeps only the frame system's own records, in the order they were made; the pools'
        // RevalidateParents observations are dropped so the expected lists do not depend on them.
        for (const Record& r : Records())
            if (r.Who == "system:frame" && r.Event != "observe:RevalidateParents")
                out.push_back(r.Event);
        return out;
    }

    // Restores a console variable's value at the end of a test.
    class ScopedConVar
    {
    public:
        // The variable must exist: the result of FindConVar is dereferenced without a check. The
        // old value is kept as a string and set back in the destructor, so variables are restored
        // in the reverse order of the guards.
        ScopedConVar(const char* name, const char* value) : m_Var(*Utility::FindConVar(name)), m_Old(m_Var.GetValue())
        {
            m_Var.Set(value);
        }
        ~ScopedConVar() { m_Var.Set(m_Old); }

    private:
        Utility::ConVar& m_Var;
        std::string m_Old;
    };
} // namespace

namespace
{
    struct SpriteConfig : Graphics::BaseResourceConfig
    {
        std::shared_ptr<Graphics::BaseResourceConfig> CloneResourceConfig() const override
        {
            return std::make_shared<SpriteConfig>(*this);
        }
    };

    struct SpriteData : Graphics::BaseResourceData
    {
    };

    // AllowExpiration lets the expiration sweep retire the sprite once resource_expiration_time
    // has passed.
    std::shared_ptr<const SpriteConfig> Sprite(std::string_view name)
    {
        auto config = std::make_shared<SpriteConfig>();
        config->Name = Utility::PooledString(name);
        config->AllowExpiration = true;
        return config;
    }

    // A resource manager whose loads wait while its gate is closed.
    class SpriteManager : public Graphics::ResourceManager<SpriteConfig, SpriteData>
    {
    public:
        // Opening the gate before waiting releases any load still blocked in CreateResourceData;
        // otherwise WaitForAllLoads would never return and the mutex would be destroyed under a
        // waiting loader.
        ~SpriteManager() override
        {
            Open();
            WaitForAllLoads();
        }
        void Init() override {}
        bool CreateResourceData(const SpriteConfig&, std::shared_ptr<SpriteData>& data) override
        {
            std::unique_lock lock(m_Mutex);
            // Runs on the loading pool; it blocks until Open sets m_Open, so a load started while
            // the gate is closed stays pending.
            m_Changed.wait(lock, [this] { return m_Open; });
            data = std::make_shared<SpriteData>();
            return true;
        }
        // No notify is needed here: a waiter only has to wake when the gate opens.
        void Close()
        {
            std::lock_guard lock(m_Mutex);
            m_Open = false;
        }
        void Open()
        {
            std::lock_guard lock(m_Mutex);
            m_Open = true;
            m_Changed.notify_all();
        }

    private:
        std::mutex m_Mutex;
        std::condition_variable m_Changed;
        bool m_Open = true;
    };

    Graphics::ResourceLoadState StateOf(const Graphics::BaseResourceManager::SharedResource& resource)
    {
        return resource->GetAtom(false)->State;
    }
} // namespace

class EngineFrame : public EngineFixture
{
protected:
    // Starts the engine as the game does; TearDown shuts it down unless the test did, so the next
    // test of the process starts from nothing.
    void StartEngine()
    {
        Engine::Initialize();
        m_Started = true;
    }
    void TearDown() override
    {
        // A test that already shut the engine down leaves no renderer, so this skips a second
        // shut-down.
        if (m_Started && Graphics::HasRenderer())
            Engine::Shutdown();
        EngineFixture::TearDown();
    }

    RecordingSystem m_System{"frame"};

private:
    bool m_Started = false;
};

TEST_F(EngineFrame, StartUpRunsSystemInitThenOneLogicPass)
{
    MakeObjectWith<LateProbe>("late");
    // Clearing after the probe is made leaves only what Initialize causes: the system's Init and
    // exactly one logic pass.
    Records().clear();
    StartEngine();
    EXPECT_THAT(Observed(),
                ElementsAre("Init", "observe:PreLogicUpdate", "handle:PreLogicUpdate", "observe:LogicUpdate",
                            "handle:LogicUpdate", "observe:PostLogicUpdate", "handle:PostLogicUpdate"));
    EXPECT_EQ(CountOf("struct EngineTests::LateProbe", "LogicUpdate"), 1u);
}

TEST_F(EngineFrame, FrameSendsEventsInOrder)
{
    MakeObjectWith<LateProbe>("late");
    // Queued before the frame, PlatformMoved is expected after BloomDraw and before EndFrame.
    Engine::QueueEvent(Engine::Event(Events::PlatformMoved));
    Records().clear();
    const std::int32_t frames = Engine::FrameCount;

    EXPECT_TRUE(Engine::Update(kStep));

    std::vector<std::string> observed;
    // substr(8) strips the eight characters of "observe:", leaving the event names.
    for (const std::string& e : Observed())
        if (e.starts_with("observe:"))
            observed.push_back(e.substr(8));
    // ReserveCapacity appears twice in one frame, and the draw events follow the logic and
    // CheckDestroy ones.
    EXPECT_THAT(observed, ElementsAre("ReserveCapacity", "ReserveCapacity", "PreLogicUpdate", "LogicUpdate",
                                      "PostLogicUpdate", "LoadingScreenUpdate", "CheckDestroy", "Light/ShadowsDraw",
                                      "Draw", "UIDraw", "LoadingScreenDraw", "BloomDraw", "PlatformMoved", "EndFrame"));
    EXPECT_EQ(Engine::FrameCount, frames + 1);
    for (const Record& r : Records())
    {
        if (r.Event == "LogicUpdate")
        {
            EXPECT_FLOAT_EQ(r.Value, 0.016f);
        }
    }
}

TEST_F(EngineFrame, DrawSwitchesSelectUIDrawAndDebugDraw)
{
    ScopedConVar ui("ui_draw", "0");
    ScopedConVar debug("debug_draw", "1");
    Engine::Update(kStep);
    const auto observed = Observed();
    const auto find = [&](const char* e) { return std::find(observed.begin(), observed.end(), e); };
    EXPECT_EQ(find("observe:UIDraw"), observed.end());
    ASSERT_NE(find("observe:DebugDraw"), observed.end());
    // Two entries apart: BloomDraw's observe record, then its handle record, then DebugDraw.
    EXPECT_EQ(find("observe:DebugDraw") - find("observe:BloomDraw"), 2); // observe and handle of BloomDraw between
}

TEST_F(EngineFrame, TimeScaleScalesFrameTimeAndTotalTime)
{
    struct Case
    {
        const char* scale;
        std::int64_t expected;
    };
    // A negative scale leaves the step unscaled (16,000,000), 0.5 halves it to 8,000,000, and 0
    // stops time; TotalTime grows by the same scaled amount.
    for (const Case c : {Case{"-1.0f", kStep}, Case{"0.5", kStep / 2}, Case{"0", 0}})
    {
        ScopedConVar scale("timescale", c.scale);
        const std::int64_t total = Engine::TotalTime;
        Engine::Update(kStep);
        EXPECT_EQ(Engine::FrameTime, c.expected) << c.scale;
        EXPECT_EQ(Engine::TotalTime, total + c.expected) << c.scale;
    }
}

TEST_F(EngineFrame, EveryFrameHandsTheGameTimeToTheShaders)
{
    // A zero step and a triple step are included, so the shader environment must follow TotalTime
    // every frame, not only when time moves.
    for (const std::int64_t step : {kStep, std::int64_t(0), 3 * kStep})
    {
        Engine::Update(step);
        EXPECT_EQ(Graphics::GetShaderEnvironment().TotalGameTime, Engine::TotalTime) << step;
    }
}

TEST_F(EngineFrame, PausedLogicGoesOnlyToPauseObjects)
{
    // With the pause on, only Pause_PauseMenu gets all three logic events, MyPause_Thing gets only
    // PreLogicUpdate, Other gets none, and the system observes no logic event at all.
    const std::uint64_t menu = MakeObjectWith<LateProbe>("Pause_PauseMenu");
    const std::uint64_t inner = MakeObjectWith<LateProbe>("MyPause_Thing");
    const std::uint64_t other = MakeObjectWith<LateProbe>("Other");
    Engine::SetPaused(true);
    Records().clear();
    Engine::Update(kStep);

    const auto eventsOf = [](std::uint64_t owner)
    {
        std::vector<std::string> out;
        for (const Record& r : Records())
            if (r.Owner == owner && r.Event.find("Logic") != std::string::npos)
                out.push_back(r.Event);
        return out;
    };
    EXPECT_THAT(eventsOf(menu), ElementsAre("PreLogicUpdate", "LogicUpdate", "PostLogicUpdate"));
    EXPECT_THAT(eventsOf(inner), ElementsAre("PreLogicUpdate"));
    EXPECT_TRUE(eventsOf(other).empty());
    for (const std::string& e : Observed())
        EXPECT_EQ(e.find("Logic"), std::string::npos) << e;
    // Draw events still run while paused.
    EXPECT_EQ(CountOf("system:frame", "observe:Draw"), 1u);
}

// The frame opens the pause menu overlay while paused (once) and closes it while not paused.
TEST_F(EngineFrame, PausedFrameOpensThePauseMenuOnceAndAnUnpausedFrameClosesIt)
{
    TestSupport::TempFolder data;
    const std::filesystem::path previous = std::filesystem::current_path();
    // The frame loads the overlay from levels/pausemenu.json relative to the working folder, so
    // the test runs in a temporary folder and restores the previous one at the end.
    std::filesystem::current_path(data.Path());
    std::filesystem::create_directories("levels");
    std::ofstream("levels/pausemenu.json")
        << R"({"GameObjects": [{"Name": "Pause_PauseMenu"}, {"Name": "Pause_GreyBackground"}]})";
    // Counts objects with this name that are not flagged for destruction, so an object closed in
    // this frame already counts as gone.
    const auto live = [](std::string_view name)
    {
        std::size_t n = 0;
        for (std::uint64_t id : Engine::GetAllGameObjects())
            n += Engine::GetGameObject(id).GetName() == name && !Engine::GetGameObject(id).GetDestroyFlag();
        return n;
    };

    Engine::SetPaused(true);
    Engine::Update(kStep);
    // Two paused frames leave one copy of each overlay object: the overlay is opened once, not
    // once per frame.
    Engine::Update(kStep);
    EXPECT_EQ(live("Pause_PauseMenu"), 1u);
    EXPECT_EQ(live("Pause_GreyBackground"), 1u);
    EXPECT_TRUE(Engine::IsPaused());

    Engine::SetPaused(false);
    Engine::Update(kStep);
    EXPECT_EQ(live("Pause_PauseMenu"), 0u);
    EXPECT_EQ(live("Pause_GreyBackground"), 0u);
    EXPECT_FALSE(Engine::IsPaused());
    std::filesystem::current_path(previous);
}

TEST_F(EngineFrame, ShutDownReportsComponentsStillAlive)
{
    MakeObjectWith<LateProbe>("attached");
    // Created in the pool but never attached, it is the only component expected to be reported as
    // leaked; the attached one goes with its object.
    Engine::ComponentPool<LateProbe>::Create(); // never attached
    Records().clear();
    TestSupport::LogCapture log;
    Engine::Shutdown();

    EXPECT_THAT(Observed(), ElementsAre("Shutdown"));
    EXPECT_TRUE(Engine::GetAllGameObjects().empty());
    std::size_t leaks = 0;
    for (const auto& line : log.Lines())
        leaks +=
            line.level == Utility::LogLevelError && line.text.find("Leaked component of type ") != std::string::npos;
    EXPECT_EQ(leaks, 1u);
    EXPECT_TRUE(log.Contains(Utility::LogLevelError, "Leaked component of type struct EngineTests::LateProbe"));
}

TEST_F(EngineFrame, EveryFrameSweepsUnusedResourcesAfterEndFrame)
{
    // With an expiration time of 0, an unused sprite may be swept at the first sweep.
    ScopedConVar expireAtOnce("resource_expiration_time", "0");
    SpriteManager sprites;
    const auto sprite = sprites.GetOrCreate(Sprite("sprite"));
    sprites.WaitForAllLoads();
    ASSERT_EQ(StateOf(sprite), Graphics::ResourceLoadState::Loaded);

    MakeObjectWith<LateProbe>("late");
    std::optional<Graphics::ResourceLoadState> atEndFrame;
    // Reads the state during EndFrame: still Loaded there and Expired after Update returns, which
    // shows the sweep runs after EndFrame.
    LateProbe::Hook = [&](LateProbe&, const Engine::Event& event)
    {
        if (event.Name == Events::EndFrame)
            atEndFrame = StateOf(sprite);
    };
    Engine::Update(kStep);
    EXPECT_EQ(atEndFrame, Graphics::ResourceLoadState::Loaded);
    EXPECT_EQ(StateOf(sprite), Graphics::ResourceLoadState::Expired);
}

TEST_F(EngineFrame, ResourceWaitHoldsLogicButNotDrawingWhileLoadsArePending)
{
    MakeObjectWith<LateProbe>("late");
    SpriteManager sprites;
    // The closed gate keeps the slow sprite loading for the frames below.
    sprites.Close();
    const auto pending = sprites.GetOrCreate(Sprite("slow"));
    const char* const probe = "struct EngineTests::LateProbe";

    // With resource_wait_for_load 0 the logic events run despite the pending load; with 1 they are
    // held, while Draw and EndFrame run in both cases.
    for (const char* wait : {"0", "1"})
    {
        SCOPED_TRACE(wait);
        ScopedConVar waitForLoads("resource_wait_for_load", wait);
        Records().clear();
        Engine::Update(kStep);
        EXPECT_EQ(CountOf(probe, "LogicUpdate"), wait[0] == '0' ? 1u : 0u);
        EXPECT_EQ(CountOf(probe, "PreLogicUpdate"), wait[0] == '0' ? 1u : 0u);
        EXPECT_EQ(CountOf(probe, "Draw"), 1u);
        EXPECT_EQ(CountOf(probe, "EndFrame"), 1u);
    }

    ScopedConVar waitForLoads("resource_wait_for_load", "1");
    // Once the load completes, logic runs again even with waiting switched on.
    sprites.Open();
    sprites.WaitForAllLoads();
    Records().clear();
    Engine::Update(kStep);
    EXPECT_EQ(CountOf(probe, "LogicUpdate"), 1u);
}

TEST_F(EngineFrame, ShutDownShutsTheTextureManagersResourcesDown)
{
    Graphics::TextureManager& textures = Graphics::CreateTextureManager();
    auto config = std::make_shared<Graphics::TextureConfigDataEmpty>();
    config->Name = Utility::PooledString("blank");
    config->m_Format = Graphics::ImageFormat::RGBA_8u8u8u8u;
    config->m_MipCount = 1;
    config->m_Resolution = {1, 1, 1};
    const auto blank = textures.GetOrCreate(config);

    Engine::Shutdown();
    // Shut down, then destroyed with the other graphics objects.
    EXPECT_EQ(StateOf(blank), Graphics::ResourceLoadState::Shutdown);
    EXPECT_FALSE(Graphics::HasTextureManager());
    EXPECT_FALSE(Graphics::BaseResourceManager::IsLoadingPoolRunning());
}

// A close request (the window's close button, a termination signal) reaches the frame as SDL's
// quit event through the window's pump: that frame ends the run, and shut-down leaves no live
// graphics object.
TEST_F(EngineFrame, CloseRequestEndsTheRunWithNoLiveGraphicsObjects)
{
    StartEngine();
    ASSERT_TRUE(Graphics::HasRenderer());
    EXPECT_TRUE(Engine::Update(kStep));
    // Pushed straight into SDL's queue; the window's pump hands it to the next frame, which then
    // returns false.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    EXPECT_FALSE(Engine::Update(kStep));

    TestSupport::LogCapture log;
    Engine::Shutdown();
    EXPECT_FALSE(Graphics::HasRenderer());
    Graphics::ReportLiveObjects();
    // ReportLiveObjects logs a line starting with "Live " for each graphics object still alive;
    // none may be left.
    EXPECT_EQ(log.Count("Live "), 0) << log.All();
}

TEST_F(EngineFrame, PlusSwitchesRunAsTypedCommandsAtStartUp)
{
    // The guard restores timescale after the +timescale switch changes it.
    ScopedConVar keep("timescale", "-1.0f");
    // A "+name value" pair is run at start-up as a typed console command and recorded in the
    // history with the name quoted.
    const char* args[] = {"rattlecage", "-nosplash", "+timescale", "0.5"};
    Utility::CommandLine::Parse(4, args);
    StartEngine();
    EXPECT_EQ(Utility::FindConVar("timescale")->GetValue(), "0.5");
    const auto& history = Console::History();
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.back(), "\"timescale\" 0.5");
}

namespace
{
    // Counts the handler's runs; each test using it resets it first.
    int s_Requeues = 0;
    // Queues itself again until it ran three times.
    Utility::ConCommand s_Requeue("engine_test_requeue",
                                  Utility::ConCommand::NoArgsHandler(
                                      []
                                      {
                                          if (++s_Requeues < 3)
                                              Engine::QueueEvent(
                                                  Engine::Event(Events::ConsoleCommand, "engine_test_requeue"));
                                      }));
} // namespace

TEST_F(EngineFrame, ConsoleCommandEntriesRunInTheSameFrameAndQuitEndsTheLoop)
{
    s_Requeues = 0;
    Engine::QueueEvent(Engine::Event(Events::ConsoleCommand, "engine_test_requeue"));
    // The two requeued entries run within the same Update, so three runs and an empty deferred
    // queue follow from a single frame.
    EXPECT_TRUE(Engine::Update(kStep));
    EXPECT_EQ(s_Requeues, 3);
    EXPECT_EQ(Engine::GetDeferredEventCount(), 0u);
    // Console lines are not dispatched as events.
    EXPECT_EQ(CountOf("system:frame", "observe:ConsoleCommand"), 0u);

    Engine::QueueEvent(Engine::Event(Events::ConsoleCommand, "quit"));
    // A quit command makes this frame end the loop; clearing the request keeps later frames in the
    // process running.
    EXPECT_FALSE(Engine::Update(kStep));
    Console::ClearQuitRequest();
}

namespace
{
    void PushWindowEvent(SDL_WindowEventID id)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = Uint8(id);
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    void PushKey(Uint32 type, SDL_Keycode key)
    {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = key;
        // The scan code is derived from the key code and set too, so the key arrives with both
        // filled in.
        event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    bool IsBusPaused(const char* path)
    {
        bool paused = false;
        FMOD::Studio::Bus* bus = AudioEngine::GetBus(path);
        // False when the bus is missing or its pause state cannot be read.
        return bus && bus->getPaused(&paused) == FMOD_OK && paused;
    }
} // namespace

// The headless window has no focus until a focus event goes through the pump.
TEST_F(EngineFrame, FocusPausesAPausableLevelAndTheMasterBusAndEscTogglesThePause)
{
    StartEngine();
    ASSERT_TRUE(Graphics::HasMainWindow());
    ASSERT_NE(AudioEngine::GetBus("bus:/"), nullptr);
    // Frames without focus sleep this many milliseconds, checked below against the steady clock.
    ScopedConVar sleep("engine_no_focus_sleep", "150");

    // Without focus: not pausable, no pause, but the master bus pauses and the frame sleeps.
    ASSERT_FALSE(Graphics::GetMainWindow().HasInputFocus());
    auto start = std::chrono::steady_clock::now();
    Engine::Update(kStep);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
    EXPECT_FALSE(Engine::IsPaused());
    EXPECT_TRUE(IsBusPaused("bus:/"));
    // Without focus, making the level pausable pauses it at once, and a later frame pauses it
    // again after SetPaused(false).
    Engine::SetPausable(true);
    EXPECT_TRUE(Engine::IsPaused());
    Engine::SetPaused(false);
    Engine::Update(kStep);
    EXPECT_TRUE(Engine::IsPaused());

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Engine::SetPaused(false);
    Engine::Update(kStep);
    EXPECT_TRUE(Graphics::GetMainWindow().HasInputFocus());
    EXPECT_FALSE(Engine::IsPaused());
    EXPECT_FALSE(IsBusPaused("bus:/"));

    // Esc pressed this frame toggles the pause, once per press.
    PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    // Holding Esc for a second frame keeps the pause; only a new press after the key went up
    // toggles it back.
    Engine::Update(kStep);
    EXPECT_TRUE(Engine::IsPaused());
    Engine::Update(kStep);
    EXPECT_TRUE(Engine::IsPaused());
    PushKey(SDL_KEYUP, SDLK_ESCAPE);
    Engine::Update(kStep);
    PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    Engine::Update(kStep);
    EXPECT_FALSE(Engine::IsPaused());
    PushKey(SDL_KEYUP, SDLK_ESCAPE);
    // Once the level is no longer pausable, Esc leaves it unpaused.
    Engine::SetPausable(false);
    Engine::Update(kStep);
    PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    Engine::Update(kStep);
    EXPECT_FALSE(Engine::IsPaused());
    PushKey(SDL_KEYUP, SDLK_ESCAPE);

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Engine::Update(kStep);
    EXPECT_FALSE(Graphics::GetMainWindow().HasInputFocus());
}

// engine_assume_focus: a window without focus behaves as a focused one (what scripted runs need).
TEST_F(EngineFrame, AssumedFocusKeepsAnUnfocusedPausableLevelRunning)
{
    StartEngine();
    ASSERT_FALSE(Graphics::GetMainWindow().HasInputFocus());
    // With focus assumed, an unfocused pausable level neither pauses nor stops the master bus.
    ScopedConVar focus("engine_assume_focus", "1");
    Engine::SetPausable(true);
    Engine::Update(kStep);
    EXPECT_FALSE(Engine::IsPaused());
    EXPECT_FALSE(IsBusPaused("bus:/"));
    Engine::SetPausable(false);
}

// F11 toggles desktop full screen in the frame after it went up.
TEST_F(EngineFrame, ReleasingF11TogglesFullScreen)
{
    StartEngine();
    // Zero sleep keeps the unfocused frames of this test from waiting.
    ScopedConVar sleep("engine_no_focus_sleep", "0");
    Graphics::Window& window = Graphics::GetMainWindow();
    const bool before = window.IsFullscreen();
    PushKey(SDL_KEYDOWN, SDLK_F11);
    Engine::Update(kStep);
    PushKey(SDL_KEYUP, SDLK_F11);
    Engine::Update(kStep);
    // Unchanged in the frame that pumps the key-up; the toggle shows one frame later. The old mode
    // is set back afterwards.
    EXPECT_EQ(window.IsFullscreen(), before);
    Engine::Update(kStep);
    EXPECT_EQ(window.IsFullscreen(), !before);
    window.SetFullscreen(before);
}

TEST(EngineFirstLevel, SwitchesChooseTheFirstLevel)
{
    struct Case
    {
        std::vector<const char*> args;
        const char* expected;
    };
    // Without switches the splash level comes first, -nosplash picks the main menu, and -level
    // wins over -nosplash, with the name placed under levels/.
    const Case cases[] = {
        {{"rattlecage"}, "levels/kssplash.json"},
        {{"rattlecage", "-nosplash"}, "levels/mainmenu.json"},
        {{"rattlecage", "-level", "test.json"}, "levels/test.json"},
        {{"rattlecage", "-nosplash", "-level", "test.json"}, "levels/test.json"},
    };
    for (const Case& c : cases)
    {
        // Cleared before each parse so earlier switches do not carry over into later cases, and
        // again after the loop for the tests that follow.
        Utility::CommandLine::Clear();
        Utility::CommandLine::Parse(static_cast<int>(c.args.size()), c.args.data());
        EXPECT_EQ(Engine::GetFirstLevelPath(), c.expected);
    }
    Utility::CommandLine::Clear();
}
