// The gameplay component types as the engine sees them: their literal type names, the events
// their constructors put into the handler tables, and the defaults their constructors give.
#include "Engine/ComponentPool.h"
#include "Engine/EngineEvents.h"
#include "Engine/GameObjectStore.h"
#include "Game/Gameplay/AI.h"
#include "Game/Gameplay/AltEffects/Buff.h"
#include "Game/Gameplay/AltEffects/Stomp.h"
#include "Game/Gameplay/AltEffects/Taser.h"
#include "Game/Gameplay/Bomb.h"
#include "Game/Gameplay/CharacterInput.h"
#include "Game/Gameplay/CharacterMovementController.h"
#include "Game/Gameplay/Combat.h"
#include "Game/Gameplay/Explosion.h"
#include "Game/Gameplay/Follow.h"
#include "Game/Gameplay/Health.h"
#include "Game/Gameplay/Hitstop.h"
#include "Game/Gameplay/Laser.h"
#include "Game/Gameplay/MonkeyAI.h"
#include "Game/Gameplay/MovementC.h"
#include "Game/Gameplay/NodeMap.h"
#include "Game/Gameplay/ReviveEffect.h"
#include "Game/Gameplay/RotateTowards.h"
#include "Game/Gameplay/Spawner.h"

#include <gmock/gmock.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
    namespace Events = Engine::Events;
    using Names = std::set<std::string>;

    // Builds one T (which fills T's handler table) and reports the events the table answers.
    template <class T, class... Args> Names HandledAfterConstruction(Args&&... args)
    {
        // The object is discarded on return; only the handler table its construction filled is
        // read.
        const T component(std::forward<Args>(args)...);
        Names handled;
        for (Utility::PooledString name : Events::All())
            if (Engine::ComponentPool<T>::HandlesEvent(name))
                handled.insert(name.Str());
        return handled;
    }

    // One component type's row: the TypeName it reports, the literal expected, a deferred
    // constructor and the events it should answer.
    struct TypeRow
    {
        std::string_view typeName;
        std::string_view expectedName;
        std::function<Names()> construct;
        Names events;
    };

    // T's row: its literal name, the events it should answer and the arguments to build one with.
    template <class T, class... Args> TypeRow Row(std::string_view expectedName, Names events, Args... args)
    {
        // The lambda copies the arguments, so construction happens inside the test loop under that
        // row's SCOPED_TRACE.
        return {T::TypeName, expectedName, [=] { return HandledAfterConstruction<T>(args...); }, std::move(events)};
    }

    // One expected default; numbers, counts and flags compare as doubles.
    struct Case
    {
        // Converts numbers, bools and enum values to double so every default fits one list; a bool
        // becomes 0 or 1.
        template <class Actual>
        Case(const char* w, Actual a, double e) : what(w), actual(static_cast<double>(a)), expected(e)
        {
        }
        const char* what;
        double actual;
        double expected;
    };
} // namespace

TEST(GameplayComponentTypes, NamesAndHandlerTables)
{
    using namespace Engine;
    // Expected names have the form "class Namespace::Type"; CharacterMovementController is the
    // only one here without a namespace.
    const std::vector<TypeRow> rows{
        Row<CharacterMovementController>("class CharacterMovementController",
                                         {"Init", "LogicUpdate", "PostLogicUpdate", "DebugDraw"}),
        Row<Combat>("class Engine::Combat", {"LogicUpdate", "DebugDraw"}),
        Row<NodeMap>("class Engine::NodeMap", {"DebugDraw"}),
        Row<ReviveEffect>("class Engine::ReviveEffect", {"LogicUpdate"}),
        Row<CharacterInput>("class Engine::CharacterInput", {"PreLogicUpdate"}, false),
        Row<Health>("class Engine::Health", {"Init", "LogicUpdate"}, 100.0f, 0),
        Row<AI>("class Engine::AI", {"LogicUpdate", "PlatformMoved", "DebugDraw"}, 100.f, 0.f, 0.f, 5.f, 2.f, 5.f),
        Row<Spawner>("class Engine::Spawner", {"LogicUpdate", "DebugDraw"}, 5, 5, 5,
                     std::vector<Spawner::SpawnSession>{}),
        Row<MonkeyAI>("class Engine::MonkeyAI", {"LogicUpdate"}, 100.0f, 0),
        Row<RotateTowards>("class Engine::RotateTowards", {"PostLogicUpdate", "DebugDraw"}),
        Row<MovementC>("class Engine::MovementC", {"LogicUpdate", "DebugDraw"}),
        Row<Bomb>("class Engine::Bomb", {"Init", "LogicUpdate"}),
        Row<Laser>("class Engine::Laser", {"LogicUpdate", "DebugDraw"}),
        Row<Explosion>("class Engine::Explosion", {"LogicUpdate", "DebugDraw"}),
        Row<Follow>("class Engine::Follow", {"LogicUpdate"}),
        Row<AltEffects::Stomp>("class Engine::AltEffects::Stomp", {"LogicUpdate"}, 1, 10.0f, 1.0f,
                               std::string("LinIn")),
        Row<AltEffects::Buff>("class Engine::AltEffects::Buff", {"LogicUpdate"}, 1.f, 2.f, 2.f, 2.f, 1.f),
        Row<AltEffects::Taser>("class Engine::AltEffects::Taser", {"LogicUpdate"}, 1.f, 100.f, 0.5f, 300.f, 10.f, -1),
        Row<Hitstop>("class Engine::Hitstop", {"LogicUpdate"}, 0.1f),
    };
    for (const TypeRow& row : rows)
    {
        // The trace names the failing type, since all rows share one loop.
        SCOPED_TRACE(std::string(row.expectedName));
        EXPECT_EQ(row.typeName, row.expectedName);
        EXPECT_EQ(row.construct(), row.events);
    }
}

TEST(GameplayComponentTypes, ConstructorDefaults)
{
    using namespace Engine;
    const CharacterMovementController controller;
    // Negative speed, acceleration and air control come out positive, while the negative jump
    // force is kept.
    const CharacterMovementController negative(-5.0f, -6.0f, 3, -7.0f, -0.5f);
    const Combat combat;
    const NodeMap nodeMap;
    const ReviveEffect revive;
    // The case list expects team 2 from Health::BADGUYS.
    const Health health(150.0f, Health::BADGUYS);
    const AI ai(100.0f, 0.0f, 0.0f, 5.0f, 2.0f, 5.0f);
    const MonkeyAI monkey(80.0f, 1);
    const RotateTowards rotate;
    const Bomb bomb;
    // The tip is expected to start at the first point, (1, 2).
    const Laser laser({1.0f, 2.0f}, {3.0f, 4.0f}, 5.0f, 6.0f, 7.0f, {8.0f, 9.0f});
    const Explosion explosion;
    const Follow follow;
    const AltEffects::Stomp stomp(-1, 400.0f, 2.0f, "LinIn");
    const Hitstop hitstop(0.25f);

    // Float defaults such as 0.2f are written with the f suffix, so the widened float matches
    // exactly; 0.2 as a double would miss by far more than EXPECT_DOUBLE_EQ's four-ULP tolerance.
    const std::vector<Case> cases{
        {"controller speed", controller.MovementSpeed, 1500},
        {"controller acceleration", controller.MovementAcceleration, 10000},
        {"controller jumps", controller.MaxJumps, 2},
        {"controller jump force", controller.MaxJumpForce, 2000},
        {"controller air control", controller.AirControlScalar, 0.2f},
        {"controller facing", controller.Facing, 1},
        {"controller land shake strength", controller.LandCameraShakeStrength, 0},
        {"controller land shake time", controller.LandCameraShakeTime, 0},
        {"controller movement allowed", controller.MovementAllowed, 1},
        {"negative speed stored absolute", negative.MovementSpeed, 5},
        {"negative acceleration stored absolute", negative.MovementAcceleration, 6},
        {"negative jump force kept", negative.MaxJumpForce, -7},
        {"negative air control stored absolute", negative.AirControlScalar, 0.5},
        {"combat attack index", combat.AttackIndex, -1},
        {"combat combos", static_cast<double>(combat.Combos.size()), 0},
        {"combat actionable", combat.IsActionable(), 1},
        {"combat invulnerable", combat.IsInvulnerable(), 0},
        {"combat super armor", combat.HasSuperArmor(), 0},
        {"node map debug size", nodeMap.DebugSize, 100},
        {"node map type", nodeMap.Type, 0},
        {"node map nodes", static_cast<double>(nodeMap.Nodes.size()), 0},
        {"revive timer", revive.Timer, 0},
        {"revive turn off time", revive.TurnOffTime, 0},
        {"health current", health.CurrentHealth, 150},
        {"health team", health.Team, 2},
        {"health knockback scale", health.KnockbackScale, 1},
        {"health damage scale", health.DamageScale, 1},
        {"health regain", health.HealthRegain, 0},
        {"health stun multiplier", health.StunTime, 4},
        {"health death timer", health.DeathTimer, 0},
        {"health capacitor reduction", health.DamageCapacitorReduction, 0.001f},
        {"health capacitor up", health.DamageCapacitorThresholdUp, 5},
        {"health capacitor down", health.DamageCapacitorThresholdDown, 1},
        {"health flash A green", health.FlashColorA.g, 0},
        {"health flash B green", health.FlashColorB.g, 0.5},
        {"health death colour alpha", health.DeathColor.a, 0},
        {"health on death stat", health.OnDeathStat, -1},
        {"health on revive stat", health.OnReviveStat, -1},
        {"health on damage stat", health.OnTakeDamageStat, -1},
        {"health flash duration", health.FlashDuration, 1},
        {"health flash speed", health.FlashSpeed, 20},
        {"health base colour", health.BaseColor.r, 1},
        {"ai aggro duration", ai.AggroTimer.Duration, 5},
        {"ai aggro remaining", ai.AggroTimer.Remaining, 5},
        {"ai hurt remaining", ai.HurtTimer.Remaining, 2},
        {"ai stun remaining", ai.StunTimer.Remaining, 5},
        {"ai action timer", ai.ActionTimer.Duration, 1},
        {"ai aggro timer running", ai.AggroTimer.Running, 0},
        {"ai action timer running", ai.ActionTimer.Running, 0},
        {"ai cluster", ai.Cluster, 0},
        {"ai type", ai.Type, 0},
        {"ai target without a band", static_cast<double>(ai.TargetId), 0},
        {"monkey state for model 1", monkey.CurrentState, MonkeyAI::CornerIdle},
        {"monkey probe distance", monkey.ProbeDistance, 80},
        {"monkey probe radius", monkey.ProbeRadius, 100},
        {"monkey random action", monkey.RandomAction, 2},
        {"monkey random interval", monkey.RandomInterval, 0.3f},
        {"monkey has machine", monkey.HasMachine, 0},
        {"monkey machine present", monkey.Machine.has_value(), 0},
        {"rotate centre x", rotate.CenterPoint.x, 0.5},
        {"rotate smoothing", rotate.Smoothing, 0},
        {"bomb bulge size", bomb.BulgeSize, 0},
        {"bomb bulge speed", bomb.BulgeSpeed, 0},
        {"bomb camera shake time", bomb.CameraShakeTime, 0},
        {"bomb camera shake amount", bomb.CameraShakeAmount, 0},
        {"laser tip x starts at the base", laser.TipPos.x, 1},
        {"laser tip y starts at the base", laser.TipPos.y, 2},
        {"laser on", laser.On, 0},
        {"laser retracting", laser.Retracting, 0},
        {"explosion current radius", explosion.CurrentRadius, 0},
        {"explosion max radius", explosion.MaxRadius, 0},
        {"explosion expand speed", explosion.ExpandSpeed, 0},
        {"follow uses offset", follow.UseOffset, 0},
        {"follow fixed offset x", follow.FixedOffset.x, 0},
        {"follow fixed offset y", follow.FixedOffset.y, 0},
        {"follow fixed offset z", follow.FixedOffset.z, 0},
        {"stomp facing", stomp.Facing, -1},
        {"stomp elapsed", stomp.Elapsed, 0},
        {"hitstop time", hitstop.TimeLeft, 0.25f},
    };
    // Each failure prints the case's label, since all cases share one loop.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.actual, c.expected) << c.what;

    EXPECT_EQ(combat.CurrentCombo, "None");
    EXPECT_EQ(health.HealthBarPath, "HealthBar");
    EXPECT_TRUE(health.HeavySFX.empty());
    EXPECT_TRUE(health.ForwardDamage.empty());
    EXPECT_TRUE(health.DeadBehaviors.empty());
    // A default controller owns no ground probe.
    EXPECT_EQ(controller.GroundProbe, nullptr);
    EXPECT_EQ(stomp.EasingName, "LinIn");
    EXPECT_TRUE(follow.ObjectToFollow.empty());
}

TEST(GameplayComponentTypes, MonkeyStartingStateFollowsTheModel)
{
    // Pairs of (model, expected starting state): models 2 and 3 both start in state 6.
    const std::vector<std::pair<int, int>> cases{{0, 1}, {1, 2}, {2, 6}, {3, 6}};
    for (const auto& [model, state] : cases)
        EXPECT_EQ(Engine::MonkeyAI(100.0f, model).CurrentState, state) << "model " << model;

    Engine::MonkeyAI::MarkovMachine machine;
    // A machine with a single state, whose CurrentState is set to 4 to check that it is kept as
    // given.
    machine.States.push_back({{{2, 100.0f}}, 1});
    machine.CurrentState = 4;
    const Engine::MonkeyAI withMachine(100.0f, 2, machine);
    ASSERT_TRUE(withMachine.Machine.has_value());
    EXPECT_TRUE(withMachine.HasMachine);
    EXPECT_EQ(withMachine.Machine->CurrentState, 4);
    EXPECT_EQ(withMachine.Machine->States.size(), 1u);
    // The state list runs 1 through 6 in order.
    EXPECT_EQ(Engine::MonkeyAI::AllStates(), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
}

TEST(GameplayComponentTypes, EnemiesTakeTheBandAsTargetWhenItExists)
{
    // The band must exist while the enemies are built, since they record it in their constructors.
    const std::uint64_t band = Engine::CreateGameObject();
    Engine::GetGameObject(band).SetName("Band");
    // The last argument, 2, comes back as Type.
    const Engine::AI ai(100.0f, 0.0f, 0.0f, 5.0f, 2.0f, 5.0f, {1.0f, 2.0f}, 2);
    const Engine::MonkeyAI monkey(100.0f, 0);
    // The objects are cleared before the checks, so the ids come only from what the constructors
    // stored.
    Engine::ClearGameObjects();

    EXPECT_EQ(ai.BandId, band);
    EXPECT_EQ(ai.TargetId, band);
    EXPECT_EQ(ai.Type, 2);
    EXPECT_EQ(monkey.Band, band);
}

TEST(GameplayComponentTypes, SpawnerTakesItsSessionsSortedByTime)
{
    using Session = Engine::Spawner::SpawnSession;
    // The times are given out of order (30, 5, 12), so the sorted order can only come from the
    // constructor.
    std::vector<Session> sessions{{30.0f, 1, 0, 0}, {5.0f, 0, 1, 0}, {12.0f, 0, 0, 1}};
    const Engine::Spawner spawner(5, 4, 3, std::move(sessions));

    // The constructor is expected to take the vector's contents, leaving the caller's vector
    // empty.
    EXPECT_TRUE(sessions.empty()); // NOLINT(bugprone-use-after-move): moving in leaves the list empty
    ASSERT_EQ(spawner.SpawnSessions.size(), 3u);
    EXPECT_EQ(spawner.SpawnSessions[0].Time, 5.0f);
    EXPECT_EQ(spawner.SpawnSessions[1].Time, 12.0f);
    EXPECT_EQ(spawner.SpawnSessions[2].Time, 30.0f);
    EXPECT_EQ(spawner.PMiniCrash, "Prefab_EnemyMiniCrash.json");
    EXPECT_EQ(spawner.PCrash, "Prefab_EnemyCrash.json");
    EXPECT_EQ(spawner.PHiHat, "Prefab_EnemyHiHat.json");
    EXPECT_TRUE(spawner.SpawnEnemies);
    EXPECT_EQ(spawner.Next, 0);
    // MaxHiHat takes the third constructor argument, 3.
    EXPECT_EQ(spawner.MaxHiHat, 3);
}

TEST(GameplayComponentTypes, NewMovementHasOneCycleOfTwoEasedNodes)
{
    const Engine::MovementC movement;
    ASSERT_EQ(movement.Cycles.size(), 1u);
    const Engine::MovementC::Cycle& cycle = movement.Cycles[0];
    EXPECT_EQ(cycle.TimeInCycle, -1.0f);
    ASSERT_EQ(cycle.TargetPoints.size(), 2u);
    for (const Engine::MovementC::Node& node : cycle.TargetPoints)
    {
        EXPECT_EQ(node.Position, glm::vec2(0.0f));
        EXPECT_EQ(node.TimeToNode, 1.0f);
        EXPECT_EQ(node.TimeAtNode, 5.0f);
        EXPECT_EQ(node.EasingFunctionX, "SinInOut");
        EXPECT_EQ(node.EasingFunctionY, "SinInOut");
    }
    EXPECT_TRUE(movement.DebugOn);
    EXPECT_EQ(movement.TargetIndex, 1);
    EXPECT_EQ(movement.PreviousIndex, 0);
    // The clock starts at minus the first node's TimeAtNode: 5 gives -5, and the custom node's 2
    // gives -2 below.
    EXPECT_EQ(movement.SegmentClock, -5.0f);

    // The run-time state starts from the given cycle 0; a cycle without nodes starts at rest.
    Engine::MovementC::Cycle custom;
    // A default Cycle already has nodes, so index 0 exists here.
    custom.TargetPoints[0].Position = {10.0f, 20.0f};
    custom.TargetPoints[0].TimeAtNode = 2.0f;
    const Engine::MovementC fromCycle({custom});
    EXPECT_EQ(fromCycle.StartPoint, glm::vec2(10.0f, 20.0f));
    EXPECT_EQ(fromCycle.SegmentClock, -2.0f);
    // A cycle with no nodes starts at the origin with a clock of 0.
    const Engine::MovementC empty({Engine::MovementC::Cycle{{}, -1.0f}});
    EXPECT_EQ(empty.StartPoint, glm::vec2(0.0f));
    EXPECT_EQ(empty.SegmentClock, 0.0f);
}

TEST(GameplayComponentTypes, HealthIsClampedIntoItsRange)
{
    // 50 is both the starting value and the ceiling that SetHealth clamps to.
    Engine::Health health(50.0f, Engine::Health::GOODGUYS);
    health.SetHealth(80.0f);
    EXPECT_EQ(health.CurrentHealth, 50.0f);
    health.SetHealth(-3.0f);
    EXPECT_EQ(health.CurrentHealth, 0.0f);
    // Clamping to 0 through SetHealth does not mark the component dead.
    EXPECT_FALSE(health.Dead);
}

// Copying and assignment must clone the ground probe rather than share it, keep the configured
// state, and clear the per-frame movement and ground flags.
TEST(GameplayComponentTypes, ControllerCopiesOwnTheirGroundProbeAndStartTheFrameAfresh)
{
    CharacterMovementController source(900.0f, 5000.0f, 1, 1200.0f, 0.5f);
    auto probe = std::make_unique<CharacterMovementController::ColliderPolygonCast>();
    probe->Points = {{-10.0f, 5.0f}, {10.0f, 5.0f}};
    source.GroundProbe = std::move(probe);
    source.Facing = -1;
    source.JumpsUsed = 1;
    source.MovementAllowed = false;
    source.MoveSFX = "Run";
    source.Moving = source.WasMoving = source.Grounded = source.WasGrounded = true;
    source.SetRemoveFlag(true);

    CharacterMovementController copy = source;
    ASSERT_NE(copy.GroundProbe, nullptr);
    EXPECT_NE(copy.GroundProbe.get(), source.GroundProbe.get());
    // The reference cast throws std::bad_cast if the clone is not the same derived type.
    auto& copiedProbe = dynamic_cast<CharacterMovementController::ColliderPolygonCast&>(*copy.GroundProbe);
    EXPECT_EQ(copiedProbe.Points.size(), 2u);
    // Emptying the copy's points must leave the source's two points in place.
    copiedProbe.Points.clear();
    EXPECT_EQ(dynamic_cast<CharacterMovementController::ColliderPolygonCast&>(*source.GroundProbe).Points.size(), 2u);

    EXPECT_EQ(copy.Facing, -1);
    EXPECT_EQ(copy.JumpsUsed, 1);
    EXPECT_FALSE(copy.MovementAllowed);
    EXPECT_EQ(copy.MoveSFX, "Run");
    // The remove flag is carried across, unlike the movement flags below.
    EXPECT_TRUE(copy.GetRemoveFlag());
    EXPECT_FALSE(copy.Moving);
    EXPECT_FALSE(copy.WasMoving);
    EXPECT_FALSE(copy.Grounded);
    EXPECT_FALSE(copy.WasGrounded);

    CharacterMovementController assigned;
    assigned = source;
    ASSERT_NE(assigned.GroundProbe, nullptr);
    EXPECT_NE(assigned.GroundProbe.get(), source.GroundProbe.get());
    EXPECT_EQ(assigned.MovementSpeed, 900.0f);
}
