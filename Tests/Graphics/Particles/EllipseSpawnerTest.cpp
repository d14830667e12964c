// EllipseSpawner: random points inside a random, rotated ellipse around the emitter.
#include "Graphics/Particles/EllipseSpawner.h"
#include "Common/ParticleFixture.h"

#include <gtest/gtest.h>

#include <glm/common.hpp>

#include <algorithm>

namespace
{
    using Graphics::ParticleComponents::EllipseSpawner;

    TEST(EllipseSpawner, RotatedQuarterTurnSpans200By600AroundTheEmitter)
    {
        auto emitter = TestSupport::SingleShotEmitter();
        // A 1 ms interval over 2 s gives many samples, enough for the spans checked below to
        // approach the ellipse's full extent.
        emitter->MinInterval = emitter->MaxInterval = 0.001f;
        auto& spawner = TestSupport::AddParticleComponent<EllipseSpawner>(*emitter);
        // Min and max are equal, so every particle gets exactly a quarter turn.
        spawner.MinSettings.Rotation = spawner.MaxSettings.Rotation = 1.5707964f;
        const glm::vec3 at(1000.0f, 2000.0f, 5.0f);
        emitter->Update(2.0f, at);
        glm::vec2 low(1e9f), high(-1e9f);
        for (const Graphics::Particle& p : emitter->GetParticles())
        {
            // Spawned particles sit 0.1 above the emitter's z of 5.
            EXPECT_FLOAT_EQ(p.Position.z, 5.1f);
            const glm::vec2 offset = glm::vec2(p.Position) - glm::vec2(at);
            // After the quarter turn the ellipse has half-axes 100 along x and 300 along y. The
            // 1.0001 bound allows for float error at the rim.
            EXPECT_LE((offset.x / 100.0f) * (offset.x / 100.0f) + (offset.y / 300.0f) * (offset.y / 300.0f), 1.0001f);
            low = glm::min(low, offset);
            high = glm::max(high, offset);
        }
        // Spans above 190 and 570 show that points reach near both ends of each 200 and 600 axis,
        // not just the middle.
        EXPECT_GT(high.x - low.x, 190.0f);
        EXPECT_GT(high.y - low.y, 570.0f);

        // A zero size collapses the ellipse to a single point.
        spawner.MinSettings.Size = spawner.MaxSettings.Size = glm::vec2(0.0f);
        // Setting the timer to −0.0005 lets the zero-length update below spawn once more. The
        // newest particle, at the back of the list, lands exactly on the emitter plus 0.1 in z.
        emitter->SetSpawnTimer(-0.0005f);
        emitter->Update(0.0f, at);
        EXPECT_EQ(emitter->GetParticles().back().Position, at + glm::vec3(0.0f, 0.0f, 0.1f));
    }
} // namespace
