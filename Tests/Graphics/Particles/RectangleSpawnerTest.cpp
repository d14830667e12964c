// RectangleSpawner: random points inside a random rectangle around the emitter.
#include "Graphics/Particles/RectangleSpawner.h"
#include "Common/ParticleFixture.h"
#include "Utility/ReflectBuilders.h"

#include <glm/common.hpp>
#include <gtest/gtest.h>

namespace
{
    using Graphics::ParticleComponents::RectangleSpawner;

    TEST(RectangleSpawner, SpawnsInsideTheSquareOfTwiceItsSize)
    {
        auto emitter = TestSupport::SingleShotEmitter();
        emitter->MinInterval = emitter->MaxInterval = 0.001f;
        auto& spawner = TestSupport::AddParticleComponent<RectangleSpawner>(*emitter);
        spawner.MinSettings.Depth = 2.0f;
        spawner.MaxSettings.Depth = -2.0f;
        emitter->Update(1.0f, glm::vec3(0.0f));
        glm::vec2 low(1e9f), high(-1e9f);
        for (const Graphics::Particle& p : emitter->GetParticles())
        {
            EXPECT_LE(std::abs(p.Position.x), 100.0f);
            EXPECT_LE(std::abs(p.Position.y), 100.0f);
            EXPECT_LE(std::abs(p.Position.z), 2.0f);
            low = glm::min(low, glm::vec2(p.Position));
            high = glm::max(high, glm::vec2(p.Position));
        }
        EXPECT_LT(low.x, -95.0f);
        EXPECT_GT(high.y, 95.0f);
        // JSON and the inspector list Size before Depth, the reverse of the memory order.
        const auto& members = Utility::GetClassData<RectangleSpawner::Settings>();
        EXPECT_EQ(members.Members[0].Name, "Size");
        EXPECT_EQ(members.Members[1].Name, "Depth");
    }
} // namespace
