/*
 * Exercises StateManager on a real device. Each test gets a fresh manager that has begun its frame
 * and reports into a FrameStats. Counts returns the pair of requested and actual state changes and
 * zeroes both, so each expectation covers only the calls since the previous Counts. The helpers
 * make square RGBA8 textures and their render-target and shader-resource views for the binding
 * tests. The tests cover redundant-state filtering, slot and stage range checks, logging,
 * render-target limits, buffer regrowth and texture uploads.
 */
#include "Graphics/Device/StateManager.h"

#include "Common/Graphics/GraphicsDeviceFixture.h"
#include "Common/LogCapture.h"
#include "Graphics/Textures/TextureBuffer.h"
#include "Utility/ConVar.h"

#include <cstring>

namespace
{
    using namespace Graphics;

    class StateManagerTest : public TestSupport::GraphicsDeviceTest
    {
    protected:
        // The base SetUp must run first because the manager is built on the fixture's device and
        // immediate context; BeginFrame then opens the frame that the test's requests fall into.
        void SetUp() override
        {
            TestSupport::GraphicsDeviceTest::SetUp();
            m_State.emplace(GetDevice().Get(), GetImmediateContext().Get());
            m_State->BeginFrame();
            m_State->SetStats(&m_Stats);
        }
        // The manager is destroyed before the context is cleared and the device released, so it is
        // gone while the objects it was built on still exist; ClearState unbinds whatever the test
        // left on the context.
        void TearDown() override
        {
            m_State.reset();
            GetImmediateContext()->ClearState();
            TestSupport::GraphicsDeviceTest::TearDown();
        }

        // Requests and changes counted since the last call.
        std::pair<std::uint32_t, std::uint32_t> Counts()
        {
            // First is requests and second is the ones that reached Direct3D; resetting after
            // reading keeps consecutive checks independent.
            const std::pair counts{m_Stats.m_StateChangesRequested, m_Stats.m_StateChanges};
            m_Stats = {};
            return counts;
        }

        UnknownPtr<ID3D11Texture2D> Texture(UINT size, D3D11_USAGE usage, UINT bind, UINT cpu = 0)
        {
            // Fields in order: width and height both size, one mip level, one array slice, RGBA8
            // unorm, one sample at quality 0, then the caller's usage, bind and CPU access flags,
            // and no misc flags.
            const D3D11_TEXTURE2D_DESC desc{size, size, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, usage, bind, cpu, 0};
            ID3D11Texture2D* texture = nullptr;
            EXPECT_EQ(GetDevice()->CreateTexture2D(&desc, nullptr, &texture), S_OK);
            return UnknownPtr<ID3D11Texture2D>::Attach(texture);
        }
        UnknownPtr<ID3D11RenderTargetView> TargetView(const UnknownPtr<ID3D11Texture2D>& texture)
        {
            ID3D11RenderTargetView* view = nullptr;
            EXPECT_EQ(GetDevice()->CreateRenderTargetView(texture.Get(), nullptr, &view), S_OK);
            return UnknownPtr<ID3D11RenderTargetView>::Attach(view);
        }
        UnknownPtr<ID3D11ShaderResourceView> ResourceView(const UnknownPtr<ID3D11Texture2D>& texture)
        {
            ID3D11ShaderResourceView* view = nullptr;
            EXPECT_EQ(GetDevice()->CreateShaderResourceView(texture.Get(), nullptr, &view), S_OK);
            return UnknownPtr<ID3D11ShaderResourceView>::Attach(view);
        }

        // Optional so the manager can be constructed in SetUp once the device exists and destroyed
        // explicitly in TearDown before the device goes.
        std::optional<StateManager> m_State;
        FrameStats m_Stats;
    };

    TEST_F(StateManagerTest, UnchangedStateIsCountedButNotSet)
    {
        // Two identical blend requests give two requests but one change, because the second
        // matches what was just set.
        m_State->SetBlendMode(BlendMode::Blend, 0);
        m_State->SetBlendMode(BlendMode::Blend, 0);
        EXPECT_EQ(Counts(), std::make_pair(2u, 1u));
        // Committing creates the single cached blend object and clears the dirty flag without
        // touching either counter.
        m_State->CommitBlendState();
        EXPECT_FALSE(m_State->GetBoundState().BlendDirty);
        EXPECT_EQ(m_State->GetCaches().GetBlendStateCount(), 1u);
        EXPECT_EQ(Counts(), std::make_pair(0u, 0u));
        // Slot 8 throws yet still counts one request, so the request is counted before the slot is
        // checked.
        EXPECT_THROW(m_State->SetBlendMode(BlendMode::Add, 8), std::out_of_range);
        EXPECT_EQ(Counts(), std::make_pair(1u, 0u));

        DepthStencilDesc depth;
        depth.Depth = DepthMode::TestAndWrite;
        m_State->SetDepthStencilState(depth);
        depth.StencilRef = 3;
        // Changing only StencilRef is still a change, yet the cache holds one depth-stencil
        // object, so the stencil reference is not part of that object's key.
        m_State->SetDepthStencilState(depth);
        EXPECT_EQ(Counts(), std::make_pair(2u, 2u));
        EXPECT_EQ(m_State->GetCaches().GetDepthStencilStateCount(), 1u);
        EXPECT_EQ(m_State->GetDepthStencilState().StencilRef, 3u);

        m_State->SetRasterizerState(RasterizerDesc{});
        m_State->SetRasterizerState(RasterizerDesc{});
        m_State->SetPrimitiveTopology(PrimitiveType(4));
        m_State->SetIndexBuffer(UnknownPtr<ID3D11Buffer>(), IndexFormat(2), 0);
        // Only one of the four requests is a change; the repeated default rasterizer is redundant
        // whichever way the first one went.
        EXPECT_EQ(Counts(), std::make_pair(4u, 1u));

        // After a new frame the same state reaches Direct3D again.
        m_State->BeginFrame();
        // The rasterizer description still reads as solid fill after BeginFrame, even though the
        // next two requests for unchanged state both count as changes.
        EXPECT_EQ(m_State->GetRasterizerState().Fill, DrawMode::Solid);
        m_State->SetRasterizerState(RasterizerDesc{});
        m_State->SetBlendMode(BlendMode::Blend, 0);
        EXPECT_EQ(Counts(), std::make_pair(2u, 2u));
        EXPECT_TRUE(m_State->GetBoundState().BlendDirty);
    }

    TEST_F(StateManagerTest, ViewportCornersBecomeTopLeftAndSize)
    {
        // Identical viewports are filtered like other state: two requests, one change.
        m_State->SetViewport({0, 1080}, {1920, 0}, 0, 1);
        m_State->SetViewport({0, 1080}, {1920, 0}, 0, 1);
        EXPECT_EQ(Counts(), std::make_pair(2u, 1u));
        // Corners (0, 1080) and (1920, 0) come out as top-left (0, 0) with width 1920 and height
        // 1080.
        const D3D11_VIEWPORT viewport = StateManager::MakeViewport({0, 1080}, {1920, 0}, 0, 1);
        EXPECT_EQ(viewport.TopLeftX, 0.0f);
        EXPECT_EQ(viewport.TopLeftY, 0.0f);
        EXPECT_EQ(viewport.Width, 1920.0f);
        EXPECT_EQ(viewport.Height, 1080.0f);
    }

    TEST_F(StateManagerTest, TexturesSpewAndSlotsAreChecked)
    {
        const auto texture = Texture(4, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE);
        const auto view = ResourceView(texture);
        // The quotes in the debug name check that the spew line escapes them.
        view.SetDebugName("spew \"test\"");
        // Slot -1 returns false and counts nothing, unlike slot 128 and stage 3, which throw.
        EXPECT_FALSE(m_State->SetTexture(ShaderStageType::Pixel, -1, view));
        EXPECT_EQ(Counts(), std::make_pair(0u, 0u));
        EXPECT_THROW(m_State->SetTexture(ShaderStageType::Pixel, 128, view), std::out_of_range);
        EXPECT_THROW(m_State->SetTexture(ShaderStageType(3), 0, view), std::out_of_range);
        // Drops whatever the throwing calls counted, so the spew section starts from zero.
        Counts();

        // Spew is on only around these four binds and is switched off afterwards, so later tests
        // log nothing extra.
        Utility::FindConVar("r_spew_settexture")->Set("1");
        TestSupport::LogCapture log;
        EXPECT_TRUE(m_State->SetTexture(ShaderStageType::Pixel, 2, view));
        EXPECT_TRUE(m_State->SetTexture(ShaderStageType::Pixel, 2, view));
        EXPECT_TRUE(m_State->SetTexture(ShaderStageType::Vertex, 0, UnknownPtr<ID3D11ShaderResourceView>()));
        EXPECT_TRUE(m_State->SetTexture(ShaderStageType::Pixel, 2, UnknownPtr<ID3D11ShaderResourceView>()));
        Utility::FindConVar("r_spew_settexture")->Set("0");
        // A slot starts a frame empty, so unbinding the empty vertex slot changes nothing.
        EXPECT_EQ(log.Texts(0), (std::vector<std::string>{
                                    R"(StateManager::SetTexture(): ShaderStageType::Pixel[2] = "spew \"test\"")",
                                    "StateManager::SetTexture(): ShaderStageType::Pixel[2] = NULL"}));
        // Four requests but two changes: the repeated pixel bind does nothing, and only changes
        // are logged.
        EXPECT_EQ(Counts(), std::make_pair(4u, 2u));
    }

    TEST_F(StateManagerTest, NineTargetsWarnAndTargetsUnbindTheirTextures)
    {
        std::vector<UnknownPtr<ID3D11Texture2D>> textures;
        std::vector<UnknownPtr<ID3D11RenderTargetView>> views;
        for (int i = 0; i < 9; ++i)
        {
            // Each texture may be both a target and a shader resource, so one can sit in a pixel
            // slot and then be attached as a target.
            textures.push_back(Texture(4, D3D11_USAGE_DEFAULT, D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE));
            views.push_back(TargetView(textures.back()));
        }
        const auto resource = ResourceView(textures[0]);
        m_State->SetTexture(ShaderStageType::Pixel, 5, resource);
        TestSupport::LogCapture log;
        // Nine views are passed. A level 1 line reports the count and the first eight are bound.
        // Attaching textures[0] as a target clears pixel slot 5, which viewed it; Stages[2] is the
        // pixel stage's entry.
        m_State->SetRenderTargets(views.data(), views.data() + views.size(), UnknownPtr<ID3D11DepthStencilView>());
        EXPECT_EQ(log.Texts(1), (std::vector<std::string>{
                                    "StateManager::SetRenderTargets(): Attempted to attach 9 render targets, when only "
                                    "up to 8 simultaneous targets are supported with this rendering backend."}));
        EXPECT_EQ(m_State->GetBoundState().RenderTargets[7], views[7]);
        EXPECT_FALSE(m_State->GetBoundState().Stages[2].Textures[5]);
        // With a null argument GetRenderTargets returns the first bound target.
        EXPECT_EQ(m_State->GetRenderTargets(nullptr), views[0]);

        // The emptied slot is bound again by the next request.
        m_State->SetRenderTargets(views.data() + 1, views.data() + 2, UnknownPtr<ID3D11DepthStencilView>());
        // Binding only views[1] frees textures[0]; the counters are reset so the rebind below is
        // measured alone.
        Counts();
        m_State->SetTexture(ShaderStageType::Pixel, 5, resource);
        EXPECT_EQ(Counts(), std::make_pair(1u, 1u));
    }

    TEST_F(StateManagerTest, BufferUpdatesGrowWithHeadRoomAndRefuseHugeSizes)
    {
        // Starts with a 1000-byte vertex buffer so that 3000 bytes of data cannot fit.
        auto buffer = detail::CreateBuffer(1000, D3D11_BIND_VERTEX_BUFFER);
        ASSERT_TRUE(buffer);
        buffer.SetDebugName("Streaming VBO");
        const auto original = buffer;
        std::vector<std::uint8_t> bytes(3000, 0x5A);
        // The update replaces the buffer with a new one 4024 bytes wide, which is the 3000
        // requested plus 1024 of head room, and carries the debug name over.
        EXPECT_TRUE(m_State->UpdateBufferData(buffer, bytes.data(), bytes.size()));
        EXPECT_NE(buffer, original);
        D3D11_BUFFER_DESC desc{};
        buffer->GetDesc(&desc);
        EXPECT_EQ(desc.ByteWidth, 4024u);
        EXPECT_EQ(buffer.GetDebugName(), "Streaming VBO");

        const auto kept = buffer;
        TestSupport::LogCapture log;
        // 0x100000000 bytes is one more than a 32-bit ByteWidth can hold. The update refuses it,
        // leaves the buffer as it was, logs one level 2 line and counts nothing.
        EXPECT_FALSE(m_State->UpdateBufferData(buffer, bytes.data(), 0x100000000ull));
        EXPECT_EQ(buffer, kept);
        EXPECT_EQ(log.Texts(2).size(), 1u);
        EXPECT_EQ(Counts(), std::make_pair(0u, 0u));
    }

    TEST_F(StateManagerTest, ConstantBufferDataIsWrittenAndBoundOnce)
    {
        const float values[4] = {1, 2, 3, 4};
        // Writing the same data twice counts two changes, so constant buffer writes are not
        // filtered for equality.
        m_State->SetConstantBufferData(ShaderStageType::Pixel, 1, values, sizeof(values));
        m_State->SetConstantBufferData(ShaderStageType::Pixel, 1, values, sizeof(values));
        EXPECT_EQ(Counts(), std::make_pair(2u, 2u));
        EXPECT_TRUE(m_State->GetBoundState().Stages[2].ConstantBuffers[1]);
        // Slot -1 counts as a request but changes nothing; vertex slot 14 lies past the 14
        // constant buffer slots of Direct3D 11 and throws.
        m_State->SetConstantBufferData(ShaderStageType::Pixel, -1, values, sizeof(values));
        EXPECT_EQ(Counts(), std::make_pair(1u, 0u));
        EXPECT_THROW(m_State->SetConstantBufferData(ShaderStageType::Vertex, 14, values, 16), std::out_of_range);
    }

    TEST_F(StateManagerTest, DynamicTexturesAreWrittenWholeAndMismatchesRefused)
    {
        const auto texture = Texture(4, D3D11_USAGE_DYNAMIC, D3D11_BIND_SHADER_RESOURCE, D3D11_CPU_ACCESS_WRITE);
        texture.SetDebugName("Dynamic");
        TextureBuffer pixels;
        pixels.m_Format = ImageFormat::RGBA_8u8u8u8u;
        pixels.m_MipCount = 1;
        pixels.SetResolution({4, 4, 1}, TextureDimension::Tex2D);
        pixels.Allocate(nullptr);
        // The buffer holds four 16-byte rows, and each byte is set to its own index, so a
        // misplaced byte shows in the comparison.
        for (std::uint64_t i = 0; i < pixels.GetSize(); ++i)
            pixels.GetData()[i] = std::uint8_t(i);
        const UnknownPtr<ID3D11Resource> resource(texture.Get());
        EXPECT_TRUE(m_State->UpdateTexture(resource, pixels));

        // Reads back through a staging copy mapped for reading, since the dynamic texture itself
        // only allows CPU writes.
        const auto staging = Texture(4, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ);
        GetImmediateContext()->CopyResource(staging.Get(), texture.Get());
        D3D11_MAPPED_SUBRESOURCE mapped{};
        ASSERT_EQ(GetImmediateContext()->Map(staging.Get(), 0, D3D11_MAP_READ, 0, &mapped), S_OK);
        // Compares row by row because the mapped RowPitch can exceed the 16 bytes of a 4-pixel
        // row, while the source rows are packed.
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(std::memcmp(static_cast<std::uint8_t*>(mapped.pData) + row * mapped.RowPitch,
                                  pixels.GetData() + row * 16, 16),
                      0)
                << row;
        GetImmediateContext()->Unmap(staging.Get(), 0);

        TextureBuffer small;
        small.m_Format = ImageFormat::RGBA_8u8u8u8u;
        small.m_MipCount = 1;
        small.SetResolution({2, 2, 1}, TextureDimension::Tex2D);
        small.Allocate(nullptr);
        TestSupport::LogCapture log;
        // A 2 by 2 buffer does not match the 4 by 4 texture, so the update fails and the level 2
        // message names the size and the debug name.
        EXPECT_FALSE(m_State->UpdateTexture(resource, small));
        EXPECT_TRUE(log.Contains(2, "do not match the 4x4 texture \"Dynamic\""));
    }
} // namespace
