/*
 * Implements the DeviceTest fixture. SetUp makes a hidden window, a debug device with swap chain
 * and info queue, and builds everything the test stage pair needs: both shaders, the input layout,
 * a six-vertex dynamic buffer, both constant buffers, a cull-none rasterizer state, a point
 * sampler and a 1x1 white texture. A test then makes a target (MakeTarget or MakeBoundTarget),
 * binds it with BindPipeline, sets parameters, and draws with DrawQuad or DrawVertices, which
 * rewrite the shared vertex buffer on every call. ReadBack copies a texture through a staging copy
 * into float RGBA and can save a PNG. Messages and HasMessage read the debug layer's queue.
 * TearDown clears the context state before releasing the device objects.
 */
#include "Platform/D3D11/D3D11TestDevice.h"

#include "Common/Graphics/HeadlessDevice.h"

#include "Platform/D3D11/EmbeddedShader.h"
#include "TestShaders.h"

#include <SDL2/SDL.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace D3D11Test
{
    // Decodes an IEEE half. For example, 0x3C00 has exponent 15 and mantissa 0, giving ldexp(1024,
    // -10) = 1.0. Exponent 0 is subnormal (mantissa × 2^-24), and exponent 31 is infinity, or NaN
    // when the mantissa is nonzero.
    float HalfToFloat(std::uint16_t h)
    {
        const int sign = (h >> 15) & 1, exponent = (h >> 10) & 0x1f, mantissa = h & 0x3ff;
        float v;
        if (exponent == 0)
            v = std::ldexp(static_cast<float>(mantissa), -24);
        else if (exponent == 31)
            v = mantissa ? NAN : INFINITY;
        else
            v = std::ldexp(static_cast<float>(mantissa + 1024), exponent - 25);
        return sign ? -v : v;
    }

    void DeviceTest::SetUp()
    {
        m_Window = TestSupport::CreateHiddenWindow(k_Width, k_Height);
        ASSERT_NE(m_Window, nullptr);
        ASSERT_EQ(CreateDevice(D3D11_CREATE_DEVICE_DEBUG), S_OK);
        ASSERT_EQ(m_Device->QueryInterface(IID_ID3D11InfoQueue, m_Queue.OutVoid()), S_OK);
        // -1 cast to UINT64 is the largest count, so messages from a long test are not dropped
        // before Messages reads them.
        m_Queue->SetMessageCountLimit(static_cast<UINT64>(-1));

        const D3D11Layer::EmbeddedShader* vs = D3D11Layer::FindEmbeddedShader(TestShaders(), "Test_VS");
        const D3D11Layer::EmbeddedShader* ps = D3D11Layer::FindEmbeddedShader(TestShaders(), "Test_PS");
        ASSERT_TRUE(vs && ps);
        ASSERT_EQ(m_Device->CreateVertexShader(vs->Data, vs->Size, nullptr, m_VS.Out()), S_OK);
        ASSERT_EQ(m_Device->CreatePixelShader(ps->Data, ps->Size, nullptr, m_PS.Out()), S_OK);
        // The elements must match Test_VS's inputs in order. Appended offsets follow the Vertex
        // struct: 0, 12, 28 and 36, for a stride of 40 bytes.
        const D3D11_INPUT_ELEMENT_DESC elements[] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA,
             0},
            {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"BLENDINDICES", 0, DXGI_FORMAT_R32_SINT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
        };
        ASSERT_EQ(m_Device->CreateInputLayout(elements, 4, vs->Data, vs->Size, m_Layout.Out()), S_OK);

        // Six vertices are two triangles, one quad. DrawVertices refuses more than six.
        const D3D11_BUFFER_DESC quad{
            sizeof(Vertex) * 6, D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
        ASSERT_EQ(m_Device->CreateBuffer(&quad, nullptr, m_QuadBuffer.Out()), S_OK);
        // The vertex parameters use a dynamic buffer written by Map with discard. The pixel
        // parameters use a default-usage buffer written by UpdateSubresource and start from
        // PixelParams' defaults.
        const D3D11_BUFFER_DESC vsParams{
            sizeof(VertexParams), D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
        ASSERT_EQ(m_Device->CreateBuffer(&vsParams, nullptr, m_VSParams.Out()), S_OK);
        const D3D11_BUFFER_DESC psParams{sizeof(PixelParams), D3D11_USAGE_DEFAULT, D3D11_BIND_CONSTANT_BUFFER, 0, 0, 0};
        const PixelParams defaults;
        const D3D11_SUBRESOURCE_DATA psData{&defaults, 0, 0};
        ASSERT_EQ(m_Device->CreateBuffer(&psParams, &psData, m_PSParams.Out()), S_OK);
        // The dynamic buffer was created without data, so it is filled here with identity matrices
        // and a unit colour scalar.
        SetVertexParams(VertexParams{});

        // Culling is off so quads draw whatever their winding. Depth clip is on; scissor,
        // multisampling and antialiased lines are off.
        D3D11_RASTERIZER_DESC raster{D3D11_FILL_SOLID, D3D11_CULL_NONE, FALSE, 0, 0, 0, TRUE, FALSE, FALSE, FALSE};
        ASSERT_EQ(m_Device->CreateRasterizerState(&raster, m_NoCull.Out()), S_OK);
        const D3D11_SAMPLER_DESC point{D3D11_FILTER_MIN_MAG_MIP_POINT,
                                       D3D11_TEXTURE_ADDRESS_CLAMP,
                                       D3D11_TEXTURE_ADDRESS_CLAMP,
                                       D3D11_TEXTURE_ADDRESS_CLAMP,
                                       0,
                                       1,
                                       D3D11_COMPARISON_NEVER,
                                       {0, 0, 0, 0},
                                       0,
                                       D3D11_FLOAT32_MAX};
        ASSERT_EQ(m_Device->CreateSamplerState(&point, m_PointSampler.Out()), S_OK);

        // Every byte is 0xff, so in UNORM the texel reads as (1, 1, 1, 1). The row and slice
        // pitches are both one 4-byte texel.
        const std::uint32_t white = 0xffffffffu;
        const D3D11_TEXTURE2D_DESC whiteDesc{
            1, 1, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_IMMUTABLE, D3D11_BIND_SHADER_RESOURCE, 0, 0};
        const D3D11_SUBRESOURCE_DATA whiteData{&white, 4, 4};
        Com<ID3D11Texture2D> whiteTexture;
        ASSERT_EQ(m_Device->CreateTexture2D(&whiteDesc, &whiteData, whiteTexture.Out()), S_OK);
        ASSERT_EQ(m_Device->CreateShaderResourceView(whiteTexture.Get(), nullptr, m_White.Out()), S_OK);
    }

    // Releases the queue, swap chain, context and device first, so this can be called again with
    // other flags. It leaves m_Queue empty; SetUp queries the queue only after this call.
    HRESULT DeviceTest::CreateDevice(UINT flags)
    {
        m_Queue.Reset();
        m_SwapChain.Reset();
        m_Context.Reset();
        m_Device.Reset();
        return TestSupport::CreateDeviceAndSwapChain(m_Window, k_Width, k_Height, DXGI_FORMAT_R16G16B16A16_FLOAT, flags,
                                                     m_SwapChain.Out(), m_Device.Out(), m_Context.Out());
    }

    void DeviceTest::TearDown()
    {
        m_White.Reset();
        m_PointSampler.Reset();
        m_NoCull.Reset();
        m_PSParams.Reset();
        m_VSParams.Reset();
        m_QuadBuffer.Reset();
        m_Layout.Reset();
        m_PS.Reset();
        m_VS.Reset();
        m_Queue.Reset();
        m_SwapChain.Reset();
        // ClearState unbinds every resource from the context before the context and device
        // themselves are released.
        if (m_Context)
            m_Context->ClearState();
        m_Context.Reset();
        m_Device.Reset();
        if (m_Window)
            SDL_DestroyWindow(m_Window);
        m_Window = nullptr;
    }

    void DeviceTest::MakeTarget(DXGI_FORMAT format, UINT width, UINT height, Com<ID3D11Texture2D>& texture,
                                Com<ID3D11RenderTargetView>& view)
    {
        // One mip, one slice and a single sample. The texture is bound as a render target and as a
        // shader resource, so it can be drawn into and later sampled.
        const D3D11_TEXTURE2D_DESC desc{width,
                                        height,
                                        1,
                                        1,
                                        format,
                                        {1, 0},
                                        D3D11_USAGE_DEFAULT,
                                        D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE,
                                        0,
                                        0};
        ASSERT_EQ(m_Device->CreateTexture2D(&desc, nullptr, texture.Out()), S_OK);
        ASSERT_EQ(m_Device->CreateRenderTargetView(texture.Get(), nullptr, view.Out()), S_OK);
    }

    void DeviceTest::MakeBoundTarget(DXGI_FORMAT format, UINT width, UINT height, Com<ID3D11Texture2D>& texture,
                                     Com<ID3D11RenderTargetView>& view, const float* clearColor)
    {
        MakeTarget(format, width, height, texture, view);
        if (clearColor)
            m_Context->ClearRenderTargetView(view.Get(), clearColor);
        BindPipeline(view.Get(), nullptr, width, height);
    }

    void DeviceTest::BindPipeline(ID3D11RenderTargetView* target, ID3D11DepthStencilView* depth, UINT width,
                                  UINT height)
    {
        ID3D11DeviceContext* c = m_Context.Get();
        c->IASetInputLayout(m_Layout.Get());
        ID3D11Buffer* vb = m_QuadBuffer.Get();
        const UINT stride = sizeof(Vertex), offset = 0;
        c->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
        c->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        c->VSSetShader(m_VS.Get(), nullptr, 0);
        c->PSSetShader(m_PS.Get(), nullptr, 0);
        ID3D11Buffer* vsb = m_VSParams.Get();
        ID3D11Buffer* psb = m_PSParams.Get();
        c->VSSetConstantBuffers(0, 1, &vsb);
        c->PSSetConstantBuffers(0, 1, &psb);
        ID3D11ShaderResourceView* white = m_White.Get();
        // Slot 0 takes the white texture, so the base texture reads as white until a test binds
        // another view. Both sampler slots, 0 and 1, get the point sampler.
        c->PSSetShaderResources(0, 1, &white);
        ID3D11SamplerState* samplers[] = {m_PointSampler.Get(), m_PointSampler.Get()};
        c->PSSetSamplers(0, 2, samplers);
        c->RSSetState(m_NoCull.Get());
        const D3D11_VIEWPORT vp{0, 0, static_cast<float>(width), static_cast<float>(height), 0, 1};
        c->RSSetViewports(1, &vp);
        // With a null target, no render targets are bound and only the depth view is set.
        c->OMSetRenderTargets(target ? 1 : 0, &target, depth);
    }

    void DeviceTest::SetVertexParams(const VertexParams& params)
    {
        D3D11_MAPPED_SUBRESOURCE mapped{};
        // Discard replaces the whole buffer; the copy is exactly sizeof(VertexParams), the size
        // the buffer was created with.
        ASSERT_EQ(m_Context->Map(m_VSParams.Get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), S_OK);
        std::memcpy(mapped.pData, &params, sizeof(params));
        m_Context->Unmap(m_VSParams.Get(), 0);
    }

    void DeviceTest::SetPixelParams(const PixelParams& params)
    {
        // A null box updates the whole buffer; the pitches are unused for buffers.
        m_Context->UpdateSubresource(m_PSParams.Get(), 0, nullptr, &params, 0, 0);
    }

    void DeviceTest::DrawQuad(float x0, float y0, float x1, float y1, float z, const float color[4], int flags)
    {
        const auto v = [&](float x, float y, float u, float t) {
            return Vertex{{x, y, z}, {color[0], color[1], color[2], color[3]}, {u, t}, flags};
        };
        // Texture v runs down the picture, clip-space y runs up.
        const Vertex quad[6] = {v(x0, y1, 0, 0), v(x1, y1, 1, 0), v(x0, y0, 0, 1),
                                v(x0, y0, 0, 1), v(x1, y1, 1, 0), v(x1, y0, 1, 1)};
        DrawVertices(quad, 6);
    }

    void DeviceTest::DrawVertices(const Vertex* vertices, UINT count)
    {
        // On failure, ASSERT returns from this function before anything is mapped or drawn.
        ASSERT_LE(count, 6u);
        D3D11_MAPPED_SUBRESOURCE mapped{};
        // Each call discards and rewrites the shared buffer, so any earlier draw's vertices are
        // gone.
        ASSERT_EQ(m_Context->Map(m_QuadBuffer.Get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), S_OK);
        std::memcpy(mapped.pData, vertices, sizeof(Vertex) * count);
        m_Context->Unmap(m_QuadBuffer.Get(), 0);
        m_Context->Draw(count, 0);
    }

    Pixels DeviceTest::ReadBack(ID3D11Texture2D* texture, const char* pngName)
    {
        D3D11_TEXTURE2D_DESC desc{};
        texture->GetDesc(&desc);
        // The staging copy keeps the size and format but drops the bind flags and allows CPU
        // reads, as Map with D3D11_MAP_READ needs.
        desc.MipLevels = desc.ArraySize = 1;
        desc.Usage = D3D11_USAGE_STAGING;
        desc.BindFlags = 0;
        desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
        desc.MiscFlags = 0;
        Com<ID3D11Texture2D> staging;
        Pixels pixels;
        EXPECT_EQ(m_Device->CreateTexture2D(&desc, nullptr, staging.Out()), S_OK);
        // On failure an empty Pixels is returned, so a caller indexing it must check its size.
        if (!staging)
            return pixels;
        m_Context->CopyResource(staging.Get(), texture);
        D3D11_MAPPED_SUBRESOURCE mapped{};
        EXPECT_EQ(m_Context->Map(staging.Get(), 0, D3D11_MAP_READ, 0, &mapped), S_OK);
        if (!mapped.pData)
            return pixels;
        pixels.resize(static_cast<size_t>(desc.Width) * desc.Height);
        for (UINT y = 0; y < desc.Height; ++y)
            for (UINT x = 0; x < desc.Width; ++x)
            {
                // Rows are reached through RowPitch, which can be larger than width × bytes per
                // pixel.
                const auto* row = static_cast<const std::uint8_t*>(mapped.pData) + y * mapped.RowPitch;
                std::array<float, 4>& p = pixels[y * desc.Width + x];
                if (desc.Format == DXGI_FORMAT_R16G16B16A16_FLOAT)
                {
                    std::uint16_t h[4];
                    std::memcpy(h, row + x * 8, 8);
                    for (int i = 0; i < 4; ++i)
                        p[i] = HalfToFloat(h[i]);
                }
                else if (desc.Format == DXGI_FORMAT_R32G32B32A32_FLOAT)
                    std::memcpy(p.data(), row + x * 16, 16);
                else
                    for (int i = 0; i < 4; ++i)
                        p[i] = row[x * 4 + i] / 255.0f;
            }
        m_Context->Unmap(staging.Get(), 0);

        const char* folder = std::getenv("RC_TEST_OUTPUT");
        // The PNG is written only when a name is given and the variable is set and non-empty.
        if (pngName && folder && *folder)
        {
            // Colour only (opaque), so cleared-to-transparent areas show as they are.
            std::vector<std::uint8_t> rgb(pixels.size() * 3);
            for (size_t i = 0; i < pixels.size(); ++i)
                for (int c = 0; c < 3; ++c)
                    rgb[i * 3 + c] =
                        static_cast<std::uint8_t>(std::lround(std::clamp(pixels[i][c], 0.0f, 1.0f) * 255.0f));
            std::filesystem::create_directories(folder);
            const std::string path = (std::filesystem::path(folder) / (std::string(pngName) + ".png")).string();
            EXPECT_NE(stbi_write_png(path.c_str(), static_cast<int>(desc.Width), static_cast<int>(desc.Height), 3,
                                     rgb.data(), static_cast<int>(desc.Width * 3)),
                      0)
                << path;
        }
        return pixels;
    }

    std::vector<std::pair<D3D11_MESSAGE_ID, std::string>> DeviceTest::Messages()
    {
        std::vector<std::pair<D3D11_MESSAGE_ID, std::string>> out;
        const UINT64 count = m_Queue->GetNumStoredMessagesAllowedByRetrievalFilter();
        for (UINT64 i = 0; i < count; ++i)
        {
            SIZE_T size = 0;
            // The first call, with no buffer, only reports the message size; the second fills a
            // block of that size.
            m_Queue->GetMessage(i, nullptr, &size);
            std::vector<std::uint8_t> block(size);
            auto* message = reinterpret_cast<D3D11_MESSAGE*>(block.data());
            if (m_Queue->GetMessage(i, message, &size) == S_OK)
                out.emplace_back(message->ID, std::string(message->pDescription, message->DescriptionByteLength - 1));
        }
        return out;
    }

    bool DeviceTest::HasMessage(D3D11_MESSAGE_ID id)
    {
        // Each call reads the queue afresh through Messages and stops at the first match.
        for (const auto& [messageId, text] : Messages())
            if (messageId == id)
                return true;
        return false;
    }
} // namespace D3D11Test
