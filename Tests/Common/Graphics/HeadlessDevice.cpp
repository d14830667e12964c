/*
 * Gives tests a Direct3D 11 device on a hidden SDL window, and tells LeakSanitizer to ignore the
 * memory the GL stack keeps until exit. CreateHiddenWindow makes the windows and
 * CreateDeviceAndSwapChain builds the device, context and swap chain on one of them.
 * HeadlessDeviceTest runs both in SetUp at 64 x 64 and releases everything in TearDown.
 */
#include "Common/Graphics/HeadlessDevice.h"

#include <SDL2/SDL.h>

// Mesa's software rasterizer keeps compiled code and driver state until the process ends.
extern "C" const char* __lsan_default_suppressions()
{
    // Each line is one LeakSanitizer suppression; it matches leaks whose stack passes through a
    // library of that name.
    return "leak:libLLVM\nleak:swrast_dri\nleak:libgallium\nleak:libEGL\nleak:libGLX\nleak:libdrm\nleak:libSDL2\n";
}

namespace TestSupport
{
    SDL_Window* CreateHiddenWindow(int width, int height)
    {
        // SDL_WasInit makes later calls skip initialisation, so only a failed first initialisation
        // fails here.
        if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            ADD_FAILURE() << SDL_GetError();
            return nullptr;
        }
        // This window is made on the first call only and never destroyed; if that first creation
        // fails, the static stays null, so that call and every later one return null.
        static SDL_Window* keepDriverLoaded =
            SDL_CreateWindow("test driver", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        SDL_Window* window = keepDriverLoaded
                                 ? SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN)
                                 : nullptr;
        if (!window)
            ADD_FAILURE() << SDL_GetError();
        return window;
    }

    HRESULT CreateDeviceAndSwapChain(SDL_Window* window, UINT width, UINT height, DXGI_FORMAT format, UINT flags,
                                     IDXGISwapChain** swapChain, ID3D11Device** device, ID3D11DeviceContext** context)
    {
        // The levels are tried in order, so 11.1 is preferred and 11.0 accepted; the count of 2
        // passed below is the length of this array.
        const D3D_FEATURE_LEVEL levels[] = {D3D_FEATURE_LEVEL_11_1, D3D_FEATURE_LEVEL_11_0};
        DXGI_SWAP_CHAIN_DESC desc{};
        desc.BufferDesc = {
            width, height, {0, 0}, format, DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED, DXGI_MODE_SCALING_UNSPECIFIED};
        // One sample at quality 0 means no multisampling.
        desc.SampleDesc = {1, 0};
        desc.BufferUsage = DXGI_USAGE_SHADER_INPUT | DXGI_USAGE_RENDER_TARGET_OUTPUT;
        desc.BufferCount = 2;
        desc.OutputWindow = window;
        desc.Windowed = TRUE;
        desc.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
        // The feature level actually obtained is thrown away; callers see only the HRESULT.
        D3D_FEATURE_LEVEL obtained{};
        return D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, flags, levels, 2,
                                             D3D11_SDK_VERSION, &desc, swapChain, device, &obtained, context);
    }

    void HeadlessDeviceTest::SetUp()
    {
        m_Window = CreateHiddenWindow(64, 64);
        ASSERT_NE(m_Window, nullptr);

        // ASSERT ends SetUp on failure, leaving null any member not yet made, for TearDown to
        // skip.
        ASSERT_EQ(CreateDeviceAndSwapChain(m_Window, 64, 64, DXGI_FORMAT_R8G8B8A8_UNORM, 0, &m_SwapChain, &m_Device,
                                           &m_Context),
                  S_OK);
    }

    void HeadlessDeviceTest::TearDown()
    {
        // Each release is guarded because SetUp can stop part-way; the context's bindings are
        // cleared before it is released, and the device is released last.
        if (m_SwapChain)
            m_SwapChain->Release();
        if (m_Context)
        {
            m_Context->ClearState();
            m_Context->Release();
        }
        if (m_Device)
            m_Device->Release();
        // The members are set to null so that a second TearDown does nothing.
        m_SwapChain = nullptr;
        m_Context = nullptr;
        m_Device = nullptr;
        if (m_Window)
            SDL_DestroyWindow(m_Window);
        m_Window = nullptr;
    }

    ID3D11Texture2D* HeadlessDeviceTest::MakeTexture2D(UINT width, UINT height, DXGI_FORMAT format, UINT arraySize)
    {
        // The texture has one mip, no multisampling and default usage, is bound only as a shader
        // resource and has no CPU access; no initial data is passed, so its contents are
        // undefined.
        const D3D11_TEXTURE2D_DESC desc{
            width, height, 1, arraySize, format, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0, 0};
        ID3D11Texture2D* texture = nullptr;
        // On failure the EXPECT records it and null is returned.
        EXPECT_EQ(m_Device->CreateTexture2D(&desc, nullptr, &texture), S_OK);
        return texture;
    }
} // namespace TestSupport
