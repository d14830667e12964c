#pragma once
// Drawing one material over a small float render target and reading the pixels back, for pixel
// tests of the shader stages against C++ reference computations. Needs the graphics objects
// (GraphicsObjectsTest). Header only.
#include "Common/Graphics/GraphicsDeviceFixture.h"
#include "Graphics/Device/GraphicsDevice.h"
#include "Graphics/Materials/Material.h"
#include "Graphics/Rendering/IRenderer.h"
#include "Graphics/Rendering/RenderTarget.h"
#include "Graphics/Textures/TextureConfigInternal.h"
#include "Graphics/Textures/TextureData.h"
#include "Graphics/Textures/TextureManager.h"

#include <glm/vec4.hpp>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport
{
    // Resources load on the loader threads; a busy machine may take many seconds, the test
    // timeout bounds a load that never ends.
    inline void WaitUntilLoaded(const Graphics::BaseResource& resource)
    {
        for (int i = 0; i < 12000 && !resource.GetSnapshot().Data; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(resource.GetSnapshot().Data);
    }

    // A width x height target of four 16-bit float channels, without depth.
    inline Graphics::RenderTarget MakeStageTarget(const std::string& name, std::uint32_t width, std::uint32_t height)
    {
        auto config = std::make_shared<Graphics::RenderTargetConfig>();
        config->Name = Utility::PooledString(name);
        config->m_Size = {width, height};
        config->m_DepthMode = Graphics::RenderTargetDepthMode::None;
        config->m_Format = Graphics::ImageFormat::RGBA_16f16f16f16f;
        Graphics::RenderTarget target(std::move(config));
        WaitUntilLoaded(target);
        WaitUntilLoaded(target.GetTexture());
        return target;
    }

    // An immutable RGBA8 texture of `slices` array slices; texels row by row, slice after slice,
    // 0xAABBGGRR.
    inline Graphics::Texture MakeStageTexture(const std::string& name, std::uint32_t width, std::uint32_t height,
                                              std::uint32_t slices, const std::vector<std::uint32_t>& texels)
    {
        const D3D11_TEXTURE2D_DESC desc{width,
                                        height,
                                        1,
                                        slices,
                                        DXGI_FORMAT_R8G8B8A8_UNORM,
                                        {1, 0},
                                        D3D11_USAGE_IMMUTABLE,
                                        D3D11_BIND_SHADER_RESOURCE,
                                        0,
                                        0};
        std::vector<D3D11_SUBRESOURCE_DATA> data(slices);
        for (std::uint32_t s = 0; s < slices; ++s)
            data[s] = {texels.data() + std::size_t(s) * width * height, width * 4, 0};
        ID3D11Texture2D* raw = nullptr;
        Graphics::GetDevice()->CreateTexture2D(&desc, data.data(), &raw);
        auto config = std::make_shared<Graphics::TextureConfigInternal>();
        config->Name = Utility::PooledString(name);
        config->m_InternalTexture = Graphics::UnknownPtr<ID3D11Texture2D>::Attach(raw);
        Graphics::Texture texture(config, Graphics::ResourceCreateMode::Replace);
        WaitUntilLoaded(texture);
        return texture;
    }

    // Clears the target to transparent black, draws the material over all of it and reads it back
    // (saved as <png>.png into $RC_TEST_OUTPUT when set).
    inline std::vector<glm::vec4> DrawStage(const Graphics::RenderTarget& target, const Graphics::Material& material,
                                            const char* png)
    {
        Graphics::IRenderer& renderer = Graphics::GetRenderer();
        // Targets are pushed over the frame's back buffer.
        renderer.BeginFrame();
        renderer.PushRenderTargets({&target, 1});
        renderer.SetClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        renderer.Clear(true, false, false);
        const bool drawn = renderer.DrawFullscreen(material);
        renderer.PopRenderTargets();
        renderer.EndFrame();
        EXPECT_TRUE(drawn);
        const auto data = std::static_pointer_cast<Graphics::TextureData>(target.GetTexture().GetSnapshot().Data);
        return ReadBackTexture(data ? data->m_Texture.Get() : nullptr, png);
    }

    inline std::uint32_t Rgba8(const glm::vec4& c)
    {
        auto b = [](float v) { return std::uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        return b(c.r) | b(c.g) << 8 | b(c.b) << 16 | b(c.a) << 24;
    }
} // namespace TestSupport
