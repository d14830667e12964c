// The Tonemap stage with the identity colour tables of the data folder, against a C++ reference
// of the two table look-ups (sRGB tables of 16 texels per axis, sampled linearly) and the power
// 2.2 encodings between them: the output is the input to within the sRGB / 2.2 difference.
#include "Graphics/Shaders/TonemapShaderPS.h"

#include "Common/Graphics/StagePixels.h"
#include "Graphics/Shaders/ShaderLibrary.h"

#include <cmath>
#include <filesystem>

namespace
{
    using namespace Graphics;

    double SrgbToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

    // One axis of the identity table: texel k holds k / 15 (stored in 8 bits, read as sRGB) at the
    // coordinate (k + 0.5) / 16; coordinates beyond the end texels take the end texels.
    double IdentityTable(double x)
    {
        const auto texel = [](int k) { return SrgbToLinear(std::round(k / 15.0 * 255.0) / 255.0); };
        const double u = std::clamp(x * 16.0 - 0.5, 0.0, 15.0);
        const int k0 = int(std::floor(u));
        const int k1 = std::min(k0 + 1, 15);
        return texel(k0) + (texel(k1) - texel(k0)) * (u - k0);
    }

    double ReferenceTonemap(double c)
    {
        const double game = IdentityTable(c);
        const double user = IdentityTable(std::pow(game, 1.0 / 2.2));
        return std::pow(user, 1.0 / 2.2);
    }

    // The colour tables load from the data folder when the graphics objects start.
    class TonemapShaderPSTest : public TestSupport::GraphicsObjectsTest
    {
    protected:
        void SetUp() override
        {
            m_Previous = std::filesystem::current_path();
            std::filesystem::current_path(RC_SAMPLE_DATA);
            GraphicsObjectsTest::SetUp();
        }
        void TearDown() override
        {
            GraphicsObjectsTest::TearDown();
            std::filesystem::current_path(m_Previous);
        }
        std::filesystem::path m_Previous;
    };

    TEST_F(TonemapShaderPSTest, IdentityTablesGiveTheReferenceOfTheInput)
    {
        std::vector<std::uint32_t> texels;
        std::vector<double> inputs;
        for (int i = 0; i < 8; ++i)
        {
            const std::uint32_t v = std::uint32_t(i * 255 / 7);
            texels.push_back(0xff000000u | v | v << 8 | v << 16);
            inputs.push_back(v / 255.0);
        }
        const Texture source = TestSupport::MakeStageTexture("tonemap_source", 8, 1, 1, texels);
        TestSupport::WaitUntilLoaded(GetTextureManager().m_ColorCorrectionLUTs[0].value());
        const RenderTarget target = TestSupport::MakeStageTarget("tonemap_target", 8, 1);
        Material material(&GetShaderLibrary().GetTonemap());
        material.DisableDepthTest();
        material.SetDepthWrite(AutoBool::False);
        material.SetBaseTexture(source);
        const auto pixels = TestSupport::DrawStage(target, material, "tonemap_identity");
        ASSERT_EQ(pixels.size(), 8u);
        for (std::size_t i = 0; i < 8; ++i)
        {
            const double expected = ReferenceTonemap(inputs[i]);
            EXPECT_NEAR(expected, inputs[i], 0.05) << "the reference itself stays near the input";
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(pixels[i][k], expected, 6e-3) << "texel " << i;
            EXPECT_EQ(pixels[i].a, 1.0f);
        }
    }
} // namespace
