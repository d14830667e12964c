/*
 * Brings the engine's graphics device up and down for tests, and reads textures back to the CPU.
 * CreateGraphicsDevice first checks that a hidden window can be made, then makes the main window
 * and the device on it. StartGraphics adds the graphics objects on top and waits for their loads,
 * and StopGraphics destroys them before it releases the device. The fixture classes only call
 * these pairs, either per test or once per suite. ReadBackTexture copies a texture into a staging
 * copy the CPU can read, converts each texel to floats by its format, and can also save the result
 * as a PNG.
 */
#include "Common/Graphics/GraphicsDeviceFixture.h"

#include "Common/Graphics/HeadlessDevice.h"
#include "Common/Graphics/TextureFixtures.h"
#include "Graphics/Device/GraphicsObjects.h"
#include "Graphics/Device/Window.h"
#include "Graphics/Rendering/RenderTarget.h"
#include "Graphics/Textures/TextureManager.h"

#include <SDL2/SDL.h>
#include <glm/gtc/packing.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace TestSupport
{
    bool CreateGraphicsDevice(int width, int height)
    {
        // The shared hidden window keeps SDL's GL driver loaded between tests.
        if (SDL_Window* probe = CreateHiddenWindow(1, 1))
            SDL_DestroyWindow(probe);
        else
            return false;
        Graphics::CreateMainWindow();
        Graphics::Window& window = Graphics::GetMainWindow();
        // Fullscreen is left before the client size is set, and the device is created on the
        // window only after both steps.
        window.SetFullscreen(false);
        SDL_SetWindowSize(window.GetSDLWindow(), width, height);
        Graphics::CreateDevice(window);
        // EXPECT_TRUE records a failure without ending the test; the same result is returned so
        // that the fixtures' ASSERT_TRUE can stop the test.
        EXPECT_TRUE(Graphics::GetDevice());
        return static_cast<bool>(Graphics::GetDevice());
    }

    void ReleaseGraphicsDevice()
    {
        // ClearState unbinds every resource from the pipeline first, so the context holds no
        // references to the objects released next.
        if (Graphics::GetImmediateContext())
            Graphics::GetImmediateContext()->ClearState();
        // Device objects are released before the window they were made on is destroyed.
        Graphics::ReleaseDeviceObjects();
        Graphics::DestroyMainWindow();
    }

    bool StartGraphics(int width, int height)
    {
        // Without a device nothing else can be made, so the object step is skipped and the
        // caller's ASSERT ends the test.
        if (!CreateGraphicsDevice(width, height))
            return false;
        Graphics::CreateGraphicsObjects();
        // As engine start-up does: the built-in textures and targets are loaded before drawing.
        Graphics::GetRenderTargetManager().WaitForAllLoads();
        Graphics::GetTextureManager().WaitForAllLoads();
        return true;
    }

    void StopGraphics()
    {
        // Graphics objects are destroyed while the device still exists, which is the reverse of
        // the order in StartGraphics.
        Graphics::DestroyGraphicsObjects();
        ReleaseGraphicsDevice();
    }

    // Each test gets a fresh device and objects; the suite variant below shares one set across its
    // tests, so state that one test leaves in them is seen by the next.
    void GraphicsObjectsTest::SetUp() { ASSERT_TRUE(StartGraphics()); }
    void GraphicsObjectsTest::TearDown() { StopGraphics(); }
    void GraphicsObjectsSuite::SetUpTestSuite() { ASSERT_TRUE(StartGraphics()); }
    void GraphicsObjectsSuite::TearDownTestSuite() { StopGraphics(); }

    std::vector<glm::vec4> ReadBackTexture(ID3D11Resource* resource, const char* pngName)
    {
        std::vector<glm::vec4> pixels;
        // Resources that are not 2D textures, such as buffers, are reported as failures and give
        // an empty result.
        auto texture = Graphics::UnknownPtr<ID3D11Resource>(resource).TryQueryAs<ID3D11Texture2D>();
        if (!texture)
        {
            ADD_FAILURE() << "not a 2D texture";
            return pixels;
        }
        D3D11_TEXTURE2D_DESC desc{};
        texture->GetDesc(&desc);
        texture->Release();
        // The copy is described as a staging texture of the same size and format, with a single
        // mip and slice and read access for the CPU; staging textures take no bind flags.
        desc.MipLevels = desc.ArraySize = 1;
        desc.Usage = D3D11_USAGE_STAGING;
        desc.BindFlags = 0;
        desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
        desc.MiscFlags = 0;
        ID3D11Texture2D* stagingRaw = nullptr;
        EXPECT_EQ(Graphics::GetDevice()->CreateTexture2D(&desc, nullptr, &stagingRaw), S_OK);
        // Attach adopts the reference that CreateTexture2D returned; a failed creation leaves it
        // empty and the result empty.
        auto staging = Graphics::UnknownPtr<ID3D11Texture2D>::Attach(stagingRaw);
        if (!staging)
            return pixels;
        ID3D11DeviceContext* context = Graphics::GetImmediateContext().Get();
        // The GPU copy is queued before Map; mapping for read with no flags waits until the copied
        // data is available.
        context->CopyResource(staging.Get(), resource);
        D3D11_MAPPED_SUBRESOURCE mapped{};
        EXPECT_EQ(context->Map(staging.Get(), 0, D3D11_MAP_READ, 0, &mapped), S_OK);
        // A failed Map leaves pData null; the EXPECT above has already recorded the failure, and
        // an empty result is returned.
        if (!mapped.pData)
            return pixels;
        // There is one entry per texel, row by row from the top, so texel (x, y) is at y * Width +
        // x; for example, (3, 2) in a texture 64 wide is entry 131.
        pixels.resize(std::size_t(desc.Width) * desc.Height);
        for (UINT y = 0; y < desc.Height; ++y)
        {
            // Rows are RowPitch bytes apart, which can be more than Width times the texel size, so
            // each row start is taken from the pitch.
            const auto* row = static_cast<const std::uint8_t*>(mapped.pData) + std::size_t(y) * mapped.RowPitch;
            for (UINT x = 0; x < desc.Width; ++x)
            {
                glm::vec4& p = pixels[std::size_t(y) * desc.Width + x];
                // A texel is 8 bytes of four halves, or 16 bytes of four floats; any other format
                // is read as 4 bytes of 8-bit channels scaled by 1/255, so 128 becomes about
                // 0.502.
                if (desc.Format == DXGI_FORMAT_R16G16B16A16_FLOAT)
                {
                    std::uint16_t h[4];
                    std::memcpy(h, row + x * 8, 8);
                    for (int i = 0; i < 4; ++i)
                        p[i] = glm::unpackHalf1x16(h[i]);
                }
                else if (desc.Format == DXGI_FORMAT_R32G32B32A32_FLOAT)
                    std::memcpy(&p[0], row + x * 16, 16);
                else
                    for (int i = 0; i < 4; ++i)
                        p[i] = row[x * 4 + i] / 255.0f;
            }
        }
        // Unmap comes only after every row has been copied out, because pData is not valid after
        // it.
        context->Unmap(staging.Get(), 0);

        const char* folder = std::getenv("RC_TEST_OUTPUT");
        // The PNG is written only when a name is passed and RC_TEST_OUTPUT is set and not empty.
        if (pngName && folder && *folder)
        {
            std::filesystem::create_directories(folder);
            const UINT width = desc.Width;
            // Three channels are written, so alpha is dropped; each channel is clamped to 0..1,
            // scaled and rounded, so 0.5 gives 127.5, which rounds to 128, and 1.3 gives 255.
            WritePNG(std::filesystem::path(folder) / (std::string(pngName) + ".png"), desc.Width, desc.Height, 3,
                     [&](std::uint32_t x, std::uint32_t y, std::uint32_t c)
                     { return std::uint8_t(std::lround(std::clamp(pixels[y * width + x][c], 0.0f, 1.0f) * 255.0f)); });
        }
        return pixels;
    }
} // namespace TestSupport
