/*
 * Implements the SDL main window and its per-frame event pump. ProcessEvents polls SDL's queue
 * once per frame and routes each event. A quit sets the flag, Alt+Enter flips desktop full screen,
 * and a resize goes to the size listeners. Other window events update the two focus flags, and
 * every event is then given to the process-wide hook. The hook lives in a function-local static
 * shared by all windows. A "fullscreen" console command drives SetFullscreen on the main window.
 * The static members wrap SDL start-up, shut-down and the error message box.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Device/Window.h"

#include "Graphics/Device/GraphicsDevice.h"
#include "Utility/CmdString.h"
#include "Utility/ConVar.h"
#include "Utility/Log.h"
#include "Utility/ScopeTimer.h"

#include <SDL2/SDL.h>

#include <cstring>
#include <stdexcept>

namespace Graphics
{
    namespace
    {
        // Ten milliseconds in nanoseconds, used both for the whole pump and for each hook call.
        constexpr std::int64_t k_PumpReportThresholdNs = 10'000'000;

        // A function-local static is constructed on first use, so SetEventHook works even when it
        // is called during another unit's static initialisation.
        Window::EventHook& EventHookSlot()
        {
            static Window::EventHook hook;
            return hook;
        }

        // Alt+Enter (either Enter key, not a key repeat) switches between desktop full screen
        // and a window; DXGI's own Alt+Enter handling is turned off at device creation.
        bool IsFullscreenToggle(const SDL_Event& event)
        {
            // Key repeats are rejected, so holding Alt+Enter toggles only once. Either Alt key
            // satisfies the KMOD_ALT mask.
            if (event.type != SDL_KEYDOWN || event.key.repeat || !(event.key.keysym.mod & KMOD_ALT))
                return false;
            const SDL_Scancode key = event.key.keysym.scancode;
            return key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER;
        }

        void FullscreenCommand(const Utility::CmdString& line)
        {
            // Needs exactly one argument and looks only at its first character. So "fullscreen 1"
            // and "fullscreen 1x" both turn it on, while "fullscreen" alone or "fullscreen 2"
            // prints the usage line.
            if (line.size() == 2 && !line[1].empty() && line[1].front() == '0')
                GetMainWindow().SetFullscreen(false);
            else if (line.size() == 2 && !line[1].empty() && line[1].front() == '1')
                GetMainWindow().SetFullscreen(true);
            else
                Utility::LogError() << "Usage: " << (line.empty() ? std::string_view("fullscreen") : line[0])
                                    << " <0/1>" << std::endl;
        }

        // Registered during static initialisation under the name "fullscreen".
        Utility::ConCommand fullscreen("fullscreen", Utility::ConCommand::CmdStringHandler(FullscreenCommand),
                                       "Enables or disables fullscreen mode ('fullscreen 1/0')");
    } // namespace

    Window::Window(std::string title, int x, int y, int width, int height, std::uint32_t flags)
        : m_Title(std::move(title))
    {
        // The OpenGL flag is ORed into every caller's flags.
        m_Window = SDL_CreateWindow(m_Title.c_str(), x, y, width, height, flags | SDL_WINDOW_OPENGL);
        if (!m_Window)
            throw std::runtime_error("SDL_CreateWindow() failed");
    }

    Window::~Window()
    {
        if (m_Window)
            SDL_DestroyWindow(m_Window);
    }

    void Window::ProcessEvents()
    {
        Utility::ScopeTimer timer("Graphics::Window::ProcessEvents");
        timer.threshold = k_PumpReportThresholdNs;

        // Joystick state is refreshed before polling, so joystick events produced by the update
        // can be drained in the same loop.
        SDL_JoystickUpdate();
        std::uint32_t count = 0;
        SDL_Event event;
        while (SDL_PollEvent(&event))
        {
            // The branches are exclusive, so quit, toggle and resize events never reach
            // TrackFocus. The hook below still sees every event, including these.
            if (event.type == SDL_QUIT)
                m_QuitRequested = true;
            else if (IsFullscreenToggle(event))
                SetFullscreen(!IsFullscreen());
            else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_RESIZED)
            {
                // A listener may remove itself: walk by key, not by iterator.
                for (auto it = m_Listeners.begin(); it != m_Listeners.end();)
                {
                    const std::int32_t id = it->first;
                    it->second(*this, event.window.data1, event.window.data2);
                    // Resumes after the id just called, which holds even if that listener erased
                    // itself. A listener added during the call gets a larger id, so it is reached
                    // in the same pass.
                    it = m_Listeners.upper_bound(id);
                }
            }
            else if (event.type == SDL_WINDOWEVENT)
                TrackFocus(event.window.event);
            // Runs only when a hook is set.
            if (const EventHook& hook = EventHookSlot())
            {
                Utility::ScopeTimer hookTimer("Graphics::Window::ProcessEvents(): ImGui_ImplSDL2_ProcessEvent()");
                hookTimer.threshold = k_PumpReportThresholdNs;
                hook(event);
            }
            ++count;
        }
        // The name is replaced before the timer leaves scope, so a report reads, for example,
        // "...ProcessEvents(): 3 events".
        timer.name = "Graphics::Window::ProcessEvents(): " + std::to_string(count) + " events";
    }

    HWND Window::GetHWND() const
    {
        // The Direct3D layer's window handle is the SDL window itself.
        if (!m_Window)
            Utility::LogError() << "Call to SDL_GetWindowWMInfo failed: " << SDL_GetError() << std::endl;
        return m_Window;
    }

    std::int32_t Window::AddListener(SizeListener listener)
    {
        const std::int32_t id = m_NextListenerId++;
        m_Listeners.emplace(id, std::move(listener));
        return id;
    }

    void Window::RemoveListener(std::int32_t id) { m_Listeners.erase(id); }

    bool Window::IsFullscreen() const { return (SDL_GetWindowFlags(m_Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

    void Window::SetFullscreen(bool fullscreen)
    {
        // Returns without calling SDL when the window is already in the requested state.
        if (IsFullscreen() != fullscreen)
            SDL_SetWindowFullscreen(m_Window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }

    // Only these four window events change the flags; all other window events leave them as they
    // are.
    void Window::TrackFocus(std::uint8_t windowEvent)
    {
        switch (windowEvent)
        {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            m_FocusEventInput = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            m_FocusEventInput = false;
            break;
        case SDL_WINDOWEVENT_ENTER:
            m_FocusEventMouse = true;
            break;
        case SDL_WINDOWEVENT_LEAVE:
            m_FocusEventMouse = false;
            break;
        default:
            break;
        }
    }

    bool Window::HasInputFocus() const
    {
        // True if either SDL's flag or the last pumped focus event says the window has focus.
        return (SDL_GetWindowFlags(m_Window) & SDL_WINDOW_INPUT_FOCUS) != 0 || m_FocusEventInput;
    }

    bool Window::HasMouseFocus() const
    {
        return (SDL_GetWindowFlags(m_Window) & SDL_WINDOW_MOUSE_FOCUS) != 0 || m_FocusEventMouse;
    }

    void Window::Show() { SDL_ShowWindow(m_Window); }

    void Window::GetSize(int& width, int& height) const { SDL_GetWindowSize(m_Window, &width, &height); }

    void Window::InitSDL()
    {
        // Keeps the header's SDL-free constants equal to SDL's own values at compile time.
        static_assert(k_PositionCentered == SDL_WINDOWPOS_CENTERED);
        static_assert(k_MainWindowFlags == (SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
        (void)SDL_Init(SDL_INIT_VIDEO | SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    }

    void Window::QuitSDL() { SDL_Quit(); }

    void Window::ShowErrorBox(const char* caption, const char* text)
    {
        const char* driver = SDL_GetCurrentVideoDriver();
        // A null driver, meaning video is not initialised, skips the box as well as the offscreen
        // and dummy drivers.
        if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)
            return;
        // The null parent gives the box no owner window.
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr);
    }

    // Replaces the process-wide hook. An empty function disables it.
    void Window::SetEventHook(EventHook hook) { EventHookSlot() = std::move(hook); }
} // namespace Graphics
