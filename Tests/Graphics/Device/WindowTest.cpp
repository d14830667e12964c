// The window's event pump: size listeners in id order, the sticky quit flag, every event handed
// on, and the fullscreen command.
#include "Graphics/Device/Window.h"
#include "Common/Graphics/GraphicsDeviceFixture.h"
#include "Common/LogCapture.h"
#include "Utility/Console.h"

#include <SDL2/SDL.h>

#include <vector>

namespace
{
    class WindowTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(TestSupport::CreateGraphicsDevice());
            // Drops queued events so nothing left from earlier work reaches the pump under test.
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        }
        void TearDown() override
        {
            // Clears the hook, whose lambda captures a local of the test that has ended.
            Graphics::Window::SetEventHook({});
            TestSupport::ReleaseGraphicsDevice();
        }

        // Queues a synthetic resize, with data1 and data2 carrying width and height; a failing
        // ASSERT only leaves this helper.
        static void PushResize(int width, int height)
        {
            SDL_Event event{};
            event.type = SDL_WINDOWEVENT;
            event.window.event = SDL_WINDOWEVENT_RESIZED;
            event.window.data1 = width;
            event.window.data2 = height;
            ASSERT_EQ(SDL_PushEvent(&event), 1);
        }
        static void PushQuit()
        {
            SDL_Event event{};
            event.type = SDL_QUIT;
            ASSERT_EQ(SDL_PushEvent(&event), 1);
        }
    };

    TEST_F(WindowTest, ResizesReachListenersInIdOrderAndQuitSticks)
    {
        Graphics::Window& window = Graphics::GetMainWindow();
        std::vector<std::string> calls;
        const auto listener = [&](const char* name)
        {
            return [&calls, name](Graphics::Window&, std::int32_t w, std::int32_t h)
            { calls.push_back(std::string(name) + " " + std::to_string(w) + "x" + std::to_string(h)); };
        };
        // Ids count up from 1.
        EXPECT_EQ(window.AddListener(listener("a")), 1);
        EXPECT_EQ(window.AddListener(listener("b")), 2);
        EXPECT_EQ(window.AddListener(listener("c")), 3);
        // Removing id 2 leaves two listeners, and the unknown id 42 is ignored; the next id is 4,
        // so ids are not reused.
        window.RemoveListener(2);
        window.RemoveListener(42);
        EXPECT_EQ(window.GetListenerCount(), 2u);
        EXPECT_EQ(window.AddListener(listener("d")), 4);

        int hooked = 0;
        Graphics::Window::SetEventHook([&](const SDL_Event&) { ++hooked; });
        PushResize(800, 600);
        PushQuit();
        PushResize(1024, 768);
        PushResize(640, 360);
        // One pump delivers every queued event. The quit in the middle does not stop the two later
        // resizes, and each resize reaches the listeners in id order.
        window.ProcessEvents();
        const std::vector<std::string> expected = {"a 800x600",  "c 800x600", "d 800x600", "a 1024x768", "c 1024x768",
                                                   "d 1024x768", "a 640x360", "c 640x360", "d 640x360"};
        EXPECT_EQ(calls, expected);
        EXPECT_TRUE(window.IsQuitRequested());
        // At least the four pushed events reach the hook.
        EXPECT_GE(hooked, 4);

        // A second pump with nothing queued leaves the quit flag set.
        window.ProcessEvents();
        EXPECT_TRUE(window.IsQuitRequested());
    }

    TEST_F(WindowTest, FullscreenCommandTakesOneArgumentByItsFirstCharacter)
    {
        Graphics::Window& window = Graphics::GetMainWindow();
        ASSERT_FALSE(window.IsFullscreen());
        TestSupport::LogCapture log;
        // A missing argument, two arguments and the argument x each print the usage line and leave
        // the window as it is.
        for (const char* bad : {"fullscreen", "fullscreen 1 0", "fullscreen x"})
        {
            Console::Execute(bad);
            EXPECT_FALSE(window.IsFullscreen()) << bad;
        }
        EXPECT_EQ(log.Count("Usage: fullscreen <0/1>"), 3);
        // Only the first character is read, so 1abc and 10 both mean on.
        Console::Execute("fullscreen 1abc");
        EXPECT_TRUE(window.IsFullscreen());
        Console::Execute("fullscreen 10");
        EXPECT_TRUE(window.IsFullscreen());
        Console::Execute("fullscreen 0");
        EXPECT_FALSE(window.IsFullscreen());
        // Switching off when already off keeps the window off.
        Console::Execute("fullscreen 0");
        EXPECT_FALSE(window.IsFullscreen());
    }

    // The offscreen window never gets focus from SDL; focus events through the pump give it.
    TEST_F(WindowTest, FocusEventsThroughThePumpSetInputAndMouseFocus)
    {
        Graphics::Window& window = Graphics::GetMainWindow();
        // Pushes a window event with only its id set.
        const auto push = [](SDL_WindowEventID id)
        {
            SDL_Event event{};
            event.type = SDL_WINDOWEVENT;
            event.window.event = Uint8(id);
            ASSERT_EQ(SDL_PushEvent(&event), 1);
        };
        EXPECT_FALSE(window.HasInputFocus());
        EXPECT_FALSE(window.HasMouseFocus());
        push(SDL_WINDOWEVENT_FOCUS_GAINED);
        push(SDL_WINDOWEVENT_ENTER);
        window.ProcessEvents();
        EXPECT_TRUE(window.HasInputFocus());
        EXPECT_TRUE(window.HasMouseFocus());
        // Leaving takes mouse focus but keeps input focus; losing focus then takes input focus.
        push(SDL_WINDOWEVENT_LEAVE);
        window.ProcessEvents();
        EXPECT_TRUE(window.HasInputFocus());
        EXPECT_FALSE(window.HasMouseFocus());
        push(SDL_WINDOWEVENT_FOCUS_LOST);
        window.ProcessEvents();
        EXPECT_FALSE(window.HasInputFocus());
    }
} // namespace
