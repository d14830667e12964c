#include "Common/Graphics/GraphicsDeviceFixture.h"

#include "Common/Graphics/HeadlessDevice.h"
#include "Graphics/Window.h"

#include <SDL2/SDL.h>

namespace TestSupport
{
    bool CreateGraphicsDevice()
    {
        // The shared hidden window keeps SDL's GL driver loaded between tests.
        if (SDL_Window* probe = CreateHiddenWindow(1, 1))
            SDL_DestroyWindow(probe);
        else
            return false;
        Graphics::CreateMainWindow();
        Graphics::Window& window = Graphics::GetMainWindow();
        window.SetFullscreen(false);
        SDL_SetWindowSize(window.GetSDLWindow(), 1600, 900);
        Graphics::CreateDevice(window);
        EXPECT_TRUE(Graphics::GetDevice());
        return static_cast<bool>(Graphics::GetDevice());
    }

    void ReleaseGraphicsDevice()
    {
        if (Graphics::GetImmediateContext())
            Graphics::GetImmediateContext()->ClearState();
        Graphics::ReleaseDeviceObjects();
        Graphics::DestroyMainWindow();
    }
} // namespace TestSupport
