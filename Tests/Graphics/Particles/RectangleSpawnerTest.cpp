// RectangleSpawner: random points inside a random rectangle around the emitter, and the
// rectangles the inspector shows.
#include "Graphics/Particles/RectangleSpawner.h"
#include "Common/ParticleFixture.h"
#include "Graphics/Particles/ParticleEnvironment.h"
#include "Utility/ReflectBuilders.h"

#include <glm/common.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace
{
    using Graphics::ParticleComponents::RectangleSpawner;

    TEST(RectangleSpawner, SpawnsInsideTheSquareOfTwiceItsSize)
    {
        // At 0.001 s over 1 s there are enough particles to probe the edges of the area.
        auto emitter = TestSupport::SingleShotEmitter();
        emitter->MinInterval = emitter->MaxInterval = 0.001f;
        auto& spawner = TestSupport::AddParticleComponent<RectangleSpawner>(*emitter);
        spawner.MinSettings.Depth = 2.0f;
        // The depth bounds are given in reverse order, yet z must still stay within ±2.
        spawner.MaxSettings.Depth = -2.0f;
        emitter->Update(1.0f, glm::vec3(0.0f));
        // The bounds start at opposite extremes, so the first particle sets both.
        glm::vec2 low(1e9f), high(-1e9f);
        for (const Graphics::Particle& p : emitter->GetParticles())
        {
            EXPECT_LE(std::abs(p.Position.x), 100.0f);
            EXPECT_LE(std::abs(p.Position.y), 100.0f);
            EXPECT_LE(std::abs(p.Position.z), 2.0f);
            low = glm::min(low, glm::vec2(p.Position));
            high = glm::max(high, glm::vec2(p.Position));
        }
        // Extremes past ±95 show that the spread reaches close to the ±100 edges, not only the
        // middle.
        EXPECT_LT(low.x, -95.0f);
        EXPECT_GT(high.y, 95.0f);
        // JSON and the inspector list Size before Depth, the reverse of the memory order.
        const auto& members = Utility::GetClassData<RectangleSpawner::Settings>();
        EXPECT_EQ(members.Members[0].Name, "Size");
        EXPECT_EQ(members.Members[1].Name, "Depth");
    }
} // namespace

namespace
{
    // One recorded call to the box-drawing hook.
    struct DrawnBox
    {
        glm::vec2 Centre, Size;
        glm::vec4 Color;
        float Duration;
    };
    // Lives at namespace scope so the captureless hook lambda can append to it.
    std::vector<DrawnBox> s_Boxes;

    // The inspector's hook draws the smallest and the largest rectangle round the owner's
    // position, brighter while the settings are hovered, for one frame.
    TEST(RectangleSpawner, InspectingDrawsBothRectanglesRoundTheOwner)
    {
        namespace Environment = Graphics::ParticleEnvironment;
        // The owner's position follows from its id: id 3 gives (30, 40, 3), and the drawn centres
        // drop z.
        Environment::SetOwnerPosition([](std::uint64_t id) { return glm::vec3(float(id) * 10.0f, 40.0f, 3.0f); });
        // Only the box hook is installed; the line hook is null.
        Environment::SetDebugDraw(
            [](glm::vec2 centre, glm::vec2 size, const glm::vec4& color, float duration) {
                s_Boxes.push_back({centre, size, color, duration});
            },
            nullptr);
        // The spawner is inspected on its own, with OwnerId set directly and no emitter.
        RectangleSpawner spawner;
        spawner.OwnerId = 3;
        spawner.MinSettings.Size = {10.0f, 20.0f};
        spawner.MaxSettings.Size = {100.0f, 50.0f};
        const Utility::IReflectionCallbacks& hooks = *Utility::GetClassData<RectangleSpawner>().ReflectionCallbacks;
        for (const bool hovered : {false, true})
        {
            SCOPED_TRACE(hovered);
            s_Boxes.clear();
            hooks.OnInspect(&spawner, hovered);
            const float alpha = hovered ? 1.0f : 0.5f;
            ASSERT_EQ(s_Boxes.size(), 2u);
            EXPECT_EQ(s_Boxes[0].Centre, glm::vec2(30.0f, 40.0f));
            // Drawn sizes are twice the settings' sizes: (10, 20) gives 20 by 40 in red, and (100,
            // 50) gives 200 by 100 in green. Alpha is 0.5, or 1 while hovered.
            EXPECT_EQ(s_Boxes[0].Size, glm::vec2(20.0f, 40.0f));
            EXPECT_EQ(s_Boxes[0].Color, glm::vec4(1.0f, 0.5f, 0.5f, alpha));
            EXPECT_EQ(s_Boxes[1].Centre, glm::vec2(30.0f, 40.0f));
            EXPECT_EQ(s_Boxes[1].Size, glm::vec2(200.0f, 100.0f));
            EXPECT_EQ(s_Boxes[1].Color, glm::vec4(0.5f, 1.0f, 0.5f, alpha));
            EXPECT_LE(s_Boxes[1].Duration, 0.0f) << "one frame";
        }
        // Resets both hooks so later tests neither draw into s_Boxes nor see this owner position.
        Environment::SetDebugDraw(nullptr, nullptr);
        Environment::SetOwnerPosition(nullptr);
    }
} // namespace
