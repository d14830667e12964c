// ScaleFromDepth: the size on the line through the near and far sizes, extended past them.
#include "Graphics/Particles/ScaleFromDepth.h"
#include "Common/ParticleFixture.h"
#include "Graphics/Particles/RectangleSpawner.h"

#include <gtest/gtest.h>

namespace
{
    using namespace Graphics::ParticleComponents;

    TEST(ScaleFromDepth, SizeFollowsDepthAndEqualDepthsKeepTheNearSize)
    {
        // With MaxDepth 100 the expected sizes lie on 20 + 0.8 × depth: depth 50 gives 60, 150
        // gives 140 and −50 gives −20, so the line goes on past both ends. The last case sets
        // MaxDepth to 0 and expects 20, the line's depth-0 size.
        const struct
        {
            float Depth;
            float MaxDepth;
            float Scale;
        } cases[] = {{50.0f, 100.0f, 60.0f}, {150.0f, 100.0f, 140.0f}, {-50.0f, 100.0f, -20.0f}, {30.0f, 0.0f, 20.0f}};
        for (const auto& c : cases)
        {
            auto emitter = TestSupport::SingleShotEmitter();
            auto& spawner = TestSupport::AddParticleComponent<RectangleSpawner>(*emitter);
            // The spawner places every particle at the case's depth.
            spawner.MinSettings = spawner.MaxSettings = {c.Depth, glm::vec2(0.0f)};
            auto& scale = TestSupport::AddParticleComponent<ScaleFromDepth>(*emitter);
            scale.MinSettings.MaxDepth = scale.MaxSettings.MaxDepth = c.MaxDepth;
            emitter->Update(0.1f, glm::vec3(0.0f));
            // Both axes are compared exactly, and the depth is streamed so a failure names its
            // case.
            EXPECT_EQ(TestSupport::FirstLive(*emitter).Scale, glm::vec2(c.Scale)) << c.Depth;
        }
    }
} // namespace
