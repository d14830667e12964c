// TextureAnimation: a frame rate from a start frame, or the frames spread over the life.
#include "Graphics/Particles/TextureAnimation.h"
#include "Common/ParticleFixture.h"

#include <gtest/gtest.h>

namespace
{
    using Graphics::ParticleComponents::TextureAnimation;

    TEST(TextureAnimation, FramerateAdvancesFromTheStartFrame)
    {
        auto emitter = TestSupport::SingleShotEmitter();
        auto& animation = TestSupport::AddParticleComponent<TextureAnimation>(*emitter);
        // Start frame 2 at 10 frames per second, so after 0.5 s the frame is 2 + 0.5 × 10 = 7.
        animation.MinSettings = animation.MaxSettings = {2.0f, 10.0f};
        emitter->Update(0.5f, glm::vec3(0.0f));
        EXPECT_FLOAT_EQ(TestSupport::FirstLive(*emitter).TextureFrame, 7.0f);

        // Over the life with no texture (one frame) the frame stays 0.
        animation.Mode = TextureAnimation::AnimateMode::OverLifetime;
        emitter->Update(0.5f, glm::vec3(0.0f));
        EXPECT_EQ(TestSupport::FirstLive(*emitter).TextureFrame, 0.0f);
    }

    TEST(TextureAnimation, OverLifetimeRunsAcrossTheTexturesFrames)
    {
        TextureAnimation animation;
        animation.Mode = TextureAnimation::AnimateMode::OverLifetime;
        Graphics::Particle particle;
        particle.Lifetime = 2.0f;
        float rate = 0.0f;
        // The table is sized so that the slot at TypeIndex exists. The float it points at is the
        // per-particle data that OnParticleUpdate reads.
        std::vector<void*> data(TextureAnimation::TypeIndex + 1, nullptr);
        data[TextureAnimation::TypeIndex] = &rate;
        // Each pair is the remaining life and the expected frame. With a 2 s life the frame is the
        // elapsed fraction times 3: (2 − 1.99) / 2 × 3 = 0.015, 0.75 × 3 = 2.25 and 0.9995 × 3 =
        // 2.9985.
        for (const auto& [remaining, frame] : {std::pair{1.99f, 0.015f}, {0.5f, 2.25f}, {0.001f, 2.9985f}})
        {
            particle.RemainingLifetime = remaining;
            animation.OnParticleUpdate({&particle, nullptr, data.data(), 4.0f, 0, 1, 0.01f});
            EXPECT_NEAR(particle.TextureFrame, frame, 1e-4f);
        }
    }
} // namespace
