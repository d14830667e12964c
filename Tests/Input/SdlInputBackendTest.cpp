// The SDL backend in the running program's path: events pushed into SDL's queue go through the
// window's event pump and show in the input state (SDL's offscreen driver, no display).
#include "Common/Graphics/GraphicsDeviceFixture.h"
#include "Graphics/Device/Window.h"
#include "Input/Input.h"
#include "Input/InputBackend.h"

#include <SDL2/SDL.h>

namespace
{
    constexpr std::int64_t k_Frame = 16'666'666;

    class SdlInputBackendTest : public TestSupport::GraphicsDeviceTest
    {
    protected:
        void SetUp() override
        {
            TestSupport::GraphicsDeviceTest::SetUp();
            // The order matters: the backend is reset before Init, and SDL's queue is flushed
            // after it, so the first Frame sees only the events the test itself pushes.
            Input::SetInputBackend(nullptr);
            Input::Init();
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        }
        void TearDown() override
        {
            Input::Shutdown();
            TestSupport::GraphicsDeviceTest::TearDown();
        }

        static void PushKey(Uint32 type, SDL_Keycode key)
        {
            SDL_Event event{};
            event.type = type;
            // The state field follows the type: pressed for a key-down, released for anything
            // else.
            event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.sym = key;
            // The scancode is looked up from the keycode through the current keyboard layout, so
            // the event carries both fields as a real key event does.
            event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
            // ASSERT_EQ in a void helper returns only from the helper on failure, so the calling
            // test goes on; SDL_PushEvent returns 1 once the event is queued.
            ASSERT_EQ(SDL_PushEvent(&event), 1);
        }

        static void Frame()
        {
            // The window's pump must run first so the pushed events leave SDL's queue before
            // Input::Update turns them into this frame's pressed, held and released state.
            Graphics::GetMainWindow().ProcessEvents();
            Input::Update(k_Frame, nullptr);
        }
    };

    TEST_F(SdlInputBackendTest, PushedKeyAndWheelEventsReachTheInputState)
    {
        PushKey(SDL_KEYDOWN, SDLK_w);
        SDL_Event wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.wheel.y = -2;
        ASSERT_EQ(SDL_PushEvent(&wheel), 1);
        Frame();
        EXPECT_TRUE(Input::IsKeyPressed(Input::ComputerKey::W));
        EXPECT_EQ(Input::Mouse.WheelY, -2);

        // On the next frame the same key counts as held, and the wheel value, shown only in the
        // frame it came in, is back to 0.
        Frame();
        EXPECT_TRUE(Input::IsKeyHeld(Input::ComputerKey::W));
        EXPECT_EQ(Input::Mouse.WheelY, 0);

        PushKey(SDL_KEYUP, SDLK_w);
        Frame();
        EXPECT_TRUE(Input::IsKeyReleased(Input::ComputerKey::W));
        // Released shows for a single frame: one frame later W is neither released nor held.
        Frame();
        EXPECT_FALSE(Input::IsKeyReleased(Input::ComputerKey::W));
        EXPECT_FALSE(Input::IsKeyHeld(Input::ComputerKey::W));
    }

    // After shut-down the watch is gone: a wheel event changes nothing.
    TEST_F(SdlInputBackendTest, ShutDownRemovesTheWatch)
    {
        Input::Shutdown();
        SDL_Event wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.wheel.x = 5;
        ASSERT_EQ(SDL_PushEvent(&wheel), 1);
        Graphics::GetMainWindow().ProcessEvents();
        EXPECT_EQ(Input::Mouse.WheelX, 0);
        // Input is set up again so TearDown's Shutdown has an initialised input to shut down.
        Input::Init();
    }
} // namespace
