#include "Physics/CollisionPass.h"
#include "Common/PhysicsFixture.h"
#include "Engine/ComponentRegistry.h"
#include "Physics/ColliderCircle.h"
#include "Physics/ColliderLine.h"
#include "Physics/ColliderPolygon.h"

#include <cmath>
#include <random>
#include <vector>

using Physics::ColliderCircle;
using Physics::ColliderLine;
using Physics::ColliderPolygon;
namespace Group = Physics::ColliderGroup;
namespace Events = Engine::Events;

namespace
{
    class CollisionPassTest : public TestSupport::PhysicsFixture
    {
    protected:
        // Three bodies in store order.
        std::vector<std::uint64_t> MakeThree()
        {
            return InStoreOrder({MakeBody({0, 0}), MakeBody({0, 0}), MakeBody({0, 0})});
        }
    };

    void ExpectVec(glm::vec2 actual, glm::vec2 expected)
    {
        EXPECT_NEAR(actual.x, expected.x, 1e-3f);
        EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    }
} // namespace

TEST_F(CollisionPassTest, PairsRunInStoreOrderAndSeeEarlierResponses)
{
    Engine::UpdateCollisions(); // no colliders: nothing to do

    const std::vector<std::uint64_t> ids = MakeThree();
    const float xs[] = {0, 15, 30};
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        Place(ids[i], {xs[i], 0});
        Attach<ColliderCircle>(ids[i], 10.0f);
    }
    Engine::UpdateCollisions();
    // (A, B) overlap by 5 and part by 2.5 each; (A, C) then miss; (B, C) overlap by 7.5.
    ExpectVec(Position(ids[0]), {-2.5f, 0});
    ExpectVec(Position(ids[1]), {13.75f, 0});
    ExpectVec(Position(ids[2]), {33.75f, 0});
}

TEST_F(CollisionPassTest, AnObjectsCircleStandsForItsPolygon)
{
    const std::uint64_t both = MakeBody({0, 0});
    const std::uint64_t other = MakeBody({0, 40});
    // The big polygon would overlap the other object; the small circle does not.
    Attach<ColliderPolygon>(both, std::vector<glm::vec2>{{-50, -50}, {50, -50}, {50, 50}, {-50, 50}});
    Attach<ColliderCircle>(both, 5.0f);
    Attach<ColliderCircle>(other, 10.0f);
    // A line the polygon's bottom crosses as the object drops by 10, but the circle does not.
    const std::uint64_t ground = MakeBody({0, -45}, {0, -45}, false, 0.0f);
    Attach<ColliderLine>(ground, glm::vec2(-100, 0), glm::vec2(100, 0));
    Body(both).PreviousPosition = {0, 10, 0};

    Engine::UpdateCollisions();
    ExpectVec(Position(both), {0, 0});
    ExpectVec(Position(other), {0, 40});
}

TEST_F(CollisionPassTest, LinesOfMovingPlatformsGoFirstAndLinesIgnoreLines)
{
    // Two static lines at the same height; the first to respond decides the bounce, because the
    // circle then rests exactly on the second. The platform line comes first in store order.
    const std::vector<std::uint64_t> lines =
        InStoreOrder({MakeBody({0, 0}, {0, 0}, false, 0.0f), MakeBody({0, 0}, {0, 0}, false, 0.0f)});
    Attach<ColliderLine>(lines[0], glm::vec2(-100, 0), glm::vec2(100, 0), false, Group::PLATFORM);
    Attach<ColliderLine>(lines[1], glm::vec2(-100, 0), glm::vec2(100, 0), false, Group::MOVING_PLATFORM);
    Body(lines[0]).Restitution = 0.0f;
    Body(lines[1]).Restitution = 0.5f;

    const std::uint64_t ball = MakeBody({0, 5}, {0, 15});
    Attach<ColliderCircle>(ball, 10.0f);
    Body(ball).Restitution = 1.0f;
    Body(ball).Velocity = {0, -600};

    Engine::UpdateCollisions();
    ExpectVec(Position(ball), {0, 10});
    ExpectVec(Body(ball).Velocity, {0, 300}); // the moving platform's restitution
    // The lines never met each other.
    ExpectVec(Position(lines[0]), {0, 0});
    ExpectVec(Position(lines[1]), {0, 0});
}

// Random circles and boxes in a box of four inward-facing lines, with gravity, bounces and
// friction: over many frames none leaves the box and no value becomes NaN or infinite.
TEST_F(CollisionPassTest, BodiesInAClosedBoxStayInsideAndFinite)
{
    constexpr float Half = 500.0f;
    const glm::vec2 wallEnds[4][2] = {
        {{-700, -Half}, {700, -Half}}, // floor, normal up
        {{700, Half}, {-700, Half}},   // ceiling, normal down
        {{-Half, 700}, {-Half, -700}}, // left wall, normal right
        {{Half, -700}, {Half, 700}},   // right wall, normal left
    };
    for (const auto& ends : wallEnds)
        Attach<ColliderLine>(MakeBody({0, 0}, {0, 0}, false, 0.0f), ends[0], ends[1], false, Group::PLATFORM);

    std::mt19937 random(1234);
    const auto uniform = [&random](float low, float high)
    { return std::uniform_real_distribution<float>(low, high)(random); };
    std::vector<std::uint64_t> bodies;
    for (int i = 0; i < 16; ++i)
    {
        const glm::vec2 at(uniform(-400, 400), uniform(-400, 400));
        const std::uint64_t id = MakeBody(at);
        Physics::RigidBody& body = Body(id);
        body.Velocity = {uniform(-2000, 2000), uniform(-2000, 2000)};
        body.InverseMass = uniform(0.25f, 2.0f);
        body.Restitution = uniform(0.0f, 1.0f);
        body.FrictionCoefficient = uniform(0.0f, 5.0f);
        body.TerminalVelocity = 3000.0f;
        if (i % 2 == 0)
            Attach<ColliderCircle>(id, uniform(10, 40));
        else
        {
            const float w = uniform(10, 40), h = uniform(10, 40);
            Attach<ColliderPolygon>(id, std::vector<glm::vec2>{{-w, -h}, {w, -h}, {w, h}, {-w, h}});
        }
        bodies.push_back(id);
    }

    constexpr float Dt = 1.0f / 60.0f;
    SetFrameSeconds(Dt);
    for (int step = 0; step < 10000; ++step)
    {
        Engine::DispatchToComponentTypes(Engine::Event(Events::PreLogicUpdate));
        Engine::DispatchToComponentTypes(Engine::ValueEvent(Events::LogicUpdate, Dt));
        Engine::UpdateCollisions();
        for (const std::uint64_t id : bodies)
        {
            const glm::vec2 p = Position(id);
            const glm::vec2 v = Body(id).Velocity;
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(v.x) && std::isfinite(v.y))
                << "object " << id << " at step " << step;
            ASSERT_TRUE(std::abs(p.x) <= Half && std::abs(p.y) <= Half)
                << "object " << id << " left the box at step " << step << ": (" << p.x << ", " << p.y << ")";
        }
    }
}
