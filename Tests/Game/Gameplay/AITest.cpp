// The enemy AI: its two shared trees, its frame step and target choice, and the behaviours and
// conditions at the tree's leaves, on characters of the gameplay fixture.
#include "Game/Gameplay/AI.h"
#include "Common/GameplayFixture.h"
#include "Common/LogCapture.h"
#include "Game/Gameplay/CharacterInput.h"
#include "Game/Gameplay/NodeMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    using Engine::AI;
    using Engine::NodeMap;

    // One line per slot: "index kind name children".
    std::vector<std::string> Describe(const Utility::TreeNodeStorage& tree)
    {
        // Names are indexed by the node variant's alternative index, so they must follow the
        // variant's order of alternatives.
        static const char* const kinds[] = {"Base", "Sequence", "Selector",    "Randomizer", "Invert",
                                            "Loop", "Retry",    "Conditional", "Behavior"};
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < tree.size(); ++i)
        {
            std::ostringstream line;
            // For example, a selector in slot 2 with children 3, 6, 7, 9 and 24 prints "2 Selector
            // 3 6 7 9 24".
            line << i << " " << kinds[tree[i].Node.index()];
            std::visit(
                [&line](const auto& node)
                {
                    // Each kind prints only the members it has, chosen at compile time for each
                    // alternative. Conditions and behaviours print a name, composites a child
                    // list, and Invert a single child.
                    if constexpr (requires { node.Name; })
                        line << " " << node.Name;
                    if constexpr (requires { node.Children; })
                        for (const std::uint64_t child : node.Children)
                            line << " " << child;
                    if constexpr (requires { node.Child; })
                        line << " " << node.Child;
                },
                tree[i].Node);
            lines.push_back(line.str());
        }
        return lines;
    }

    class EnemyTrees : public TestSupport::GameplayFixture
    {
    };

    TEST_F(EnemyTrees, BothTreesHaveTheirExactNodeTablesAndRebuildingChangesNothing)
    {
        const std::uint64_t id = MakeCharacter({0.0f, 0.0f}, Engine::Health::BADGUYS);
        Attach<AI>(id, 100.0f, 0.0f, 0.0f, 5.0f, 2.0f, 5.0f);
        // Ground tree: timers count down first (slot 1), then the selector takes the first branch
        // that succeeds. A hurt enemy is knocked back, while a stun or not being actionable ends
        // the frame there. Out of range, it follows a path (jump, push a blocking player, or
        // approach) or else finds one. Only in range does it attack.
        const std::vector<std::string> ground{"0 Sequence 1 2",
                                              "1 Behavior DecreaseTimers",
                                              "2 Selector 3 6 7 9 24",
                                              "3 Sequence 4 5",
                                              "4 Conditional IsBeingHurt",
                                              "5 Behavior KnockedBack",
                                              "6 Conditional IsStunned",
                                              "7 Invert 8",
                                              "8 Conditional IsActionable",
                                              "9 Sequence 10 12",
                                              "10 Invert 11",
                                              "11 Conditional CheckInRange",
                                              "12 Selector 13 23",
                                              "13 Sequence 14 15",
                                              "14 Conditional IsHasPath",
                                              "15 Selector 16 19 22",
                                              "16 Sequence 17 18",
                                              "17 Conditional DoINeedToJump",
                                              "18 Behavior JumpOver",
                                              "19 Sequence 20 21",
                                              "20 Conditional SomethingBlocking",
                                              "21 Behavior PushAway",
                                              "22 Behavior ApproachTarget",
                                              "23 Behavior FindPath",
                                              "24 Behavior AttackTarget"};
        // The flying tree shares the first four branches. When the enemy is not at its node, it
        // finds a flight path if it has none and then flies. At action time the randomizer picks
        // one of seven leaves: three DropBomb, three LaunchRocket and one MoveToNewNode.
        const std::vector<std::string> flying{"0 Sequence 1 2",
                                              "1 Behavior DecreaseTimers",
                                              "2 Selector 3 6 7 9 15 19",
                                              "3 Sequence 4 5",
                                              "4 Conditional IsBeingHurt",
                                              "5 Behavior KnockedBack",
                                              "6 Conditional IsStunned",
                                              "7 Invert 8",
                                              "8 Conditional IsActionable",
                                              "9 Sequence 10 12 14",
                                              "10 Invert 11",
                                              "11 Conditional AmIThere",
                                              "12 Invert 13",
                                              "13 Conditional IsHasPath",
                                              "14 Behavior FindFlightPath",
                                              "15 Sequence 16 18",
                                              "16 Invert 17",
                                              "17 Conditional AmIThere",
                                              "18 Behavior FlyAround",
                                              "19 Sequence 20 21",
                                              "20 Conditional IsActionTime",
                                              "21 Randomizer 22 23 24 25 26 27 28",
                                              "22 Behavior DropBomb",
                                              "23 Behavior LaunchRocket",
                                              "24 Behavior DropBomb",
                                              "25 Behavior LaunchRocket",
                                              "26 Behavior DropBomb",
                                              "27 Behavior LaunchRocket",
                                              "28 Behavior MoveToNewNode"};
        EXPECT_EQ(Describe(AI::GroundTree()), ground);
        EXPECT_EQ(Describe(AI::FlyingTree()), flying);
        // The address of the slot storage is kept to show that the rebuild refills it in place.
        const void* groundSlots = AI::GroundTree().data();
        AI::BuildGroundTree();
        AI::BuildFlyingTree();
        // A second enemy, this one of type 2, is created after the rebuild, and both tables must
        // still read the same.
        Attach<AI>(MakeCharacter({500.0f, 0.0f}), 100.0f, 0.0f, 0.0f, 5.0f, 2.0f, 5.0f, glm::vec2(0.0f), 2);
        EXPECT_EQ(Describe(AI::GroundTree()), ground);
        EXPECT_EQ(Describe(AI::FlyingTree()), flying);
        EXPECT_EQ(AI::GroundTree().data(), groundSlots) << "no slot moved";
        // Types 0 and 1 share the ground tree, 2 flies; a Type without a tree gets none.
        for (const auto& [type, tree] : std::vector<std::pair<int, const Utility::TreeNodeStorage*>>{
                 {0, &AI::GroundTree()}, {1, &AI::GroundTree()}, {2, &AI::FlyingTree()}, {7, nullptr}})
            EXPECT_EQ(AI(100.0f, 0.0f, 0.0f, 5.0f, 2.0f, 5.0f, glm::vec2(0.0f), type).Tree, tree) << type;
    }

    class EnemyAI : public TestSupport::GameplayFixture
    {
    protected:
        std::uint64_t Enemy(glm::vec2 position, int type = 0)
        {
            // Every enemy is a BADGUYS character with an AI of the given type and the same fixed
            // arguments.
            const std::uint64_t id = MakeCharacter(position, Engine::Health::BADGUYS);
            Attach<AI>(id, 100.0f, 60.0f, 40.0f, 5.0f, 2.0f, 5.0f, glm::vec2(0.0f), type);
            return id;
        }
        // A bare named object, because target choice goes by names such as "Band" and "BandA" and
        // not by components.
        static std::uint64_t Named(const std::string& name, glm::vec2 position)
        {
            const std::uint64_t id = MakeObjectAt({position, 0.0f});
            Engine::GetGameObject(id).SetName(name);
            return id;
        }
        static AI& Ai(std::uint64_t id) { return Get<AI>(id); }
    };

    TEST_F(EnemyAI, TargetIsTheNearestBandMemberLaterEqualWinsAndReservedNamesAreSkipped)
    {
        const std::uint64_t band = Named("Band", {10.0f, 0.0f});
        // The two reserved names are nearer than Band, so choosing Band shows they are skipped.
        Named("BandRedLeft", {5.0f, 0.0f});
        Named("BandRedRight", {5.0f, 0.0f});
        const std::uint64_t enemy = Enemy({0.0f, 0.0f});
        EXPECT_EQ(Ai(enemy).TargetId, band) << "starts at the object named exactly Band";
        Engine::GetGameObject(band).SetDestroyFlag(true);
        Engine::RemoveDestroyedGameObjects();
        // Only reserved names left: every frame looks again, nothing is chosen, the tree waits.
        RunFrame();
        RunFrame();
        // TargetId keeps the removed object's id, and no path is planned.
        EXPECT_EQ(Ai(enemy).TargetId, band);
        EXPECT_TRUE(Ai(enemy).Path.empty());

        const std::uint64_t far = Named("BandFar", {-400.0f, 0.0f});
        const std::uint64_t first = Named("BandA", {200.0f, 0.0f});
        const std::uint64_t second = Named("BandB", {-200.0f, 0.0f});
        (void)far;
        Ai(enemy).FindTarget();
        // BandA and BandB are both 200 away and BandFar is 400 away. InStoreOrder gives the store
        // order of the two, and the later one must win.
        const std::vector<std::uint64_t> order = InStoreOrder({first, second});
        EXPECT_EQ(Ai(enemy).TargetId, order.back()) << "of two equally near members the later one wins";
        EXPECT_EQ(Ai(enemy).BandId, order.back());
    }

    TEST_F(EnemyAI, DisabledOrStunnedEnemiesDoNothingNotEvenCountTimersDown)
    {
        Named("BandA", {300.0f, 0.0f});
        // A one-node NodeMap gives the free enemy something to plan a path on.
        Attach<NodeMap>(Engine::CreateGameObject()).Nodes.resize(1);
        const std::uint64_t enemy = Enemy({0.0f, 0.0f});
        Ai(enemy).FindTarget();
        // Restarted, the aggro timer reads 5; a tick that runs counts it down by its step.
        Ai(enemy).AggroTimer.Restart();
        Ai(enemy).Disabled = true;
        Ai(enemy).Tick(1.0f);
        // Disabled: the whole tick is skipped, DecreaseTimers included, so 5 remains.
        EXPECT_EQ(Ai(enemy).AggroTimer.Remaining, 5.0f);
        Ai(enemy).Disabled = false;
        Get<Engine::Health>(enemy).StunTimer = 0.5f;
        Ai(enemy).Tick(1.0f);
        EXPECT_EQ(Ai(enemy).AggroTimer.Remaining, 5.0f);
        EXPECT_TRUE(Ai(enemy).Path.empty());
        Get<Engine::Health>(enemy).StunTimer = 0.0f;
        Ai(enemy).Tick(1.0f);
        // Once free, one 1-second tick counts 5 down to 4 and plans a path.
        EXPECT_EQ(Ai(enemy).AggroTimer.Remaining, 4.0f);
        EXPECT_FALSE(Ai(enemy).Path.empty()) << "a free enemy plans its way";
    }

    TEST_F(EnemyAI, AggroExpiryDropsTheAttackerAndRetargetsTheNearestMember)
    {
        const std::uint64_t member = Named("BandA", {300.0f, 0.0f});
        const std::uint64_t enemy = Enemy({0.0f, 0.0f});
        const std::uint64_t player = MakeCharacter({-300.0f, 0.0f});
        Ai(enemy).FindTarget();
        ASSERT_EQ(Ai(enemy).TargetId, member);
        Get<Engine::Health>(enemy).TakeDamage(1.0f, player, 0.0f, 0.0f, false);
        // StunTimer is set to 0 so the ticks that follow are not skipped.
        Get<Engine::Health>(enemy).StunTimer = 0.0f;
        ASSERT_EQ(Ai(enemy).TargetId, player);
        ASSERT_TRUE(Ai(enemy).Aggro);
        // Four 1-second ticks leave 1 of the 5 seconds of aggro.
        for (int i = 0; i < 4; ++i)
            Ai(enemy).Tick(1.0f);
        EXPECT_EQ(Ai(enemy).TargetId, player) << "still chasing its attacker";
        // The aggro ends: the attacker is dropped and the path search of the same tick, finding
        // no target, chooses the nearest band member again.
        Ai(enemy).Tick(1.0f);
        EXPECT_FALSE(Ai(enemy).Aggro);
        EXPECT_EQ(Ai(enemy).TargetId, member) << "player " << player << ", member " << member;
    }

    TEST_F(EnemyAI, ATypeWithoutATreeSkipsItsTickWithOneErrorLine)
    {
        Named("BandA", {300.0f, 0.0f});
        // Type 5 has no tree.
        const std::uint64_t enemy = Enemy({0.0f, 0.0f}, 5);
        Ai(enemy).FindTarget();
        TestSupport::LogCapture log;
        for (int i = 0; i < 3; ++i)
            Ai(enemy).Tick(1.0f);
        // One error line for three ticks. The timer stays at 5 because counting down is a leaf of
        // the tree, which never runs.
        EXPECT_EQ(log.Count("has no behaviour tree"), 1) << log.All();
        EXPECT_EQ(Ai(enemy).AggroTimer.Remaining, 5.0f);
    }

    TEST_F(EnemyAI, TwoEnemiesInOneTreeKeepTheirOwnState)
    {
        const std::uint64_t a = Enemy({0.0f, 0.0f});
        const std::uint64_t b = Enemy({100.0f, 0.0f});
        EXPECT_EQ(Ai(a).Tree, Ai(b).Tree);
        // The tree is shared by pointer, while each AI has its own TreeState with one entry per
        // slot of the tree.
        EXPECT_NE(&Ai(a).TreeState, &Ai(b).TreeState);
        EXPECT_EQ(Ai(a).TreeState.size(), AI::GroundTree().size());
    }

    class EnemyBehaviors : public EnemyAI
    {
    };

    TEST_F(EnemyBehaviors, ApproachReachesAndAbandonsStepsByType)
    {
        // The target lies far to the right, so FindTarget picks it in every case.
        Named("BandA", {1000.0f, 0.0f});
        struct Case
        {
            int Type;
            glm::vec2 Position;
            NodeMap::Connection Step;
            bool Grounded;
            bool KeepsPath;
            // 1 when the first step counts as reached and the enemy moves on to the second.
            std::uint32_t Index; // after the call
        };
        // The enemy stands at the given point. At x = 495 it is 5 across from the end at 500, so
        // the step is reached. At 489 it is 11 across, so it is not.
        const std::vector<Case> cases{
            // More than 200 below both ends: the walkers drop the path, a Crash keeps it.
            {0, {0.0f, -500.0f}, {{0.0f, 0.0f}, {500.0f, 0.0f}, false}, false, false, 0},
            {1, {0.0f, -500.0f}, {{0.0f, 0.0f}, {500.0f, 0.0f}, false}, false, true, 0},
            // More than 200 below the end, standing, more than 300 away: dropped.
            {0, {0.0f, 100.0f}, {{0.0f, 0.0f}, {500.0f, 400.0f}, false}, true, false, 0},
            {0, {0.0f, 100.0f}, {{0.0f, 0.0f}, {500.0f, 400.0f}, false}, false, true, 0},
            // Within 10 horizontally: reached; for a walker also within 300 vertically.
            {0, {495.0f, 0.0f}, {{0.0f, 0.0f}, {500.0f, 250.0f}, false}, false, true, 1},
            {0, {489.0f, 0.0f}, {{0.0f, 0.0f}, {500.0f, 0.0f}, false}, false, true, 0},
            {1, {495.0f, 0.0f}, {{0.0f, 0.0f}, {500.0f, 190.0f}, false}, false, true, 1},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "type " << c.Type << " at " << c.Position.x << "," << c.Position.y);
            const std::uint64_t enemy = Enemy(c.Position, c.Type);
            // A platform 100 below makes the enemy stand; the other cases leave it in the air.
            if (c.Grounded)
                MakePlatform(c.Position.x, c.Position.y - 100.0f);
            Ai(enemy).FindTarget();
            // The second step's jump flag is true, so NeedsJump turns true only when the call
            // moves on to that step.
            Ai(enemy).Path = {c.Step, {{500.0f, 0.0f}, {900.0f, 0.0f}, true}};
            // Success while the path is kept, Failure when it is dropped.
            const Utility::TreeStatus status = Ai(enemy).ApproachTargetBehavior();
            EXPECT_EQ(status, c.KeepsPath ? Utility::Success : Utility::Failure);
            EXPECT_EQ(!Ai(enemy).Path.empty(), c.KeepsPath);
            EXPECT_EQ(Ai(enemy).PathIndex, c.Index);
            EXPECT_EQ(Ai(enemy).NeedsJump, c.Index == 1) << "taken from the step moved on to";
            // Each case starts over: the objects are cleared and the target recreated so the next
            // FindTarget finds it.
            Engine::ClearGameObjects();
            Named("BandA", {1000.0f, 0.0f});
        }
    }

    TEST_F(EnemyBehaviors, TheLastStepReachedClearsThePathWithoutMoving)
    {
        Named("BandA", {1000.0f, 0.0f});
        const std::uint64_t enemy = Enemy({500.0f, 0.0f});
        Ai(enemy).FindTarget();
        // A single step ending 5 across is reached. With no next step the path is cleared and the
        // velocity stays 0.
        Ai(enemy).Path = {{{0.0f, 0.0f}, {505.0f, 0.0f}, false}};
        Body(enemy).Velocity = {0.0f, 0.0f};
        EXPECT_EQ(Ai(enemy).ApproachTargetBehavior(), Utility::Success);
        EXPECT_TRUE(Ai(enemy).Path.empty());
        EXPECT_EQ(Body(enemy).Velocity.x, 0.0f);
    }

    TEST_F(EnemyBehaviors, JumpOverStaysFiniteForEveryStep)
    {
        struct Case
        {
            glm::vec2 Begin, End;
            float Speed, Air;
        };
        // Degenerate steps: zero speed, zero air control, straight up and straight down. Each must
        // still give a finite velocity.
        const std::vector<Case> cases{{{0.0f, 0.0f}, {300.0f, 100.0f}, 1500.0f, 0.2f},
                                      {{0.0f, 0.0f}, {0.0f, 300.0f}, 1500.0f, 0.2f},
                                      {{0.0f, 0.0f}, {-300.0f, 0.0f}, 1500.0f, 0.0f},
                                      {{0.0f, 0.0f}, {300.0f, 0.0f}, 0.0f, 0.2f},
                                      {{0.0f, 0.0f}, {0.0f, -900.0f}, 0.0f, 0.0f}};
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.End.x << "," << c.End.y << " speed " << c.Speed << " air " << c.Air);
            const std::uint64_t enemy = Enemy({0.0f, 0.0f});
            // Speed and air control are set on the movement controller that the jump reads.
            Get<CharacterMovementController>(enemy).MovementSpeed = c.Speed;
            Get<CharacterMovementController>(enemy).AirControlScalar = c.Air;
            Ai(enemy).Path = {{c.Begin, c.End, true}};
            // Success must clear this flag.
            Ai(enemy).NeedsJump = true;
            EXPECT_EQ(Ai(enemy).JumpOverBehavior(), Utility::Success);
            EXPECT_TRUE(std::isfinite(Body(enemy).Velocity.x));
            EXPECT_TRUE(std::isfinite(Body(enemy).Velocity.y));
            EXPECT_FALSE(Ai(enemy).NeedsJump);
            Engine::ClearGameObjects();
        }
        // A jump of 300 across and 100 up at 1500 x 0.2: one second of flight, launched at
        // (100 + 200 + 2500) / 1 = 2800 upwards, moving right at full speed.
        const std::uint64_t enemy = Enemy({0.0f, 0.0f});
        Ai(enemy).Path = {{{0.0f, 0.0f}, {300.0f, 100.0f}, true}};
        Ai(enemy).JumpOverBehavior();
        EXPECT_NEAR(Body(enemy).Velocity.y, 2800.0f, 1.0f);
        EXPECT_EQ(Body(enemy).Velocity.x, 1500.0f);
    }

    TEST_F(EnemyBehaviors, CheckInRangeNeedsTheTargetStrictlyHigherAndNoPath)
    {
        struct Case
        {
            glm::vec2 Target;
            bool Path;
            bool InRange;
        };
        // The enemy stands at the origin. The target must be within 100 across (50 and -100 pass,
        // 101 fails), strictly above (10 and 200 pass, 0 and -10 fail), and at most 200 above (201
        // fails). Any path at all makes the check false.
        const std::vector<Case> cases{{{50.0f, 10.0f}, false, true},    {{50.0f, 0.0f}, false, false},
                                      {{-100.0f, 200.0f}, false, true}, {{101.0f, 10.0f}, false, false},
                                      {{50.0f, 201.0f}, false, false},  {{50.0f, 10.0f}, true, false},
                                      {{50.0f, -10.0f}, false, false}};
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.Target.x << "," << c.Target.y << " path " << c.Path);
            const std::uint64_t target = Named("BandA", c.Target);
            const std::uint64_t enemy = Enemy({0.0f, 0.0f});
            Ai(enemy).TargetId = target;
            if (c.Path)
                Ai(enemy).Path = {{}};
            EXPECT_EQ(Ai(enemy).CheckInRange(), c.InRange);
            Engine::ClearGameObjects();
        }
    }

    TEST_F(EnemyBehaviors, SomethingBlockingSeesOnlyOtherLivingPlayers)
    {
        // The target is 2000 away, so only a character placed near the enemy can be in the circle
        // ahead.
        const std::uint64_t member = Named("BandA", {2000.0f, 0.0f});
        const std::uint64_t enemy = Enemy({0.0f, 0.0f});
        Ai(enemy).FindTarget();
        ASSERT_EQ(Ai(enemy).TargetId, member);
        EXPECT_FALSE(Ai(enemy).SomethingBlocking());
        // A character 100 ahead of the enemy's default facing.
        const std::uint64_t player = MakeCharacter({100.0f, 0.0f});
        EXPECT_FALSE(Ai(enemy).SomethingBlocking()) << "no CharacterInput: not a player";
        Attach<Engine::CharacterInput>(player);
        // With CharacterInput it counts as a player and blocks.
        EXPECT_TRUE(Ai(enemy).SomethingBlocking());
        Get<Engine::Health>(player).Dead = true;
        EXPECT_FALSE(Ai(enemy).SomethingBlocking());
        Get<Engine::Health>(player).Dead = false;
        Ai(enemy).TargetId = player;
        EXPECT_FALSE(Ai(enemy).SomethingBlocking()) << "the target never blocks";
        Ai(enemy).TargetId = member;
        Get<CharacterMovementController>(enemy).Facing = -1;
        EXPECT_FALSE(Ai(enemy).SomethingBlocking()) << "the circle is ahead, in the facing direction";
    }

    TEST_F(EnemyBehaviors, FlyingArrivalStopsCountsTheNodeAndLeavingUncountsIt)
    {
        Named("BandA", {0.0f, 0.0f});
        const std::uint64_t mapObject = Engine::CreateGameObject();
        NodeMap& map = Attach<NodeMap>(mapObject);
        // Two HIHAT attack nodes at height 500, 600 apart, each linked to the other.
        map.Type = NodeMap::HIHAT;
        map.Nodes.resize(2);
        map.Nodes[0].Position = {0.0f, 500.0f};
        map.Nodes[0].HiHatAttack = true;
        map.Nodes[0].Connections = {{{0.0f, 500.0f}, {600.0f, 500.0f}, false}};
        map.Nodes[1].Position = {600.0f, 500.0f};
        map.Nodes[1].HiHatAttack = true;
        map.Nodes[1].Connections = {{{600.0f, 500.0f}, {0.0f, 500.0f}, false}};

        // A type 2 flier 50 across and 50 below node 0.
        const std::uint64_t enemy = Enemy({50.0f, 450.0f}, 2);
        Ai(enemy).FindTarget();
        // AmIThere already holds at this distance from node 0.
        EXPECT_TRUE(Ai(enemy).AmIThere());
        EXPECT_TRUE(Ai(enemy).IsActionTime(0.1f)) << "the action timer starts not running";
        // One step ending on node 0, with the enemy moving at (300, 300).
        Ai(enemy).Path = {{{50.0f, 450.0f}, {0.0f, 500.0f}, false}};
        Body(enemy).Velocity = {300.0f, 300.0f};
        // Arriving clears the path, zeroes the velocity, counts node 0 once and starts the action
        // timer, so IsActionTime turns false.
        EXPECT_EQ(Ai(enemy).FlyAroundBehavior(), Utility::Success);
        EXPECT_TRUE(Ai(enemy).Path.empty());
        EXPECT_EQ(Body(enemy).Velocity, glm::vec2(0.0f));
        EXPECT_EQ(Get<NodeMap>(mapObject).Nodes[0].AttackCount, 1);
        EXPECT_TRUE(Ai(enemy).ActionTimer.Running);
        EXPECT_FALSE(Ai(enemy).IsActionTime(0.1f));

        // Choosing the next node leaves this one.
        EXPECT_EQ(Ai(enemy).FindFlightPathBehavior(), Utility::Success);
        EXPECT_EQ(Get<NodeMap>(mapObject).Nodes[0].AttackCount, 0);
        EXPECT_FALSE(Ai(enemy).Path.empty());
        EXPECT_EQ(Ai(enemy).FindFlightPathBehavior(), Utility::Success);
        EXPECT_EQ(Get<NodeMap>(mapObject).Nodes[0].AttackCount, 0) << "never below 0";

        // Standing exactly on a point that is not the last: no direction, nothing undefined.
        Ai(enemy).Path = {{{0.0f, 0.0f}, {50.0f, 450.0f}, false}, {{0.0f, 0.0f}, {600.0f, 500.0f}, false}};
        Ai(enemy).PathIndex = 0;
        // The end point is set to the enemy's own position, so the direction to it has length
        // zero.
        Ai(enemy).Path[0].EndPoint = Position(enemy);
        Body(enemy).Velocity = {0.0f, 0.0f};
        EXPECT_EQ(Ai(enemy).FlyAroundBehavior(), Utility::Success);
        // The step counts as reached and the index moves on to the second step.
        EXPECT_EQ(Ai(enemy).PathIndex, 1u);
        EXPECT_TRUE(std::isfinite(Body(enemy).Velocity.x) && std::isfinite(Body(enemy).Velocity.y));
    }
} // namespace
