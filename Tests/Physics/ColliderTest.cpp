/*
 * Tests the collider components and the rigid body: which collider groups may collide, the
 * defaults filled in when colliders are made in their component pools, the one event they handle,
 * line and polygon normals, world-space extents and what happens when the owner has no Transform.
 * It also checks that a collider's component part and collider part belong to one object, and
 * which shapes are queued for debug drawing. The tests make objects with ComponentFixture's
 * MakeObjectAt and Attach. LogCapture collects logged messages so the tests can check their exact
 * text and how often they appear.
 */
#include "Common/ComponentFixture.h"
#include "Common/LogCapture.h"
#include "Engine/FrameClock.h"
#include "Graphics/Rendering/DebugDrawQueue.h"
#include "Physics/ColliderCircle.h"
#include "Physics/ColliderLine.h"
#include "Physics/ColliderPolygon.h"
#include "Physics/RigidBody.h"

#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <vector>

using Engine::ComponentPool;
using Physics::Collider;
namespace Group = Physics::ColliderGroup;
namespace Events = Engine::Events;

namespace
{
    // Only gives ComponentFixture this test group's name; it adds no members.
    class ColliderTest : public TestSupport::ComponentFixture
    {
    };

    // Matches a vector whose two components are both within 1e-6 of (x, y), for vectors computed
    // at run time where exact float equality could fail on rounding.
    MATCHER_P2(Vec2Near, x, y, "") { return std::abs(arg.x - x) < 1e-6f && std::abs(arg.y - y) < 1e-6f; }

    // Counter-clockwise with one corner at the origin; with this order the polygon test expects
    // the edge normals (0,-1), (1,0), (0,1), (-1,0).
    const std::vector<glm::vec2> UnitSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
} // namespace

TEST(ColliderGroups, PairTableInEitherOrder)
{
    struct Case
    {
        int a, b;
        bool collide;
    };
    // PLAYER and ENEMY appear in both orders to show CanCollide gives the same answer whichever
    // group comes first.
    const Case cases[] = {
        {Group::PLAYER, Group::ENEMY, true},
        {Group::ENEMY, Group::PLAYER, true},
        {Group::PLAYER, Group::PLAYER, false},
        {Group::PLAYER, Group::BAND, false},
        {Group::BAND, Group::PLATFORM, true},
        {Group::MOVING_PLATFORM, Group::PLATFORM, false},
        {Group::DEFAULT_GROUP, Group::DEFAULT_GROUP, true},
        {Group::BAND, Group::DEFAULT_GROUP, true},
        // Not a single group: collides with nothing.
        {3, Group::DEFAULT_GROUP, false},
        {0, Group::DEFAULT_GROUP, false},
    };
    // Both groups are written into the failure message so a failing row can be found.
    for (const Case& c : cases)
        EXPECT_EQ(Collider::CanCollide(c.a, c.b), c.collide) << c.a << " vs " << c.b;
}

TEST_F(ColliderTest, CreateSuppliesTheDefaultsOfAnAddedCollider)
{
    // Made with only a radius: offset (0,0), solid, DEFAULT_GROUP and owner 0 come from the
    // defaults.
    const Physics::ColliderCircle& circle =
        *ComponentPool<Physics::ColliderCircle>::GetTyped(ComponentPool<Physics::ColliderCircle>::Create(1.0f));
    EXPECT_EQ(circle.Radius, 1.0f);
    EXPECT_THAT(circle.Offset, Vec2Near(0, 0));
    EXPECT_FALSE(circle.IsTriggerOnly);
    EXPECT_EQ(circle.ColliderGroup, Group::DEFAULT_GROUP);
    EXPECT_EQ(circle.GetOwner(), 0u);

    const Physics::ColliderLine& line = *ComponentPool<Physics::ColliderLine>::GetTyped(
        ComponentPool<Physics::ColliderLine>::Create(glm::vec2(-100, 0), glm::vec2(100, 0)));
    EXPECT_FALSE(line.IsTriggerOnly);
    EXPECT_EQ(line.ColliderGroup, Group::DEFAULT_GROUP);
    // The line runs from (-100,0) to (100,0), so its left-hand normal is (0,1).
    EXPECT_THAT(line.GetNormal(), Vec2Near(0, 1));

    const std::vector<glm::vec2> square = {{50, 50}, {-50, 50}, {-50, -50}, {50, -50}};
    const Physics::ColliderPolygon& added =
        *ComponentPool<Physics::ColliderPolygon>::GetTyped(ComponentPool<Physics::ColliderPolygon>::Create(square));
    EXPECT_EQ(added.PointOffsets, square);
    EXPECT_FALSE(added.IsTriggerOnly);
    EXPECT_EQ(added.ColliderGroup, Group::DEFAULT_GROUP);

    // The level reader's form: points, count, trigger, group.
    const Physics::ColliderPolygon& read = *ComponentPool<Physics::ColliderPolygon>::GetTyped(
        ComponentPool<Physics::ColliderPolygon>::Create(square.data(), square.size(), true, Group::BAND));
    EXPECT_EQ(read.PointOffsets, square);
    EXPECT_TRUE(read.IsTriggerOnly);
    EXPECT_EQ(read.ColliderGroup, Group::BAND);
}

TEST_F(ColliderTest, CollidersHandleOnlyDebugDraw)
{
    ComponentPool<Physics::ColliderCircle>::Create(1.0f);
    ComponentPool<Physics::ColliderLine>::Create(glm::vec2(0, 0), glm::vec2(1, 0));
    ComponentPool<Physics::ColliderPolygon>::Create(UnitSquare);
    // The three static HandlesEvent functions share one signature, so their addresses fit in one
    // initializer list and each pool is asked the same questions.
    for (auto handles :
         {&ComponentPool<Physics::ColliderCircle>::HandlesEvent, &ComponentPool<Physics::ColliderLine>::HandlesEvent,
          &ComponentPool<Physics::ColliderPolygon>::HandlesEvent})
    {
        EXPECT_TRUE(handles(Events::DebugDraw));
        // Each refused event's name is printed on failure.
        for (Utility::PooledString other : {Events::Init, Events::LogicUpdate, Events::PreLogicUpdate, Events::Draw})
            EXPECT_FALSE(handles(other)) << other.Str();
    }
}

TEST_F(ColliderTest, LineNormalIsTheLeftHandPerpendicular)
{
    Physics::ColliderLine line(glm::vec2(0, 0), glm::vec2(10, 0));
    // Direction (10,0) turned a quarter turn to the left gives (0,1); after the swap the direction
    // is (-10,0) and the normal becomes (0,-1).
    EXPECT_THAT(line.GetNormal(), Vec2Near(0, 1));
    std::swap(line.LeftPoint, line.RightPoint);
    // The test calls UpdateNormal after each change of the points before reading the normal again.
    line.UpdateNormal();
    EXPECT_THAT(line.GetNormal(), Vec2Near(0, -1));

    TestSupport::LogCapture log;
    line.RightPoint = line.LeftPoint;
    line.UpdateNormal();
    // Coinciding points give a zero normal plus a level-1 report instead of dividing by a zero
    // length.
    EXPECT_THAT(line.GetNormal(), Vec2Near(0, 0));
    EXPECT_TRUE(log.Contains(1, "Physics::ColliderLine::UpdateNormal(): The line's points coincide"));
}

TEST_F(ColliderTest, PolygonEdgeNormalsPointOutwardForCounterClockwisePoints)
{
    const Physics::ColliderPolygon polygon(UnitSquare);
    // The normals follow the edges in order: edge (0,0)→(1,0) gives (0,-1), its right-hand
    // perpendicular, the opposite turn to the line's left-hand normal.
    EXPECT_THAT(polygon.GetNormals(),
                ::testing::ElementsAre(Vec2Near(0, -1), Vec2Near(1, 0), Vec2Near(0, 1), Vec2Near(-1, 0)));
}

// Fewer than three points make no polygon: no zero-length edge may give a normal of NaN.
TEST_F(ColliderTest, PolygonsRefuseFewerThanThreePoints)
{
    TestSupport::LogCapture log;
    const std::vector<glm::vec2> two = {{0, 0}, {1, 0}};
    const Physics::ColliderPolygon refused(two);
    EXPECT_TRUE(refused.PointOffsets.empty());
    EXPECT_TRUE(refused.GetNormals().empty());

    Physics::ColliderPolygon polygon(UnitSquare);
    EXPECT_FALSE(polygon.SetPoints(std::vector<glm::vec2>{{5, 5}}));
    // A refused SetPoints leaves the earlier square and its four normals in place.
    EXPECT_EQ(polygon.PointOffsets, UnitSquare);
    EXPECT_EQ(polygon.GetNormals().size(), 4u);
    // The count of 2 shows the refusing constructor reports under SetPoints' name, just as the
    // failed SetPoints call does.
    EXPECT_EQ(log.Count("Physics::ColliderPolygon::SetPoints(): A polygon needs at least 3 points"), 2);

    // A refused polygon overlaps nothing.
    const std::uint64_t a = MakeObjectAt({0, 0, 0});
    Attach<Physics::RigidBody>(a);
    // The refused polygon is the constructor argument, so the attached collider starts with no
    // points.
    const auto& empty = Attach<Physics::ColliderPolygon>(a, refused);
    const std::uint64_t b = MakeObjectAt({0, 0, 0});
    Attach<Physics::RigidBody>(b);
    // Although the square and the circle both sit on the same spot, the empty polygon reports a
    // depth of 0 against each.
    EXPECT_EQ(empty.IsColliding(Attach<Physics::ColliderPolygon>(b, UnitSquare)).Depth, 0.0f);
    EXPECT_EQ(empty.IsColliding(Attach<Physics::ColliderCircle>(b, 5.0f)).Depth, 0.0f);
}

TEST_F(ColliderTest, ExtentsAreInWorldCoordinates)
{
    const std::uint64_t square = MakeObjectAt({10, 20, 0});
    const auto& polygon = Attach<Physics::ColliderPolygon>(square, UnitSquare);
    EXPECT_EQ(polygon.GetMinX(), 10.0f);
    // The unit square at (10,20) spans x 10 to 11 and y 20 to 21.
    EXPECT_EQ(polygon.GetMaxX(), 11.0f);
    EXPECT_EQ(polygon.GetMinY(), 20.0f);
    EXPECT_EQ(polygon.GetMaxY(), 21.0f);

    const std::uint64_t ball = MakeObjectAt({100, 0, 0});
    const auto& circle = Attach<Physics::ColliderCircle>(ball, 10.0f, glm::vec2(5, 0));
    // The centre is the position plus the offset, (105,0), so radius 10 gives x 95 to 115 and y
    // -10 to 10.
    EXPECT_EQ(circle.GetMinX(), 95.0f);
    EXPECT_EQ(circle.GetMaxX(), 115.0f);
    EXPECT_EQ(circle.GetMinY(), -10.0f);
    EXPECT_EQ(circle.GetMaxY(), 10.0f);

    const std::uint64_t ramp = MakeObjectAt({1, 2, 0});
    const auto& line = Attach<Physics::ColliderLine>(ramp, glm::vec2(5, -3), glm::vec2(-5, 3));
    // The extents take the lesser and greater of both points whichever is named left: x from
    // 1-5=-4 to 1+5=6, y from 2-3=-1 to 2+3=5.
    EXPECT_EQ(line.GetMinX(), -4.0f);
    EXPECT_EQ(line.GetMaxX(), 6.0f);
    EXPECT_EQ(line.GetMinY(), -1.0f);
    EXPECT_EQ(line.GetMaxY(), 5.0f);
}

TEST_F(ColliderTest, ExtentsWithoutTransformAreReportedAndFallBack)
{
    const std::uint64_t bare = Engine::CreateGameObject();
    Engine::GetGameObject(bare).SetName("Bare");
    const auto& circle = Attach<Physics::ColliderCircle>(bare, 10.0f);
    const auto& line = Attach<Physics::ColliderLine>(bare, glm::vec2(0, 0), glm::vec2(1, 0));
    const auto& polygon = Attach<Physics::ColliderPolygon>(bare, UnitSquare);
    // Built from a null pointer and a count of 0, so it has no points.
    const Physics::ColliderPolygon empty(nullptr, 0, false, Group::DEFAULT_GROUP);

    TestSupport::LogCapture log;
    EXPECT_EQ(circle.GetMaxY(), 0.0f);
    EXPECT_EQ(line.GetMinX(), 0.0f);
    // Without a Transform the circle and line fall back to 0 and the polygon to -1.
    EXPECT_EQ(polygon.GetMaxX(), -1.0f);
    EXPECT_TRUE(log.Contains(
        2, "Physics::ColliderCircle::GetMaxY(): Missing class Engine::Transform component on GameObject \"Bare\""));
    // The line and polygon report from GetCompValue, which their extent getters share; the circle
    // reports from the getter itself.
    EXPECT_TRUE(log.Contains(2, "Physics::ColliderLine::GetCompValue(): Missing class Engine::Transform"));
    EXPECT_TRUE(log.Contains(2, "Physics::ColliderPolygon::GetCompValue(): Missing class Engine::Transform"));

    // A polygon without points on a placed object: -1 as well.
    Physics::ColliderPolygon& placed = Attach<Physics::ColliderPolygon>(MakeObjectAt({5, 5, 0}), empty);
    // A Transform alone does not help: with no points the polygon still gives -1.
    EXPECT_EQ(placed.GetMinY(), -1.0f);
}

// The collider base precedes the component part: lookups, event delivery and copies must all
// reach the same whole object.
TEST_F(ColliderTest, ComponentPartAndColliderPartBelongToOneObject)
{
    const std::uint64_t id = MakeObjectAt({0, 0, 0});
    Physics::ColliderPolygon& polygon =
        Attach<Physics::ColliderPolygon>(id, UnitSquare.data(), UnitSquare.size(), true, Group::ENEMY);
    Engine::GameObject& object = Engine::GetGameObject(id);
    // Looking up the component through the object gives the address of the whole ColliderPolygon.
    EXPECT_EQ(object.GetComponent<Physics::ColliderPolygon>(), &polygon);
    const Engine::ComponentTypeRecord& record =
        Engine::GetComponentRegistry()[ComponentPool<Physics::ColliderPolygon>::TypeId()];
    Engine::Component* part = record.Get(
        static_cast<std::uint64_t>(object.GetComponentIndex(ComponentPool<Physics::ColliderPolygon>::TypeId())));
    ASSERT_NE(part, nullptr);
    // Compared as void* to show that the registry's Component pointer and the Collider base sit at
    // different addresses within the one object.
    EXPECT_NE(static_cast<void*>(part), static_cast<void*>(static_cast<Collider*>(&polygon)));
    EXPECT_EQ(part->GetOwner(), id);

    // A copy through the component part duplicates the points and keeps the collider settings.
    Engine::Component& component = polygon;
    // Cloning through the Component reference still yields a full ColliderPolygon in its pool,
    // whose slot is returned.
    const std::uint64_t slot = component.CloneIntoPool();
    Physics::ColliderPolygon& clone = *ComponentPool<Physics::ColliderPolygon>::GetTyped(slot);
    EXPECT_EQ(clone.GetOwner(), id);
    EXPECT_TRUE(clone.IsTriggerOnly);
    EXPECT_EQ(clone.ColliderGroup, Group::ENEMY);
    EXPECT_EQ(clone.GetNormals(), polygon.GetNormals());
    clone.PointOffsets[0] = glm::vec2(-7, -7);
    // Changing the clone's first point leaves the original at (0,0), so the point lists are
    // separate.
    EXPECT_THAT(polygon.PointOffsets[0], Vec2Near(0, 0));

    // Debug drawing through the component part finds the owner's Transform (no report) and
    // queues the clone's shape.
    Graphics::DebugDraw::ClearQueue();
    TestSupport::LogCapture log;
    component.HandleEvent(Engine::Event(Events::DebugDraw));
    // No level-2 report, so the owner's Transform was found through the component part.
    EXPECT_TRUE(log.Texts(2).empty());
    EXPECT_EQ(Graphics::DebugDraw::GetQueue().size(), 1u);
    Graphics::DebugDraw::ClearQueue();
    // The clone is destroyed so its slot does not remain in the pool for later tests.
    ComponentPool<Physics::ColliderPolygon>::Destroy(slot);
}

// On "DebugDraw" each collider and the rigid body queue their shapes for one frame, in world
// coordinates of an object at (100, 50): colliders in green, the body's force in red and its
// velocity in magenta (as far as they carry it in 20 frames); without a Transform nothing.
TEST_F(ColliderTest, DebugDrawQueuesTheShapesOfCollidersAndBodies)
{
    namespace Draw = Graphics::DebugDraw;
    const glm::vec4 green(0, 1, 0, 1), red(1, 0, 0, 1), magenta(1, 0, 1, 1);
    const auto line = [](const Draw::DebugShape& shape, glm::vec2 start, glm::vec2 end)
    {
        const auto* drawn = dynamic_cast<const Draw::DebugLine*>(&shape);
        return drawn && drawn->Position == start && drawn->End == end;
    };
    // Every arrow is also expected to have a head length of 30.
    const auto arrow = [&](const Draw::DebugShape& shape, glm::vec2 start, glm::vec2 end)
    {
        const auto* drawn = dynamic_cast<const Draw::DebugArrow*>(&shape);
        return drawn && line(shape, start, end) && drawn->HeadLength == 30.0f;
    };
    const std::int64_t frameTime = Engine::FrameTime;
    // The previous FrameTime is kept and put back at the end, so later tests see it unchanged.
    Engine::FrameTime = 500'000'000;
    // Each case gives a name, a way to attach its component, the expected colours in queue order,
    // and checks on the queued shapes.
    const struct
    {
        const char* Name;
        std::function<Engine::Component&(std::uint64_t)> Attach;
        std::vector<glm::vec4> Colors;
        std::function<void(const std::vector<std::unique_ptr<Draw::DebugShape>>&)> Check;
    } cases[] = {
        {"circle",
         [](std::uint64_t id) -> Engine::Component&
         { return Attach<Physics::ColliderCircle>(id, 10.0f, glm::vec2(5, 0), false, Group::ENEMY); },
         {green, green},
         [&](const auto& queue)
         {
             const auto* circle = dynamic_cast<const Draw::DebugCircle*>(queue[0].get());
             ASSERT_NE(circle, nullptr);
             EXPECT_EQ(circle->Position, glm::vec2(105, 50));
             EXPECT_EQ(circle->Radius, 10.0f);
             // The second shape runs one radius along +x from the centre, from (105,50) to
             // (115,50).
             EXPECT_TRUE(line(*queue[1], {105, 50}, {115, 50}));
         }},
        {"line",
         [](std::uint64_t id) -> Engine::Component&
         { return Attach<Physics::ColliderLine>(id, glm::vec2(0, 0), glm::vec2(10, 0), false, Group::PLATFORM); },
         {green, green},
         [&](const auto& queue)
         {
             EXPECT_TRUE(line(*queue[0], {100, 50}, {110, 50}));
             // The arrow starts at the line's midpoint (105,50) and follows the normal (0,1) for
             // 20 units to (105,70).
             EXPECT_TRUE(arrow(*queue[1], {105, 50}, {105, 70}));
         }},
        {"polygon",
         [](std::uint64_t id) -> Engine::Component& { return Attach<Physics::ColliderPolygon>(id, UnitSquare); },
         {green},
         [&](const auto& queue)
         {
             const auto* lines = dynamic_cast<const Draw::DebugLines*>(queue[0].get());
             ASSERT_NE(lines, nullptr);
             EXPECT_EQ(lines->Position, glm::vec2(0, 0));
             const std::vector<Draw::Segment> expected = {
                 {{100, 50}, {101, 50}}, {{101, 50}, {101, 51}}, {{101, 51}, {100, 51}},  {{100, 51}, {100, 50}},
                 {{100, 50}, {100, 0}},  {{100, 50}, {150, 50}}, {{100, 50}, {100, 100}}, {{100, 50}, {50, 50}}};
             // The shape's own position is (0,0) because its segments are in world coordinates:
             // the four edges of the square at (100,50), then four 50-long segments from (100,50)
             // along the normals (0,-1), (1,0), (0,1), (-1,0).
             EXPECT_EQ(lines->Segments, expected);
         }},
        {"rigid body",
         [](std::uint64_t id) -> Engine::Component&
         {
             Physics::RigidBody& body = Attach<Physics::RigidBody>(id);
             body.Force = {1, 0};
             body.Velocity = {0, 2};
             return body;
         },
         {red, magenta},
         [&](const auto& queue)
         {
             EXPECT_TRUE(arrow(*queue[0], {100, 50}, {110, 50}));
             // Force (1,0) gives an arrow 10 long to (110,50); velocity (0,2) gives one 20 long to
             // (100,70).
             EXPECT_TRUE(arrow(*queue[1], {100, 50}, {100, 70}));
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Draw::ClearQueue();
        Engine::Component& placed = c.Attach(MakeObjectAt({100, 50, 0}));
        placed.HandleEvent(Engine::Event(Events::DebugDraw));
        const auto& queue = Draw::GetQueue();
        ASSERT_EQ(queue.size(), c.Colors.size());
        for (std::size_t i = 0; i < queue.size(); ++i)
        {
            EXPECT_EQ(queue[i]->Color, c.Colors[i]) << i;
            // Each queued shape carries -1 as its remaining seconds.
            EXPECT_EQ(queue[i]->RemainingSeconds, -1.0f) << i;
        }
        c.Check(queue);

        Draw::ClearQueue();
        TestSupport::LogCapture log;
        Engine::Component& bare = c.Attach(Engine::CreateGameObject());
        bare.HandleEvent(Engine::Event(Events::DebugDraw));
        EXPECT_TRUE(Draw::GetQueue().empty());
        // An object without a Transform queues nothing and gives exactly one "OnDebugDraw():
        // Missing" report; the full log is printed on failure.
        EXPECT_EQ(log.Count("::OnDebugDraw(): Missing"), 1) << log.All();
    }
    Draw::ClearQueue();
    Engine::FrameTime = frameTime;
}
