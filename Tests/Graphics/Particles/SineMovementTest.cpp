// SineMovement: positions on a sine swing around the origin, phases spread over the live
// particles, linked draws and links outside 0..2.
#include "Graphics/Particles/SineMovement.h"
#include "Common/ParticleFixture.h"
#include "Graphics/Particles/ParticleEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    using Graphics::ParticleComponents::SineMovement;

    TEST(SineMovement, EvenlySpacedPhasesFollowTheRankAmongLiveParticles)
    {
        auto emitter = TestSupport::SingleShotEmitter();
        // An interval of 0.001 over an update of 0.0035 s gives four live particles, the count the
        // assert below relies on.
        emitter->MinInterval = emitter->MaxInterval = 0.001f;
        auto& sine = TestSupport::AddParticleComponent<SineMovement>(*emitter);
        // Spreading on all three axes makes each particle's phase its rank among the live
        // particles divided by the live count.
        sine.EvenlySpaceParticles = glm::bvec3(true);
        emitter->Update(0.0035f, glm::vec3(0.0f));
        ASSERT_EQ(emitter->GetLiveParticleCount(), 4u);
        for (std::uint32_t i = 0; i < 4; ++i)
        {
            const Graphics::Particle& p = emitter->GetParticles()[emitter->GetDrawOrder()[i]];
            // Rank i sits at i/4 of a 2π cycle. For i = 1, s = 1 and k = 0, so x and y are 0 and z
            // is 50. For i = 3, s = −1 and k = 1, so every axis is −50.
            const float s = std::sin(6.2831855f * (float(i) / 4.0f));
            const float k = (1.0f - s) / 2.0f;
            EXPECT_NEAR(p.Position.x, s * 50.0f * k, 1e-3f) << i;
            EXPECT_NEAR(p.Position.y, s * 50.0f * k, 1e-3f) << i;
            EXPECT_NEAR(p.Position.z, s * 50.0f, 1e-3f) << i;
            // Every particle is expected at π/2 whatever its phase.
            EXPECT_FLOAT_EQ(p.Rotation, 1.5707964f);
        }
    }

    TEST(SineMovement, LinksCopyEarlierDrawsAndOutOfRangeLinksAreClamped)
    {
        // Links work per axis. A link naming an earlier axis copies that axis's draw, and any
        // other link leaves the axis with its own draw. In the second case 7 and 9 clamp to 2 and
        // −3 clamps to 0, so y copies x while z keeps its own value.
        const struct
        {
            glm::ivec3 StartOffsetLink;
            glm::ivec3 FrequencyLink;
            glm::bvec3 SharedStart; // y, z equal x
            bool SharedFrequencyY;
        } cases[] = {
            {{0, 0, 0}, {0, 0, 2}, {true, true, true}, true},
            {{7, -3, 9}, {1, 2, 0}, {true, true, false}, false},
            {{0, 1, 2}, {0, 1, 2}, {true, false, false}, false},
        };
        for (const auto& c : cases)
        {
            auto emitter = TestSupport::SingleShotEmitter();
            auto& sine = TestSupport::AddParticleComponent<SineMovement>(*emitter);
            sine.StartOffsetLink = c.StartOffsetLink;
            sine.FrequencyLink = c.FrequencyLink;
            // Only the maxima are raised. The range checks below expect start offsets in 0..1 and
            // frequencies in 1..5, so every per-axis value must be a draw within those bounds,
            // including copied ones.
            sine.MaxSettings.StartOffset = glm::vec3(1.0f);
            sine.MaxSettings.Frequency = glm::vec3(5.0f);
            emitter->Update(0.001f, glm::vec3(0.0f));
            // Reads back the first particle's per-particle settings through the component's data
            // slot.
            const auto& d = *static_cast<SineMovement::Settings*>(emitter->GetParticleData(SineMovement::TypeIndex, 0));
            EXPECT_EQ(d.StartOffset.y == d.StartOffset.x, c.SharedStart.y);
            EXPECT_EQ(d.StartOffset.z == d.StartOffset.x, c.SharedStart.z);
            EXPECT_EQ(d.Frequency.y == d.Frequency.x, c.SharedFrequencyY);
            for (int i = 0; i < 3; ++i)
            {
                EXPECT_TRUE(d.StartOffset[i] >= 0.0f && d.StartOffset[i] <= 1.0f) << d.StartOffset[i];
                EXPECT_TRUE(d.Frequency[i] >= 1.0f && d.Frequency[i] <= 5.0f) << d.Frequency[i];
            }
        }
    }

    TEST(SineMovement, FollowsTheEnginesTotalTime)
    {
        // The total-time source is replaced before the update and set back to zero after it, so
        // the quarter-cycle time reaches only this emitter and later tests start from zero.
        Graphics::ParticleEnvironment::SetTotalSeconds([] { return 0.25f; });
        auto emitter = TestSupport::SingleShotEmitter();
        TestSupport::AddParticleComponent<SineMovement>(*emitter).MinSettings.AngleMagnitude = 1.0f;
        // Fetches the same component through the emitter to set the maximum, so the drawn angle
        // magnitude is exactly 1.
        static_cast<SineMovement*>(emitter->GetComponent(SineMovement::TypeIndex))->MaxSettings.AngleMagnitude = 1.0f;
        emitter->Update(0.001f, glm::vec3(0.0f));
        Graphics::ParticleEnvironment::SetTotalSeconds([] { return 0.0f; });
        const Graphics::Particle& p = TestSupport::FirstLive(*emitter);
        // A quarter cycle: the top of every swing; x and y shrink to nothing there.
        EXPECT_NEAR(p.Position.z, 50.0f, 1e-3f);
        EXPECT_NEAR(p.Position.x, 0.0f, 1e-3f);
        // At the top of the swing the rotation is π/2 plus the whole angle magnitude of 1.
        EXPECT_NEAR(p.Rotation, 1.5707964f + 1.0f, 1e-5f);
    }
} // namespace
