// SizeOverLifetime: from the birth size to a random end size along an easing per axis.
#include "Graphics/Particles/SizeOverLifetime.h"
#include "Common/ParticleFixture.h"
#include "Utility/ReflectBuilders.h"

#include <gtest/gtest.h>

namespace
{
    using Graphics::ParticleComponents::SizeOverLifetime;

    TEST(SizeOverLifetime, EasesFromBirthSizeAndUnknownOrNoneEasingFreezesTheAxis)
    {
        // With a 25 birth size and a 4-second life, LinIn on x grows by a quarter and then three
        // quarters of 25, giving 31.25 and 43.75. None and an unknown curve name both hold x at
        // 25.
        const struct
        {
            std::string EaseX;
            float X; // at a quarter and at three quarters of the life
            float LaterX;
        } cases[] = {{"LinIn", 31.25f, 43.75f}, {"None", 25.0f, 25.0f}, {"NoSuchCurve", 25.0f, 25.0f}};
        for (const auto& c : cases)
        {
            // A four-second life makes the two updates land at exactly 1 s and 3 s of the life.
            auto emitter = TestSupport::SingleShotEmitter(4.0f);
            emitter->MinParticleSettings.Scale = emitter->MaxParticleSettings.Scale = glm::vec2(25.0f);
            auto& size = TestSupport::AddParticleComponent<SizeOverLifetime>(*emitter);
            size.EaseX = c.EaseX;
            // An edit in the inspector looks the curves up again.
            Utility::GetClassData<SizeOverLifetime>().ReflectionCallbacks->OnEdited(&size);
            emitter->Update(1.0f, glm::vec3(0.0f));
            EXPECT_FLOAT_EQ(TestSupport::FirstLive(*emitter).Scale.x, c.X) << c.EaseX;
            // y keeps its own easing and is expected at 31.25 in every case, so a frozen or
            // unknown x curve must not spill onto the other axis.
            EXPECT_FLOAT_EQ(TestSupport::FirstLive(*emitter).Scale.y, 31.25f);
            emitter->Update(2.0f, glm::vec3(0.0f));
            EXPECT_FLOAT_EQ(TestSupport::FirstLive(*emitter).Scale.x, c.LaterX) << c.EaseX;
        }
    }

    TEST(SizeOverLifetime, UniformityOneSharesTheFactorOfBothAxes)
    {
        for (const float uniformity : {1.0f, 0.0f})
        {
            auto emitter = TestSupport::SingleShotEmitter();
            emitter->MinInterval = emitter->MaxInterval = 0.001f;
            auto& size = TestSupport::AddParticleComponent<SizeOverLifetime>(*emitter);
            size.RandomizationUniformity = uniformity;
            size.MinSettings.EndScalar = glm::vec2(1.0f);
            size.MaxSettings.EndScalar = glm::vec2(3.0f);
            // An interval of 0.001 over 0.0195 s spawns 20 particles, the count asserted next.
            emitter->Update(0.0195f, glm::vec3(0.0f));
            ASSERT_EQ(emitter->GetParticles().size(), 20u);
            int shared = 0;
            for (std::uint32_t r = 0; r < 20; ++r)
            {
                const auto& d = *static_cast<SizeOverLifetime::ParticleData*>(
                    emitter->GetParticleData(SizeOverLifetime::TypeIndex, r));
                // The factor is the end size over the birth size on each axis. With uniformity 1
                // both axes must share one draw. With 0 they are drawn apart, and no particle is
                // expected to match within 1e-5.
                const glm::vec2 factor = (d.ScaleChange + d.InitialScale) / d.InitialScale;
                shared += std::abs(factor.x - factor.y) < 1e-5f;
            }
            EXPECT_EQ(shared, uniformity == 1.0f ? 20 : 0);
        }
    }
} // namespace
