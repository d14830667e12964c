// Movement: random initial velocity and acceleration, integrated velocity first.
#include "Graphics/Particles/Movement.h"
#include "Common/ParticleFixture.h"

#include <gtest/gtest.h>

#include <numbers>

namespace
{
    using Graphics::ParticleComponents::Movement;

    TEST(Movement, IntegratesVelocityBeforePosition)
    {
        const struct
        {
            Movement::MinMaxSettings Settings;
            glm::vec2 Position; // after one update of 0.1 s
            glm::vec2 Velocity;
        } cases[] = {
            {Movement::MinMaxSettings{}, {2.5f, 0.0f}, {25.0f, 0.0f}},
            {Movement::MinMaxSettings{-std::numbers::pi_v<float> / 2, 10.0f, 0.0f, 0.0f, 0.0f, 0.0f},
             {0.0f, -0.1f},
             {0.0f, -1.0f}},
            {Movement::MinMaxSettings{0.0f, 0.0f, std::numbers::pi_v<float> / 2, 100.0f, 2.0f, 4.0f},
             {0.0f, 10.0f},
             {0.0f, 100.0f}},
        };
        // Velocity is integrated before position. In the second case, starting from rest, velocity
        // reaches 10 × 0.1 = 1 downward and position then moves by that new velocity, 1 × 0.1 =
        // 0.1. Moving by the old velocity would leave the position at 0. In the third case,
        // rotation is (2 + 4 × 0.1) × 0.1 = 0.24.
        for (const auto& c : cases)
        {
            auto emitter = TestSupport::SingleShotEmitter();
            Movement& movement = TestSupport::AddParticleComponent<Movement>(*emitter);
            movement.MinSettings = movement.MaxSettings = c.Settings;
            // The emitter sits at z = 3, and the z check below shows Movement leaves z alone.
            emitter->Update(0.1f, glm::vec3(0.0f, 0.0f, 3.0f));
            const Graphics::Particle& p = TestSupport::FirstLive(*emitter);
            // With a single particle alive, record 0 is the particle checked here.
            const auto& d = *static_cast<Movement::ParticleData*>(emitter->GetParticleData(Movement::TypeIndex, 0));
            EXPECT_NEAR(p.Position.x, c.Position.x, 1e-5f);
            EXPECT_NEAR(p.Position.y, c.Position.y, 1e-5f);
            EXPECT_EQ(p.Position.z, 3.0f);
            EXPECT_NEAR(d.Velocity.x, c.Velocity.x, 1e-4f);
            EXPECT_NEAR(d.Velocity.y, c.Velocity.y, 1e-4f);
            // Angular velocity also first: (w + a dt) dt.
            EXPECT_NEAR(p.Rotation, (c.Settings.AngularVelocity + c.Settings.AngularAcceleration * 0.1f) * 0.1f, 1e-6f);
        }
    }
} // namespace
