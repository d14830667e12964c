#include "Physics/Casts.h"
#include "Common/LogCapture.h"
#include "Common/PhysicsFixture.h"
#include "Physics/ColliderCircle.h"
#include "Physics/ColliderLine.h"
#include "Physics/ColliderPolygon.h"

#include <gmock/gmock.h>

#include <string>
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
