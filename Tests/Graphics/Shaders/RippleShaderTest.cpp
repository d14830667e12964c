// The Ripple stage against a C++ reference: with no displacement and no tint it gives the texture
// back unchanged, and its debug view shows the ring value pow(saturate(cos(t * T + d * D)), W)
// inside the maximum distance and the texture beyond it.
#include "Graphics/Shaders/RippleShader.h"

#include "Common/Graphics/StagePixels.h"
#include "Graphics/Shaders/ShaderEnvironment.h"
#include "Graphics/Shaders/ShaderLibrary.h"

#include <cmath>

namespace
{
    using namespace Graphics;
    namespace Ripple = RippleShaderParams;

    // Both the texture and the target are 16 by 16, so each pixel samples one texel centre.
    constexpr std::uint32_t k_Size = 16;

    // Texel centres sampled 1:1 give the texels themselves.
    std::vector<std::uint32_t> Pattern()
    {
        // Red is x × 16 and green is y × 16, both at most 240. Blue switches between two values on
        // a checkerboard. This makes each texel distinct, so a shifted sample is caught. For
        // example, x = 1, y = 2 gives red 16, green 32, and the odd parity gives blue 0xc0.
        std::vector<std::uint32_t> texels;
        for (std::uint32_t y = 0; y < k_Size; ++y)
            for (std::uint32_t x = 0; x < k_Size; ++x)
                texels.push_back(0xff000000u | (x * 16u) | (y * 16u) << 8 | ((x ^ y) & 1u ? 0xc0u : 0x20u) << 16);
        return texels;
    }

    glm::vec4 Unpack(std::uint32_t texel)
    {
        // Byte 0 becomes red, byte 1 green, byte 2 blue and byte 3 alpha, matching the order
        // Pattern packs them in. Each is divided by 255.
        return glm::vec4(texel & 0xffu, (texel >> 8) & 0xffu, (texel >> 16) & 0xffu, texel >> 24) / 255.0f;
    }

    class RippleShaderTest : public TestSupport::GraphicsObjectsTest
    {
    protected:
        void TearDown() override
        {
            // The debug test sets TotalGameTime, so it is restored here before the base TearDown.
            GetShaderEnvironment().TotalGameTime = m_PreviousTime;
            GraphicsObjectsTest::TearDown();
        }
        Material RippleMaterial(const Texture& texture) const
        {
            Material material(&GetShaderLibrary().GetRipple());
            material.SetBlendMode(BlendMode::Overwrite);
            material.DisableDepthTest();
            // With anisotropic filtering off, 1:1 sampling returns texels unblended, which the
            // neutral test's 2e-3 tolerance relies on.
            material.SetParam(MaterialParams::BaseTexture.m_Anisotropy, 0.0f);
            material.SetBaseTexture(texture);
            return material;
        }

        std::int64_t m_PreviousTime = GetShaderEnvironment().TotalGameTime;
    };

    TEST_F(RippleShaderTest, NeutralRippleGivesTheTextureBack)
    {
        const std::vector<std::uint32_t> texels = Pattern();
        const Texture texture = TestSupport::MakeStageTexture("ripple_pattern", k_Size, k_Size, 1, texels);
        const RenderTarget target = TestSupport::MakeStageTarget("ripple_target", k_Size, k_Size);
        // No displacement and no tint: whatever the rings and the fade, every term is the texture.
        Material material = RippleMaterial(texture);
        material.SetParam(Ripple::Strength, 0.0f);
        material.SetParam(Ripple::ColorIntensity, 0.0f);
        // Every pixel's distance from any centre in the unit square is well under 10, so every
        // pixel takes the in-range path instead of the plain-texture path.
        material.SetParam(Ripple::MaxDistance, 10.0f);
        const auto pixels = TestSupport::DrawStage(target, material, "ripple_neutral");
        ASSERT_EQ(pixels.size(), texels.size());
        for (std::size_t i = 0; i < texels.size(); ++i)
        {
            const glm::vec4 expected = Unpack(texels[i]);
            for (int k = 0; k < 4; ++k)
                ASSERT_NEAR(pixels[i][k], expected[k], 2e-3) << "texel " << i % k_Size << ", " << i / k_Size;
        }
    }

    TEST_F(RippleShaderTest, DebugViewShowsTheReferenceRings)
    {
        // The reference below uses t = 1.5 for this value, so cos takes timeScalar × 1.5.
        GetShaderEnvironment().TotalGameTime = 1'500'000'000;
        const glm::vec4 grey = Unpack(0xff604020u);
        const Texture texture = TestSupport::MakeStageTexture("ripple_flat", k_Size, k_Size, 1,
                                                              std::vector<std::uint32_t>(k_Size * k_Size, 0xff604020u));
        const RenderTarget target = TestSupport::MakeStageTarget("ripple_debug_target", k_Size, k_Size);
        const float timeScalar = -0.3f, distanceScalar = 20.0f, maxDistance = 0.45f, width = 2.0f;
        Material material = RippleMaterial(texture);
        material.SetParam(Ripple::Debug, true);
        material.SetParam(Ripple::TimeScalar, timeScalar);
        material.SetParam(Ripple::DistanceScalar, distanceScalar);
        material.SetParam(Ripple::MaxDistance, maxDistance);
        material.SetParam(Ripple::RingWidth, width);
        material.SetParam(Ripple::CenterPoint, glm::vec2(0.5f));
        // Dividing the offset by (1, 0.5) doubles the weight of the y offset, so the rings are
        // ellipses.
        material.SetParam(Ripple::Scale, glm::vec2(1.0f, 0.5f));
        const auto pixels = TestSupport::DrawStage(target, material, "ripple_debug");
        ASSERT_EQ(pixels.size(), std::size_t(k_Size * k_Size));

        int rings = 0, beyond = 0;
        for (std::uint32_t y = 0; y < k_Size; ++y)
            for (std::uint32_t x = 0; x < k_Size; ++x)
            {
                // The rings are symmetric about the centre, so the reference holds either way up.
                const glm::vec2 st((x + 0.5f) / k_Size, (y + 0.5f) / k_Size);
                // Example: pixel (8, 8) has st = (0.531, 0.531) and dist ≈ 0.0699, so cos(−0.45 +
                // 1.398) ≈ 0.584, and squaring gives a value of about 0.341. Pixel (8, 12) has
                // dist ≈ 0.563, which is more than 0.45, so it must show the flat texture.
                const double dist = glm::length((st - glm::vec2(0.5f)) / glm::vec2(1.0f, 0.5f));
                // Pixels within 0.01 of the boundary could land on either side once rasterised, so
                // they are not checked.
                if (std::abs(dist - maxDistance) < 0.01)
                    continue;
                const glm::vec4 got = pixels[std::size_t(y) * k_Size + x];
                if (dist > maxDistance)
                {
                    ++beyond;
                    for (int k = 0; k < 4; ++k)
                        EXPECT_NEAR(got[k], grey[k], 2e-3) << x << ", " << y;
                    continue;
                }
                ++rings;
                const double value =
                    std::pow(std::clamp(std::cos(timeScalar * 1.5 + dist * distanceScalar), 0.0, 1.0), double(width));
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(got[k], value, 4e-3) << x << ", " << y;
                // The debug view writes an alpha of exactly 1 whatever the ring value.
                EXPECT_EQ(got.a, 1.0f);
            }
        // Both counts must exceed 40 so that neither branch passes just by being skipped.
        EXPECT_GT(rings, 40);
        EXPECT_GT(beyond, 40);
    }
} // namespace
