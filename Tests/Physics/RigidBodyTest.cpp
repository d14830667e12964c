/*
 * Tests the physics body component through the shared component fixture: creating and cloning it
 * through its pool, recording the previous position on Init and PreLogicUpdate, and integrating
 * velocity and position on LogicUpdate. Each body sits on a fresh object at the origin and is
 * driven by one integration step with a chosen frame time. The test then reads the object's
 * combined Transform position to see how far it moved. Several cases change the gravity_scale
 * console variable, which TearDown sets back to "-1" so no test inherits another's setting.
 */
#include "Physics/RigidBody.h"
#include "Common/ComponentFixture.h"
#include "Common/LogCapture.h"
#include "Game/Gameplay/Hitstop.h"
#include "Physics/ColliderPolygon.h"
#include "Utility/ConVar.h"

#include <glm/geometric.hpp>

#include <vector>

using Engine::ComponentPool;
using Physics::RigidBody;
namespace Events = Engine::Events;

namespace
{
    class RigidBodyTest : public TestSupport::ComponentFixture
    {
    protected:
        void TearDown() override
        {
            Utility::FindConVar("gravity_scale")->Set("-1");
            ComponentFixture::TearDown();
        }

        // A dynamic body on an object at the origin, moving at the velocity.
        RigidBody& MakeBody(glm::vec2 velocity, float gravityScalar = 1.0f)
        {
            m_Object = MakeObjectAt({0, 0, 0});
            // The values after the object id are the ones a default-created body holds (see the
            // first test), so only GravityScalar can differ here.
            RigidBody& body = Attach<RigidBody>(m_Object, true, -1.0f, 1.0f, -1.0f, 0.0f, 0.0f, gravityScalar);
            body.Velocity = velocity;
            return body;
        }
        static void Step(RigidBody& body, float dt)
        {
            // Calls the static integration handler directly, with dt carried as the event's value,
            // rather than dispatching through the object.
            RigidBody::Integrate(body, Engine::ValueEvent(Events::LogicUpdate, dt));
        }
        glm::vec3 Position() const
        {
            // Integration writes the moved position into the object's Transform, so that is where
            // the body's position is read from.
            return Engine::GetGameObject(m_Object).GetComponent<Engine::Transform>()->GetCombinedValues().Position;
        }
        std::uint64_t m_Object = 0;
    };
} // namespace

TEST_F(RigidBodyTest, CreateWithoutArgumentsGivesTheAddComponentValuesAndFourHandlers)
{
    // A bare pool creation must give the same defaults that MakeBody passes explicitly as
    // constructor arguments.
    const RigidBody& body = *ComponentPool<RigidBody>::GetTyped(ComponentPool<RigidBody>::Create());
    EXPECT_TRUE(body.IsDynamic);
    EXPECT_EQ(body.TerminalVelocity, -1.0f);
    EXPECT_EQ(body.InverseMass, 1.0f);
    EXPECT_EQ(body.DragCoefficient, -1.0f);
    EXPECT_EQ(body.Restitution, 0.0f);
    EXPECT_EQ(body.FrictionCoefficient, 0.0f);
    EXPECT_EQ(body.GravityScalar, 1.0f);
    EXPECT_EQ(body.Velocity, glm::vec2(0.0f));
    EXPECT_EQ(body.Force, glm::vec2(0.0f));
    EXPECT_EQ(body.PreviousPosition, glm::vec3(0.0f));
    for (Utility::PooledString name : {Events::Init, Events::PreLogicUpdate, Events::LogicUpdate, Events::DebugDraw})
        EXPECT_TRUE(ComponentPool<RigidBody>::HandlesEvent(name)) << name.Str();
    EXPECT_FALSE(ComponentPool<RigidBody>::HandlesEvent(Events::PostLogicUpdate));
}

// The body's copy leaves out what belongs to the source's object and last frame.
TEST_F(RigidBodyTest, CopyKeepsStateAndSettingsButNotOwnerFlagOrLastFrame)
{
    RigidBody& body = MakeBody({3, 4});
    body.Force = {5, 6};
    body.PreviousVelocity = {7, 8};
    body.PreviousForce = {9, 10};
    body.PreviousPosition = {1, 2, 3};
    body.Restitution = 0.5f;
    body.SetRemoveFlag(true);

    // An owner of 0 and a cleared remove flag show that the clone starts detached, even though the
    // source had both set.
    const RigidBody& copy = *ComponentPool<RigidBody>::GetTyped(body.CloneIntoPool());
    EXPECT_EQ(copy.GetOwner(), 0u);
    EXPECT_FALSE(copy.GetRemoveFlag());
    EXPECT_EQ(copy.Velocity, glm::vec2(3, 4));
    EXPECT_EQ(copy.Force, glm::vec2(5, 6));
    EXPECT_EQ(copy.PreviousPosition, glm::vec3(1, 2, 3));
    EXPECT_EQ(copy.PreviousVelocity, glm::vec2(0.0f));
    EXPECT_EQ(copy.PreviousForce, glm::vec2(0.0f));
    EXPECT_EQ(copy.Restitution, 0.5f);
    EXPECT_TRUE(copy.IsDynamic);
}

TEST_F(RigidBodyTest, InitAndPreLogicUpdateRecordThePreviousPosition)
{
    const std::uint64_t id = MakeObjectAt({4, 5, 6});
    RigidBody& body = Attach<RigidBody>(id); // attaching sends "Init"
    EXPECT_EQ(body.PreviousPosition, glm::vec3(4, 5, 6));
    Engine::GetGameObject(id).GetComponent<Engine::Transform>()->Position = {7, 8, 9};
    // PreLogicUpdate samples the Transform again, so the previous position follows moves made
    // between frames, here from (4, 5, 6) to (7, 8, 9).
    body.HandleEvent(Engine::Event(Events::PreLogicUpdate));
    EXPECT_EQ(body.PreviousPosition, glm::vec3(7, 8, 9));

    // Without a Transform: "Init" reports it, "PreLogicUpdate" stays silent; nothing changes.
    const std::uint64_t bare = Engine::CreateGameObject();
    TestSupport::LogCapture log;
    RigidBody& lone = Attach<RigidBody>(bare);
    lone.HandleEvent(Engine::Event(Events::PreLogicUpdate));
    EXPECT_EQ(lone.PreviousPosition, glm::vec3(0.0f));
    // Only OnInit logs. The silent PreLogicUpdate is why one entry is expected rather than two.
    EXPECT_EQ(log.Texts(2).size(), 1u);
    EXPECT_TRUE(
        log.Contains(2, "Physics::RigidBody::OnInit(): Missing class Engine::Transform component on GameObject"));
}

TEST_F(RigidBodyTest, FirstFrameUnderGravity)
{
    RigidBody& body = MakeBody({0, 0});
    const float dt = 1.0f / 60.0f;
    Step(body, dt);
    // With inverse mass 1 and gravity scalar 1, one step at dt = 1/60 turns a force of -5000 into
    // a velocity change of -5000/60 ≈ -83.3. The force is then cleared and moved into
    // PreviousForce.
    EXPECT_FLOAT_EQ(body.Velocity.y, -5000.0f / 60.0f);
    EXPECT_EQ(body.Force, glm::vec2(0.0f));
    EXPECT_FLOAT_EQ(body.PreviousForce.y, -5000.0f);
    // Position advances by dt times the already updated velocity, not by the starting velocity of
    // zero.
    EXPECT_FLOAT_EQ(Position().y, dt * body.Velocity.y);
}

TEST_F(RigidBodyTest, IntegrationCases)
{
    struct Case
    {
        const char* what;
        glm::vec2 velocity;
        float gravityScalar;
        const char* gravityScale;
        float terminal;
        float drag;
        float dt;
        glm::vec2 expected;
    };
    // A terminal velocity or drag of -1 leaves that effect off. Worked examples: {300, 400} has
    // length 500 and is scaled down to length 100, giving {60, 80}. A drag of 0.5 over dt 0.5
    // removes a quarter, so 400 becomes 300. The same 40/s rests at dt 1 but keeps moving at dt
    // 0.5, so the resting threshold depends on the frame time.
    const Case cases[] = {
        {"gravity_scale 0 overrides the body", {0, 0}, 1.0f, "0", -1.0f, -1.0f, 0.5f, {0, 0}},
        {"slower than 50/s rests", {40, 0}, 0.0f, "-1", -1.0f, -1.0f, 1.0f, {0, 0}},
        {"40/s at dt 0.5 keeps moving", {40, 0}, 0.0f, "-1", -1.0f, -1.0f, 0.5f, {40, 0}},
        {"terminal velocity 0 holds still", {400, 0}, 0.0f, "-1", 0.0f, -1.0f, 0.1f, {0, 0}},
        {"terminal velocity clamps the length", {300, 400}, 0.0f, "-1", 100.0f, -1.0f, 0.1f, {60, 80}},
        {"drag 0 removes nothing", {400, 0}, 0.0f, "-1", -1.0f, 0.0f, 0.5f, {400, 0}},
        {"drag removes its fraction per second", {400, 0}, 0.0f, "-1", -1.0f, 0.5f, 0.5f, {300, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Set before MakeBody and Step so the step sees it; TearDown restores "-1" after the last
        // case.
        Utility::FindConVar("gravity_scale")->Set(c.gravityScale);
        RigidBody& body = MakeBody(c.velocity, c.gravityScalar);
        body.TerminalVelocity = c.terminal;
        body.DragCoefficient = c.drag;
        Step(body, c.dt);
        EXPECT_NEAR(body.Velocity.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(body.Velocity.y, c.expected.y, 1e-3f);
        // Only x is checked against the position because no case has gravity acting on y: the
        // first case disables it through gravity_scale, and the rest use scalar 0.
        EXPECT_NEAR(Position().x, c.dt * c.expected.x, 1e-3f);
    }
}

TEST_F(RigidBodyTest, ZeroFrameTimeAndStaticBodiesOnlyRecordThePreviousVelocity)
{
    RigidBody& body = MakeBody({100, 0});
    body.Force = {1, 2};
    Step(body, 0.0f);
    EXPECT_EQ(body.Velocity, glm::vec2(100, 0));
    EXPECT_EQ(body.Force, glm::vec2(1, 2));
    EXPECT_EQ(body.PreviousVelocity, glm::vec2(100, 0));

    body.IsDynamic = false;
    body.Velocity = {5, 5};
    Step(body, 0.5f);
    EXPECT_EQ(body.Velocity, glm::vec2(5, 5));
    EXPECT_EQ(body.PreviousVelocity, glm::vec2(5, 5));
    EXPECT_EQ(Position(), glm::vec3(0.0f));
}

TEST_F(RigidBodyTest, AHitFreezeHoldsTheBodyExceptTheBandsPolygon)
{
    RigidBody& body = MakeBody({100, 0});
    // It is the Hitstop on the body's own object that freezes the step.
    Attach<Engine::Hitstop>(m_Object, 0.5f);
    Step(body, 0.1f);
    EXPECT_EQ(body.Velocity, glm::vec2(100, 0));
    EXPECT_EQ(body.PreviousVelocity, glm::vec2(0.0f)); // the frozen frame is not recorded
    EXPECT_EQ(Position(), glm::vec3(0.0f));

    // An enemy polygon does not free it; the band's does.
    const std::vector<glm::vec2> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    auto& polygon =
        Attach<Physics::ColliderPolygon>(m_Object, square.data(), square.size(), false, Physics::ColliderGroup::ENEMY);
    Step(body, 0.1f);
    EXPECT_EQ(Position(), glm::vec3(0.0f));
    // Changing the group in place is enough: the next step sees a BAND polygon and integrates
    // normally.
    polygon.ColliderGroup = Physics::ColliderGroup::BAND;
    Step(body, 0.1f);
    EXPECT_EQ(body.PreviousVelocity, glm::vec2(100, 0));
    EXPECT_NEAR(Position().x, 0.1f * 100.0f, 1e-4f);
    // A y below zero shows that gravity also applied in the freed step.
    EXPECT_LT(Position().y, 0.0f);
}
