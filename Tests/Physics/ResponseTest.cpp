/*
 * Checks Resolve, which takes a CollisionInfo, pushes the two objects apart by its depth and
 * changes their velocities along its normal. Each test starts from the fixture's two circle
 * bodies, A at the origin and B at (10, 0), and calls Resolve on A's circle with a hand-made info.
 * That keeps every position and velocity traceable: the push split by inverse mass, the bounce by
 * restitution, and friction from the frame time and the previous force. Triggers, separating
 * bodies and missing components each leave something as it was.
 */
#include "Common/PhysicsFixture.h"
#include "Physics/ColliderCircle.h"
#include "Physics/ColliderPolygon.h"

using Physics::ColliderCircle;
using Physics::CollisionInfo;
using Physics::RigidBody;

namespace
{
    class ResponseTest : public TestSupport::PhysicsFixture
    {
    protected:
        // Two bodies with circles, A at the origin and B 10 along x.
        void SetUp() override
        {
            // The base SetUp runs before any object is made here.
            PhysicsFixture::SetUp();
            m_A = MakeBody({0, 0});
            m_B = MakeBody({10, 0});
            Attach<ColliderCircle>(m_A, 1.0f);
            Attach<ColliderCircle>(m_B, 1.0f);
        }
        RigidBody& A() const { return Body(m_A); }
        RigidBody& B() const { return Body(m_B); }
        // Always runs on A's circle with A as ObjectA, so a normal of (1, 0) points from A towards
        // B.
        void Resolve(float depth, glm::vec2 normal) const
        {
            Engine::GetGameObject(m_A).GetComponent<ColliderCircle>()->Resolve(CollisionInfo{m_A, m_B, depth, normal});
        }

        // Zero until SetUp makes the objects.
        std::uint64_t m_A = 0;
        std::uint64_t m_B = 0;
    };

    void ExpectVec(glm::vec2 actual, glm::vec2 expected)
    {
        EXPECT_NEAR(actual.x, expected.x, 1e-3f);
        EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    }
} // namespace

TEST_F(ResponseTest, DynamicBodiesShareTheCorrectionByInverseMass)
{
    A().InverseMass = 1.0f;
    B().InverseMass = 3.0f;
    A().Velocity = {30, 0};
    B().Velocity = {-10, 0};
    // The depth of 4 is split by inverse mass: A moves back 4 * 1/4 = 1 and B forward 4 * 3/4 = 3.
    // A closing speed of 30 - (-10) = 40 with no bounce needs an impulse of 40 / (1 + 3) = 10,
    // giving A 30 - 10 and B -10 + 3 * 10, both 20.
    Resolve(4.0f, {1, 0});
    ExpectVec(Position(m_A), {-1, 0});
    ExpectVec(Position(m_B), {13, 0});
    // Restitution 0: they leave with equal normal speeds.
    EXPECT_NEAR(A().Velocity.x, 20.0f, 1e-3f);
    EXPECT_NEAR(B().Velocity.x, 20.0f, 1e-3f);

    // Both with inverse mass 0 move half each.
    Place(m_A, {0, 0});
    Place(m_B, {10, 0});
    A().InverseMass = B().InverseMass = 0.0f;
    // With a zero sum of inverse masses the depth of 2 is shared equally, 1 each.
    Resolve(2.0f, {1, 0});
    ExpectVec(Position(m_A), {-1, 0});
    ExpectVec(Position(m_B), {11, 0});
}

TEST_F(ResponseTest, StaticFloorTakesNoCorrectionAndReflectsByRestitution)
{
    struct Case
    {
        const char* what;
        float restitution;
        float floorInverseMass;
        glm::vec2 velocityA, velocityB;
    };
    // A falls at 100 onto B below it (n points from A to B: down).
    const Case cases[] = {
        {"restitution 0 stops it", 0.0f, 0.0f, {0, 0}, {0, 0}},
        {"restitution 0.5 bounces at 50", 0.5f, 0.0f, {0, 50}, {0, 0}},
        // Kept as it behaves: a static body's own inverse mass still splits the impulse, and
        // its velocity takes the other half although it never integrates.
        {"a static floor with inverse mass 1 halves the impulse", 0.0f, 1.0f, {0, -50}, {0, -50}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Place(m_A, {0, 10});
        Place(m_B, {0, 0});
        A().Velocity = {0, -100};
        B().Velocity = {0, 0};
        // B is made static again in every case, since its inverse mass and restitution change from
        // case to case.
        B().IsDynamic = false;
        B().InverseMass = c.floorInverseMass;
        A().Restitution = B().Restitution = c.restitution;
        // Normal (0, -1) points from A down to B; the static B takes none of the depth of 3, so A
        // rises from 10 to 13. In the last case both velocities meet at -50, so the floor's
        // inverse mass takes half the change.
        Resolve(3.0f, {0, -1});
        ExpectVec(Position(m_A), {0, 13});
        ExpectVec(Position(m_B), {0, 0});
        ExpectVec(A().Velocity, c.velocityA);
        ExpectVec(B().Velocity, c.velocityB);
    }
}

TEST_F(ResponseTest, TriggersAndSeparatingBodies)
{
    Engine::GetGameObject(m_B).GetComponent<ColliderCircle>()->IsTriggerOnly = true;
    A().Velocity = {10, 0};
    // A trigger collider on B makes Resolve move nothing and keep A's velocity, though A is
    // closing at 10.
    Resolve(2.0f, {1, 0});
    ExpectVec(Position(m_A), {0, 0});
    ExpectVec(Position(m_B), {10, 0});
    EXPECT_EQ(A().Velocity, glm::vec2(10, 0));

    // Already separating: pushed apart, velocities kept.
    Engine::GetGameObject(m_B).GetComponent<ColliderCircle>()->IsTriggerOnly = false;
    A().Velocity = {-10, 0};
    B().Velocity = {10, 0};
    // Moving apart along the normal, the bodies are still pushed 1 each out of the depth of 2, but
    // no impulse changes their speeds.
    Resolve(2.0f, {1, 0});
    ExpectVec(Position(m_A), {-1, 0});
    ExpectVec(Position(m_B), {11, 0});
    EXPECT_EQ(A().Velocity, glm::vec2(-10, 0));
    EXPECT_EQ(B().Velocity, glm::vec2(10, 0));
}

TEST_F(ResponseTest, FrictionSlowsSlidingOnFloorsOnly)
{
    struct Case
    {
        const char* what;
        glm::vec2 normal;
        glm::vec2 velocity, previousForce, expected;
    };
    // k = n.y * 10 * 10 * 0.1: -10 on a floor below A.
    const Case cases[] = {
        {"sliding at 100 loses 10", {0, -1}, {100, 0}, {0, -5000}, {90, 0}},
        {"sliding the other way", {0, -1}, {-100, 0}, {0, -5000}, {-90, 0}},
        {"sliding at 8 stops", {0, -1}, {8, 0}, {0, -5000}, {0, 0}},
        {"no friction while the force drives the motion", {0, -1}, {100, 0}, {2000, -5000}, {100, 0}},
        {"a wall has none", {1, 0}, {0, 100}, {0, -5000}, {0, 100}},
    };
    SetFrameSeconds(0.1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        B().IsDynamic = false;
        B().InverseMass = 0.0f;
        A().FrictionCoefficient = B().FrictionCoefficient = 10.0f;
        A().Velocity = c.velocity;
        A().PreviousForce = c.previousForce;
        // Velocity along the normal is 0 in every case, so only friction acts. Speed 8 is below
        // the loss of 10 and stops at 0 rather than turning round, and the wall's normal has y 0,
        // so its k is 0.
        Resolve(1.0f, c.normal);
        ExpectVec(A().Velocity, c.expected);
    }
}

TEST_F(ResponseTest, MissingPartsAreReportedAndNothingMoves)
{
    const std::uint64_t bare = MakeObjectAt({10, 0, 0});
    Engine::GetGameObject(bare).SetName("Ghost");
    TestSupport::LogCapture log;
    // This first call meets an object with no collider, and the call after attaching one meets an
    // object with a collider but no body. Each call logs its own report, and neither moves A.
    Engine::GetGameObject(m_A).GetComponent<ColliderCircle>()->Resolve(CollisionInfo{m_A, bare, 2.0f, {1, 0}});
    Attach<ColliderCircle>(bare, 1.0f);
    Engine::GetGameObject(m_A).GetComponent<ColliderCircle>()->Resolve(CollisionInfo{m_A, bare, 2.0f, {1, 0}});
    ExpectVec(Position(m_A), {0, 0});
    ASSERT_EQ(log.Texts(2).size(), 2u);
    EXPECT_EQ(log.Texts(2)[0],
              "Physics::Collider::Resolve(): Missing class Physics::Collider component on GameObject \"Ghost\"");
    EXPECT_EQ(log.Texts(2)[1],
              "Physics::Collider::Resolve(): Missing class Physics::RigidBody component on GameObject \"Ghost\"");
}
