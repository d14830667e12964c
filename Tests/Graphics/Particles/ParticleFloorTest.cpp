// ParticleFloor: lifts particles to the floor and brakes their horizontal velocity there; the
// inspector shows the floor as a line.
#include "Graphics/Particles/ParticleFloor.h"
#include "Common/ParticleFixture.h"
#include "Graphics/Particles/Movement.h"
#include "Graphics/Particles/ParticleEnvironment.h"
#include "Utility/ReflectBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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

    struct DrawnLine
    {
        glm::vec2 Start, End;
        glm::vec4 Color;
        float Duration;
    };
    std::vector<DrawnLine> s_Lines;
    float s_OwnerY = 0.0f;

    // The inspector's hook draws the floor for one frame as a long level line, brighter while
    // hovered: before the emitter's first update at the owner's height plus the offset, after it
    // where that update put the floor.
    TEST(ParticleFloor, InspectingDrawsTheFloorLine)
    {
        namespace Environment = Graphics::ParticleEnvironment;
        Environment::SetOwnerPosition([](std::uint64_t) { return glm::vec3(5.0f, s_OwnerY, 0.0f); });
        Environment::SetDebugDraw(nullptr,
                                  [](glm::vec2 start, glm::vec2 end, const glm::vec4& color, float duration) {
                                      s_Lines.push_back({start, end, color, duration});
                                  });
        auto emitter = TestSupport::SingleShotEmitter();
        auto& floor = TestSupport::AddParticleComponent<ParticleFloor>(*emitter);
        emitter->SetOwnerId(7);
        floor.FloorOffset = -25.0f;
        const Utility::IReflectionCallbacks& hooks = *Utility::GetClassData<ParticleFloor>().ReflectionCallbacks;
        const struct
        {
            float UpdateAtOwnerY; // NaN: no update
            bool Hovered;
            float Height, Alpha;
        } cases[] = {{NAN, false, 15.0f, 0.5f}, {NAN, true, 15.0f, 1.0f}, {-100.0f, true, -125.0f, 1.0f}};
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.Height);
            if (!std::isnan(c.UpdateAtOwnerY))
            {
                s_OwnerY = c.UpdateAtOwnerY;
                emitter->Update(0.001f, glm::vec3(0.0f));
            }
            s_OwnerY = 40.0f;
            s_Lines.clear();
            hooks.OnInspect(&floor, c.Hovered);
            ASSERT_EQ(s_Lines.size(), 1u);
            EXPECT_EQ(s_Lines[0].Start, glm::vec2(-100000.0f, c.Height));
            EXPECT_EQ(s_Lines[0].End, glm::vec2(100000.0f, c.Height));
            EXPECT_EQ(s_Lines[0].Color, glm::vec4(0.5f, 1.0f, 0.5f, c.Alpha));
            EXPECT_LE(s_Lines[0].Duration, 0.0f) << "one frame";
        }
        Environment::SetDebugDraw(nullptr, nullptr);
        Environment::SetOwnerPosition(nullptr);
    }
} // namespace
