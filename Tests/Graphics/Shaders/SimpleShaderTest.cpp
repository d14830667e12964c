// The Simple stages against a C++ reference of their frame selection: a texture array of four
// slices shown at frame 5.5, clamped, looped, and looped with blending.
#include "Graphics/Shaders/SimpleShader.h"

#include "Common/Graphics/StagePixels.h"
#include "Graphics/Shaders/ShaderLibrary.h"

#include <cmath>

namespace
{
    using namespace Graphics;

    const glm::vec4 kSlices[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};

    // Which slice a frame shows: clamped to the last slice without looping; with looping the frame
    // wraps, and blending mixes the slice with the next by the fraction.
    glm::vec4 ReferenceFrame(float frame, bool loop, bool blend)
    {
        constexpr int count = 4;
        if (!loop)
            return kSlices[std::clamp(int(std::floor(frame)), 0, count - 1)];
        const float wrapped = std::fmod(frame, float(count));
        const int slice = int(std::floor(wrapped));
        if (!blend)
            return kSlices[slice];
        return glm::mix(kSlices[slice], kSlices[(slice + 1) % count], wrapped - float(slice));
    }

    class SimpleShaderTest : public TestSupport::GraphicsObjectsTest
    {
    };

    TEST_F(SimpleShaderTest, AnimatedTextureArrayShowsTheReferenceSlices)
    {
        std::vector<std::uint32_t> texels;
        for (const glm::vec4& slice : kSlices)
            texels.push_back(TestSupport::Rgba8(slice));
        const Texture texture = TestSupport::MakeStageTexture("slices", 1, 1, 4, texels);
        const RenderTarget target = TestSupport::MakeStageTarget("simple_target", 4, 4);

        struct Case
        {
            bool loop;
            bool blend;
        };
        for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}})
        {
            Material material(&GetShaderLibrary().GetSimple());
            material.SetBlendMode(BlendMode::Overwrite);
            material.DisableDepthTest();
            material.SetBaseTexture(texture);
            material.SetParam(MaterialParams::BaseTexture.m_Frame, 5.5f);
            material.SetParam(MaterialParams::BaseTexture.m_AnimLoop, c.loop);
            material.SetParam(MaterialParams::BaseTexture.m_AnimBlend, c.blend);
            const auto pixels = TestSupport::DrawStage(target, material, "simple_slices");
            ASSERT_EQ(pixels.size(), 16u);
            const glm::vec4 expected = ReferenceFrame(5.5f, c.loop, c.blend);
            for (const glm::vec4& p : pixels)
                for (int k = 0; k < 4; ++k)
                    ASSERT_NEAR(p[k], expected[k], 2e-3f)
                        << "loop " << c.loop << " blend " << c.blend << " channel " << k;
        }
    }
} // namespace
