/*
 * Tests StateObjectCache on a headless device: the sampler list's order and size bound, one state
 * object per description for depth-stencil, rasterizer and blend states, and how constant buffers
 * are sized and regrown.
 */
#include "Graphics/Device/StateObjectCache.h"

#include "Common/Graphics/HeadlessDevice.h"

namespace
{
    using namespace Graphics;

    class StateObjectCacheTest : public TestSupport::HeadlessDeviceTest
    {
    };

    // A default sampler description that differs only in LOD bias, so each distinct bias is a
    // distinct cache entry.
    SamplerDesc SamplerWithBias(float bias)
    {
        SamplerDesc desc;
        desc.LODBias = bias;
        return desc;
    }

    TEST_F(StateObjectCacheTest, SamplerListKeepsOrderOfUseAndBoundsItsSize)
    {
        StateObjectCache cache(m_Device);
        // Insert positions n - n/3: 0, 1, 2, 2 for list sizes 0..3.
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(cache.FindOrCreateSampler(SamplerWithBias(float(i))));
        auto biases = [&cache]
        {
            std::vector<float> out;
            for (const auto& entry : cache.GetSamplers())
                out.push_back(entry.Desc.LODBias);
            return out;
        };
        // Under that rule bias 3 goes in at index 2, ahead of 2, which gives this order.
        EXPECT_EQ(biases(), (std::vector<float>{0, 1, 3, 2}));
        // A hit climbs one place; a hit at the front stays.
        cache.FindOrCreateSampler(SamplerWithBias(2));
        EXPECT_EQ(biases(), (std::vector<float>{0, 1, 2, 3}));
        cache.FindOrCreateSampler(SamplerWithBias(0));
        EXPECT_EQ(biases(), (std::vector<float>{0, 1, 2, 3}));

        // Border colours differing in one component are two entries.
        SamplerDesc border = SamplerWithBias(0);
        border.BorderColor[3] = 1.0f;
        cache.FindOrCreateSampler(border);
        EXPECT_EQ(cache.GetSamplers().size(), 5u);
        // No sampler for a mip filter of 3, and the list is untouched.
        SamplerDesc bad;
        bad.MipFilter = MipLevelFilter(3);
        EXPECT_FALSE(cache.FindOrCreateSampler(bad));
        EXPECT_EQ(cache.GetSamplers().size(), 5u);

        // Fills the list to MaxSamplers with fresh biases.
        for (int i = 5; cache.GetSamplers().size() < StateObjectCache::MaxSamplers; ++i)
            cache.FindOrCreateSampler(SamplerWithBias(float(i)));
        const float last = cache.GetSamplers().back().Desc.LODBias;
        // A miss on the full list keeps the size: the last entry is dropped and the newcomer goes
        // where the insert rule puts it, index 2048 here.
        cache.FindOrCreateSampler(SamplerWithBias(-1.5f));
        ASSERT_EQ(cache.GetSamplers().size(), StateObjectCache::MaxSamplers);
        EXPECT_EQ(cache.GetSamplers()[2048].Desc.LODBias, -1.5f);
        EXPECT_NE(cache.GetSamplers().back().Desc.LODBias, last);
    }

    TEST_F(StateObjectCacheTest, StatesAreCreatedOncePerDescription)
    {
        StateObjectCache cache(m_Device);
        DepthStencilDesc a;
        a.Depth = DepthMode::TestAndWrite;
        DepthStencilDesc b = a;
        b.StencilRef = 7;
        const auto stateA = cache.FindOrCreateDepthStencilState(a);
        ASSERT_TRUE(stateA);
        // b differs from a only in StencilRef and gets the same object, so the stencil reference
        // is not part of the key.
        EXPECT_EQ(cache.FindOrCreateDepthStencilState(b), stateA);
        EXPECT_EQ(stateA.GetDebugName(), "StateManager::FindOrCreateDepthStencilState");

        RasterizerDesc raster;
        const auto rasterState = cache.FindOrCreateRasterizerState(raster);
        ASSERT_TRUE(rasterState);
        EXPECT_EQ(cache.FindOrCreateRasterizerState(raster), rasterState);
        raster.Fill = DrawMode(3);
        // An invalid fill mode throws, and the failed attempt adds nothing to the cache.
        EXPECT_THROW(cache.FindOrCreateRasterizerState(raster), std::runtime_error);
        EXPECT_EQ(cache.GetRasterizerStateCount(), 1u);

        BlendModes modes;
        modes.fill(NoBlendMode);
        modes[0] = std::uint8_t(BlendMode::Blend);
        modes[1] = 200;
        BlendModes valid = modes;
        valid[1] = NoBlendMode;
        // The lookup key is the built description, so the later call passing valid finds the state
        // made with modes. The debug name comes from the modes given at creation and prints values
        // without a name in numeric form.
        const auto blend = cache.FindOrCreateBlendState(BuildBlendDesc(valid), modes);
        ASSERT_TRUE(blend);
        EXPECT_EQ(cache.FindOrCreateBlendState(BuildBlendDesc(valid), valid), blend);
        EXPECT_EQ(blend.GetDebugName(), "StateManager::FindOrCreateBlendState(): BlendMode::Blend/BlendMode(200)/"
                                        "BlendMode(255)/BlendMode(255)/BlendMode(255)/BlendMode(255)/"
                                        "BlendMode(255)/BlendMode(255)");
    }

    TEST_F(StateObjectCacheTest, ConstantBuffersGrowWithHeadRoom)
    {
        StateObjectCache cache(m_Device);
        auto width = [](const UnknownPtr<ID3D11Buffer>& buffer)
        {
            D3D11_BUFFER_DESC desc{};
            buffer->GetDesc(&desc);
            return desc.ByteWidth;
        };
        const auto first = cache.FindOrCreateConstantBuffer(ShaderStageType::Pixel, 3, 112);
        ASSERT_TRUE(first);
        // 112 bytes plus 1024 of head room gives 1136, which then serves any request up to that
        // size. 1200 does not fit and grows to 1200 plus 1024, which is 2224.
        EXPECT_EQ(width(first), 1136u);
        EXPECT_EQ(cache.FindOrCreateConstantBuffer(ShaderStageType::Pixel, 3, 1136), first);
        const auto grown = cache.FindOrCreateConstantBuffer(ShaderStageType::Pixel, 3, 1200);
        EXPECT_NE(grown, first);
        EXPECT_EQ(width(grown), 2224u);
        // Sizes that are not whole registers are rounded up to them.
        EXPECT_EQ(width(cache.FindOrCreateConstantBuffer(ShaderStageType::Vertex, 0, 100)), 1136u);
        // Slot -1 yields an empty pointer, whereas an unknown stage throws.
        EXPECT_FALSE(cache.FindOrCreateConstantBuffer(ShaderStageType::Vertex, -1, 100));
        EXPECT_THROW(cache.FindOrCreateConstantBuffer(ShaderStageType(3), 0, 100), std::out_of_range);
    }
} // namespace
