// Emitters drawn through the real renderer with the Particle shader: each point becomes a
// rotated quad of the particle's size, compared with a reference of the quad maths; the corners
// and texture coordinates of one quad against a C++ reference of the geometry stage.
#include "Common/Graphics/GraphicsDeviceFixture.h"
#include "Common/Graphics/StagePixels.h"
#include "Common/ParticleFixture.h"
#include "Graphics/Device/GraphicsObjects.h"
#include "Graphics/Particles/ParticleEmitter.h"
#include "Graphics/Rendering/IRenderer.h"
#include "Graphics/Rendering/RenderTarget.h"
#include "Graphics/Rendering/Renderer.h"
#include "Graphics/Shaders/ShaderLibrary.h"
#include "Graphics/Textures/TextureData.h"

#include <glm/mat4x4.hpp>
#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{
    using namespace Graphics;

    // The fixture supplies the device, renderer and render targets used below and adds nothing of
    // its own.
    class ParticleEmitterRender : public TestSupport::GraphicsObjectsTest
    {
    };

    struct Corner
    {
        glm::vec2 Position;
        glm::vec2 UV;
    };

    // The geometry stage's strip for one point: corners (-w,-h), (-w,h), (w,-h), (w,h) rotated
    // about the centre, with the texture bounds' corners in the same order.
    std::array<Corner, 4> ReferenceQuad(glm::vec2 centre, glm::vec2 size, float rotation, glm::vec4 bounds)
    {
        // Sine and cosine are taken in double precision and the rotated corners cast back to
        // float, keeping the reference close to exact.
        const double c = std::cos(double(rotation)), s = std::sin(double(rotation));
        // size is a half-extent here, so the whole quad is 2 × size wide; the emitter below is
        // therefore given size × 2.
        const glm::vec2 offsets[4] = {{-size.x, -size.y}, {-size.x, size.y}, {size.x, -size.y}, {size.x, size.y}};
        // bounds are read as origin (x, y) and extent (z, w), and corner i takes the matching
        // corner of that rectangle.
        const glm::vec2 uvs[4] = {{bounds.x, bounds.y},
                                  {bounds.x, bounds.y + bounds.w},
                                  {bounds.x + bounds.z, bounds.y},
                                  {bounds.x + bounds.z, bounds.y + bounds.w}};
        std::array<Corner, 4> quad;
        for (int i = 0; i < 4; ++i)
        {
            const glm::vec2 d = offsets[i];
            // Each offset is rotated counter-clockwise by the angle. For corner 0, (−1, −2) turned
            // a quarter turn gives (2, −1), which lands at (12, 19).
            quad[std::size_t(i)] = {centre + glm::vec2(float(c * d.x - s * d.y), float(s * d.x + c * d.y)), uvs[i]};
        }
        return quad;
    }

    TEST_F(ParticleEmitterRender, QuarterTurnQuadHasTheReferenceCornersAndTextureCoordinates)
    {
        // Half size (1, 2) at (10, 20), turned by pi/2.
        const glm::vec2 centre(10.0f, 20.0f), size(1.0f, 2.0f);
        const float rotation = 1.57079633f;
        const std::array<Corner, 4> quad = ReferenceQuad(centre, size, rotation, {0, 0, 1, 1});
        const Corner byHand[4] = {{{12, 19}, {0, 0}}, {{8, 19}, {0, 1}}, {{12, 21}, {1, 0}}, {{8, 21}, {1, 1}}};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(quad[std::size_t(i)].Position.x, byHand[i].Position.x, 1e-5f) << i;
            EXPECT_NEAR(quad[std::size_t(i)].Position.y, byHand[i].Position.y, 1e-5f) << i;
            // Exact UV equality holds because bounds of 0 and 1 only add to give 0 or 1.
            EXPECT_EQ(quad[std::size_t(i)].UV, byHand[i].UV) << i;
        }

        // Ten pixels per world unit; the view spans x -6..26 and y 11..29.
        ASSERT_TRUE(GetRenderTargetManager().FramebufferSizeChanged(320, 180));
        IRenderer& renderer = GetRenderer();
        renderer.SetCamera(centre, 0.0f);
        renderer.SetViewSize({32.0f, 18.0f});
        renderer.BeginFrame();
        renderer.SetClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        // The colour is cleared to transparent black, so pixels off the quad are expected to read
        // back as zero.
        renderer.Clear(true, false, false);

        // Four texels, one per quarter of the texture, sampled without filtering.
        const std::uint32_t texels[4] = {0xff0000ffu, 0xff00ff00u, 0xffff0000u, 0xffffffffu};
        const Texture texture =
            TestSupport::MakeStageTexture("particle_uv", 2, 2, 1, std::vector<std::uint32_t>(texels, texels + 4));
        auto emitter = TestSupport::SingleShotEmitter();
        emitter->MinParticleSettings.Scale = emitter->MaxParticleSettings.Scale = size * 2.0f;
        emitter->MinParticleSettings.Rotation = emitter->MaxParticleSettings.Rotation = rotation;
        // Overwrite writes the sampled colour unchanged, and without a depth test nothing else
        // decides coverage.
        emitter->Material.SetBlendMode(BlendMode::Overwrite);
        emitter->Material.DisableDepthTest();
        emitter->Material.SetBaseTexture(texture);
        // Nearest filtering with anisotropy 0 keeps each pixel on a single texel, so the border at
        // u or v = 0.5 is sharp.
        emitter->Material.SetEnumParam(MaterialParams::BaseTexture.m_ImageFilter, ImageFilter::Nearest);
        emitter->Material.SetParam(MaterialParams::BaseTexture.m_Anisotropy, 0.0f);
        // Updating at the centre with z 0 spawns the single particle there.
        emitter->Update(0.01f, glm::vec3(centre, 0.0f));
        ASSERT_EQ(emitter->GetMesh().GetVertexCount(), 1u);
        ASSERT_TRUE(renderer.Draw(glm::mat4(1.0f), emitter->GetMesh(), emitter->Material));

        const auto data = std::static_pointer_cast<TextureData>(
            GetRenderTargetManager().m_Backbuffer.GetTexture().GetSnapshot().Data);
        ASSERT_TRUE(data);
        const auto pixels = TestSupport::ReadBackTexture(data->m_Texture.Get(), "particle_quarter_turn");
        ASSERT_EQ(pixels.size(), 320u * 180u);
        // Texture coordinates of a point: solve P = P0 + u (P2 - P0) + v (P1 - P0).
        const glm::vec2 eu = quad[2].Position - quad[0].Position, ev = quad[1].Position - quad[0].Position;
        // det is the 2D cross product of the two edges. Here eu = (0, 2) and ev = (−4, 0), so det
        // = 0 − 2 × (−4) = 8.
        const float det = eu.x * ev.y - eu.y * ev.x;
        int inside = 0, wrong = 0;
        for (std::uint32_t y = 0; y < 180; ++y)
            for (std::uint32_t x = 0; x < 320; ++x)
            {
                // Pixel centres map to world units at ten pixels per unit. Rows are flipped, since
                // row 0 is the top, y = 29.
                const glm::vec2 world((float(x) + 0.5f) / 10.0f - 6.0f, 29.0f - (float(y) + 0.5f) / 10.0f);
                const glm::vec2 d = world - quad[0].Position;
                // Cramer's rule gives u and v. At the centre (10, 20), d = (−2, 1), u = (0 + 4)/8
                // = 0.5 and v = (0 + 4)/8 = 0.5.
                const float u = (d.x * ev.y - d.y * ev.x) / det, v = (eu.x * d.y - eu.y * d.x) / det;
                // Pixels within a pixel of an edge or of a texel border may go either way.
                const auto near = [](float t, float at) { return std::abs(t - at) < 0.06f; };
                // In u, 0.06 of a 20-pixel side is about 1.2 pixels; in v, it is about 2.4 pixels
                // of a 40-pixel side.
                if (near(u, 0) || near(u, 1) || near(v, 0) || near(v, 1) || near(u, 0.5f) || near(v, 0.5f))
                    continue;
                glm::vec3 expected(0.0f);
                if (u > 0 && u < 1 && v > 0 && v < 1)
                {
                    ++inside;
                    // v picks the texel row (0 or 2) and u picks the column (0 or 1).
                    const std::uint32_t texel = texels[(v < 0.5f ? 0 : 2) + (u < 0.5f ? 0 : 1)];
                    for (int k = 0; k < 3; ++k)
                        expected[k] = float((texel >> (8 * k)) & 0xffu) / 255.0f;
                }
                const glm::vec3 got(pixels[std::size_t(y) * 320 + x]);
                if (glm::any(glm::greaterThan(glm::abs(got - expected), glm::vec3(0.01f))))
                    ++wrong;
            }
        // The quad covers 2 × 4 units, 800 pixels, so more than 500 remain even after the skipped
        // bands.
        EXPECT_GT(inside, 500);
        EXPECT_EQ(wrong, 0);
    }

    TEST_F(ParticleEmitterRender, PointsBecomeRotatedQuadsOfTheParticleSize)
    {
        ASSERT_TRUE(GetRenderTargetManager().FramebufferSizeChanged(320, 180));
        IRenderer& renderer = GetRenderer();
        // With a 320 × 180 view over 320 × 180 pixels centred at (160, 90), one world unit is one
        // pixel and the view spans x 0–320 and y 0–180.
        renderer.SetCamera({160.0f, 90.0f}, 0.0f);
        renderer.SetViewSize({320.0f, 180.0f});
        renderer.BeginFrame();

        struct Quad
        {
            glm::vec2 Centre;
            glm::vec2 Size;
            float Rotation;
            glm::vec4 Color;
        };
        // Size is the full extent here, halved at the edge test. The quads do not overlap: the
        // last two centres are about 78 apart, more than their half-diagonals of 41.8 and 21.2
        // added together.
        const Quad quads[] = {{{70, 60}, {50, 40}, 0.0f, {1, 0, 0, 1}},
                              {{200, 100}, {80, 24}, 0.5f, {0, 1, 0, 1}},
                              {{250, 40}, {30, 30}, -0.8f, {0.2f, 0.4f, 1, 1}}};
        for (const Quad& q : quads)
        {
            auto emitter = TestSupport::SingleShotEmitter();
            emitter->MinParticleSettings.Scale = emitter->MaxParticleSettings.Scale = q.Size;
            emitter->MinParticleSettings.Rotation = emitter->MaxParticleSettings.Rotation = q.Rotation;
            emitter->Material.SetBlendMode(BlendMode::Blend);
            emitter->Material.DisableDepthTest();
            emitter->Material.SetColorScalar(q.Color);
            emitter->Update(0.01f, glm::vec3(q.Centre, 0.0f));
            // The emitter's material must use the library's Particle shader.
            EXPECT_EQ(emitter->Material.GetShader(), &GetShaderLibrary().GetParticle());
            ASSERT_EQ(emitter->GetMesh().GetVertexCount(), 1u);
            EXPECT_TRUE(renderer.Draw(glm::mat4(1.0f), emitter->GetMesh(), emitter->Material));
        }

        const auto data = std::static_pointer_cast<TextureData>(
            GetRenderTargetManager().m_Backbuffer.GetTexture().GetSnapshot().Data);
        ASSERT_TRUE(data);
        const auto pixels = TestSupport::ReadBackTexture(data->m_Texture.Get(), "particles");
        ASSERT_EQ(pixels.size(), 320u * 180u);
        int compared = 0, covered = 0, wrong = 0;
        for (std::uint32_t y = 0; y < 180; ++y)
            for (std::uint32_t x = 0; x < 320; ++x)
            {
                // The pixel centre is converted to world units with rows flipped, since row 0 is
                // the top.
                const glm::vec2 world(float(x) + 0.5f, 180.0f - (float(y) + 0.5f));
                glm::vec3 expected(0.0f);
                bool nearEdge = false, inside = false;
                for (const Quad& q : quads)
                {
                    const glm::vec2 d = world - q.Centre;
                    // The world offset is turned by the negative rotation, which brings it into
                    // the quad's own axes.
                    const float c = std::cos(-q.Rotation), s = std::sin(-q.Rotation);
                    const glm::vec2 local(c * d.x - s * d.y, s * d.x + c * d.y);
                    // edge is negative on both axes only inside the quad.
                    const glm::vec2 edge = glm::abs(local) - q.Size / 2.0f;
                    // Any pixel within a pixel of an edge line is skipped, including pixels beyond
                    // the quad along that line's extension.
                    if (std::abs(edge.x) < 1.0f || std::abs(edge.y) < 1.0f)
                        nearEdge = true;
                    if (edge.x < 0.0f && edge.y < 0.0f)
                    {
                        expected = glm::vec3(q.Color);
                        inside = true;
                    }
                }
                if (nearEdge)
                    continue;
                ++compared;
                covered += inside;
                const glm::vec4 got = pixels[std::size_t(y) * 320 + x];
                if (glm::any(glm::greaterThan(glm::abs(glm::vec3(got) - expected), glm::vec3(0.01f))))
                    ++wrong;
            }
        // More than 50,000 of the 57,600 pixels must survive the edge skip and be compared.
        EXPECT_GT(compared, 50000);
        // The three quads cover 2000 + 1920 + 900 = 4820 pixels, so more than 4000 remain after
        // removing the edge bands.
        EXPECT_GT(covered, 4000);
        EXPECT_EQ(wrong, 0);
    }
} // namespace
