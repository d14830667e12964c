// The Lightning stage against a C++ reference of its beam: without amplitude the beam is the
// vertex colour exactly where |u - 0.5| < the line width; with amplitude the noise only moves it
// within amplitude * clamp(min(v, 1 - v), 0.1, 1) of the middle, and it moves with time.
#include "Graphics/Shaders/LightningShader.h"

#include "Common/Graphics/StagePixels.h"
#include "Graphics/Shaders/ShaderEnvironment.h"
#include "Graphics/Shaders/ShaderLibrary.h"

#include <cmath>

namespace
{
    using namespace Graphics;
    namespace Lightning = LightningShaderParams;

    // One column covers 1/64 of u, which is the slack added to the bounds in the noise test.
    constexpr std::uint32_t k_Width = 64, k_Height = 32;
    // Set as the material's colour scalar. Lit treats any non-zero pixel that differs from it as a
    // failure, so the beam has no partly covered edge pixels.
    const glm::vec4 k_Color(0.2f, 0.6f, 1.0f, 1.0f);

    // How far the noise can push the beam at height v: (2n - 1) lies in [-1, 0.875].
    double Envelope(double v, double amplitude) { return amplitude * std::clamp(std::min(v, 1.0 - v), 0.1, 1.0); }

    class LightningShaderTest : public TestSupport::GraphicsObjectsTest
    {
    protected:
        void SetUp() override
        {
            GraphicsObjectsTest::SetUp();
            // The target is made after the base SetUp and released before the base TearDown, so it
            // never outlives the fixture's device.
            m_Target = TestSupport::MakeStageTarget("lightning_target", k_Width, k_Height);
        }
        void TearDown() override
        {
            m_Target = RenderTarget();
            // Puts back the time captured when the fixture was built. The noise test overwrites
            // TotalGameTime, and the environment outlives the test.
            GetShaderEnvironment().TotalGameTime = m_PreviousTime;
            GraphicsObjectsTest::TearDown();
        }
        // Builds a fresh material on every call, with overwrite blending and no depth test, so
        // each read-back pixel is exactly the shader's output.
        std::vector<glm::vec4> Draw(float amplitude, float lineWidth, const char* png)
        {
            Material material(&GetShaderLibrary().GetLightning());
            material.SetBlendMode(BlendMode::Overwrite);
            material.DisableDepthTest();
            material.SetColorScalar(k_Color);
            material.SetParam(Lightning::Amplitude, amplitude);
            material.SetParam(Lightning::LineWidth, lineWidth);
            return TestSupport::DrawStage(m_Target, material, png);
        }
        // An all-zero pixel counts as unlit. Any other pixel must match k_Color on all four
        // channels.
        static bool Lit(const glm::vec4& pixel, int x, int y)
        {
            if (pixel == glm::vec4(0.0f))
                return false;
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(pixel[k], k_Color[k], 1e-3) << "a beam pixel is the vertex colour: " << x << ", " << y;
            return true;
        }

        std::int64_t m_PreviousTime = GetShaderEnvironment().TotalGameTime;
        RenderTarget m_Target;
    };

    TEST_F(LightningShaderTest, WithoutAmplitudeTheBeamIsTheReferenceBand)
    {
        const float lineWidth = 0.1f;
        const auto pixels = Draw(0.0f, lineWidth, "lightning_straight");
        ASSERT_EQ(pixels.size(), std::size_t(k_Width * k_Height));
        for (std::uint32_t y = 0; y < k_Height; ++y)
            for (std::uint32_t x = 0; x < k_Width; ++x)
            {
                const double u = (x + 0.5) / k_Width;
                // With a line width of 0.1: column 25 has u = 25.5/64 ≈ 0.398, which is 0.102 from
                // the middle, so it is unlit. Column 26 has u ≈ 0.414, which is 0.086 from the
                // middle, so it is lit. That leaves columns 26 to 37 lit in every row.
                const bool expected = std::abs(u - 0.5) < lineWidth;
                EXPECT_EQ(Lit(pixels[std::size_t(y) * k_Width + x], int(x), int(y)), expected) << x << ", " << y;
            }
    }

    TEST_F(LightningShaderTest, NoiseBendsTheBeamWithinItsEnvelopeAndMovesWithTime)
    {
        const float amplitude = 0.3f, lineWidth = 0.05f;
        std::vector<std::vector<glm::vec4>> frames;
        // Two frames with different TotalGameTime values. Their pixels are compared at the end.
        for (const std::int64_t ns : {std::int64_t(0), std::int64_t(700'000'000)})
        {
            GetShaderEnvironment().TotalGameTime = ns;
            frames.push_back(Draw(amplitude, lineWidth, ns == 0 ? "lightning_t0" : "lightning_t1"));
            const auto& pixels = frames.back();
            ASSERT_EQ(pixels.size(), std::size_t(k_Width * k_Height));
            int bent = 0;
            for (std::uint32_t y = 0; y < k_Height; ++y)
            {
                const double v = (y + 0.5) / k_Height;
                int lit = 0;
                for (std::uint32_t x = 0; x < k_Width; ++x)
                {
                    if (!Lit(pixels[std::size_t(y) * k_Width + x], int(x), int(y)))
                        continue;
                    ++lit;
                    const double offset = std::abs((x + 0.5) / k_Width - 0.5);
                    // Example: the middle row y = 15 has v ≈ 0.484 and an envelope of 0.3 × 0.484
                    // ≈ 0.145, so the bound is 0.05 + 0.145 + 0.016 ≈ 0.211. Row 0 has v ≈ 0.016,
                    // which clamps to 0.1, giving an envelope of 0.03 and a bound of about 0.096.
                    EXPECT_LT(offset, lineWidth + Envelope(v, amplitude) + 1.0 / k_Width) << x << ", " << y;
                    // Counts lit pixels that lie beyond the straight band plus one column of
                    // slack, so a straight beam would leave bent at 0.
                    bent += offset > lineWidth + 1.0 / k_Width;
                }
                EXPECT_GT(lit, 0) << "row " << y << " has its piece of the beam";
            }
            EXPECT_GT(bent, 0) << "the noise moves the beam off the middle";
        }
        // Different frames show that the noise depends on the shader time.
        EXPECT_NE(frames[0], frames[1]);
    }
} // namespace
