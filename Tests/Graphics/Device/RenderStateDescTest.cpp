/*
 * Checks the render-state layer that turns engine-side enums and descriptions into Direct3D 11
 * state structs. The tests cover the reflected BlendMode table, the index-based translation of
 * compare functions and stencil operations, and the builders for depth-stencil, rasterizer,
 * sampler and blend descriptions. The checks cover how each builder clamps, rounds or substitutes
 * placeholder values, and which out-of-range enum values throw or yield an empty result. The last
 * test recomputes the blend-description hash by hand, which fixes the field order and byte widths
 * the hash folds over.
 */
#include "Graphics/Device/RenderStateDesc.h"
#include "Utility/ReflectBuilders.h"

#include <gtest/gtest.h>

namespace
{
    using namespace Graphics;

    TEST(RenderStateEnumsTest, BlendModeTableOrderDiffersFromValueOrder)
    {
        // The reflected table lists entries in declaration order, not value order. Entries 6 and 7
        // (AddColor and Multiply) carry values 7 and 6, so any lookup must search by value rather
        // than index by it.
        const Utility::ReflectEnum& table = Utility::GetReflectEnum<BlendMode>();
        EXPECT_EQ(table.Name, "BlendMode");
        const char* names[] = {"Overwrite", "AlphaTest", "Blend",    "BlendPreMulAlpha",
                               "Add",       "AddAlpha",  "AddColor", "Multiply"};
        ASSERT_EQ(table.Count, std::size(names));
        for (std::size_t i = 0; i < table.Count; ++i)
            EXPECT_EQ(table.Entries[i].Name, names[i]);
        EXPECT_EQ(table.Entries[6].Value, 7);
        EXPECT_EQ(table.Entries[7].Value, 6);
        EXPECT_EQ(EnumText(BlendMode::Multiply), "BlendMode::Multiply");
        // A value with no table entry prints as Type(value), as for DrawMode(0) here.
        EXPECT_EQ(EnumText(DrawMode(0)), "DrawMode(0)");
        // TextureClampMode is stored in a single byte.
        EXPECT_EQ(Utility::TypeInfoOf<TextureClampMode>().Size, 1u);
    }

    TEST(RenderStateEnumsTest, CompareFuncAndStencilOpTranslateByTable)
    {
        const D3D11_COMPARISON_FUNC funcs[] = {D3D11_COMPARISON_NEVER,         D3D11_COMPARISON_LESS,
                                               D3D11_COMPARISON_LESS_EQUAL,    D3D11_COMPARISON_GREATER,
                                               D3D11_COMPARISON_GREATER_EQUAL, D3D11_COMPARISON_EQUAL,
                                               D3D11_COMPARISON_NOT_EQUAL,     D3D11_COMPARISON_ALWAYS};
        const D3D11_STENCIL_OP ops[] = {D3D11_STENCIL_OP_KEEP,     D3D11_STENCIL_OP_ZERO,  D3D11_STENCIL_OP_REPLACE,
                                        D3D11_STENCIL_OP_INCR_SAT, D3D11_STENCIL_OP_INCR,  D3D11_STENCIL_OP_DECR_SAT,
                                        D3D11_STENCIL_OP_DECR,     D3D11_STENCIL_OP_INVERT};
        // The engine value i maps to the i-th Direct3D value in these lists. Any value from 8
        // upward throws std::runtime_error, and the message names the enum type.
        for (std::uint8_t i = 0; i < 8; ++i)
        {
            EXPECT_EQ(TranslateCompareFunc(CompareFunc(i)), funcs[i]);
            EXPECT_EQ(TranslateStencilOp(StencilOp(i)), ops[i]);
        }
        EXPECT_THROW(
            {
                try
                {
                    TranslateCompareFunc(CompareFunc(8));
                }
                catch (const std::runtime_error& e)
                {
                    EXPECT_STREQ(e.what(), "Invalid CompareFunc value");
                    throw;
                }
            },
            std::runtime_error);
        EXPECT_THROW(TranslateStencilOp(StencilOp(8)), std::runtime_error);
    }

    TEST(RenderStateDescTest, DepthStencilBuildsWithPlaceholdersForDisabledParts)
    {
        // A default description turns depth and stencil off, but the disabled parts still get
        // placeholder values: comparison ALWAYS, stencil op KEEP and depth write mask ZERO.
        const D3D11_DEPTH_STENCIL_DESC none = BuildDepthStencilDesc(DepthStencilDesc{});
        EXPECT_FALSE(none.DepthEnable);
        EXPECT_EQ(none.DepthWriteMask, D3D11_DEPTH_WRITE_MASK_ZERO);
        EXPECT_EQ(none.DepthFunc, D3D11_COMPARISON_ALWAYS);
        EXPECT_FALSE(none.StencilEnable);
        EXPECT_EQ(none.FrontFace.StencilPassOp, D3D11_STENCIL_OP_KEEP);
        EXPECT_EQ(none.BackFace.StencilFunc, D3D11_COMPARISON_ALWAYS);

        DepthStencilDesc desc;
        desc.Depth = DepthMode::TestAndWrite;
        desc.DepthFunc = CompareFunc::GreaterEqual;
        desc.StencilEnable = true;
        desc.StencilFunc = CompareFunc::Equal;
        desc.PassOp = StencilOp::Replace;
        // 256 is clamped to the 8-bit maximum of 255 rather than wrapping to 0.
        desc.StencilReadMask = 256;
        desc.StencilWriteMask = 0x0F;
        const D3D11_DEPTH_STENCIL_DESC built = BuildDepthStencilDesc(desc);
        EXPECT_TRUE(built.DepthEnable);
        EXPECT_EQ(built.DepthWriteMask, D3D11_DEPTH_WRITE_MASK_ALL);
        EXPECT_EQ(built.DepthFunc, D3D11_COMPARISON_GREATER_EQUAL);
        EXPECT_EQ(built.StencilReadMask, 255);
        EXPECT_EQ(built.StencilWriteMask, 0x0F);
        // One set of stencil settings fills both faces, so the back face and front face match.
        EXPECT_EQ(built.BackFace.StencilPassOp, D3D11_STENCIL_OP_REPLACE);
        EXPECT_EQ(built.FrontFace.StencilFunc, D3D11_COMPARISON_EQUAL);

        desc.Depth = DepthMode::TestOnly;
        // TestOnly keeps the depth test enabled but turns writing off.
        EXPECT_EQ(BuildDepthStencilDesc(desc).DepthWriteMask, D3D11_DEPTH_WRITE_MASK_ZERO);
    }

    TEST(RenderStateDescTest, RasterizerFillCullAndBiasRounding)
    {
        RasterizerDesc desc;
        desc.Fill = DrawMode(0);
        desc.Cull = CullMode::CullBack;
        desc.Winding = 1;
        // DrawMode(0) maps to wireframe fill, and a Winding of 1 sets counter-clockwise front
        // faces. The depth bias -2.5 is rounded half away from zero, giving -3.
        desc.DepthBias = -2.5f;
        D3D11_RASTERIZER_DESC built = BuildRasterizerDesc(desc);
        EXPECT_EQ(built.FillMode, D3D11_FILL_WIREFRAME);
        EXPECT_EQ(built.CullMode, D3D11_CULL_BACK);
        EXPECT_TRUE(built.FrontCounterClockwise);
        EXPECT_EQ(built.DepthBias, -3);
        desc.Fill = DrawMode(3);
        // A Fill of DrawMode(3) or a Cull of CullMode(3) throws, and the message names the
        // offending enum.
        EXPECT_THROW(BuildRasterizerDesc(desc), std::runtime_error);
        desc.Fill = DrawMode::Solid;
        desc.Cull = CullMode(3);
        try
        {
            BuildRasterizerDesc(desc);
            FAIL();
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), "Invalid CullMode value");
        }
    }

    TEST(RenderStateDescTest, SamplerFilterAnisotropyLodAndBorder)
    {
        struct Case
        {
            float anisotropy;
            ImageFilter filter;
            MipLevelFilter mip;
            D3D11_FILTER expected;
            UINT maxAnisotropy;
        };
        // A positive anisotropy turns the anisotropic filter on, with its max clamped to the range
        // 1..16: 0.5 gives 1 and 20 gives 16. With zero anisotropy, the image and mip filters
        // choose the filter and the max stays 0. The comparison function is NEVER in every row.
        const Case cases[] = {
            {0.5f, ImageFilter::Nearest, MipLevelFilter::Disabled, D3D11_FILTER_ANISOTROPIC, 1},
            {20.0f, ImageFilter::Linear, MipLevelFilter::Linear, D3D11_FILTER_ANISOTROPIC, 16},
            {0.0f, ImageFilter::Nearest, MipLevelFilter::Linear, D3D11_FILTER_MIN_MAG_POINT_MIP_LINEAR, 0},
            {0.0f, ImageFilter::Linear, MipLevelFilter::Nearest, D3D11_FILTER_MIN_MAG_LINEAR_MIP_POINT, 0},
            {-1.0f, ImageFilter::Nearest, MipLevelFilter::Disabled, D3D11_FILTER_MIN_MAG_MIP_POINT, 16},
        };
        for (const Case& c : cases)
        {
            SamplerDesc desc;
            desc.Anisotropy = c.anisotropy;
            desc.Filter = c.filter;
            desc.MipFilter = c.mip;
            const auto built = BuildSamplerDesc(desc);
            ASSERT_TRUE(built);
            EXPECT_EQ(built->Filter, c.expected) << c.anisotropy;
            EXPECT_EQ(built->MaxAnisotropy, c.maxAnisotropy) << c.anisotropy;
            EXPECT_EQ(built->ComparisonFunc, D3D11_COMPARISON_NEVER);
        }
        SamplerDesc desc;
        desc.LODBias = 20.0f;
        desc.BorderColor = {1, 0.5f, 0.25f, 1};
        desc.ClampT = TextureClampMode(9);
        // The LOD bias is clamped to the range -16..15.99. An unknown clamp mode such as 9 falls
        // back to WRAP.
        EXPECT_EQ(BuildSamplerDesc(desc)->MipLODBias, 15.99f);
        EXPECT_EQ(BuildSamplerDesc(desc)->AddressV, D3D11_TEXTURE_ADDRESS_WRAP);
        // The border color is copied only if some axis clamps to the border color. Before ClampR
        // is set to that mode it reads 0, and afterwards 0.5.
        EXPECT_EQ(BuildSamplerDesc(desc)->BorderColor[1], 0.0f);
        desc.LODBias = -20.0f;
        desc.ClampR = TextureClampMode::ClampToBorderColor;
        EXPECT_EQ(BuildSamplerDesc(desc)->MipLODBias, -16.0f);
        EXPECT_EQ(BuildSamplerDesc(desc)->BorderColor[1], 0.5f);
        desc.MipFilter = MipLevelFilter(3);
        // An unknown mip filter gives an empty result instead of throwing.
        EXPECT_FALSE(BuildSamplerDesc(desc));
    }

    TEST(RenderStateDescTest, BlendDescriptionPerTarget)
    {
        BlendModes modes;
        modes.fill(NoBlendMode);
        // A target set to NoBlendMode has blending off and a write mask of 0, so it writes
        // nothing.
        D3D11_BLEND_DESC unset = BuildBlendDesc(modes);
        for (const auto& rt : unset.RenderTarget)
        {
            EXPECT_FALSE(rt.BlendEnable);
            EXPECT_EQ(rt.RenderTargetWriteMask, 0);
        }
        EXPECT_FALSE(unset.IndependentBlendEnable);

        // Independent blending stays off while every target other than 0 is still unset. It turns
        // on once target 1 differs from target 0, and the hash and equality then both tell the two
        // descriptions apart.
        modes[0] = std::uint8_t(BlendMode::Blend);
        const D3D11_BLEND_DESC blend = BuildBlendDesc(modes);
        EXPECT_FALSE(blend.IndependentBlendEnable);
        EXPECT_TRUE(blend.RenderTarget[0].BlendEnable);
        EXPECT_EQ(blend.RenderTarget[0].SrcBlend, D3D11_BLEND_SRC_ALPHA);
        EXPECT_EQ(blend.RenderTarget[0].DestBlendAlpha, D3D11_BLEND_INV_SRC_ALPHA);
        EXPECT_EQ(blend.RenderTarget[0].RenderTargetWriteMask, 0xF);

        modes[1] = std::uint8_t(BlendMode::Add);
        const D3D11_BLEND_DESC independent = BuildBlendDesc(modes);
        EXPECT_TRUE(independent.IndependentBlendEnable);
        EXPECT_NE(BlendDescHash(independent), BlendDescHash(blend));
        EXPECT_FALSE(BlendDescEqual(independent, blend));

        modes[1] = std::uint8_t(BlendMode::Multiply);
        // Multiply uses the destination color as the color source factor, while the alpha channel
        // keeps SRC_ALPHA.
        const auto& multiply = BuildBlendDesc(modes).RenderTarget[1];
        EXPECT_EQ(multiply.SrcBlend, D3D11_BLEND_DEST_COLOR);
        EXPECT_EQ(multiply.SrcBlendAlpha, D3D11_BLEND_SRC_ALPHA);
        modes[1] = 8;
        // A mode value of 8, outside the table, throws std::logic_error, unlike the runtime_error
        // thrown by the translators above.
        EXPECT_THROW(BuildBlendDesc(modes), std::logic_error);
    }

    TEST(RenderStateDescTest, BlendHashIsFnvFieldsFoldedWithTheGoldenRatioCombine)
    {
        // Recomputed by hand from the fold's definition for the all-zero description.
        auto fnv = [](const void* data, std::size_t size)
        {
            std::uint64_t h = 0xcbf29ce484222325ull;
            for (std::size_t i = 0; i < size; ++i)
                h = (h ^ static_cast<const unsigned char*>(data)[i]) * 0x100000001b3ull;
            return h;
        };
        // Folds each value into the seed, as in the combine named in the test's name. Order
        // matters, so the hash depends on field order.
        auto combine = [](std::uint64_t& seed, std::uint64_t v)
        { seed ^= v + 0x9e3779b9ull + (seed << 6) + (seed >> 2); };
        const std::uint32_t zero4 = 0;
        const std::uint8_t zero1 = 0;
        std::uint64_t target = 0;
        // One render-target entry: seven 4-byte fields followed by the 1-byte write mask.
        for (int i = 0; i < 7; ++i)
            combine(target, fnv(&zero4, 4));
        combine(target, fnv(&zero1, 1));
        // The description hash first folds the two 4-byte top-level flags, then the hash of each
        // of the eight targets. Every target here is identical, so the same value is folded eight
        // times.
        std::uint64_t expected = 0;
        combine(expected, fnv(&zero4, 4));
        combine(expected, fnv(&zero4, 4));
        for (int i = 0; i < 8; ++i)
            combine(expected, target);
        EXPECT_EQ(BlendDescHash(D3D11_BLEND_DESC{}), expected);
    }
} // namespace
