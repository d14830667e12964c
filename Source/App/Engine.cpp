#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "App/Engine.h"

#include "Audio/AudioEngine.h"
#include "Editor/ImGuiSystem.h"
#include "Editor/PlayState.h"
#include "Engine/ComponentRegistry.h"
#include "Engine/EngineEvents.h"
#include "Engine/Event.h"
#include "Engine/EventDispatch.h"
#include "Engine/GameObjectStore.h"
#include "Engine/GameState.h"
#include "Engine/ISystem.h"
#include "Engine/LogicEvents.h"
#include "Engine/Transform.h"
#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelSettings.h"
#include "Game/Level/LoadingScreenLoad.h"
#include "Game/UI/ButtonActions.h"
#include "Game/UI/UIElement.h"
#include "Game/World/Camera.h"
#include "Game/World/LoadingScreen.h"
#include "Graphics/Device/GraphicsDevice.h"
#include "Graphics/Device/GraphicsObjects.h"
#include "Graphics/Device/Window.h"
#include "Graphics/Rendering/DebugDrawQueue.h"
#include "Graphics/Rendering/IRenderer.h"
#include "Graphics/Rendering/RenderTarget.h"
#include "Graphics/Resources/BaseResourceManager.h"
#include "Graphics/Shaders/ShaderEnvironment.h"
#include "Graphics/Textures/TextureManager.h"
#include "Input/Controllers.h"
#include "Input/Input.h"
#include "Physics/CollisionPass.h"
#include "Utility/CmdString.h"
#include "Utility/CommandLine.h"
#include "Utility/ConVar.h"
#include "Utility/Console.h"
#include "Utility/Log.h"

#include <chrono>
#include <thread>

// The order of every step of start-up, frame and shut-down is fixed here, in one place: the
// subsystems rely on which events come when, where input is read, where a pending level load
// finishes, what the pause and the editor skip and what is released before what.

namespace Engine
{
    namespace
    {
        Utility::ConVar debug_draw("debug_draw", "0");
        Utility::ConVar timescale("timescale", "-1.0f");
        Utility::ConVar resource_wait_for_load("resource_wait_for_load", "0");
        Utility::ConVar engine_no_focus_sleep("engine_no_focus_sleep", "50",
                                              "Milliseconds to sleep every frame when the engine does not have focus.");
        Utility::ConVar ui_draw("ui_draw", "1");

        // Developer commands. All take their argument text; only play_sound reads it.
        bool s_MusicMuted = false;
        bool s_SfxMuted = false;
        bool s_GodMode = false;

        // The flag is toggled first and the new state applied, so the first use mutes.
        void MuteMusic(const std::string&)
        {
            s_MusicMuted = !s_MusicMuted;
            AudioEngine::SetBusPaused("bus:/Paused/Music", s_MusicMuted);
            AudioEngine::SetBusPaused("bus:/Unpaused/Music", s_MusicMuted);
        }

        void MuteSfx(const std::string&)
        {
            s_SfxMuted = !s_SfxMuted;
            for (const char* bus : {"bus:/Paused/SFX", "bus:/Unpaused/SFX", "bus:/Death"})
                AudioEngine::SetBusPaused(bus, s_SfxMuted);
        }

        // The three cheat variables belong to the health component.
        void GodMode(const std::string&)
        {
            s_GodMode = !s_GodMode;
            const char* value = s_GodMode ? " 1" : " 0";
            for (const char* name : {"one_hit_kill", "invulnerable", "band_invulnerable"})
                Console::Execute(std::string(name) + value);
        }

        void GoToCredits(const std::string&) { Serialization::LoadLevel("levels/credits.json"); }

        // A missing setting reads as empty text, which names the folder and fails to open.
        void NextLevel(const std::string&)
        {
            Serialization::LoadLevel("levels/" + Serialization::CurrentLevelSettings().Get("NextLevel"));
        }

        void LastLevel(const std::string&) { Console::Execute("load -r QuarryLevel3.json"); }

        void PlaySound(const std::string& name) { AudioEngine::PlayEvent(name, false); }

        using Utility::ConCommand;
        ConCommand go_to_credits("go_to_credits", ConCommand::ArgsHandler(GoToCredits));
        ConCommand mute_music("mute_music", ConCommand::ArgsHandler(MuteMusic));
        ConCommand mute_sfx("mute_sfx", ConCommand::ArgsHandler(MuteSfx));
        ConCommand next_level("next_level", ConCommand::ArgsHandler(NextLevel));
        ConCommand last_level("last_level", ConCommand::ArgsHandler(LastLevel));
        ConCommand god_mode("god_mode", ConCommand::ArgsHandler(GodMode));
        // kill_enemies needs the enemy component: it lives with the component types.
        ConCommand play_sound("play_sound", ConCommand::ArgsHandler(PlaySound), "Play a sound");

        // With "-editor" the level runs only while the editor plays it.
        bool EditorHoldsLogic() { return Editor::IsEditorMode() && Editor::PlayState != Editor::Playing; }

        // The loading screen stands still while the editor pauses or edits the level.
        bool EditorHoldsLoadingScreen()
        {
            return Editor::PlayState == Editor::PausedWhilePlaying || Editor::PlayState == Editor::PausedWhileStopped ||
                   (Editor::IsEditorMode() && Editor::PlayState == Editor::Stopped);
        }

        // With mouse focus the pointer shows in the editor, over a button or slider of the UI
        // (its hover depth above 0) or with cursor_force_on; otherwise it is hidden.
        void UpdatePointer()
        {
            if (!Graphics::HasMainWindow() || !Graphics::GetMainWindow().HasMouseFocus())
                return;
            ImGuiSystem::SetPointerVisible(Editor::IsEditorMode() || UI::HoverDepth > 0.0f ||
                                           Input::IsCursorForcedOn());
        }

        // F11 released in the last input update toggles desktop full screen.
        void ToggleFullscreenOnF11()
        {
            if (!Graphics::HasMainWindow() || !Input::IsKeyReleased(Input::ComputerKey::F11))
                return;
            Graphics::Window& window = Graphics::GetMainWindow();
            window.SetFullscreen(!window.IsFullscreen());
        }

        // Esc, or the Menu button of either controller, pressed this frame toggles the pause on a
        // pausable level.
        void HandlePauseInput()
        {
            if (!IsPausable())
                return;
            using Input::JoystickButton;
            if (Input::IsKeyPressed(Input::ComputerKey::Esc) ||
                Input::IsJoystickButtonPressed(0, JoystickButton::Menu) ||
                Input::IsJoystickButtonPressed(1, JoystickButton::Menu))
                SetPaused(!IsPaused());
        }

        // An unfocused window gives the machine back to the program that has the focus.
        void SleepWithoutFocus()
        {
            if (WindowHasInputFocus())
                return;
            const int milliseconds = engine_no_focus_sleep.GetInt();
            if (milliseconds > 0)
                std::this_thread::sleep_until(std::chrono::steady_clock::now() +
                                              std::chrono::milliseconds(milliseconds));
        }

        // Every "+name arguments" switch, in command-line order, runs as a typed console line.
        void RunStartupCommands()
        {
            for (const Utility::CommandLineEntry& entry : Utility::CommandLine::Entries())
            {
                if (entry.Switch.empty() || entry.Switch.front() != '+')
                    continue;
                Console::ExecuteCommand(Utility::CmdString(std::string_view(entry.Switch).substr(1), entry.Argument));
            }
        }

        // The frame step after the time scale (-1 means unscaled); updates both clocks and hands the
        // game time to the shaders.
        void ApplyTimeScale(std::int64_t frameStepNs)
        {
            const float scale = timescale.GetFloat();
            if (scale != -1.0f)
                frameStepNs = static_cast<std::int64_t>(static_cast<double>(frameStepNs) * static_cast<double>(scale));
            FrameTime = frameStepNs;
            TotalTime += frameStepNs;
            // The effect shaders animate with the accumulated game time.
            Graphics::GetShaderEnvironment().TotalGameTime = TotalTime;
        }

        // Paused, the logic events go straight to the pause menu's own objects: "PreLogicUpdate"
        // to names containing "Pause_", the other two to names beginning with it. No system,
        // no other object and no camera sees them.
        void DeliverPausedLogicEvents(float seconds)
        {
            const std::vector<std::uint64_t> ids = GetAllGameObjects();
            auto& store = GetGameObjectStore();
            const auto deliver = [&](Utility::PooledString name, bool containsIsEnough)
            {
                const ValueEvent event(name, seconds);
                for (std::uint64_t id : ids)
                {
                    const auto it = store.find(id);
                    if (it == store.end())
                        continue;
                    const std::string_view objectName = it->second.GetName();
                    const bool matches = containsIsEnough ? objectName.find("Pause_") != std::string_view::npos
                                                          : objectName.starts_with("Pause_");
                    if (matches)
                        it->second.HandleEvent(event, true);
                }
            };
            deliver(Events::PreLogicUpdate, true);
            deliver(Events::LogicUpdate, false);
            deliver(Events::PostLogicUpdate, false);
        }

        void RunLogicEvents(float seconds)
        {
            if (IsPaused())
            {
                DeliverPausedLogicEvents(seconds);
                return;
            }
            BroadcastLogicEvents(seconds, &Camera::CameraUpdate);
        }

        void DispatchDrawEvents()
        {
            BroadcastEvent(Events::LoadingScreenUpdate);
            BroadcastEvent(Events::CheckDestroy);
            BroadcastEvent(Events::LightShadowsDraw);
            BroadcastEvent(Events::Draw);
            if (ui_draw.GetInt() != 0)
                BroadcastEvent(Events::UIDraw);
            BroadcastEvent(Events::LoadingScreenDraw);
            BroadcastEvent(Events::BloomDraw);
            if (debug_draw.GetInt() != 0)
                BroadcastEvent(Events::DebugDraw);
        }

        // With resource_wait_for_load set, a frame with resource loads still pending runs no pause
        // handling and no logic, so objects never act on half-loaded resources.
        bool WaitingForResourceLoads()
        {
            return resource_wait_for_load.GetInt() != 0 && Graphics::BaseResourceManager::GetLoadingCount() > 0;
        }

        // The pause switches the sound buses: paused, the unpaused and death buses stop, the pause
        // bus runs and the "Pause" event plays; resumed, every bus runs and the event stops.
        void SwitchBusesForPause(bool paused)
        {
            if (paused)
            {
                AudioEngine::SetBusPaused("bus:/Unpaused", true);
                AudioEngine::SetBusPaused("bus:/Paused", false);
                AudioEngine::SetBusPaused("bus:/Death", true);
                AudioEngine::PlayEvent("Pause", false);
            }
            else
            {
                AudioEngine::SetBusPaused("bus:/Unpaused", false);
                AudioEngine::SetBusPaused("bus:/Death", false);
                AudioEngine::SetBusPaused("bus:/Paused", false);
                AudioEngine::StopEvent("Pause");
            }
        }

        bool MainWindowHasInputFocus()
        {
            return !Graphics::HasMainWindow() || Graphics::GetMainWindow().HasInputFocus();
        }

        void DrawCentreMark(glm::vec2 position)
        {
            const glm::vec4 yellow(1.0f, 1.0f, 0.0f, 1.0f);
            Graphics::DebugDraw::DrawCircle(position, 32.0f, yellow, -1.0f);
            Graphics::DebugDraw::DrawCross(position, 32.0f, yellow, -1.0f);
        }

        // Every component still in a pool after the store was cleared, once, by type name.
        void ReportLeakedComponents()
        {
            for (const ComponentTypeRecord& record : GetComponentRegistry())
            {
                const std::uint64_t count = record.Count();
                for (std::uint64_t index = 0; index < count; ++index)
                    if (record.Get(index))
                        Utility::LogError() << "Leaked component of type " << record.Name << std::endl;
            }
        }
    } // namespace

    bool IsMusicMuted() { return s_MusicMuted; }
    bool IsSfxMuted() { return s_SfxMuted; }
    bool IsGodMode() { return s_GodMode; }

    std::string GetFirstLevelPath()
    {
        if (const Utility::CommandLineEntry* level = Utility::CommandLine::Find("-level"))
            return "levels/" + level->Argument;
        if (Utility::CommandLine::HasSwitch("-nosplash"))
            return "levels/mainmenu.json";
        return "levels/kssplash.json";
    }

    void InstallListeners()
    {
        SetPauseListener(&SwitchBusesForPause);
        SetFocusQuery(&MainWindowHasInputFocus);
        SetBusVolumeListener(&AudioEngine::SetBusVolume);
        SetCentreMarkDrawer(&DrawCentreMark);
    }

    void Initialize()
    {
        InstallListeners();
        // The console's "listobjects" lists the store.
        Console::SetObjectLister(&ListGameObjects);

        // The sound system starts first: its banks and events load (every sound file decodes) on
        // a worker thread while the graphics, the developer tools and input start.
        AudioEngine::StartInit();
        // SDL, the hidden window, device and swap chain, state cache, resource managers, shader
        // library, render targets, renderer.
        Graphics::Initialize();
        // The developer tools; the editor may hold a loading screen open.
        ImGuiSystem::Init();
        LoadingScreen::SetHoldQuery(&EditorHoldsLoadingScreen);
        Input::Init();
        AudioEngine::WaitForBanks();

        // Every engine system's Init, in system-list order.
        auto& systems = GetSystems();
        for (std::size_t i = 0; i < systems.size(); ++i)
            systems[i]->Init();

        // Wait for the queued loads of the render-target manager, then of the texture manager.
        Graphics::GetRenderTargetManager().WaitForAllLoads();
        Graphics::GetTextureManager().WaitForAllLoads();
        // The first level (full level switch, loading screen allowed).
        Serialization::LoadLevel(GetFirstLevelPath());

        // One pass of the logic events with the value 0; no pause rule, no camera.
        BroadcastLogicEvents(0.0f);

        // The "+" switches as console commands.
        RunStartupCommands();

        // One empty frame, so the window never shows an undrawn client area; then show it.
        Graphics::GetRenderer().BeginFrame();
        Graphics::GetRenderer().EndFrame();

        Graphics::GetMainWindow().Show();
    }

    bool Update(std::int64_t frameStepNs)
    {
        UpdatePointer();
        ToggleFullscreenOnF11();

        ApplyTimeScale(frameStepNs);
        const float seconds = FrameSecondsFloat();

        // Pools grow before anything of the frame creates components.
        BroadcastEvent(Events::ReserveCapacity);

        // Graphics steps run once graphics started (tests may drive frames without it).
        const bool graphics = Graphics::HasRenderer();

        Graphics::ProcessD3D11InfoQueue();
        // SDL events, ImGui input, size listeners, quit flag.
        if (graphics)
            Graphics::GetMainWindow().ProcessEvents();
        // The focus changes only with the window's events: losing it pauses a pausable level.
        PauseWithoutFocus();
        // Input: keyboard states, mouse position, wheel age, mouse buttons, controllers and
        // rumble, the telemetry record; only while the window exists.
        if (Graphics::HasMainWindow())
            Input::Update(FrameTime, &IsPaused);
        if (graphics)
            Graphics::GetRenderer().BeginFrame();
        // Pending level load (Serialization::DeferredLoad): while its loading screen fades in or
        // resources load, the frame only draws; the kept document is applied once, then "Load"
        // fades out, the level's music starts and the load is cleared. A load whose
        // loading-screen object or LoadingScreen component is gone is applied at once with a
        // warning.
        const bool levelSwitching =
            Serialization::DeferredLoad::UpdateLoadingScreen() == Serialization::DeferredLoad::FrameStep::SkipToDraw;
        // With "-editor" while the level is not playing, logic and collisions stand still.
        const bool editing = EditorHoldsLogic();

        if (!levelSwitching && !editing)
            BroadcastEvent(Events::ReserveCapacity);

        // With resource_wait_for_load set and a load pending, logic waits (collisions still run).
        if (!levelSwitching && !editing && !WaitingForResourceLoads())
        {
            HandlePauseInput();
            // Paused without a pause menu: open it; in every frame that is not paused: close it.
            if (IsPaused())
            {
                const std::uint64_t menu = FindGameObjectByName("Pause_PauseMenu");
                if (menu == 0 || !GameObjectExists(menu))
                    UI::OpenPause({});
            }
            else if (!IsPaused())
                UI::ClosePause({});
            SleepWithoutFocus();
            RunLogicEvents(seconds);
        }

        // Collision pass (skipped while a level switch draws its loading screen, and with "-editor"
        // while not playing).
        if (!levelSwitching && !editing)
            UpdateCollisions();

        // Draw and late events.
        DispatchDrawEvents();

        // Deferred events (skipped with "-editor" while not playing).
        if (!editing)
        {
            ProcessDeferredEvents();
            //     Level switches asked for by button actions run after them, in the order asked.
            UI::RunPendingLevelLoads();
        }

        // Audio: pause "bus:/" without input focus, resume it with focus; update the sound system;
        // advance the fades.
        AudioEngine::SetBusPaused("bus:/", !WindowHasInputFocus());
        if (FMOD::Studio::System* sound = AudioEngine::GetStudioSystem())
            sound->update();
        AudioEngine::Update(FrameTime);
        // The developer tools draw over the frame.
        if (graphics && ImGuiSystem::IsInitialized())
        {
            Graphics::GetRenderer().BeginGPUEvent(0, "ImGuiSystem::Update");
            const Graphics::GPUEventScope imguiEvent;
            ImGuiSystem::Update();
        }
        // Gamma pass and present.
        if (graphics)
            Graphics::GetRenderer().EndFrame();

        BroadcastEvent(Events::EndFrame);

        // The expiry sweep of every resource manager, in list order.
        for (Graphics::BaseResourceManager* manager : Graphics::BaseResourceManager::GetManagers())
            manager->ExpireUnusedResources();

        ++FrameCount;

        // Go on unless quitting was asked for: "exit", "quit" or "stop" in the console, or the
        // window's quit flag (its close button, or a lost device).
        return !Console::QuitRequested() && !(graphics && Graphics::GetMainWindow().IsQuitRequested());
    }

    void Shutdown()
    {
        // Level end: with a current level path and a loaded level, clear the flag and call every
        // system's OnLevelUnload(path) in system-list order.
        if (!Serialization::CurrentLevelPath().empty() && IsLevelLoaded())
            Serialization::NotifyLevelUnload();
        Serialization::DeferredLoad::Clear();
        Serialization::ClearQueuedLoads();

        // Every system's Shutdown, in system-list order.
        auto& systems = GetSystems();
        for (std::size_t i = 0; i < systems.size(); ++i)
            systems[i]->Shutdown();

        // Every game object with its components, then the report of components still alive.
        ClearGameObjects();
        ReportLeakedComponents();

        // ImGui: its Direct3D 11 back end, its SDL2 back end, then the context.
        ImGuiSystem::Shutdown();
        // Audio: every instance, every bank, then the sound system.
        AudioEngine::Shutdown();
        // The input's mouse-wheel event watch, the controllers and their rumbles.
        Input::Shutdown();
        // The renderer; the resource managers: render targets (shut down, destroy), shader
        // library, textures (shut down, drop the kept handle, destroy), meshes (shut down,
        // destroy); the state cache.
        Graphics::DestroyGraphicsObjects();
        // The swap chain, context, debug queue, device and DXGI objects, SDL, and the report of
        // Direct3D objects still alive.
        Graphics::ReleaseDevice();

        Console::SetObjectLister({});
    }
} // namespace Engine
