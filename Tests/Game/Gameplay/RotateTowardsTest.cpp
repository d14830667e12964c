// RotateTowards: the smoothed turn toward a named target's point, at any frame rate.
#include "Game/Gameplay/RotateTowards.h"

#include "Common/ComponentFixture.h"
#include "Common/LogCapture.h"

#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

namespace
{
    using Engine::RotateTowards;
    using Engine::Transform;
    constexpr float pi = glm::pi<float>();

    // Fixture shared by these tests: a target named "Target" at (0, 100) and a turner at the
    // origin whose RotateTowards aims at that name, so the aim starts straight up. Each test
    // drives frames by broadcasting PostLogicUpdate.
    class RotateTowardsTurn : public TestSupport::ComponentFixture
    {
    protected:
        void SetUp() override
        {
            m_Target = MakeObjectAt({0.0f, 100.0f, 0.0f});
            Engine::GetGameObject(m_Target).SetName("Target");
            m_Turner = MakeObjectAt({0.0f, 0.0f, 0.0f});
            RotateTowards& rotate = Attach<RotateTowards>(m_Turner);
            rotate.TargetedGameObjectName = "Target";
        }
        // The component is looked up again on each call instead of being held, so each test reads
        // what the object has at that moment.
        RotateTowards& Rotate() { return *Engine::GetGameObject(m_Turner).GetComponent<RotateTowards>(); }
        // The turn is read from the Transform modifier keyed by the RotateTowards type, not from
        // the Transform's own Rotation, so the test sees only what this component adds.
        float Turn() const
        {
            return Engine::GetGameObject(m_Turner)
                .GetComponent<Transform>()
                ->FindModifier(typeid(RotateTowards))
                .Rotation;
        }
        // Only x and y move; z is kept at 0, like the objects the fixture makes.
        void MoveTarget(glm::vec2 position)
        {
            Engine::GetGameObject(m_Target).GetComponent<Transform>()->SetPosition({position, 0.0f});
        }
        // Sends `count` PostLogicUpdate events, each carrying `seconds` as the frame time; a count
        // of 0 sends none.
        static void Frames(int count, float seconds)
        {
            for (int i = 0; i < count; ++i)
                Engine::BroadcastEventWithValue(Engine::Events::PostLogicUpdate, seconds);
        }

        std::uint64_t m_Target = 0;
        std::uint64_t m_Turner = 0;
    };

    TEST_F(RotateTowardsTurn, NoSmoothingTurnsInOneFrameAndTheOffsetIsAdded)
    {
        // From the origin, a target at (0, 100) lies at pi/2. With no smoothing set, one frame
        // reaches that angle, and the 0.25 offset is added on top.
        Rotate().RotationOffset = 0.25f;
        Frames(1, 1.0f / 60);
        EXPECT_FLOAT_EQ(Turn(), pi / 2 + 0.25f);
        Frames(1, 0.0f);
        EXPECT_FLOAT_EQ(Turn(), pi / 2 + 0.25f) << "a zero frame time leaves the turn";
    }

    TEST_F(RotateTowardsTurn, HalfSmoothingLeavesHalfTheTurnAfterOneSecondAtAnyFrameRate)
    {
        // With Smoothing 0.5, half of the remaining turn is left after one second of frames of any
        // size. Turning from 0 toward pi/2 therefore ends at pi/4, whether that second is 10
        // frames of 0.1 s or 240 frames of 1/240 s.
        Rotate().Smoothing = 0.5f;
        for (const int rate : {10, 60, 240})
        {
            SCOPED_TRACE(rate);
            // Resets the modifier's Rotation to 0 before each rate, so every pass starts from the
            // same turn. GetOrAddModifier returns a pair, and `.first` is the modifier.
            Engine::GetGameObject(m_Turner)
                .GetComponent<Transform>()
                ->GetOrAddModifier(typeid(RotateTowards))
                .first.Rotation = 0.0f;
            Frames(rate, 1.0f / static_cast<float>(rate));
            EXPECT_NEAR(Turn(), pi / 4, 1e-4f);
            // A zero frame time after the second of frames must leave the turn where it is.
            Frames(1, 0.0f);
            EXPECT_NEAR(Turn(), pi / 4, 1e-4f);
        }
    }

    TEST_F(RotateTowardsTurn, TurnsTheShortWayWhenTheTargetPassesBehind)
    {
        // The target at (-100, 10) lies about 0.0997 below pi. One unsmoothed frame lands there,
        // so the turn starts above 3.
        MoveTarget({-100.0f, 10.0f}); // just below pi
        Frames(1, 1.0f / 60);
        const float start = Turn();
        EXPECT_GT(start, 3.0f);
        Rotate().Smoothing = 0.5f;
        // At (-100, -10) the target lies about 0.0997 above -pi. The plain difference from the
        // start is nearly -2pi, but the short step across pi is only about +0.199.
        MoveTarget({-100.0f, -10.0f}); // just above -pi
        // One second at half smoothing covers half of the short step. std::remainder folds the
        // difference into [-pi, pi], so an angle that wrapped past pi still compares as about
        // 0.0997.
        Frames(1, 1.0f);
        // Half of the short step of about 0.2 across pi, not half of the long way round.
        EXPECT_NEAR(std::remainder(Turn() - start, 2.0f * pi), 0.0997f, 1e-3f);
    }

    TEST_F(RotateTowardsTurn, ZeroScaleTargetGivesNoNaN)
    {
        // The target's Scale is zero and the turner's CenterPoint is not the default. The test
        // expects the target point and the resulting turn to stay finite numbers.
        Engine::GetGameObject(m_Target).GetComponent<Transform>()->Scale = {0.0f, 0.0f};
        Rotate().CenterPoint = {1.0f, 1.0f};
        const glm::vec2 point = Rotate().GetTargetPoint();
        EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y));
        Frames(1, 1.0f / 60);
        EXPECT_TRUE(std::isfinite(Turn()));
    }

    TEST_F(RotateTowardsTurn, MissingTransformsAreReportedWithQuotedNames)
    {
        // This object has no Transform and carries a name with embedded quotes. It targets itself,
        // so the missing Transform is met both as owner and as target.
        const std::uint64_t bare = Engine::CreateGameObject();
        Engine::GetGameObject(bare).SetName("Odd \"one\"");
        Attach<RotateTowards>(bare).TargetedGameObjectName = "Odd \"one\"";
        TestSupport::LogCapture log;
        Frames(1, 1.0f / 60);
        // The expected level-1 line shows the name in quotes with its inner quotes escaped by
        // backslashes.
        EXPECT_TRUE(
            log.Contains(1, "Engine::RotateTowards::OnPostLogicUpdate(): Applied on GameObject \"Odd \\\"one\\\"\" "
                            "with no Transform component"));
        // The turner, which has a Transform, now targets the bare object. GetTargetPoint gives the
        // zero vector and logs the target's missing Transform.
        Rotate().TargetedGameObjectName = "Odd \"one\"";
        EXPECT_EQ(Rotate().GetTargetPoint(), glm::vec2(0.0f));
        EXPECT_TRUE(log.Contains(1, "Engine::RotateTowards::GetTargetPoint(): Targeting GameObject \"Odd \\\"one\\\"\" "
                                    "with no Transform component"));
        // A name that matches no object also gives the zero vector; no log line is checked for
        // this case.
        Rotate().TargetedGameObjectName = "Nobody";
        EXPECT_EQ(Rotate().GetTargetPoint(), glm::vec2(0.0f));
    }
} // namespace
