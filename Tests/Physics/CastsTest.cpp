#include "Physics/Casts.h"
#include "Common/LogCapture.h"
#include "Common/PhysicsFixture.h"
#include "Engine/PlacementWatch.h"
#include "Physics/ColliderCircle.h"
#include "Physics/ColliderLine.h"
#include "Physics/ColliderPolygon.h"

#include <gmock/gmock.h>

#include <random>
#include <string>
#include <typeindex>
#include <vector>

using Physics::ColliderCircle;
using Physics::ColliderLine;
using Physics::ColliderPolygon;
using ::testing::ElementsAre;
namespace Group = Physics::ColliderGroup;

namespace
{
    class CastsTest : public TestSupport::PhysicsFixture
    {
    protected:
        // A circle of radius 10 at (0, 0) and a 20-wide box centred at (30, 0), both ENEMY;
        // casts need no rigid bodies.
        void MakeCircleAndBox()
        {
            m_Circle = MakeObjectAt({0, 0, 0});
            Attach<ColliderCircle>(m_Circle, 10.0f, glm::vec2(0.0f), false, Group::ENEMY);
            m_Box = MakeObjectAt({30, 0, 0});
            Attach<ColliderPolygon>(m_Box, Square(10), 4, true, Group::ENEMY);
        }
        static const glm::vec2* Square(float half)
        {
            static std::vector<glm::vec2> points;
            points = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
            return points.data();
        }

        std::uint64_t m_Circle = 0;
        std::uint64_t m_Box = 0;
    };

    const std::vector<glm::vec2> Small = {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}};
} // namespace

TEST_F(CastsTest, WithoutAListTheFirstHitEndsTheCastWithOneEveryCandidateIsListed)
{
    MakeCircleAndBox();
    // A polygon without a Transform: only a cast that reaches it reports it, and goes on.
    const std::uint64_t loose = Engine::CreateGameObject();
    Engine::GetGameObject(loose).SetName("Loose");
    Attach<ColliderPolygon>(loose, Small);
    TestSupport::LogCapture log;

    // Reaches both shapes (x from 5 to 25) but stops at the circle.
    EXPECT_TRUE(Physics::CircleCast({15, 0}, 10.0f, nullptr, -1));
    EXPECT_TRUE(log.Texts(2).empty());

    Physics::HitList hits = {99};
    EXPECT_TRUE(Physics::CircleCast({15, 0}, 10.0f, &hits, -1));
    EXPECT_THAT(hits, ElementsAre(m_Circle, m_Box)); // circles first, the old content gone
    EXPECT_EQ(log.Texts(2), std::vector<std::string>{"Physics::CircleCastVsPolygon(): Missing class "
                                                     "Engine::Transform component on GameObject \"Loose\""});

    EXPECT_TRUE(Physics::PolygonCast({19, 0}, Small, &hits, -1));
    EXPECT_THAT(hits, ElementsAre(m_Box));
    EXPECT_FALSE(Physics::PolygonCast({200, 0}, Small, &hits, -1));
    EXPECT_TRUE(hits.empty());
}

TEST_F(CastsTest, OnlyCollidersInTheMaskCountAndTouchingIsNoHit)
{
    MakeCircleAndBox();
    Physics::HitList hits;
    EXPECT_FALSE(Physics::CircleCast({15, 0}, 10.0f, &hits, 0));
    EXPECT_FALSE(Physics::CircleCast({15, 0}, 10.0f, &hits, Group::PLAYER | Group::PLATFORM));
    EXPECT_TRUE(Physics::CircleCast({15, 0}, 10.0f, &hits, Group::ENEMY)); // the trigger box counts too
    EXPECT_EQ(hits.size(), 2u);
    // Touching the circle exactly (distance 20 = 10 + 10).
    EXPECT_FALSE(Physics::CircleCast({0, 20}, 10.0f, nullptr, -1));
}

TEST_F(CastsTest, LinesAreSolidFromBothSidesWithinTheirEnds)
{
    const std::uint64_t line = MakeObjectAt({0, 0, 0});
    Attach<ColliderLine>(line, glm::vec2(0, 0), glm::vec2(100, 0), false, Group::PLATFORM);
    const int ground = Group::PLATFORM | Group::MOVING_PLATFORM;
    EXPECT_TRUE(Physics::CircleCast({50, -5}, 10.0f, nullptr, ground));
    EXPECT_TRUE(Physics::CircleCast({50, 5}, 10.0f, nullptr, ground));
    EXPECT_FALSE(Physics::CircleCast({105, -5}, 10.0f, nullptr, ground));
    EXPECT_FALSE(Physics::CircleCast({50, 11}, 10.0f, nullptr, ground));

    // A polygon straddling the line's extension left of its left point.
    EXPECT_FALSE(Physics::PolygonCast({-10, 0}, Small, nullptr, ground));
    EXPECT_TRUE(Physics::PolygonCast({10, 0}, Small, nullptr, ground));
}

TEST_F(CastsTest, APolygonCastAgainstOneColliderIgnoresItsGroup)
{
    const std::uint64_t id = MakeObjectAt({0, 0, 0});
    const auto& circle = Attach<ColliderCircle>(id, 10.0f, glm::vec2(0.0f), false, Group::BAND);
    EXPECT_TRUE(Physics::PolygonCastVsCollider({11, 0}, Small, circle));
    EXPECT_FALSE(Physics::PolygonCastVsCollider({13, 0}, Small, circle));
}

TEST_F(CastsTest, APolygonTestedAfterALargerOneUsesOnlyItsOwnPoints)
{
    // The casts place each candidate polygon in a reused list: a triangle tested after a hexagon
    // must not see the hexagon's last points.
    const std::vector<glm::vec2> hexagon = {{50, 0}, {25, 43}, {-25, 43}, {-50, 0}, {-25, -43}, {25, -43}};
    const std::vector<glm::vec2> triangle = {{-5, -5}, {5, -5}, {0, 5}};
    const std::uint64_t far = MakeObjectAt({1000, 0, 0});
    Attach<ColliderPolygon>(far, hexagon.data(), 6, false, Group::ENEMY);
    const std::uint64_t near = MakeObjectAt({0, 0, 0});
    Attach<ColliderPolygon>(near, triangle.data(), 3, false, Group::PLATFORM);

    Physics::HitList hits;
    EXPECT_TRUE(Physics::CircleCast({1000, 0}, 1.0f, &hits, Group::ENEMY));
    EXPECT_THAT(hits, ElementsAre(far));
    // Centred on where the hexagon's fifth point was placed.
    EXPECT_FALSE(Physics::CircleCast({975, -43}, 1.0f, &hits, Group::PLATFORM));
    EXPECT_TRUE(hits.empty());
    EXPECT_TRUE(Physics::CircleCast({1000, 0}, 1.0f, nullptr, Group::ENEMY));
    EXPECT_FALSE(Physics::CircleCast({975, -43}, 1.0f, nullptr, Group::PLATFORM));
    EXPECT_FALSE(Physics::CircleCastVsPolygon({975, -43}, 1.0f, near, nullptr, -1));
    EXPECT_TRUE(Physics::CircleCast({0, 0}, 1.0f, &hits, Group::PLATFORM));
    EXPECT_THAT(hits, ElementsAre(near));
}

namespace
{
    struct Nudge
    {
    };

    // Random objects for the casts: circles (some with a negative radius or an offset), boxes,
    // clockwise boxes, boxes away from their owner, triangles, polygons without points, objects
    // without a Transform, and level and slanted lines, in all groups.
    class CastWorld
    {
    public:
        explicit CastWorld(unsigned seed) : m_Random(seed)
        {
            for (int i = Int(20, 120); i > 0; --i)
                AddObject();
        }

        // Moves or casts, the same sequence for the same seed: what every cast found, by creation
        // index, and what it reported.
        std::vector<std::string> Play(unsigned seed)
        {
            m_Random.seed(seed);
            std::vector<std::string> seen;
            for (int step = 0; step < 200; ++step)
            {
                const int what = Int(0, 9);
                Engine::Transform& transform =
                    *Engine::GetGameObject(m_Ids[static_cast<std::size_t>(Int(0, static_cast<int>(m_Ids.size()) - 1))])
                         .GetComponent<Engine::Transform>();
                if (what == 0)
                    transform.SetPosition({Point(), 0.0f});
                else if (what == 1)
                    transform.GetOrAddModifier(typeid(Nudge)).first.Position = {Uniform(-50, 50), Uniform(-50, 50), 0};
                else
                    seen.push_back(Cast());
            }
            return seen;
        }

        // Everything back where it was made.
        void Reset()
        {
            for (std::size_t i = 0; i < m_Ids.size(); ++i)
            {
                Engine::Transform& transform = *Engine::GetGameObject(m_Ids[i]).GetComponent<Engine::Transform>();
                transform.GetOrAddModifier(typeid(Nudge)).first = {};
                transform.Position = m_Start[i];
            }
        }

    private:
        float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(m_Random); }
        int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_Random); }
        glm::vec2 Point() { return {Uniform(-800, 800), Uniform(-800, 800)}; }
        int RandomGroup()
        {
            static constexpr int Groups[] = {Group::DEFAULT_GROUP, Group::PLAYER,          Group::ENEMY,
                                             Group::PLATFORM,      Group::MOVING_PLATFORM, Group::BAND};
            return Groups[Int(0, 5)];
        }
        std::vector<glm::vec2> Polygon(int kind)
        {
            const float w = Uniform(2, 80), h = Uniform(2, 80);
            std::vector<glm::vec2> points{{-w, -h}, {w, -h}, {w, h}, {-w, h}};
            if (kind == 1)
                std::reverse(points.begin(), points.end());
            else if (kind == 2)
                for (glm::vec2& point : points)
                    point += glm::vec2(0, -2 * h - Uniform(0, 30)); // below its position, like a ground probe
            else if (kind == 3)
                points = {{-w, -h}, {w, -h}, {0, h}};
            else if (kind == 4)
                points.clear();
            return points;
        }

        void AddObject()
        {
            const std::uint64_t id = Engine::CreateGameObject();
            const bool placed = Int(0, 19) != 0;
            if (placed)
            {
                const glm::vec2 at = Point();
                Add<Engine::Transform>(id, glm::vec3(at, 0.0f), glm::vec2(1.0f));
                m_Ids.push_back(id);
                m_Start.push_back(glm::vec3(at, 0.0f));
            }
            const int kind = Int(0, 9);
            if (kind < 4)
            {
                auto& circle = Add<ColliderCircle>(id, Uniform(-5, 60), glm::vec2(0.0f), false, RandomGroup());
                if (Int(0, 2) == 0)
                    circle.Offset = {Uniform(-30, 30), Uniform(-30, 30)};
            }
            else if (kind < 9)
            {
                const std::vector<glm::vec2> points = Polygon(Int(0, 6));
                Add<ColliderPolygon>(id, points.data(), points.size(), false, RandomGroup());
            }
            else
            {
                const float half = Uniform(20, 400);
                const float slope = Int(0, 1) == 0 ? 0.0f : Uniform(-half, half);
                Add<ColliderLine>(id, glm::vec2(-half, -slope), glm::vec2(half, slope), false, RandomGroup());
            }
        }

        template <class T, class... Args> T& Add(std::uint64_t id, Args&&... args)
        {
            using Pool = Engine::ComponentPool<T>;
            const std::uint64_t slot = Pool::Create(std::forward<Args>(args)...);
            Engine::GetGameObject(id).SetComponent(Pool::TypeId(), static_cast<std::int64_t>(slot));
            return *Pool::GetTyped(slot);
        }

        std::string Cast()
        {
            const glm::vec2 at = Point();
            const int mask = Int(0, 3) == 0 ? -1 : RandomGroup();
            const bool listed = Int(0, 2) != 0;
            Physics::HitList hits;
            TestSupport::LogCapture log;
            bool hit;
            if (Int(0, 2) == 0)
                hit = Physics::CircleCast(at, Uniform(-10, 120), listed ? &hits : nullptr, mask);
            else
                hit = Physics::PolygonCast(at, Polygon(Int(0, 3)), listed ? &hits : nullptr, mask);
            std::string text = hit ? "hit" : "miss";
            for (const std::uint64_t id : hits)
                text += " " + std::to_string(id);
            for (const std::string& line : log.Texts(2))
                text += " | " + line;
            return text;
        }

        std::mt19937 m_Random;
        std::vector<std::uint64_t> m_Ids; // the placed objects
        std::vector<glm::vec3> m_Start;
    };
} // namespace

// Inside a placement watch scope the casts keep an index of the colliders and follow the moves;
// they find the same objects in the same order and report the same missing Transforms as the
// casts outside it, which visit every collider.
TEST_F(CastsTest, TheIndexFindsWhatVisitingEveryColliderFinds)
{
    for (unsigned seed = 1; seed <= 30; ++seed)
    {
        CastWorld world(seed);
        const std::vector<std::string> everyCollider = world.Play(seed);
        world.Reset();
        std::vector<std::string> indexed;
        {
            const Engine::PlacementWatch::Scope watch;
            indexed = world.Play(seed);
        }
        EXPECT_EQ(indexed, everyCollider) << "seed " << seed;
        Engine::ClearGameObjects();
    }
}

// Inside one scope: a collider attached, an object moved by writing its Transform and noting the
// move, and an object removed are all seen by the next cast.
TEST_F(CastsTest, TheIndexSeesCollidersAttachedObjectsMovedAndRemovedInsideAScope)
{
    MakeCircleAndBox();
    const Engine::PlacementWatch::Scope watch;
    Physics::HitList hits;
    EXPECT_FALSE(Physics::CircleCast({0, 100}, 5.0f, &hits, -1));

    const std::uint64_t late = MakeObjectAt({0, 100, 0});
    Attach<ColliderCircle>(late, 10.0f, glm::vec2(0.0f), false, Group::ENEMY);
    EXPECT_TRUE(Physics::CircleCast({0, 100}, 5.0f, &hits, -1));
    EXPECT_THAT(hits, ElementsAre(late));

    Engine::GetGameObject(m_Box).GetComponent<Engine::Transform>()->Position = {0, -100, 0};
    Engine::PlacementWatch::NoteMoved(m_Box);
    EXPECT_TRUE(Physics::CircleCast({0, -100}, 5.0f, &hits, -1));
    EXPECT_THAT(hits, ElementsAre(m_Box));
    EXPECT_FALSE(Physics::CircleCast({30, 0}, 5.0f, nullptr, -1));

    Engine::GetGameObject(late).SetDestroyFlag(true);
    Engine::RemoveDestroyedGameObjects();
    EXPECT_FALSE(Physics::CircleCast({0, 100}, 5.0f, &hits, -1));
}
