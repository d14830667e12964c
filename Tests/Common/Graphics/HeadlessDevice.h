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
}
