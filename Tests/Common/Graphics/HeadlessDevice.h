#pragma once
// A headless Direct3D 11 device for tests of graphics code: a hidden SDL window (the offscreen
// driver under CI, Mesa software GL), the device, its immediate context and a swap chain.
#include "Platform/D3D11/D3D11.h"

#include <gtest/gtest.h>

namespace TestSupport
{
    // A hidden GL window of the size, for a device of the layer. Initialises SDL video on first
    // use; one more window lives for the whole run, so SDL keeps the GL driver loaded and its
    // allocations at exit are attributed to it (and suppressed). Null, with a test failure, when
    // SDL cannot make it.
    SDL_Window* CreateHiddenWindow(int width, int height);
    // Device, immediate context and a two-buffer swap chain of the size and format on the window,
    // at feature level 11.1 or 11.0 with the creation flags.
    HRESULT CreateDeviceAndSwapChain(SDL_Window* window, UINT width, UINT height, DXGI_FORMAT format, UINT flags,
                                     IDXGISwapChain** swapChain, ID3D11Device** device, ID3D11DeviceContext** context);

    class HeadlessDeviceTest : public ::testing::Test
    {
    protected:
        void SetUp() override;
        void TearDown() override;

        // A 2D texture of the size and format, shader-readable; the caller owns the reference.
        ID3D11Texture2D* MakeTexture2D(UINT width, UINT height, DXGI_FORMAT format, UINT arraySize = 1);

        SDL_Window* m_Window = nullptr;
        ID3D11Device* m_Device = nullptr;
        ID3D11DeviceContext* m_Context = nullptr;
        IDXGISwapChain* m_SwapChain = nullptr;
    };
} // namespace TestSupport
