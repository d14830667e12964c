// ColorOverLifetime: random start and end colours with a uniformity blend, linear over the life.
#include "Graphics/Particles/ColorOverLifetime.h"
#include "Common/ParticleFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    using Graphics::ParticleComponents::ColorOverLifetime;

    TEST(ColorOverLifetime, UniformityOneGivesGreysZeroGivesAnyColour)
    {
        for (const float uniformity : {1.0f, 0.0f})
        {
            auto emitter = TestSupport::SingleShotEmitter();
            // A 1 ms interval over 49.5 ms gives the 50 particles asserted below.
            emitter->MinInterval = emitter->MaxInterval = 0.001f;
            auto& colour = TestSupport::AddParticleComponent<ColorOverLifetime>(*emitter);
            colour.RandomizationUniformity = uniformity;
            // Only the minimum start colour changes, to opaque black; the maximum keeps its
            // default.
            colour.MinSettings.StartColor = {0, 0, 0, 1};
            emitter->Update(0.0495f, glm::vec3(0.0f));
            ASSERT_EQ(emitter->GetParticles().size(), 50u);
            int grey = 0;
            for (std::uint32_t r = 0; r < emitter->GetParticles().size(); ++r)
            {
                // Each particle's block is looked up by the component's type index and the
                // particle's record number.
                const auto& d = *static_cast<ColorOverLifetime::ParticleData*>(
                    emitter->GetParticleData(ColorOverLifetime::TypeIndex, r));
                // Both start colours have alpha 1, so any blend between them keeps alpha at
                // exactly 1.
                EXPECT_EQ(d.StartColor.a, 1.0f);
                grey += std::abs(d.StartColor.r - d.StartColor.g) < 1e-6f &&
                        std::abs(d.StartColor.g - d.StartColor.b) < 1e-6f;
            }
            // With uniformity 1, every channel takes the same blend, so all 50 are grey. With 0
            // the channels are drawn apart, and the test counts on no draw matching within 1e-6.
            EXPECT_EQ(grey, uniformity == 1.0f ? 50 : 0);
        }
    }

    TEST(ColorOverLifetime, DefaultFadesFromWhiteToTransparentBlack)
    {
        auto emitter = TestSupport::SingleShotEmitter(4.0f);
        TestSupport::AddParticleComponent<ColorOverLifetime>(*emitter);
        // After 0.5 s of a 4 s life, 1/8 has passed, so every channel, alpha included, falls from
        // 1 to 0.875.
        emitter->Update(0.5f, glm::vec3(0.0f));
        // Exact equality holds because 0.875 and 0.125 are exact binary fractions.
        EXPECT_EQ(TestSupport::FirstLive(*emitter).Color, glm::vec4(0.875f));
        emitter->Update(3.0f, glm::vec3(0.0f));
        EXPECT_EQ(TestSupport::FirstLive(*emitter).Color, glm::vec4(0.125f));
    }
} // namespace
