// The menus the game ships: the main menu's buttons and the pause, confirm, options, controls and
// backdrop overlays, driven through whole engine frames by a scripted mouse, keyboard and
// controller on the repository's data folder, with the sound system mixing offline.
#include "App/Engine.h"
#include "Audio/AudioEngine.h"
#include "Common/ShippedGameFixture.h"
#include "Engine/GameObject.h"
#include "Engine/GameObjectStore.h"
#include "Engine/UIPath.h"
#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelSettings.h"
#include "Game/Level/LoadingScreenLoad.h"
#include "Game/UI/Button.h"
#include "Game/UI/ButtonActions.h"
#include "Game/UI/Image.h"
#include "Game/UI/ImageToggler.h"
#include "Game/UI/Slider.h"
#include "Game/UI/Text.h"
#include "Game/UI/UIComponent.h"
#include "Graphics/Device/GraphicsObjects.h"
#include "Graphics/Device/Window.h"
#include "Graphics/Rendering/DebugDrawQueue.h"
#include "Graphics/Rendering/RenderTarget.h"
#include "Graphics/Rendering/Renderer.h"
#include "Graphics/Textures/TextureManager.h"
#include "Input/Input.h"
#include "Utility/ConVar.h"

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_mouse.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>

using namespace Engine::UI;

namespace
{
    namespace fs = std::filesystem;
    using Input::ComputerKey;

    class MenuOverlays : public TestSupport::ShippedGameFixture
    {
    protected:
        // A small window of the game's shape: the menus measure their buttons where the letterbox
        // puts them, and the software renderer's frames stay cheap.
        static constexpr int k_Width = 640, k_Height = 360;

        static void SetUpTestSuite()
        {
            StartSuite(k_Width, k_Height);
            FMOD::System::setDefaultOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
            AudioEngine::Init();
            // The headless window has no input focus until a focus event goes through the pump;
            // without it a pausable level would pause itself in every frame.
            SDL_Event focus{};
            focus.type = SDL_WINDOWEVENT;
            focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
            ASSERT_EQ(SDL_PushEvent(&focus), 1);
        }
        static void TearDownTestSuite()
        {
            AudioEngine::Shutdown();
            FMOD::System::setDefaultOutput(FMOD_OUTPUTTYPE_AUTODETECT);
            ShippedGameFixture::TearDownTestSuite();
        }
        void SetUp() override
        {
            ShippedGameFixture::SetUp();
            // The menus need none of the systems.
            Engine::GetSystems().clear();
            InteractiveLayerZ = 0.0f;
            LastNavigationDirection = NavigationDirection::None;
            ColorFilterIndex = 0;
            for (const char* bus : {"bus:/", "bus:/Unpaused/Music", "bus:/Paused/Music", "bus:/Unpaused/SFX",
                                    "bus:/Paused/SFX", "bus:/Death"})
                AudioEngine::SetBusVolume(bus, 1.0f);
        }
        void TearDown() override
        {
            ShippedGameFixture::TearDown();
            Graphics::GetMainWindow().SetFullscreen(false);
            for (const char* name : {"lut_user", "cam_force_center", "cam_force_zoom"})
                if (Utility::ConVar* variable = Utility::FindConVar(name))
                    variable->Set(variable->GetDefault());
        }

        // One engine frame with the keys held and the mouse buttons down.
        void Frame(std::initializer_list<ComputerKey> keys = {}, std::uint32_t mouse = 0) { StepFrame(keys, mouse); }
        void Tap(ComputerKey key)
        {
            Frame({key});
            Frame();
        }

        // Loads a shipped level and runs frames until its switch (and loading screen) is over. The
        // loading screen waits for the level's pictures: each frame starts with them loaded, as on
        // a player's machine, however slowly this one loads them.
        void Enter(const std::string& level)
        {
            ASSERT_TRUE(Serialization::LoadLevel(level));
            for (int frame = 0; frame < 300; ++frame)
            {
                if (!Serialization::DeferredLoad::IsActive() && Serialization::GetQueuedLoadCount() == 0 &&
                    Engine::FindGameObjectByName("LoadingScreen") == 0)
                    return;
                Graphics::GetTextureManager().WaitForAllLoads();
                Frame();
            }
            FAIL() << "never settled in " << level;
        }

        // The pointer over the middle of an element: the window has the game's shape, all letterbox.
        void PointAt(std::string_view object, const std::string& path)
        {
            UIComponent* ui = UIOf(object);
            ASSERT_NE(ui, nullptr) << object;
            const UIElement* element = Utility::UIPath::Resolve(path, *ui);
            ASSERT_NE(element, nullptr) << path;
            std::vector<const UIElement*> chain;
            for (const UIElement* e = element; e; e = e->GetParent())
                chain.insert(chain.begin(), e);
            ui->UpdateAnchor(false);
            Engine::TransformValues world = ui->GetTransform();
            for (const UIElement* e : chain)
                world = CombineTransforms(world, e->Local);
            m_Fake.MouseX = int(world.Position.x / 1920.0f * float(k_Width) + 0.5f);
            m_Fake.MouseY = int(float(k_Height) - world.Position.y / 1080.0f * float(k_Height) + 0.5f);
        }
        // Moves the pointer onto the element, presses and releases the left button there.
        void Click(std::string_view object, const std::string& path)
        {
            PointAt(object, path);
            Frame();
            Frame({}, SDL_BUTTON_LMASK);
            Frame();
        }

        static UIComponent* UIOf(std::string_view name)
        {
            const std::uint64_t id = Engine::FindGameObjectByName(name);
            return id ? Engine::GetGameObject(id).GetComponent<UIComponent>() : nullptr;
        }
        template <class T> static T* Find(std::string_view object, std::string_view path)
        {
            const UIComponent* ui = UIOf(object);
            return ui ? dynamic_cast<T*>(Utility::UIPath::Resolve(path, *ui)) : nullptr;
        }
        // Objects of exactly that name that are not on their way out.
        static std::size_t Count(std::string_view name)
        {
            std::size_t n = 0;
            for (std::uint64_t id : Engine::GetAllGameObjects())
                n += Engine::GetGameObject(id).GetName() == name && !Engine::GetGameObject(id).GetDestroyFlag();
            return n;
        }
        static FMOD_STUDIO_PLAYBACK_STATE SoundState(const std::string& name)
        {
            FMOD_STUDIO_PLAYBACK_STATE state = FMOD_STUDIO_PLAYBACK_STOPPED;
            if (FMOD::Studio::EventInstance* instance = AudioEngine::GetEventInstance(name))
                instance->getPlaybackState(&state);
            return state;
        }
        // The volume set on a bus (not its measured output).
        static float BusVolume(const char* path)
        {
            float volume = -1.0f;
            if (FMOD::Studio::Bus* bus = AudioEngine::GetBus(path))
                bus->getVolume(&volume);
            return volume;
        }
        // Warnings other than the timing lines of slow steps, which depend on the machine.
        static std::vector<std::string> Warnings(const TestSupport::LogCapture& log)
        {
            std::vector<std::string> warnings = log.Texts(1);
            std::erase_if(warnings, [](const std::string& line)
                          { return std::regex_search(line, std::regex("^[0-9]+\\.[0-9]+s: ")); });
            return warnings;
        }
        // Plays the sounds out: 0.25 s of offline mixing.
        // Mixes a second at the mixer's rate: longer than any of the menus' sounds.
        static void MixOut()
        {
            std::vector<float> out(48000 * 2);
            AudioEngine::GetStudioSystem()->mix(out.data(), 48000);
        }
    };

    // Every element below the parent, depth first, with its own parent and its name there.
    void ForEachInteractive(const UIElement& parent,
                            const std::function<void(const UIElement&, const std::string&, const UIElement&)>& visit)
    {
        for (const NamedElement& child : parent.GetChildren())
        {
            visit(parent, child.Name, *child.Element);
            ForEachInteractive(*child.Element, visit);
        }
    }
} // namespace

// What the button actions look up by name exists in the files with the right kinds, every
// navigation neighbour names a sibling that can hold the selection, and every action is in the
// action table.
TEST_F(MenuOverlays, FilesHoldWhatTheActionsAndNavigationNeed)
{
    const struct
    {
        const char* file;
        const char* object;
        const char* path; // empty: the object alone
        const char* kind;
    } contract[] = {
        {"levels/pausemenu.json", "Pause_PauseMenu", "", ""},
        {"levels/pausemenu.json", "Pause_GreyBackground", "", ""},
        {"levels/confirm.json", "Pause_ConfirmDialogue", "Confirm Canvas/Confirm Text", "Text"},
        {"levels/confirm.json", "Pause_ConfirmDialogue", "Confirm Canvas/Buttons/Yes Button", "Button"},
        {"levels/mm_greybackground.json", "GreyBackground", "", ""},
        {"levels/mm_controlsmenu.json", "Pause_ControlsMenu", "Back Button", "Button"},
        {"levels/mm_controlsmenu.json", "Pause_ControlsMenu", "Keyboard Image", "Image"},
        {"levels/mm_controlsmenu.json", "Pause_ControlsMenu", "Controller Image", "Image"},
        {"levels/mm_optionsmenu.json", "Pause_OptionsMenu", "Back Button", "Button"},
        {"levels/mm_optionsmenu.json", "Pause_OptionsMenu", "Color Text", "Text"},
        {"levels/mainmenu.json", "MainMenu_Buttons", "Play Button", "Button"},
    };
    for (const auto& c : contract)
    {
        SCOPED_TRACE(std::string(c.file) + ": " + c.object + " " + c.path);
        ASSERT_TRUE(Serialization::LoadLevelFromFile(c.file, false, false, nullptr));
        const std::uint64_t id = Engine::FindGameObjectByName(c.object);
        ASSERT_NE(id, 0u);
        if (*c.path)
        {
            const UIElement* element = Utility::UIPath::Resolve(c.path, *UIOf(c.object));
            const std::string kind = std::string(c.kind);
            EXPECT_TRUE(kind == "Text"     ? dynamic_cast<const Text*>(element) != nullptr
                        : kind == "Button" ? dynamic_cast<const Button*>(element) != nullptr
                                           : dynamic_cast<const Image*>(element) != nullptr);
        }
        Engine::ClearGameObjects();
    }

    for (const char* file : {"levels/mainmenu.json", "levels/pausemenu.json", "levels/confirm.json",
                             "levels/mm_controlsmenu.json", "levels/mm_optionsmenu.json"})
    {
        ASSERT_TRUE(Serialization::LoadLevelFromFile(file, false, false, nullptr));
        int selected = 0;
        for (std::uint64_t id : Engine::GetAllGameObjects())
        {
            const auto* ui = Engine::GetGameObject(id).GetComponent<UIComponent>();
            if (!ui)
                continue;
            ForEachInteractive(
                ui->GetRoot(),
                [&](const UIElement& parent, const std::string& name, const UIElement& element)
                {
                    std::vector<std::string> neighbours;
                    if (const auto* button = dynamic_cast<const Button*>(&element))
                    {
                        selected += button->Selected;
                        for (int side : {Button::Up, Button::DownNeighbour, Button::Left, Button::Right})
                            neighbours.push_back(button->GetNeighborName(side));
                        for (const ButtonFunction& function : button->Functions)
                            EXPECT_TRUE(ButtonActions().contains(function.HandlerName))
                                << file << ": " << name << " runs " << function.HandlerName;
                    }
                    else if (const auto* slider = dynamic_cast<const Slider*>(&element))
                    {
                        selected += slider->Selected;
                        neighbours = {slider->GetNeighborName(0), slider->GetNeighborName(1)};
                    }
                    for (const std::string& neighbour : neighbours)
                    {
                        if (neighbour.empty())
                            continue;
                        const UIElement* target = parent.FindChild(neighbour);
                        EXPECT_TRUE(dynamic_cast<const Button*>(target) || dynamic_cast<const Slider*>(target))
                            << file << ": " << name << " -> " << neighbour;
                    }
                });
        }
        EXPECT_EQ(selected, 1) << file << ": one element holds the controller selection when it opens";
        Engine::ClearGameObjects();
    }
}

// Esc pauses a pausable level and the frame adds the pause menu once; Esc again or the resume
// button closes it and the game runs on.
TEST_F(MenuOverlays, PauseMenuFollowsThePause)
{
    Enter("levels/mainmenu.json");
    Engine::SetPausable(true);
    TestSupport::LogCapture log;
    Frame();
    ASSERT_FALSE(Engine::IsPaused()) << "the window has the focus";

    Tap(ComputerKey::Esc);
    EXPECT_TRUE(Engine::IsPaused());
    EXPECT_EQ(Count("Pause_PauseMenu"), 1u);
    EXPECT_EQ(Count("Pause_GreyBackground"), 1u);
    Frame();
    EXPECT_EQ(Count("Pause_PauseMenu"), 1u) << "opened once, not every paused frame";
    EXPECT_FALSE(log.Contains(0, "File couldn't be opened!")) << log.All();

    Tap(ComputerKey::Esc);
    EXPECT_FALSE(Engine::IsPaused());
    EXPECT_EQ(Count("Pause_PauseMenu"), 0u);
    EXPECT_EQ(Count("Pause_GreyBackground"), 0u);

    Tap(ComputerKey::Esc);
    ASSERT_EQ(Count("Pause_PauseMenu"), 1u);
    Click("Pause_PauseMenu", "Resume Button");
    EXPECT_FALSE(Engine::IsPaused());
    Frame();
    EXPECT_EQ(Count("Pause_PauseMenu"), 0u);
    EXPECT_EQ(Count("Pause_GreyBackground"), 0u);
    EXPECT_TRUE(log.Texts(2).empty()) << log.All();
    EXPECT_EQ(Serialization::CurrentLevelSettings().Get("NextLevel"), "Level_CharacterSelect.json")
        << "adding an overlay keeps the running level's settings";
}

// Quitting from the pause menu asks first; no keeps the game paused under the pause menu, yes
// switches to the main menu, which runs unpaused and without the pause menu.
TEST_F(MenuOverlays, QuitFromThePauseMenuAsksAndReturnsToTheMainMenu)
{
    Enter("levels/Level_HowTo_Keyboard.json");
    Engine::SetPausable(true);
    Tap(ComputerKey::Esc);
    ASSERT_EQ(Count("Pause_PauseMenu"), 1u);

    Click("Pause_PauseMenu", "Quit Button");
    ASSERT_EQ(Count("Pause_ConfirmDialogue"), 1u);
    EXPECT_FALSE(Engine::IsPausable()) << "Esc cannot close the pause under the question";
    Click("Pause_ConfirmDialogue", "Confirm Canvas/Buttons/No Button");
    Frame();
    EXPECT_EQ(Count("Pause_ConfirmDialogue"), 0u);
    EXPECT_TRUE(Engine::IsPaused());
    EXPECT_TRUE(Engine::IsPausable());
    EXPECT_EQ(Count("Pause_PauseMenu"), 1u);

    Click("Pause_PauseMenu", "Quit Button");
    TestSupport::LogCapture log;
    Click("Pause_ConfirmDialogue", "Confirm Canvas/Buttons/Yes Button");
    for (int frame = 0;
         frame < 300 && (Serialization::DeferredLoad::IsActive() || PendingLevelLoadCount() > 0 ||
                         Serialization::GetQueuedLoadCount() > 0 || Engine::FindGameObjectByName("LoadingScreen") != 0);
         ++frame)
        Frame();
    ASSERT_EQ(Serialization::CurrentLevelPath().generic_string(), "levels/mainmenu.json");
    EXPECT_FALSE(Engine::IsPaused());
    EXPECT_EQ(Count("Pause_PauseMenu"), 0u);
    EXPECT_EQ(Count("Pause_ConfirmDialogue"), 0u);
    EXPECT_TRUE(log.Texts(2).empty()) << log.All();
}

// The main menu's options button opens the options over the grey backdrop, once however often
// it is asked, above the menu's own buttons; back closes both.
TEST_F(MenuOverlays, OptionsOpenOverTheMainMenuAndBackClosesThem)
{
    Enter("levels/mainmenu.json");
    TestSupport::LogCapture log;
    Click("MainMenu_Buttons", "Options Button");
    EXPECT_EQ(Count("Pause_OptionsMenu"), 1u);
    EXPECT_EQ(Count("GreyBackground"), 1u);
    EXPECT_FALSE(Engine::IsPausable());
    EXPECT_TRUE(RunButtonAction("Open Options", ""));
    Frame();
    EXPECT_EQ(Count("Pause_OptionsMenu"), 1u) << "overlays never stack";
    EXPECT_EQ(Count("GreyBackground"), 1u);

    // The main menu's buttons lie under the options and take no click there.
    Click("MainMenu_Buttons", "Credits Button");
    EXPECT_EQ(PendingLevelLoadCount(), 0u);

    Click("Pause_OptionsMenu", "Back Button");
    Frame();
    EXPECT_EQ(Count("Pause_OptionsMenu"), 0u);
    EXPECT_EQ(Count("GreyBackground"), 0u);
    EXPECT_TRUE(log.Texts(2).empty()) << log.All();
    EXPECT_TRUE(Warnings(log).empty()) << log.All();

    // With the options gone, the menu's buttons answer again.
    Click("MainMenu_Buttons", "Controls Button");
    EXPECT_EQ(Count("Pause_ControlsMenu"), 1u);
    Click("Pause_ControlsMenu", "Back Button");
    Frame();
    EXPECT_EQ(Count("Pause_ControlsMenu"), 0u);
    EXPECT_EQ(Count("GreyBackground"), 0u);
}

// A bus slider dragged with the mouse sets the volume of each of its buses; the colour-filter
// buttons wrap around and the text follows; the full-screen toggle flips the window and plays
// its down sound, then its hover sound again.
TEST_F(MenuOverlays, OptionsChangeBusesColourFilterAndFullScreen)
{
    Enter("levels/mainmenu.json");
    ASSERT_TRUE(RunButtonAction("Open Options", ""));
    Frame(); // the sliders read their buses back

    auto* music = Find<Slider>("Pause_OptionsMenu", "Music Slider");
    ASSERT_NE(music, nullptr);
    PointAt("Pause_OptionsMenu", "Music Slider");
    m_Fake.MouseX -= int(0.25f * music->Local.Scale.x / 1920.0f * float(k_Width)); // a quarter left of the middle
    Frame();
    Frame({}, SDL_BUTTON_LMASK);
    Frame();
    EXPECT_NEAR(music->CurrentValue, 0.25f, 0.026f);
    EXPECT_FLOAT_EQ(BusVolume("bus:/Unpaused/Music"), music->CurrentValue);
    EXPECT_FLOAT_EQ(BusVolume("bus:/Paused/Music"), music->CurrentValue);
    EXPECT_FLOAT_EQ(BusVolume("bus:/Unpaused/SFX"), 1.0f);
    EXPECT_FLOAT_EQ(BusVolume("bus:/"), 1.0f);

    auto* color = Find<Text>("Pause_OptionsMenu", "Color Text");
    ASSERT_NE(color, nullptr);
    Click("Pause_OptionsMenu", "Color Left Button");
    EXPECT_EQ(ColorFilterIndex, 7);
    EXPECT_EQ(Utility::FindConVar("lut_user")->GetValue(), "7");
    EXPECT_EQ(color->GetTextUtf8(), "Monochrome");
    Click("Pause_OptionsMenu", "Color Right Button");
    EXPECT_EQ(ColorFilterIndex, 0);
    EXPECT_EQ(color->GetTextUtf8(), "Default");

    auto* fullscreen = Find<Button>("Pause_OptionsMenu", "Fullscreen Button");
    ASSERT_NE(fullscreen, nullptr);
    ASSERT_TRUE(fullscreen->Toggleable);
    const bool wasFullscreen = Graphics::GetMainWindow().IsFullscreen();
    PointAt("Pause_OptionsMenu", "Fullscreen Button");
    Frame();
    MixOut();
    Frame();
    ASSERT_EQ(SoundState("on_down"), FMOD_STUDIO_PLAYBACK_STOPPED);
    ASSERT_EQ(SoundState("on_hover"), FMOD_STUDIO_PLAYBACK_STOPPED);
    Frame({}, SDL_BUTTON_LMASK);
    EXPECT_NE(SoundState("on_down"), FMOD_STUDIO_PLAYBACK_STOPPED) << "pressing plays the down sound";
    EXPECT_EQ(SoundState("on_hover"), FMOD_STUDIO_PLAYBACK_STOPPED);
    Frame();
    EXPECT_NE(SoundState("on_hover"), FMOD_STUDIO_PLAYBACK_STOPPED) << "the release plays the hover sound";
    EXPECT_TRUE(fullscreen->IsPressed);
    EXPECT_EQ(fullscreen->GetState(), Button::PressedHover);
    EXPECT_NE(Graphics::GetMainWindow().IsFullscreen(), wasFullscreen);
}

// With a controller the menu is walked by its neighbours: down moves from play to options, A
// opens them, left held on the selected volume slider lowers the master bus step by step, and
// back and the controls menu are reached the same way.
TEST_F(MenuOverlays, ControllerWalksTheMenuAndSlidesAVolume)
{
    Enter("levels/mainmenu.json");
    TestSupport::FakeInputBackend::Device& pad = m_Fake.Plug(0);
    pad.Buttons[SDL_CONTROLLER_BUTTON_DPAD_DOWN] = true;
    Frame();
    pad.Buttons[SDL_CONTROLLER_BUTTON_DPAD_DOWN] = false;
    Frame();
    ASSERT_TRUE(Input::UsingController);
    EXPECT_FALSE(Find<Button>("MainMenu_Buttons", "Play Button")->Selected);
    EXPECT_TRUE(Find<Button>("MainMenu_Buttons", "Options Button")->Selected);

    pad.Buttons[SDL_CONTROLLER_BUTTON_A] = true;
    Frame();
    pad.Buttons[SDL_CONTROLLER_BUTTON_A] = false;
    Frame();
    ASSERT_EQ(Count("Pause_OptionsMenu"), 1u);
    EXPECT_EQ(PendingLevelLoadCount(), 0u) << "A on the options button does not start the game";
    Frame();

    auto* master = Find<Slider>("Pause_OptionsMenu", "Master Slider");
    ASSERT_NE(master, nullptr);
    ASSERT_TRUE(master->Selected);
    pad.Buttons[SDL_CONTROLLER_BUTTON_DPAD_LEFT] = true;
    for (int frame = 0; frame < 4; ++frame)
        Frame();
    pad.Buttons[SDL_CONTROLLER_BUTTON_DPAD_LEFT] = false;
    Frame();
    EXPECT_LT(master->CurrentValue, 1.0f);
    EXPECT_GT(master->CurrentValue, 0.0f);
    EXPECT_FLOAT_EQ(BusVolume("bus:/"), master->CurrentValue);

    // Up from the first slider reaches back, which closes the options; the controls opened next
    // show the controller's artwork.
    const auto press = [&](SDL_GameControllerButton button)
    {
        pad.Buttons[button] = true;
        Frame();
        pad.Buttons[button] = false;
        Frame();
    };
    press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_TRUE(Find<Button>("Pause_OptionsMenu", "Back Button")->Selected);
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(Count("Pause_OptionsMenu"), 0u);
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(Count("Pause_ControlsMenu"), 1u);
    Frame();
    EXPECT_FALSE(Find<Image>("Pause_ControlsMenu", "Keyboard Image")->ShouldDraw);
    EXPECT_TRUE(Find<Image>("Pause_ControlsMenu", "Controller Image")->ShouldDraw);
}

// Each menu drawn as the game shows it: the menus' trees in their layer order over a black
// screen. Every button shows its face with its label inside it.
TEST_F(MenuOverlays, MenusDrawTheirButtonsAndLabels)
{
    constexpr int width = 960, height = 540;
    ASSERT_TRUE(Graphics::GetRenderTargetManager().FramebufferSizeChanged(width, height));
    Enter("levels/mainmenu.json");
    const struct
    {
        const char* png;
        const char* action; // opened over the main menu, none for the menu alone
        const char* data;
        const char* object; // whose buttons are checked
        const char* close;  // run after drawing, none to leave it open under the next one
    } screens[] = {
        {"menu_main", nullptr, "", "MainMenu_Buttons", nullptr},
        {"menu_options", "Open Options", "", "Pause_OptionsMenu", "Close Options"},
        {"menu_controls", "Open Controls", "", "Pause_ControlsMenu", "Close Controls"},
        {"menu_pause", "Open Pause", "", "Pause_PauseMenu", nullptr},
        {"menu_confirm", "Open Confirm", "|Quit to the main menu?|Load Level|mainmenu.json", "Pause_ConfirmDialogue",
         "Close Confirm"},
    };
    for (const auto& screen : screens)
    {
        SCOPED_TRACE(screen.png);
        if (screen.action)
        {
            ASSERT_TRUE(RunButtonAction(screen.action, screen.data));
        }
        Frame();
        Graphics::GetTextureManager().WaitForAllLoads();
        Frame();

        std::vector<UIComponent*> trees;
        for (std::uint64_t id : Engine::GetAllGameObjects())
            if (auto* ui = Engine::GetGameObject(id).GetComponent<UIComponent>())
                trees.push_back(ui);
        std::stable_sort(trees.begin(), trees.end(),
                         [](const UIComponent* a, const UIComponent* b) { return a->GetDepth() > b->GetDepth(); });
        auto& renderer = static_cast<Graphics::Renderer&>(Graphics::GetRenderer());
        renderer.BeginFrame();
        for (UIComponent* ui : trees)
            ui->OnUIDraw();
        const auto data = std::static_pointer_cast<Graphics::TextureData>(
            Graphics::GetRenderTargetManager().m_Backbuffer.GetTexture().GetSnapshot().Data);
        const auto pixels = TestSupport::ReadBackTexture(data ? data->m_Texture.Get() : nullptr, screen.png);
        ASSERT_EQ(pixels.size(), std::size_t(width * height));

        UIComponent* ui = UIOf(screen.object);
        ASSERT_NE(ui, nullptr);
        ForEachInteractive(ui->GetRoot(),
                           [&](const UIElement&, const std::string& name, const UIElement& element)
                           {
                               if (!dynamic_cast<const Button*>(&element))
                                   return;
                               // The button's box in pixels (y down), from its world transform.
                               std::vector<const UIElement*> chain;
                               for (const UIElement* e = &element; e; e = e->GetParent())
                                   chain.insert(chain.begin(), e);
                               Engine::TransformValues world = ui->GetTransform();
                               for (const UIElement* e : chain)
                                   world = CombineTransforms(world, e->Local);
                               const float scale = float(width) / 1920.0f;
                               const int x0 = int((world.Position.x - world.Scale.x / 2) * scale);
                               const int x1 = int((world.Position.x + world.Scale.x / 2) * scale);
                               const int y0 = int(height - (world.Position.y + world.Scale.y / 2) * scale);
                               const int y1 = int(height - (world.Position.y - world.Scale.y / 2) * scale);
                               int face = 0, ink = 0, area = 0;
                               for (int y = y0 + 3; y < y1 - 3; ++y)
                                   for (int x = x0 + 3; x < x1 - 3; ++x)
                                   {
                                       const glm::vec4 p = pixels[std::size_t(y) * width + std::size_t(x)];
                                       ++area;
                                       face += p.r + p.g + p.b > 1.2f;
                                       ink += p.r < 0.25f && p.g < 0.25f && p.b < 0.25f;
                                   }
                               EXPECT_GT(face, area / 2) << name << ": its face";
                               EXPECT_GT(ink, 10) << name << ": its label";
                           });
        if (screen.close)
        {
            ASSERT_TRUE(RunButtonAction(screen.close, ""));
        }
        Frame();
    }
    ASSERT_TRUE(Graphics::GetRenderTargetManager().FramebufferSizeChanged(k_Width, k_Height));
}

// The score screen, added over the stage, goes on to the stage's next level by a click too.
TEST_F(MenuOverlays, TheScoreScreensContinueButtonGoesOnToTheCredits)
{
    TestSupport::LogCapture log;
    Enter("levels/Level_1.json");
    ASSERT_TRUE(Serialization::LoadLevelFromFile("levels/Level_Score.json", false, false, nullptr));
    Frame();
    ASSERT_NE(Find<Button>("Score_Board", "Continue"), nullptr);
    EXPECT_FALSE(Find<Button>("Score_Board", "Continue")->Selected) << "keys go on through the screen's own input";
    Click("Score_Board", "Continue");
    for (int frame = 0; frame < 300 && Serialization::CurrentLevelPath() != "levels/credits.json"; ++frame)
        Frame();
    EXPECT_EQ(Serialization::CurrentLevelPath().generic_string(), "levels/credits.json");
    EXPECT_TRUE(log.Texts(2).empty()) << log.All();
}
