/*
 * Checks the pair tests behind the colliders' IsColliding methods, each returning a CollisionInfo
 * whose depth of 0 means no hit and whose normal points from ObjectA towards ObjectB. Every shape
 * hangs on an object made by the fixture with a current and a previous position, and Place moves
 * an object between checks. Circles, polygons and boxes are checked for depth, normal and which
 * object is A. Lines are checked by sweeping the other shape from its previous to its current
 * place. Filtered or incomplete pairs must return no hit, with any report caught in the log.
 */
#include "Physics/PairTests.h"
#include "Common/LogCapture.h"
#include "Common/PhysicsFixture.h"
#include "Physics/ColliderCircle.h"
#include "Physics/ColliderLine.h"
#include "Physics/ColliderPolygon.h"

#include <vector>

using Physics::ColliderCircle;
using Physics::ColliderLine;
using Physics::ColliderPolygon;
using Physics::CollisionInfo;
namespace Group = Physics::ColliderGroup;

namespace
{
    class PairTestsTest : public TestSupport::PhysicsFixture
    {
    protected:
        // A static floor line from (-100, 0) to (100, 0) (normal up) on an object at the origin
        // that was at previous.
        const ColliderLine& MakeFloor(glm::vec2 position = {0, 0}, glm::vec2 previous = {0, 0})
        {
            return Attach<ColliderLine>(MakeBody(position, previous, false, 0.0f), glm::vec2(-100, 0),
                                        glm::vec2(100, 0));
        }
    };

    // Spans 50 either side of its owner, so its top edge sits at the owner's y plus 50.
    const std::vector<glm::vec2> Box100 = {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}};
    // Has its corner, not its centre, at the owner, so owners 1 apart in x put two squares edge to
    // edge.
    const std::vector<glm::vec2> UnitSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

    void ExpectHit(const CollisionInfo& info, float depth, glm::vec2 normal)
    {
        EXPECT_NEAR(info.Depth, depth, 1e-4f);
        EXPECT_NEAR(info.Normal.x, normal.x, 1e-5f);
        EXPECT_NEAR(info.Normal.y, normal.y, 1e-5f);
    }
} // namespace

TEST_F(PairTestsTest, CirclesCollideOnlyWhenCloserThanTheirRadii)
{
    const std::uint64_t a = MakeBody({0, 0});
    // Centres 19 apart against radii summing to 20 give depth 20 - 19 = 1, along the unit vector
    // from A to B.
    const std::uint64_t b = MakeBody({19, 0});
    const auto& circleA = Attach<ColliderCircle>(a, 10.0f);
    const auto& circleB = Attach<ColliderCircle>(b, 10.0f);
    const CollisionInfo hit = circleA.IsColliding(circleB);
    EXPECT_EQ(hit.ObjectA, a);
    EXPECT_EQ(hit.ObjectB, b);
    ExpectHit(hit, 1.0f, {1, 0});

    Place(b, {20, 0}); // touching
    const CollisionInfo touching = circleA.IsColliding(circleB);
    // At exactly the radius sum the depth is 0, the no-hit value, yet ObjectB is still filled in.
    EXPECT_EQ(touching.Depth, 0.0f);
    EXPECT_EQ(touching.ObjectB, b);

    Place(b, {0, 0}); // same centre: the whole sum along x
    ExpectHit(circleA.IsColliding(circleB), 20.0f, {1, 0});
}

TEST_F(PairTestsTest, BoxAgainstCircleAndItsSwappedForm)
{
    const std::uint64_t box = MakeBody({0, 0});
    const std::uint64_t ball = MakeBody({0, 60});
    const auto& polygon = Attach<ColliderPolygon>(box, Box100);
    const auto& circle = Attach<ColliderCircle>(ball, 20.0f);
    // The ball's lowest point is at 60 - 20 = 40, ten below the box top at 50, and the normal
    // points from the box up to the ball.
    ExpectHit(polygon.IsColliding(circle), 10.0f, {0, 1});

    // Asking from the circle's side swaps ObjectA and ObjectB and flips the normal while the depth
    // stays 10.
    const CollisionInfo swapped = circle.IsColliding(polygon);
    EXPECT_EQ(swapped.ObjectA, ball);
    EXPECT_EQ(swapped.ObjectB, box);
    ExpectHit(swapped, 10.0f, {0, -1});
}

TEST_F(PairTestsTest, PolygonsOverlapByTheSmallestAxisAndSharedEdgesDoNotCollide)
{
    const std::uint64_t a = MakeBody({0, 0});
    const std::uint64_t b = MakeBody({1, 0});
    const auto& left = Attach<ColliderPolygon>(a, UnitSquare);
    const auto& right = Attach<ColliderPolygon>(b, UnitSquare);
    // Squares sharing the edge x = 1 overlap by 0 on x, which counts as no hit.
    EXPECT_EQ(left.IsColliding(right).Depth, 0.0f);

    Place(b, {0.75f, 0.5f});
    // Shifted to (0.75, 0.5) they overlap 0.25 on x and 0.5 on y; the smaller, 0.25, becomes the
    // depth, along +x towards the right square.
    ExpectHit(left.IsColliding(right), 0.25f, {1, 0});
}

TEST_F(PairTestsTest, CircleSweptAgainstAFloorLine)
{
    struct Case
    {
        const char* what;
        glm::vec2 previous, current; // circle centres
        float depth;                 // 0: no hit
    };
    // With radius 10 the circle's lowest point goes from previous.y - 10 to current.y - 10, so
    // falling from 15 to 5 takes it from 5 to -5, depth 5. The unmoving circle overlaps by 5 yet
    // gives no hit, and so does the one whose centre stays past x = 100.
    const Case cases[] = {
        {"falling onto the line", {0, 15}, {0, 5}, 5.0f},
        {"rising from behind passes", {0, -15}, {0, -5}, 0.0f},
        {"resting within the tolerance", {0, 10.05f}, {0, 10.03f}, -0.03f},
        {"crossing beyond the right end", {105, 15}, {105, 5}, 0.0f},
        {"not moving", {0, 5}, {0, 5}, 0.0f},
    };
    const ColliderLine& floor = MakeFloor();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case gets its own circle on a new body, all tested against the same floor.
        const auto& circle = Attach<ColliderCircle>(MakeBody(c.current, c.previous), 10.0f);
        const CollisionInfo line = floor.IsColliding(circle);
        EXPECT_NEAR(line.Depth, c.depth, 1e-4f);
        // A negative depth is a hit too, so the resting case also checks the normal and the
        // swapped call.
        if (c.depth != 0.0f)
        {
            EXPECT_EQ(line.Normal, glm::vec2(0, 1));
            // From the circle's side the depth is the same and the normal flips to point down at
            // the floor.
            ExpectHit(circle.IsColliding(floor), c.depth, {0, -1});
        }
    }
}

TEST_F(PairTestsTest, AMovingPlatformSweepsFromItsPreviousPlacement)
{
    // The platform rose by 8 under a circle resting 2 above its old place.
    const ColliderLine& platform = MakeFloor({0, 8}, {0, 0});
    const auto& circle = Attach<ColliderCircle>(MakeBody({0, 12}), 10.0f);
    // The platform's line moved from y 0 to 8 while the circle's lowest point is at 12 - 10 = 2,
    // so the depth is 8 - 2 = 6.
    ExpectHit(platform.IsColliding(circle), 6.0f, {0, 1});
}

TEST_F(PairTestsTest, PolygonSweptAgainstAFloorLine)
{
    const ColliderLine& floor = MakeFloor();
    // Falling from 5 above to 1 below: its lowest points are swept; depth 1.
    const std::vector<glm::vec2> boxOnFloor = {{-10, 0}, {10, 0}, {10, 20}, {-10, 20}};
    ExpectHit(floor.IsColliding(Attach<ColliderPolygon>(MakeBody({0, -1}, {0, 5}), boxOnFloor)), 1.0f, {0, 1});

    // One vertex started 0.2 behind the line: never a hit.
    const std::vector<glm::vec2> tilted = {{-10, -0.2f}, {10, 0}, {10, 20}, {-10, 20}};
    // The owner drops from 0 to -5, yet the vertex that began at -0.2 rules the hit out.
    EXPECT_EQ(floor.IsColliding(Attach<ColliderPolygon>(MakeBody({0, -5}, {0, 0}), tilted)).Depth, 0.0f);

    // Ending 0.05 in front: only positive depths count for polygons, while a circle rests.
    EXPECT_EQ(floor.IsColliding(Attach<ColliderPolygon>(MakeBody({0, 0.05f}, {0, 5}), boxOnFloor)).Depth, 0.0f);
    // The circle's lowest point ends 0.05 above the floor, inside the resting tolerance that the
    // polygon does not get, so the depth is negative.
    EXPECT_NEAR(floor.IsColliding(Attach<ColliderCircle>(MakeBody({0, 10.05f}, {0, 15}), 10.0f)).Depth, -0.05f, 1e-4f);
}

TEST_F(PairTestsTest, GroupsAndMissingComponentsGiveNoHit)
{
    const std::uint64_t a = MakeBody({0, 0});
    const std::uint64_t b = MakeBody({5, 0});
    const auto& player = Attach<ColliderCircle>(a, 10.0f, glm::vec2(0.0f), false, Group::PLAYER);
    // PLAYER and BAND give no hit although the circles are 5 apart against radii summing to 20,
    // and the returned info still names both objects.
    const auto& band = Attach<ColliderCircle>(b, 10.0f, glm::vec2(0.0f), false, Group::BAND);
    TestSupport::LogCapture log;
    const CollisionInfo info = player.IsColliding(band);
    EXPECT_EQ(info.Depth, 0.0f);
    EXPECT_EQ(info.ObjectA, a);
    EXPECT_EQ(info.ObjectB, b);

    // Scenery needs a body too.
    const std::uint64_t bare = MakeObjectAt({0, 0, 0});
    Engine::GetGameObject(bare).SetName("Rock");
    const auto& rock = Attach<ColliderPolygon>(bare, Box100);
    EXPECT_EQ(player.IsColliding(rock).Depth, 0.0f);
    // Only the missing body is reported; its text comes from ColliderPolygon::IsColliding although
    // the call was made on the circle, and it names the object by the name set above.
    EXPECT_EQ(log.Texts(2).size(), 1u);
    EXPECT_TRUE(log.Contains(2, "Physics::ColliderPolygon::IsColliding(): Missing class Physics::RigidBody component "
                                "on GameObject \"Rock\""));
}
