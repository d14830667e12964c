// ParticleFloor: lifts particles to the floor and brakes their horizontal velocity there.
#include "Graphics/Particles/ParticleFloor.h"
#include "Common/ParticleFixture.h"
#include "Graphics/Particles/Movement.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    using namespace Graphics::ParticleComponents;

    TEST(ParticleFloor, ClampsToTheFloorAndFrictionNeverReversesTheVelocity)
    {
        const struct
        {
            float Friction;
            float VelocityX[2]; // after the first and the second step of 0.1 s on the floor
        } cases[] = {{2.0f, {8.0f, 6.4f}}, {0.0f, {10.0f, 10.0f}}, {20.0f, {0.0f, 0.0f}}};
        for (const auto& c : cases)
        {
            auto emitter = TestSupport::SingleShotEmitter();
            TestSupport::AddParticleComponent<Movement>(*emitter);
            auto& floor = TestSupport::AddParticleComponent<ParticleFloor>(*emitter);
            EXPECT_TRUE(std::isnan(floor.GetFloorHeight()));
            floor.FloorOffset = -100.0f;
            floor.Friction = c.Friction;
            emitter->Update(0.001f, glm::vec3(0.0f));
            EXPECT_EQ(floor.GetFloorHeight(), -100.0f);
            auto& d = *static_cast<Movement::ParticleData*>(emitter->GetParticleData(Movement::TypeIndex, 0));
            d.Velocity = {10.0f, -5000.0f};
            for (int step = 0; step < 2; ++step)
            {
                emitter->Update(0.1f, glm::vec3(0.0f));
                EXPECT_EQ(TestSupport::FirstLive(*emitter).Position.y, -100.0f);
                EXPECT_NEAR(d.Velocity.x, c.VelocityX[step], 1e-4f);
                EXPECT_EQ(d.Velocity.y, -5000.0f);
            }
        }
    }
} // namespace
