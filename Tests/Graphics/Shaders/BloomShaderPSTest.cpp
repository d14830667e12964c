// The Bloom stage against a C++ reference of its separable Gaussian: a single white texel blurred
// along x, and the first pass's threshold; the threshold applied once by the stage without its
// blur gives the blur the values it would threshold on each tap.
#include "Graphics/Shaders/BloomShaderPS.h"

#include "Common/Graphics/StagePixels.h"
#include "Graphics/Shaders/ShaderLibrary.h"

#include <cmath>

namespace
{
    using namespace Graphics;

    // The blur's weight at a distance of i texels: a normal curve of sigma 7/3, not renormalised.
    double Weight(int i)
    {
        const double sigma = 7.0 / 3.0;
        return std::exp(-double(i * i) / (2.0 * sigma * sigma)) / (std::sqrt(2.0 * 3.14159265358979) * sigma);
    }

    // The blurred row: 13 taps around each texel, the row's ends repeated beyond them.
    std::vector<double> ReferenceBlur(const std::vector<double>& row)
    {
        std::vector<double> out(row.size());
        const int n = int(row.size());
        for (int x = 0; x < n; ++x)
            for (int i = -6; i <= 6; ++i)
                out[std::size_t(x)] += Weight(std::abs(i)) * row[std::size_t(std::clamp(x + i, 0, n - 1))];
        return out;
    }

    class BloomShaderPSTest : public TestSupport::GraphicsObjectsTest
    {
    protected:
        Material BloomMaterial(const Texture& source) const
        {
            Material material(&GetShaderLibrary().GetBloom());
            material.SetBlendMode(BlendMode::Overwrite);
            material.DisableDepthTest();
            material.ClampBaseTextureToEdge();
            // Mesa's anisotropic filter blurs even where one texel maps to one pixel.
            material.SetParam(MaterialParams::BaseTexture.m_Anisotropy, 0.0f);
            material.SetBaseTexture(source);
            material.SetEnumParam(BloomShaderParams::BloomDirection, BloomShaderPS::Direction::X);
            material.SetParam(BloomShaderParams::Radius, 1.0f);
            material.SetParam(BloomShaderParams::Intensity, glm::vec3(1.0f));
            material.SetParam(BloomShaderParams::FirstPass, false);
            return material;
        }
    };

    TEST_F(BloomShaderPSTest, BlurOfOneWhiteTexelMatchesTheGaussian)
    {
        std::vector<std::uint32_t> texels(15, 0xff000000u);
        texels[7] = 0xffffffffu;
        const Texture source = TestSupport::MakeStageTexture("bloom_source", 15, 1, 1, texels);
        const RenderTarget target = TestSupport::MakeStageTarget("bloom_target", 15, 1);
        const auto pixels = TestSupport::DrawStage(target, BloomMaterial(source), "bloom_blur");
        ASSERT_EQ(pixels.size(), 15u);

        std::vector<double> row(15, 0.0);
        row[7] = 1.0;
        const std::vector<double> expected = ReferenceBlur(row);
        EXPECT_NEAR(expected[7], 0.170975, 1e-6);
        EXPECT_NEAR(expected[6], 0.155973, 1e-6);
        for (std::size_t x = 0; x < 15; ++x)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(pixels[x][k], expected[x], 1e-3) << "texel " << x;
    }

    TEST_F(BloomShaderPSTest, FirstPassKeepsOnlyTheExcessOverTheThreshold)
    {
        // A uniform source: the blur sums the weights, so each texel is its first-pass value times
        // the total weight.
        double total = 0.0;
        for (int i = -6; i <= 6; ++i)
            total += Weight(std::abs(i));
        const RenderTarget target = TestSupport::MakeStageTarget("bloom_threshold_target", 4, 4);
        struct Case
        {
            std::uint32_t texel;
            glm::vec3 threshold;
            double expected;
        };
        // Half grey under a threshold of 1 has no excess and gives nothing; white over a threshold
        // of 0 keeps its value (the excess's brightness is exactly 1).
        for (const Case c : {Case{0xff808080u, glm::vec3(1.0f), 0.0}, Case{0xffffffffu, glm::vec3(0.0f), 1.0}})
        {
            const Texture source =
                TestSupport::MakeStageTexture("bloom_threshold", 4, 4, 1, std::vector<std::uint32_t>(16, c.texel));
            Material material = BloomMaterial(source);
            material.SetParam(BloomShaderParams::FirstPass, true);
            material.SetParam(BloomShaderParams::Threshold, c.threshold);
            material.SetParam(BloomShaderParams::Saturation, 1.0f);
            const auto pixels = TestSupport::DrawStage(target, material, "bloom_threshold");
            EXPECT_NEAR(pixels[5].r, c.expected * total, 2e-3) << std::hex << c.texel;
        }
    }

    TEST_F(BloomShaderPSTest, ThresholdOnADownsampleMatchesTheThresholdOnEachTap)
    {
        // A row with texels under, at and over a threshold of 0.5.
        const std::vector<std::uint32_t> texels = {0xff000000u, 0xff202020u, 0xff808080u, 0xffffffffu, 0xff4080ffu,
                                                   0xff000000u, 0xffff2080u, 0xff606060u, 0xffc0c0c0u, 0xff000000u};
        const Texture source = TestSupport::MakeStageTexture("bloom_row", 10, 1, 1, texels);
        const RenderTarget thresholded = TestSupport::MakeStageTarget("bloom_thresholded", 10, 1);
        const RenderTarget target = TestSupport::MakeStageTarget("bloom_row_target", 10, 1);
        const auto firstPass = [](Material& material)
        {
            material.SetParam(BloomShaderParams::FirstPass, true);
            material.SetParam(BloomShaderParams::Threshold, glm::vec3(0.5f));
            material.SetParam(BloomShaderParams::Saturation, 1.0f);
            material.SetParam(BloomShaderParams::Intensity, glm::vec3(0.65f));
        };

        Material perTap = BloomMaterial(source);
        firstPass(perTap);
        const auto expected = TestSupport::DrawStage(target, perTap, "bloom_threshold_per_tap");

        Material downsample = BloomMaterial(source);
        firstPass(downsample);
        downsample.SetParam(BloomShaderParams::Blur, false);
        const auto once = TestSupport::DrawStage(thresholded, downsample, "bloom_threshold_once");
        EXPECT_EQ(glm::vec3(once[0]), glm::vec3(0.0f)) << "black stays black";
        EXPECT_GT(once[3].r, 0.0f) << "white is over the threshold";
        Material blur = BloomMaterial(thresholded.GetTexture());
        blur.SetParam(BloomShaderParams::Intensity, glm::vec3(0.65f));
        const auto pixels = TestSupport::DrawStage(target, blur, "bloom_threshold_then_blur");

        ASSERT_EQ(pixels.size(), expected.size());
        for (std::size_t x = 0; x < pixels.size(); ++x)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(pixels[x][k], expected[x][k], 2e-3) << "texel " << x;
    }
} // namespace
