// Emitters drawn through the real renderer with the Particle shader: each point becomes a
// rotated quad of the particle's size, compared with a reference of the quad maths.
#include "Common/Graphics/GraphicsDeviceFixture.h"
#include "Common/ParticleFixture.h"
#include "Graphics/GraphicsObjects.h"
#include "Graphics/IRenderer.h"
#include "Graphics/Particles/ParticleEmitter.h"
#include "Graphics/RenderTarget.h"
#include "Graphics/Renderer.h"
#include "Graphics/ShaderLibrary.h"
#include "Graphics/TextureData.h"

#include <glm/mat4x4.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace
{
    using namespace Graphics;

    class ParticleEmitterRender : public TestSupport::GraphicsObjectsTest
    {
    };

    TEST_F(ParticleEmitterRender, PointsBecomeRotatedQuadsOfTheParticleSize)
    {
        ASSERT_TRUE(GetRenderTargetManager().FramebufferSizeChanged(320, 180));
        IRenderer& renderer = GetRenderer();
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
                const glm::vec2 world(float(x) + 0.5f, 180.0f - (float(y) + 0.5f));
                glm::vec3 expected(0.0f);
                bool nearEdge = false, inside = false;
                for (const Quad& q : quads)
                {
                    const glm::vec2 d = world - q.Centre;
                    const float c = std::cos(-q.Rotation), s = std::sin(-q.Rotation);
                    const glm::vec2 local(c * d.x - s * d.y, s * d.x + c * d.y);
                    const glm::vec2 edge = glm::abs(local) - q.Size / 2.0f;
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
        EXPECT_GT(compared, 50000);
        EXPECT_GT(covered, 4000);
        EXPECT_EQ(wrong, 0);
    }
} // namespace
