#include "Physics/CollisionPass.h"
#include "Common/LogCapture.h"
#include "Common/PhysicsFixture.h"
#include "Engine/ComponentRegistry.h"
#include "Physics/ColliderCircle.h"
#include "Physics/ColliderLine.h"
#include "Physics/ColliderPolygon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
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

namespace
{
    template <class T, class... Args> T& Add(std::uint64_t id, Args&&... args)
    {
        using Pool = Engine::ComponentPool<T>;
        const std::uint64_t slot = Pool::Create(std::forward<Args>(args)...);
        Engine::GetGameObject(id).SetComponent(Pool::TypeId(), static_cast<std::int64_t>(slot));
        return *Pool::GetTyped(slot);
    }

    // One random world, built again from its seed for each way of picking pairs: circles and
    // boxes in clusters (so that responses push shapes into further contacts), a few polygons
    // the broad phase cannot bound (clockwise, or placed away from their owner), objects without
    // a body, static and moving lines, shapes sliding along a line's height beyond its ends, and
    // all six groups. Ids are handed out anew, so objects are named by their creation order.
    class RandomWorld
    {
    public:
        explicit RandomWorld(unsigned seed) : m_Random(seed)
        {
            const int clusters = Int(1, 4);
            for (int c = 0; c < clusters; ++c)
            {
                const glm::vec2 centre(Uniform(-2000, 2000), Uniform(-2000, 2000));
                const float spread = Uniform(20, 400);
                for (int i = Int(5, 40); i > 0; --i)
                    AddShape(centre + glm::vec2(Uniform(-spread, spread), Uniform(-spread, spread)));
            }
            for (int i = Int(2, 8); i > 0; --i)
                AddLine();
        }

        // The creation index of every object, by id.
        std::size_t IndexOf(std::uint64_t id) const
        {
            return static_cast<std::size_t>(std::find(m_Ids.begin(), m_Ids.end(), id) - m_Ids.begin());
        }
        const std::vector<std::uint64_t>& Ids() const { return m_Ids; }

    private:
        float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(m_Random); }
        int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_Random); }
        int RandomGroup()
        {
            static constexpr int Groups[] = {Group::DEFAULT_GROUP, Group::PLAYER,          Group::ENEMY,
                                             Group::PLATFORM,      Group::MOVING_PLATFORM, Group::BAND};
            return Int(0, 3) == 0 ? Groups[Int(0, 5)] : Group::DEFAULT_GROUP;
        }

        std::uint64_t MakeObject(glm::vec2 position, glm::vec2 previous, bool withBody)
        {
            const std::uint64_t id = Engine::CreateGameObject();
            Add<Engine::Transform>(id, glm::vec3(position, 0.0f), glm::vec2(1.0f));
            if (withBody)
            {
                auto& body = Add<Physics::RigidBody>(id, Int(0, 5) != 0, -1.0f, Uniform(0.0f, 2.0f), -1.0f,
                                                     Uniform(0, 1), Uniform(0, 3), 1.0f);
                body.PreviousPosition = {previous, 0.0f};
                body.Velocity = {Uniform(-300, 300), Uniform(-300, 300)};
            }
            m_Ids.push_back(id);
            return id;
        }

        void AddShape(glm::vec2 at)
        {
            const int kind = Int(0, 19);
            glm::vec2 previous = at + glm::vec2(Uniform(-15, 15), Uniform(-15, 15));
            if (kind == 0)
                previous = at + glm::vec2(Uniform(-15, 15), 0.0f); // slides level
            const std::uint64_t id = MakeObject(at, previous, kind != 1);
            if (Int(0, 1) == 0)
            {
                auto& circle = Add<ColliderCircle>(id, Uniform(3, 40));
                circle.Offset = Int(0, 3) == 0 ? glm::vec2(Uniform(-10, 10), Uniform(-10, 10)) : glm::vec2(0.0f);
                circle.ColliderGroup = RandomGroup();
                circle.IsTriggerOnly = Int(0, 9) == 0;
                return;
            }
            const float w = Uniform(3, 60), h = Uniform(3, 60);
            std::vector<glm::vec2> points{{-w, -h}, {w, -h}, {w, h}, {-w, h}};
            if (kind == 2)
                std::reverse(points.begin(), points.end()); // clockwise: normals point inwards
            if (kind == 3)
                for (glm::vec2& point : points)
                    point += glm::vec2(2 * w + 5, 0); // its owner lies outside it
            Add<ColliderPolygon>(id, points.data(), points.size(), false, RandomGroup());
        }

        void AddLine()
        {
            const glm::vec2 at(Uniform(-2000, 2000), Uniform(-2000, 2000));
            const bool moving = Int(0, 2) == 0;
            const glm::vec2 previous = moving ? at + glm::vec2(Uniform(-20, 20), Uniform(-20, 20)) : at;
            const std::uint64_t id = MakeObject(at, previous, true);
            const float half = Uniform(50, 1500);
            const float slope = Int(0, 1) == 0 ? 0.0f : Uniform(-half, half);
            auto& line = Add<ColliderLine>(id, glm::vec2(-half, -slope), glm::vec2(half, slope), false,
                                           moving ? Group::MOVING_PLATFORM : Group::PLATFORM);
            if (Int(0, 3) == 0)
                line.ColliderGroup = Group::DEFAULT_GROUP;
            // A circle sliding level along the line's height, far beyond its right end.
            if (slope == 0.0f)
            {
                const float r = 10.0f;
                const glm::vec2 centre = previous + glm::vec2(half + 500.0f, r - 0.05f);
                const std::uint64_t slider = MakeObject(centre, centre - glm::vec2(6.0f, 0.0f), true);
                Add<ColliderCircle>(slider, r);
            }
        }

        std::mt19937 m_Random;
        std::vector<std::uint64_t> m_Ids;
    };

    struct Hit
    {
        std::size_t A, B;
        float Depth;
        glm::vec2 Normal;
        bool operator==(const Hit&) const = default;
    };

    struct Outcome
    {
        std::vector<Hit> Hits;
        std::vector<glm::vec2> Positions;
        std::vector<glm::vec2> Velocities;
        std::vector<std::string> Messages;
    };
} // namespace

// The broad phase hands the exact tests the same hits in the same order as testing every pair,
// so the responses leave every object in the same place with the same velocity, and the same
// missing components are reported.
TEST_F(CollisionPassTest, TheBroadPhaseFindsTheHitsOfEveryPair)
{
    SetFrameSeconds(1.0 / 60.0);
    std::size_t hits = 0;
    for (unsigned seed = 1; seed <= 40; ++seed)
    {
        // Both ways start from the same objects (the store's order follows the ids).
        const RandomWorld world(seed);
        std::vector<glm::vec3> positions;
        std::vector<std::array<glm::vec3, 3>> motions; // velocity, force, previous position
        for (const std::uint64_t id : world.Ids())
        {
            positions.push_back(Engine::GetGameObject(id).GetComponent<Engine::Transform>()->Position);
            const auto* body = Engine::GetGameObject(id).GetComponent<Physics::RigidBody>();
            motions.push_back(
                body ? std::array{glm::vec3(body->Velocity, 0), glm::vec3(body->Force, 0), body->PreviousPosition}
                     : std::array<glm::vec3, 3>{});
        }
        const auto run = [&](Engine::CollisionPairs pairs)
        {
            for (std::size_t i = 0; i < world.Ids().size(); ++i)
            {
                Engine::GameObject& object = Engine::GetGameObject(world.Ids()[i]);
                object.GetComponent<Engine::Transform>()->Position = positions[i];
                if (auto* body = object.GetComponent<Physics::RigidBody>())
                {
                    body->Velocity = glm::vec2(motions[i][0]);
                    body->Force = glm::vec2(motions[i][1]);
                    body->PreviousPosition = motions[i][2];
                    body->PreviousVelocity = body->PreviousForce = glm::vec2(0.0f);
                }
            }
            Outcome outcome;
            TestSupport::LogCapture log;
            for (int frame = 0; frame < 3; ++frame)
            {
                if (frame > 0)
                {
                    Engine::DispatchToComponentTypes(Engine::Event(Events::PreLogicUpdate));
                    Engine::DispatchToComponentTypes(Engine::ValueEvent(Events::LogicUpdate, 1.0f / 60.0f));
                }
                Engine::UpdateCollisions(pairs,
                                         [&](const Physics::CollisionInfo& info) {
                                             outcome.Hits.push_back({world.IndexOf(info.ObjectA),
                                                                     world.IndexOf(info.ObjectB), info.Depth,
                                                                     info.Normal});
                                         });
            }
            for (const std::uint64_t id : world.Ids())
            {
                outcome.Positions.push_back(Position(id));
                const auto* body = Engine::GetGameObject(id).GetComponent<Physics::RigidBody>();
                outcome.Velocities.push_back(body ? body->Velocity : glm::vec2(0.0f));
            }
            outcome.Messages = log.Texts(2);
            return outcome;
        };
        const Outcome all = run(Engine::CollisionPairs::All);
        const Outcome broad = run(Engine::CollisionPairs::BroadPhase);
        Engine::ClearGameObjects();
        for (std::size_t i = 0; i < std::min(all.Hits.size(), broad.Hits.size()); ++i)
            ASSERT_EQ(broad.Hits[i], all.Hits[i])
                << "seed " << seed << ", hit " << i << ": objects " << all.Hits[i].A << " and " << all.Hits[i].B
                << " by every pair, " << broad.Hits[i].A << " and " << broad.Hits[i].B << " through the broad phase";
        ASSERT_EQ(broad.Hits.size(), all.Hits.size()) << "seed " << seed;
        ASSERT_EQ(broad.Positions, all.Positions) << "seed " << seed;
        ASSERT_EQ(broad.Velocities, all.Velocities) << "seed " << seed;
        ASSERT_EQ(broad.Messages, all.Messages) << "seed " << seed;
        hits += all.Hits.size();
    }
    EXPECT_GT(hits, 1000u); // the worlds are crowded enough to mean something
}
