// The Simple stages against a C++ reference of their frame selection: a texture array of four
// slices shown at frame 5.5, clamped, looped, and looped with blending; and the pixel stage's
// variants, each drawing the pixels of the stage as written.
#include "Graphics/Shaders/SimpleShader.h"

#include "Common/Graphics/StagePixels.h"
#include "Graphics/Shaders/ShaderEnvironment.h"
#include "Graphics/Shaders/ShaderLibrary.h"

#include <cmath>

namespace
{
    using namespace Graphics;

    // Slice i of the test texture array holds kSlices[i]: opaque red, green, blue and white, so
    // each slice, or a mix of two, can be told apart by its channels.
    const glm::vec4 kSlices[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};

    // Which slice a frame shows: clamped to the last slice without looping; with looping the frame
    // wraps, and blending mixes the slice with the next by the fraction.
    glm::vec4 ReferenceFrame(float frame, bool loop, bool blend)
    {
        constexpr int count = 4;
        // Without looping, frame 5.5 floors to 5, which clamps to slice 3, white.
        if (!loop)
            return kSlices[std::clamp(int(std::floor(frame)), 0, count - 1)];
        // With looping, 5.5 wraps to 1.5, so slice 1 (green) is shown.
        const float wrapped = std::fmod(frame, float(count));
        const int slice = int(std::floor(wrapped));
        if (!blend)
            return kSlices[slice];
        // The fraction of the wrapped frame weights the next slice, which wraps from 3 back to 0;
        // at 1.5 this is halfway from green to blue, (0, 0.5, 0.5, 1).
        return glm::mix(kSlices[slice], kSlices[(slice + 1) % count], wrapped - float(slice));
    }

    class SimpleShaderTest : public TestSupport::GraphicsObjectsTest
    {
    };

    TEST_F(SimpleShaderTest, AnimatedTextureArrayShowsTheReferenceSlices)
    {
        // One 1x1 texel per slice, packed from the reference colours so the texture and
        // ReferenceFrame agree on what each slice holds.
        std::vector<std::uint32_t> texels;
        for (const glm::vec4& slice : kSlices)
            texels.push_back(TestSupport::Rgba8(slice));
        const Texture texture = TestSupport::MakeStageTexture("slices", 1, 1, 4, texels);
        // A 4x4 target gives the 16 pixels checked below, and every one must show the same frame
        // colour.
        const RenderTarget target = TestSupport::MakeStageTarget("simple_target", 4, 4);

        struct Case
        {
            bool loop;
            bool blend;
        };
        // Clamped, looped, and looped with blending; blending is only exercised together with
        // looping.
        for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}})
        {
            Material material(&GetShaderLibrary().GetSimple());
            // Overwrite and no depth test let each read-back pixel be compared with the reference
            // colour alone.
            material.SetBlendMode(BlendMode::Overwrite);
            material.DisableDepthTest();
            material.SetBaseTexture(texture);
            // Frame 5.5 lies past the last slice and halfway between two slices, so clamping,
            // wrapping and blending each give a different colour.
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

    // Materials that leave out different parts of the pixel stage: the variant each draw picks
    // gives exactly the pixels of the stage as written (which has no variants to pick from).
    TEST_F(SimpleShaderTest, EachVariantDrawsThePixelsOfTheFullStage)
    {
        // Four distinct texels on a 2x2 base texture give the variants different values to work
        // on.
        const std::vector<std::uint32_t> texels = {0xff2040ffu, 0x80ff8020u, 0x20104080u, 0xffffffffu};
        const Texture base = TestSupport::MakeStageTexture("variant_base", 2, 2, 1, texels);
        // A single grey texel serves as the overbright texture for the cases that set one.
        const Texture grey = TestSupport::MakeStageTexture("variant_grey", 1, 1, 1, {0xff808080u});
        const RenderTarget target = TestSupport::MakeStageTarget("variant_target", 4, 4);

        const Shader& simple = GetShaderLibrary().GetSimple();
        // A second shader with the same vertex stage and a pixel stage rebuilt from the same pixel
        // config; the two checks below require that stage to have data and no variants, so drawing
        // with it runs the stage as written.
        const Shader full(std::make_shared<ShaderConfig>(ShaderConfig{
            "SimpleFull", simple.Config->VertexStage, std::nullopt, ShaderStage(simple.Config->PixelStage.Config)}));
        ASSERT_TRUE(full.Config->PixelStage.Data);
        ASSERT_TRUE(full.Config->PixelStage.Data->Variants.empty());

        struct Case
        {
            const char* name;
            void (*setUp)(Material& material, const Texture& grey);
        };
        // Captureless lambdas convert to the plain function pointer in Case; each adds the
        // material settings that select one part of the pixel stage.
        const Case cases[] = {
            {"plain", [](Material&, const Texture&) {}},
            {"alpha test",
             [](Material& m, const Texture&)
             {
                 m.SetBlendMode(BlendMode::AlphaTest);
                 m.SetParam(MaterialParams::AlphaTestReference, 0.4f);
             }},
            {"overbright",
             [](Material& m, const Texture& g) { m.SetParam(MaterialParams::OverbrightTexture.m_Texture, g); }},
            {"overbright at scale 0",
             [](Material& m, const Texture& g)
             {
                 m.SetParam(MaterialParams::OverbrightTexture.m_Texture, g);
                 // An overbright texture scaled by 0 is an edge case that must still draw the same
                 // as the full stage.
                 m.SetParam(MaterialParams::OverbrightScale, 0.0f);
             }},
            {"frame blend",
             [](Material& m, const Texture&) { m.SetParam(MaterialParams::BaseTexture.m_AnimBlend, true); }},
        };
        ShaderEnvironment& environment = GetShaderEnvironment();
        // The world-pass flag is shared environment state; it is saved here and written back after
        // both loops so later tests see the value they started with.
        const bool worldPass = environment.WorldPass;
        // Every case runs once outside and once inside the world pass, so each variant is compared
        // under both settings.
        for (const bool world : {false, true})
        {
            environment.WorldPass = world;
            for (const Case& c : cases)
            {
                // A new material per case keeps one case's settings out of the next.
                Material material(&simple);
                material.DisableDepthTest();
                material.SetBaseTexture(base);
                material.SetColorScalar({0.9f, 0.8f, 1.0f, 0.9f});
                c.setUp(material, grey);
                const auto pixels = TestSupport::DrawStage(target, material, "simple_variant");
                // The same material, settings unchanged, is drawn again with only the shader
                // swapped, so any pixel difference comes from the variant choice.
                material.SetShader(full);
                const auto expected = TestSupport::DrawStage(target, material, "simple_full");
                ASSERT_EQ(pixels.size(), 16u);
                // Exact equality: a variant must match the full stage pixel for pixel, not within
                // a tolerance.
                EXPECT_EQ(pixels, expected) << c.name << (world ? " in the world pass" : "");
            }
        }
        environment.WorldPass = worldPass;
    }
} // namespace
