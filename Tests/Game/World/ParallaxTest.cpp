// Parallax: the camera share per axis with parallax_scale, the eighth-power bounce, and the
// Transform modifier it keeps.
#include "Game/World/Parallax.h"

#include "Common/ComponentFixture.h"
#include "Common/Graphics/RecordingRenderer.h"
#include "Common/ScopedConVar.h"
#include "Engine/FrameClock.h"

#include <gtest/gtest.h>

using Engine::Parallax;

namespace
{
    using ParallaxTest = TestSupport::ComponentFixture;
}

TEST_F(ParallaxTest, FollowsTheCameraByItsSharePerAxis)
{
    Parallax parallax;
    // The share on each axis is ParallaxScale times the last argument. The default gives the full
    // camera x and no y.
    EXPECT_EQ(parallax.ComputeOffset({300, 200}, 1.0, 1.0f), glm::vec2(300, 0)) << "defaults: x only";
    parallax.ParallaxScale = {0.5f, 0.5f};
    // A scale of 0.5 times a factor of 2.0 gives a share of 1 on both axes, so the offset equals
    // the camera position.
    EXPECT_EQ(parallax.ComputeOffset({300, 200}, 1.0, 2.0f), glm::vec2(300, 200)) << "one to one";
    // Each axis starts with a random phase in [0, π).
    for (float phase : {parallax.MovementTimeOffset.x, parallax.MovementTimeOffset.y})
    {
        EXPECT_GE(phase, 0.0f);
        EXPECT_LT(phase, 3.1415927f);
    }
}

TEST_F(ParallaxTest, BounceLiftsUpToItsAmountOncePerHalfPeriod)
{
    Parallax parallax;
    parallax.ParallaxScale = {0, 0};
    parallax.MovementAmount = {0, 20};
    parallax.MovementTimeOffset = {0, 0};
    float highest = 0.0f;
    // Times from 0 to 3.142 s in 1 ms steps span one half period, π. The y lift stays in [0, 20]
    // and x stays 0 because the scale is zero.
    for (int i = 0; i <= 3142; ++i)
    {
        const glm::vec2 offset = parallax.ComputeOffset({0, 0}, i / 1000.0, 1.0f);
        EXPECT_GE(offset.y, 0.0f);
        EXPECT_LE(offset.y, 20.0f);
        EXPECT_EQ(offset.x, 0.0f);
        highest = std::max(highest, offset.y);
    }
    EXPECT_NEAR(highest, 20.0f, 1e-3f);
    // The lift peaks at the full amount at π/2 and falls back to 0 at π.
    EXPECT_NEAR(parallax.ComputeOffset({0, 0}, 3.1415927 / 2, 1.0f).y, 20.0f, 1e-4f);
    EXPECT_NEAR(parallax.ComputeOffset({0, 0}, 3.1415927, 1.0f).y, 0.0f, 1e-4f);
}

TEST_F(ParallaxTest, OffsetIsAnAdditiveModifierOverTheBasePosition)
{
    TestSupport::GlobalRecordingRenderer renderer;
    renderer.Camera = {100, 50};
    TestSupport::ScopedConVar scale("parallax_scale", "0.5");
    const std::uint64_t id = MakeObjectAt({10, 20, 3});
    Parallax& parallax = Attach<Parallax>(id);
    parallax.HandleEvent(Engine::Event(Engine::Events::PostLogicUpdate));
    // Two updates must give the same result as one, so the offset replaces the previous modifier
    // instead of adding to it.
    parallax.HandleEvent(Engine::Event(Engine::Events::PostLogicUpdate));
    const Engine::Transform& transform = *Engine::GetGameObject(id).GetComponent<Engine::Transform>();
    EXPECT_EQ(transform.Position, glm::vec3(10, 20, 3)) << "the base stays";
    // With parallax_scale 0.5, the camera's x of 100 adds 50 to the base 10, giving 60. The
    // default y share of 0 leaves y at 20.
    EXPECT_EQ(transform.GetCombinedValues().Position, glm::vec3(60, 20, 3));
}
