// RotationByVelocity: faces the Movement velocity plus an offset; nothing without Movement.
#include "Graphics/Particles/RotationByVelocity.h"
#include "Common/ParticleFixture.h"
#include "Graphics/Particles/Movement.h"

#include <gtest/gtest.h>

#include <numbers>

namespace
{
    using namespace Graphics::ParticleComponents;

    TEST(RotationByVelocity, FacesTheVelocityOnlyWithMovement)
    {
        // The same emitter runs with and without a Movement component, so one expectation covers
        // both branches.
        for (const bool withMovement : {true, false})
        {
            auto emitter = TestSupport::SingleShotEmitter();
            // A fixed birth rotation of 0.3 is the value the particle keeps when no Movement gives
            // it a velocity.
            emitter->MinParticleSettings.Rotation = emitter->MaxParticleSettings.Rotation = 0.3f;
            auto& rotation = TestSupport::AddParticleComponent<RotationByVelocity>(*emitter);
            rotation.MinSettings.RotationOffset = rotation.MaxSettings.RotationOffset = 0.1f;
            if (withMovement)
            {
                auto& movement = TestSupport::AddParticleComponent<Movement>(*emitter);
                movement.MinSettings.VelocityAngle = movement.MaxSettings.VelocityAngle =
                    -std::numbers::pi_v<float> / 2;
                movement.MinSettings.VelocityAmount = movement.MaxSettings.VelocityAmount = 10.0f;
            }
            emitter->Update(0.1f, glm::vec3(0.0f));
            // With Movement the velocity points at −π/2, so the rotation is −π/2 plus the 0.1
            // offset. Without it the offset is not applied either, and the birth value 0.3
            // remains.
            EXPECT_NEAR(TestSupport::FirstLive(*emitter).Rotation,
                        withMovement ? -std::numbers::pi_v<float> / 2 + 0.1f : 0.3f, 1e-5f);
        }
    }
} // namespace
