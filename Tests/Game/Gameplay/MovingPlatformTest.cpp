// Moving platforms: the wait and travel timeline, long frames, cycle changes and riders.
#include "Common/GameplayFixture.h"
#include "Common/LogCapture.h"
#include "Game/Gameplay/MovementC.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace
{
    using Engine::MovementC;

    // Builds a node the platform reaches after `to` seconds of travel and then holds for `at`
    // seconds. Both axes share one easing name, and the expected offsets below assume the default
    // moves in proportion to time.
    MovementC::Node Node(glm::vec2 position, float to, float at, const char* easing = "LinIn")
    {
        MovementC::Node node;
        node.Position = position;
        node.TimeToNode = to;
        node.TimeAtNode = at;
        node.EasingFunctionX = node.EasingFunctionY = easing;
        return node;
    }

    class MovingPlatform : public TestSupport::GameplayFixture
    {
    protected:
        void SetUp() override
        {
            GameplayFixture::SetUp();
            // The event count is read as a before/after difference, and one test expects zero
            // outright, so events queued earlier must be flushed first.
            Engine::ProcessDeferredEvents(); // leftovers of earlier tests
        }
        // Only the cycle-change test passes a time of its own; the other tests keep the default of
        // -1.
        static MovementC::Cycle Cycle(std::vector<MovementC::Node> nodes, float timeInCycle = -1.0f)
        {
            MovementC::Cycle cycle;
            cycle.TargetPoints = std::move(nodes);
            cycle.TimeInCycle = timeInCycle;
            return cycle;
        }
        // MovementC keeps its displacement as a Transform modifier, so the platform's own position
        // is left as MakePlatform put it, which the first test checks at the end.
        static std::uint64_t MakeMover(std::vector<MovementC::Cycle> cycles)
        {
            const std::uint64_t id = MakePlatform(0.0f, 0.0f, {300.0f, 50.0f});
            Attach<MovementC>(id, std::move(cycles));
            return id;
        }
        // Reads the modifier registered under MovementC's type, which is the offset the mover
        // adds, not the world position.
        static glm::vec2 Offset(std::uint64_t id)
        {
            return glm::vec2(Get<Engine::Transform>(id).FindModifier(typeid(MovementC)).Position);
        }
    };

    TEST_F(MovingPlatform, WaitsTravelsAndQueuesPlatformMovedOnlyWhileMoving)
    {
        const std::uint64_t id = MakeMover({Cycle({Node({0.0f, 0.0f}, 1.0f, 5.0f), Node({100.0f, 0.0f}, 1.0f, 5.0f)})});
        MovementC& platform = Get<MovementC>(id);
        // The dt values add up along the timeline: 4.5 s is still inside the wait at 0; +0.75 is
        // 0.25 s into the travel (25); +0.5 gives 75; +0.5 passes the 1 s leg and snaps to 100
        // with 0.25 s of the wait used; +4.0 still waits; +1.25 is halfway back (50); +0.75 snaps
        // to 0. An event is counted only for steps in which the offset changed.
        struct Step
        {
            float dt;
            float x;
            std::size_t events; // "PlatformMoved" queued by this step
        };
        // 5 s wait, 1 s travel right, 5 s wait, 1 s back.
        for (const Step& step :
             {Step{4.5f, 0.0f, 0}, Step{0.75f, 25.0f, 1}, Step{0.5f, 75.0f, 1}, Step{0.5f, 100.0f, 1},
              Step{4.0f, 100.0f, 0}, Step{1.25f, 50.0f, 1}, Step{0.75f, 0.0f, 1}})
        {
            const std::size_t before = Engine::GetDeferredEventCount();
            platform.Update(step.dt);
            EXPECT_FLOAT_EQ(Offset(id).x, step.x) << "after " << step.dt;
            EXPECT_EQ(Engine::GetDeferredEventCount() - before, step.events) << "after " << step.dt;
        }
        EXPECT_EQ(Get<Engine::Transform>(id).Position, glm::vec3(0.0f, -50.0f, 0.0f)) << "the base stays";
    }

    TEST_F(MovingPlatform, ALongFrameSnapsToTheNodeWithTheOverflowCounted)
    {
        const std::uint64_t id = MakeMover({Cycle({Node({0.0f, 0.0f}, 1.0f, 0.0f), Node({0.0f, 80.0f}, 1.0f, 2.0f)})});
        MovementC& platform = Get<MovementC>(id);
        platform.Update(1.5f);
        EXPECT_EQ(Offset(id), glm::vec2(0.0f, 80.0f));
        // Node 0 holds 0 s, so 1 s of travel reaches node 1 and the rest goes into its 2 s wait.
        // The clock is kept against the 3 s segment, 1.5 - 3.0 = -1.5, and the target has already
        // moved on to node 0.
        EXPECT_FLOAT_EQ(platform.SegmentClock, 1.5f - 3.0f) << "the wait at the node already counts 0.5 s";
        EXPECT_EQ(platform.TargetIndex, 0);
    }

    TEST_F(MovingPlatform, ACycleWithATimeMovesOnToTheNextCycleFromWhereItIs)
    {
        const std::uint64_t id =
            MakeMover({Cycle({Node({0.0f, 0.0f}, 2.0f, 0.0f), Node({100.0f, 0.0f}, 2.0f, 0.0f)}, 1.5f),
                       Cycle({Node({0.0f, 300.0f}, 1.0f, 0.0f), Node({0.0f, 0.0f}, 1.0f, 0.0f)})});
        MovementC& platform = Get<MovementC>(id);
        // Node 0 holds 0 s and the leg to x = 100 takes 2 s, so 1 s in is halfway.
        platform.Update(1.0f);
        EXPECT_FLOAT_EQ(Offset(id).x, 50.0f);
        platform.Update(0.5f); // the first cycle's time is up: off to node 0 of the second at once
        EXPECT_EQ(platform.CycleIndex, 1);
        EXPECT_EQ(platform.TargetIndex, 0);
        // The frame that ends the cycle does not carry the old leg on to 75; the new leg starts
        // from the offset already reached.
        EXPECT_EQ(platform.StartPoint, glm::vec2(50.0f, 0.0f));
        EXPECT_EQ(Offset(id), glm::vec2(50.0f, 0.0f));
        // Half of the 1 s leg from (50, 0) to (0, 300) gives (25, 150).
        platform.Update(0.5f);
        EXPECT_EQ(Offset(id), glm::vec2(25.0f, 150.0f));
    }

    TEST_F(MovingPlatform, CarriesItsRidersByTheOffsetChangeIncludingTheArrivalSnap)
    {
        const std::uint64_t id = MakeMover({Cycle({Node({0.0f, 0.0f}, 1.0f, 0.0f), Node({90.0f, 30.0f}, 1.0f, 5.0f)})});
        const std::uint64_t rider = MakeCharacter({0.0f, 100.0f});
        const std::uint64_t walker = MakeCharacter({0.0f, 600.0f}); // in the air: not carried
        Get<CharacterMovementController>(rider).BuildGroundProbe();
        Get<CharacterMovementController>(walker).BuildGroundProbe();
        MovementC& platform = Get<MovementC>(id);
        // Three 0.4 s frames overshoot the 1 s leg on the last frame, so the arrival snap to (90,
        // 30) has to reach the rider as well; after every frame the rider's modifier must equal
        // the platform's offset.
        for (const float dt : {0.4f, 0.4f, 0.4f})
        {
            platform.Update(dt);
            const glm::vec3 carried = Get<Engine::Transform>(rider).FindModifier(typeid(MovementC)).Position;
            EXPECT_NEAR(carried.x, Offset(id).x, 1e-3f);
            EXPECT_NEAR(carried.y, Offset(id).y, 1e-3f);
        }
        EXPECT_EQ(Offset(id), glm::vec2(90.0f, 30.0f));
        // The character 600 up never stands on the platform, so its modifier stays at zero.
        EXPECT_EQ(Get<Engine::Transform>(walker).FindModifier(typeid(MovementC)).Position, glm::vec3(0.0f));
    }

    TEST_F(MovingPlatform, TooFewPointsAreReportedAndNothingMoves)
    {
        TestSupport::LogCapture log;
        const std::uint64_t one = MakeMover({Cycle({Node({50.0f, 0.0f}, 1.0f, 0.0f)})});
        Engine::GetGameObject(one).SetName("Lift");
        Get<MovementC>(one).Update(2.0f);
        const std::uint64_t none = MakeMover({});
        Engine::GetGameObject(none).SetName("Empty");
        Get<MovementC>(none).Update(2.0f);
        // A single node and an empty cycle list both log the same message with the object's name,
        // and neither of them moves or queues an event.
        EXPECT_EQ(log.Messages(2),
                  (std::vector<std::string>{"Only one target point!: Lift", "Only one target point!: Empty"}));
        EXPECT_EQ(Offset(one), glm::vec2(0.0f));
        EXPECT_EQ(Engine::GetDeferredEventCount(), 0u);
    }
} // namespace
