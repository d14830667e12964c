#pragma once
// Graphics::Window: the program's one SDL window with its event pump.
//
// Main thread only. ProcessEvents drains SDL's queue once per frame: a quit request sets the
// quit flag (it never goes back), Alt+Enter toggles desktop full screen, a resize calls the size
// listeners in ascending id order, and every event goes to the registered event hook (ImGui's
// SDL back end, the input subsystem), which reads SDL's state afterwards. The window and its unit are the only graphics
// code that talks to SDL directly.
#include "Platform/D3D11/D3D11.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

union SDL_Event;

namespace Graphics
{
    class Window
    {
    public:
        using SizeListener = std::function<void(Window& window, std::int32_t width, std::int32_t height)>;
        // Sees every event the pump takes out of SDL's queue, after the window's own handling.
        using EventHook = std::function<void(const SDL_Event& event)>;

        // SDL's values for a centred position and for the main window's flags (hidden, resizable,
        // high-DPI allowed), so callers need no SDL header.
        static constexpr int k_PositionCentered = 0x2FFF0000;
        static constexpr std::uint32_t k_MainWindowFlags = 0x2028;

        // An SDL window of the title, position, size and SDL window flags; the OpenGL flag is
        // added because the Direct3D layer draws through a GL context on it. Throws
        // std::runtime_error "SDL_CreateWindow() failed" when SDL gives none.
        Window(std::string title, int x, int y, int width, int height, std::uint32_t flags);
        ~Window();
        Window(const Window&) = delete;
        Window& operator=(const Window&) = delete;

        // One frame's events; see the header comment.
        void ProcessEvents();

        // The native handle for DXGI, null (with an error line) when SDL cannot give it.
        HWND GetHWND() const;
        SDL_Window* GetSDLWindow() const { return m_Window; }
        const std::string& GetTitle() const { return m_Title; }

        // Stores the listener under the next id (the first is 1) and returns that id; ids are
        // never reused.
        std::int32_t AddListener(SizeListener listener);
        // Removes the listener of the id; an unknown id removes nothing.
        void RemoveListener(std::int32_t id);
        std::size_t GetListenerCount() const { return m_Listeners.size(); }

        // Desktop full screen on or off; nothing when the window is already in the wanted state
        // (exclusive full screen counts as full screen).
        void SetFullscreen(bool fullscreen);
        bool IsFullscreen() const;

        // Whether the window has keyboard (input) or mouse focus: SDL's window flags, or the last
        // focus event of the pump said so. Focus events pushed into SDL's queue do not change
        // SDL's flags, and a window of the offscreen driver never gets them otherwise.
        bool HasInputFocus() const;
        bool HasMouseFocus() const;

        void Show();

        bool IsQuitRequested() const { return m_QuitRequested; }
        void RequestQuit() { m_QuitRequested = true; }

        // Window size in SDL's units.
        void GetSize(int& width, int& height) const;

        // SDL itself, for graphics start-up and shut-down: SDL_Init with video, haptic, game
        // controller and events (its result is not looked at), and SDL_Quit.
        static void InitSDL();
        static void QuitSDL();
        // A modal error box without owner when a display exists (the offscreen and dummy video
        // drivers have none); returns once it is closed.
        static void ShowErrorBox(const char* caption, const char* text);

        // Process-wide hook every window's pump hands its events to (one at a time; empty: none).
        static void SetEventHook(EventHook hook);

    private:
        void TrackFocus(std::uint8_t windowEvent);

        SDL_Window* m_Window = nullptr;
        std::string m_Title;
        bool m_QuitRequested = false;
        bool m_FocusEventInput = false;
        bool m_FocusEventMouse = false;
        std::int32_t m_NextListenerId = 1;
        std::map<std::int32_t, SizeListener> m_Listeners;
    };
} // namespace Graphics
