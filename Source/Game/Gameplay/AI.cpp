/*
 * An enemy component that runs a behaviour tree each LogicUpdate. Tick walks a tree shared by all
 * enemies of its kind, the ground tree for MINICRASH and CRASH and the flying tree for HIHAT,
 * while keeping per-node state in its own TreeState. The tree calls back by name into RunBehavior
 * and CheckCondition, which dispatch to member functions that steer the owner's
 * CharacterMovementController, Combat and RigidBody. Those behaviours share the member state Path,
 * PathIndex, NeedsJump, TargetId and the timers. For the length of a Tick, m_Own caches the
 * owner's object, Transform, controller and Combat.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Gameplay/AI.h"

#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Game/Gameplay/CharacterInput.h"
#include "Game/Gameplay/CharacterMovementController.h"
#include "Game/Gameplay/Combat.h"
#include "Game/Gameplay/Health.h"
#include "Graphics/Rendering/DebugDrawQueue.h"
#include "Physics/Casts.h"
#include "Physics/RigidBody.h"
#include "Utility/ClampLength.h"
#include "Utility/Log.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <type_traits>

namespace Engine
{
    namespace
    {
        // A step counts as fallen from, and a target as in range, within this height.
        constexpr float VerticalReach = 200.0f;
        // The largest distance at which a ground step still counts as reachable.
        constexpr float StepReach = 300.0f;
        // Horizontal distance within which a ground path step's end point counts as reached.
        constexpr float StepTolerance = 10.0f;
        // A flying enemy has reached a path point, or is at a node, within this distance.
        constexpr float FlyingReach = 100.0f;
        // A CRASH enemy plans from near its feet: half its Transform's y scale down from its
        // position, then this much up.
        constexpr float CrashStartLift = 50.0f;

        // Each tree is built once and then read by every enemy that uses it; only TreeState is per
        // enemy. The Built flags make the Build functions do nothing after their first call.
        Utility::TreeNodeStorage g_GroundTree;
        bool g_GroundTreeBuilt = false;
        Utility::TreeNodeStorage g_FlyingTree;
        bool g_FlyingTreeBuilt = false;

        // Returns null when the object has no T, without reporting it.
        template <class T> T* Find(std::uint64_t id) { return GetGameObject(id).GetComponent<T>(); }

        // Like Find, but a missing component is reported under the given function name.
        template <class T> T* Require(std::uint64_t id, const char* function)
        {
            return Engine::FindComponentOrReport<T>(GetGameObject(id), function);
        }

        // Drops the z of the Transform's combined position.
        glm::vec2 PositionOf(const Transform& transform) { return glm::vec2(transform.GetCombinedValues().Position); }

        // A velocity within the body's terminal velocity, when it has one.
        void SetClampedVelocity(Physics::RigidBody& body, glm::vec2 velocity)
        {
            // A TerminalVelocity of zero or less means the velocity is stored unchanged.
            body.Velocity =
                body.TerminalVelocity > 0.0f ? Utility::ClampLength(velocity, 0.0f, body.TerminalVelocity) : velocity;
        }
    } // namespace

    // Ended is true only for the one Update in which Remaining drops to zero or below, so it must
    // be read right after Update. Example: Remaining 0.3 and dt 0.5 give -0.2, so the timer stops
    // and Ended is set; the next Update clears Ended and returns early.
    void AI::Timer::Update(float dt)
    {
        Ended = false;
        if (!Running)
            return;
        Remaining -= dt;
        if (Remaining <= 0.0f)
        {
            Running = false;
            Ended = true;
        }
    }

    // Reloads the full duration and runs; Ended is not touched.
    void AI::Timer::Restart()
    {
        Remaining = Duration;
        Running = true;
    }

    namespace
    {
        // The start both trees share: the timers count down, then the first of these that works
        // ends the tick: being hurt (knocked back), being stunned, not being actionable. The
        // caller adds its own choices under the returned selector.
        std::size_t AddSharedHead(Utility::TreeBuilder& b)
        {
            // DecreaseTimers always succeeds, so the root sequence always reaches the selector.
            const std::size_t root = b.AddRootSequence();
            b.AddBehavior(root, "DecreaseTimers");
            const std::size_t choice = b.AddSelector(root);
            const std::size_t hurt = b.AddSequence(choice);
            b.AddConditional(hurt, "IsBeingHurt");
            b.AddBehavior(hurt, "KnockedBack");
            b.AddConditional(choice, "IsStunned");
            // A missing Combat counts as not actionable, so the inverted check succeeds and the
            // enemy idles.
            b.AddConditional(b.AddInvert(choice), "IsActionable");
            return choice;
        }
    } // namespace

    // If chase fails, the selector falls through to AttackTarget. That happens when the target is
    // in range, and also when no path can be followed or found. Within step, a needed jump comes
    // first, then a push, and ApproachTarget only when neither applies.
    void AI::BuildGroundTree()
    {
        if (g_GroundTreeBuilt)
            return;
        g_GroundTree.reserve(30);
        Utility::TreeBuilder b(g_GroundTree);
        const std::size_t choice = AddSharedHead(b);
        const std::size_t chase = b.AddSequence(choice);
        b.AddConditional(b.AddInvert(chase), "CheckInRange");
        const std::size_t follow = b.AddSelector(chase);
        const std::size_t walk = b.AddSequence(follow);
        b.AddConditional(walk, "IsHasPath");
        const std::size_t step = b.AddSelector(walk);
        const std::size_t jump = b.AddSequence(step);
        b.AddConditional(jump, "DoINeedToJump");
        b.AddBehavior(jump, "JumpOver");
        const std::size_t push = b.AddSequence(step);
        b.AddConditional(push, "SomethingBlocking");
        b.AddBehavior(push, "PushAway");
        b.AddBehavior(step, "ApproachTarget");
        b.AddBehavior(follow, "FindPath");
        b.AddBehavior(choice, "AttackTarget");
        g_GroundTreeBuilt = true;
    }

    // plan runs only when the enemy is away from an attack node and has no path. fly runs whenever
    // it is away. act runs at the node once the action timer has run out. If none applies, the
    // choice fails and the enemy does nothing that tick.
    void AI::BuildFlyingTree()
    {
        if (g_FlyingTreeBuilt)
            return;
        g_FlyingTree.reserve(35);
        Utility::TreeBuilder b(g_FlyingTree);
        const std::size_t choice = AddSharedHead(b);
        const std::size_t plan = b.AddSequence(choice);
        b.AddConditional(b.AddInvert(plan), "AmIThere");
        b.AddConditional(b.AddInvert(plan), "IsHasPath");
        b.AddBehavior(plan, "FindFlightPath");
        const std::size_t fly = b.AddSequence(choice);
        b.AddConditional(b.AddInvert(fly), "AmIThere");
        b.AddBehavior(fly, "FlyAround");
        const std::size_t act = b.AddSequence(choice);
        b.AddConditional(act, "IsActionTime");
        const std::size_t random = b.AddRandomizer(act);
        for (int i = 0; i < 3; ++i)
        {
            // Three entries each for the two attacks against one MoveToNewNode.
            b.AddBehavior(random, "DropBomb");
            b.AddBehavior(random, "LaunchRocket");
        }
        b.AddBehavior(random, "MoveToNewNode");
        g_FlyingTreeBuilt = true;
    }

    // Both trees stay empty until the matching Build function has run, which the constructor does.
    const Utility::TreeNodeStorage& AI::GroundTree() { return g_GroundTree; }
    const Utility::TreeNodeStorage& AI::FlyingTree() { return g_FlyingTree; }

    // Each timer starts stopped, with both of its time fields set to the given length; ActionTimer
    // uses 1.0.
    AI::AI(float attackRange, float checkReach, float checkRadius, float aggroTimer, float hurtTimer, float stunTimer,
           glm::vec2 offset, std::int32_t type)
        : AggroTimer{false, aggroTimer, aggroTimer, false}, HurtTimer{false, hurtTimer, hurtTimer, false},
          StunTimer{false, stunTimer, stunTimer, false}, ActionTimer{false, 1.0f, 1.0f, false},
          AttackRange(attackRange), CheckReach(checkReach), CheckRadius(checkRadius), Offset(offset), Type(type)
    {
        // The first target is the object named "Band". FindTarget later replaces it with the
        // nearest other "Band"-prefixed object.
        BandId = FindGameObjectByName("Band");
        TargetId = BandId;
        BuildGroundTree();
        BuildFlyingTree();
        // Any other Type leaves Tree as it was. Tick then logs the problem once and does nothing.
        if (Type == NodeMap::MINICRASH || Type == NodeMap::CRASH)
            Tree = &g_GroundTree;
        else if (Type == NodeMap::HIHAT)
            Tree = &g_FlyingTree;
        // One state entry per tree node, owned by this enemy.
        if (Tree)
            TreeState.resize(Tree->size());
        // These handlers are the only entry points: ticking, debug drawing, and re-targeting when
        // a platform moves.
        AddEventHandler(Events::LogicUpdate, [](AI& ai, const Event& event) { ai.OnLogicUpdate(event); });
        AddEventHandler(Events::DebugDraw, [](AI& ai, const Event& event) { ai.OnDebugDraw(event); });
        AddEventHandler(Events::PlatformMoved, [](AI& ai, const Event& event) { ai.OnPlatformMoved(event); });
    }

    void AI::OnLogicUpdate(const Event& event) { Tick(event.Value); }

    // Inside a Tick, the Transform, controller and Combat come from the cached lookups, and any
    // other type is looked up on the cached object. Outside a Tick, as in the debug-draw and
    // platform-moved handlers, every type is looked up by owner id.
    template <class T> T* AI::Own() const
    {
        if (!m_Own)
            return Find<T>(GetOwner());
        if constexpr (std::is_same_v<T, Transform>)
            return m_Own->Place;
        else if constexpr (std::is_same_v<T, CharacterMovementController>)
            return m_Own->Controller;
        else if constexpr (std::is_same_v<T, Combat>)
            return m_Own->Fighting;
        else
            return m_Own->Object->GetComponent<T>();
    }

    // On a miss it logs the caller's function and T::TypeName; callers then fail their tree node.
    template <class T> T* AI::RequireOwn(const char* function) const
    {
        T* component = Own<T>();
        if (!component)
            LogMissingComponent(function, T::TypeName, m_Own ? *m_Own->Object : GetGameObject(GetOwner()));
        return component;
    }

    // The order of the early exits matters: Disabled, then Health stun, then a missing target. A
    // missing target triggers FindTarget and skips the tree for this tick, so a new target is
    // first used on the next tick.
    void AI::Tick(float dt)
    {
        if (Disabled)
            return;
        GameObject& object = GetGameObject(GetOwner());
        if (const Health* health = object.GetComponent<Health>(); health && health->StunTimer > 0.0f)
            return;
        if (!GameObjectExists(TargetId))
        {
            FindTarget();
            return;
        }
        if (!Tree)
        {
            // A Type with no tree (set in code; files only give 0 to 2) does nothing.
            if (!m_ReportedType)
                Utility::LogError() << "Engine::AI::OnLogicUpdate(): enemy type " << Type << " of GameObject \""
                                    << GetGameObject(GetOwner()).GetName() << "\" has no behaviour tree (0 to 2)"
                                    << std::endl;
            m_ReportedType = true;
            return;
        }
        // A size mismatch resets every node's state, not only the new ones.
        if (TreeState.size() != Tree->size())
            TreeState.assign(Tree->size(), {});
        // The cache lives on this stack frame. The Reset guard clears m_Own on every way out of
        // this block, so Own never reads a dead frame after Tick returns.
        const OwnParts own{&object, object.GetComponent<Transform>(),
                           object.GetComponent<CharacterMovementController>(), object.GetComponent<Combat>()};
        m_Own = &own;
        struct Reset
        {
            const OwnParts*& Own;
            ~Reset() { Own = nullptr; }
        } reset{m_Own};
        Utility::TickTree(*Tree, *this, TreeState, dt);
    }

    void AI::OnPlatformMoved(const Event& /*event*/) { FindTarget(); }

    // Picks the nearest "Band"-prefixed object that has a Transform, skipping the three names
    // below. Because of <=, a tie goes to the later candidate. If nothing qualifies, chosen stays
    // 0 and the target changes only if GameObjectExists accepts that id.
    void AI::FindTarget()
    {
        const std::vector<std::uint64_t> candidates = FindGameObjectsByPrefix("Band");
        const Transform* own = Own<Transform>();
        if (!own)
            return;
        const glm::vec3 position = own->GetCombinedValues().Position;
        float best = -1.0f;
        std::uint64_t chosen = 0;
        for (const std::uint64_t id : candidates)
        {
            const GameObject& object = GetGameObject(id);
            const std::string& name = object.GetName();
            if (name == "Band" || name == "BandRedLeft" || name == "BandRedRight")
                continue;
            const Transform* transform = object.GetComponent<Transform>();
            if (!transform)
                continue;
            const float d = glm::distance(transform->GetCombinedValues().Position, position);
            if (best == -1.0f || d <= best)
            {
                chosen = id;
                best = d;
            }
        }
        if (GameObjectExists(chosen))
        {
            TargetId = chosen;
            BandId = chosen;
        }
    }

    // The red arrow shows AttackRange along the facing direction, and the green circle is drawn at
    // CheckReach with CheckRadius. Both start from the position plus Offset.
    void AI::OnDebugDraw(const Event& /*event*/)
    {
        const Transform* transform = Own<Transform>();
        const CharacterMovementController* controller = Own<CharacterMovementController>();
        if (!transform || !controller)
            return;
        const glm::vec2 p = PositionOf(*transform) + Offset;
        const float f = static_cast<float>(controller->Facing);
        Graphics::DebugDraw::DrawArrow(p, p + glm::vec2(f * AttackRange, 0.0f), 30.0f, {1.0f, 0.0f, 0.0f, 1.0f}, -1.0f);
        Graphics::DebugDraw::DrawCircle(p + glm::vec2(f * CheckReach, 0.0f), CheckRadius, {0.0f, 1.0f, 0.0f, 1.0f},
                                        -1.0f);
    }

    // The names must match the strings used in the Build functions exactly. An unknown name makes
    // its node fail without any report.
    Utility::TreeStatus AI::RunBehavior(const std::string& name, float dt)
    {
        if (name == "ApproachTarget")
            return ApproachTargetBehavior();
        if (name == "AttackTarget")
            return AttackTargetBehavior();
        if (name == "KnockedBack")
            return KnockedBackBehavior();
        if (name == "PushAway")
            return PushAwayBehavior();
        if (name == "JumpOver")
            return JumpOverBehavior();
        if (name == "FindPath")
            return FindPathToTarget();
        if (name == "DecreaseTimers")
            return DecreaseTimers(dt);
        if (name == "FindFlightPath")
            return FindFlightPathBehavior();
        if (name == "FlyAround")
            return FlyAroundBehavior();
        if (name == "DropBomb")
            return DropBombBehavior();
        if (name == "LaunchRocket")
            return LaunchRocketBehavior();
        if (name == "MoveToNewNode")
            return MoveToNewNodeBehavior();
        return Utility::Failure;
    }

    // An unknown name yields false. DoINeedToJump reads the flag ApproachTargetBehavior sets when
    // it advances along the path, and only IsActionTime uses dt.
    bool AI::CheckCondition(const std::string& name, float dt)
    {
        if (name == "CheckInRange")
            return CheckInRange();
        if (name == "SomethingBlocking")
            return SomethingBlocking();
        if (name == "DoINeedToJump")
            return NeedsJump;
        if (name == "IsHasPath")
            return !Path.empty();
        if (name == "IsActionable")
        {
            const Combat* combat = Own<Combat>();
            return combat && combat->IsActionable();
        }
        if (name == "IsBeingHurt")
            return false;
        if (name == "IsStunned")
            return Stunned;
        if (name == "AmIThere")
            return AmIThere();
        if (name == "IsActionTime")
            return IsActionTime(dt);
        return false;
    }

    // Always succeeds so the root sequence goes on. Only AggroTimer's end has an effect here:
    // clearing TargetId to 0 and Aggro.
    Utility::TreeStatus AI::DecreaseTimers(float dt)
    {
        AggroTimer.Update(dt);
        HurtTimer.Update(dt);
        StunTimer.Update(dt);
        if (AggroTimer.Ended)
        {
            TargetId = 0;
            Aggro = false;
        }
        return Utility::Success;
    }

    // The action timer advances only on ticks where the tree reaches this check. It is restarted
    // by the Launch, KnockedBack and MoveToNewNode behaviours and by arrival at the end of a
    // flight path.
    bool AI::IsActionTime(float dt)
    {
        ActionTimer.Update(dt);
        return !ActionTimer.Running;
    }

    // Moves toward the current step's end x: -1 when the enemy is to its right, otherwise 1, which
    // is also the result without a Transform or a current step.
    float AI::FindDirection()
    {
        constexpr const char* function = "Engine::AI::FindDirection";
        const Transform* transform = RequireOwn<Transform>(function);
        if (!transform)
            return 1.0f;
        if (PathIndex >= Path.size())
            return 1.0f;
        return PositionOf(*transform).x > Path[PathIndex].EndPoint.x ? -1.0f : 1.0f;
    }

    // Returning Failure after clearing the path lets the follow selector run FindPath in the same
    // tick.
    Utility::TreeStatus AI::ApproachTargetBehavior()
    {
        constexpr const char* function = "Engine::AI::ApproachTargetBehavior";
        if (!GameObjectExists(TargetId))
            return Utility::Failure;
        const Transform* transform = RequireOwn<Transform>(function);
        if (!transform)
            return Utility::Failure;
        CharacterMovementController* controller = RequireOwn<CharacterMovementController>(function);
        if (!controller)
            return Utility::Failure;
        if (PathIndex >= Path.size())
        {
            // Only a path cleared behind the tree's back gets here: plan again.
            Path.clear();
            PathIndex = 0;
            return Utility::Failure;
        }
        const glm::vec2 position = PositionOf(*transform);
        const NodeMap::Connection& s = Path[PathIndex];
        // Example for the non-CRASH checks: at y 0, a step from y 250 to y 300 lies wholly more
        // than VerticalReach above and is dropped. A step ending at y 250 is dropped only when the
        // enemy is grounded and more than StepReach from the end point.
        if (Type != NodeMap::CRASH)
        {
            if (s.BeginPoint.y - VerticalReach > position.y && s.EndPoint.y - VerticalReach > position.y)
            {
                Path.clear();
                return Utility::Failure;
            }
            if (s.EndPoint.y - VerticalReach > position.y &&
                controller->IsGrounded(CharacterMovementController::GroundMask) &&
                glm::distance(position, s.EndPoint) > StepReach)
            {
                Path.clear();
                return Utility::Failure;
            }
        }
        // A CRASH enemy needs only the x match. The others must also be within StepReach in y, for
        // example |dx| 8 and |dy| 120 counts as reached.
        const bool reached = std::abs(position.x - s.EndPoint.x) <= StepTolerance &&
                             (Type == NodeMap::CRASH || std::abs(position.y - s.EndPoint.y) <= StepReach);
        if (reached)
        {
            ++PathIndex;
            if (PathIndex == Path.size())
            {
                PathIndex = 0;
                Path.clear();
                return Utility::Success;
            }
            // The next step's jump flag is read before moving, so DoINeedToJump sees it on the
            // next tick.
            NeedsJump = Path[PathIndex].NeedsJump;
        }
        controller->Move(FindDirection(), false);
        return Utility::Success;
    }

    // Stops horizontal movement first. An attack starts only if Combat is actionable, but the node
    // succeeds either way. Clearing the path after a push makes the enemy plan again.
    Utility::TreeStatus AI::StartCombo(const char* function, const std::string& combo, bool clearPath)
    {
        if (clearPath)
            Path.clear();
        CharacterMovementController* controller = RequireOwn<CharacterMovementController>(function);
        if (!controller)
            return Utility::Failure;
        Combat* combat = RequireOwn<Combat>(function);
        if (!combat)
            return Utility::Failure;
        controller->Move(0.0f, false);
        if (combat->IsActionable())
            combat->StartAttack(combo, false);
        return Utility::Success;
    }

    Utility::TreeStatus AI::AttackTargetBehavior()
    {
        return StartCombo("Engine::AI::AttackTargetBehavior", "Punches", false);
    }

    Utility::TreeStatus AI::PushAwayBehavior() { return StartCombo("Engine::AI::PushAwayBehavior", "Pushes", true); }

    // Drops the path and restarts the action wait, then halts movement.
    Utility::TreeStatus AI::KnockedBackBehavior()
    {
        Path.clear();
        ActionTimer.Restart();
        CharacterMovementController* controller =
            RequireOwn<CharacterMovementController>("Engine::AI::KnockedBackBehavior");
        if (!controller)
            return Utility::Failure;
        controller->Move(0.0f, 0.0f);
        return Utility::Success;
    }

    // Example, taking g as -1000: dx 300 and a rise of 100 give dy 400 with the VerticalReach
    // margin. MovementSpeed 400 with AirControlScalar 0.5 gives an air speed of 200 and t 1.5, so
    // vy = (400 + 1125) / 1.5 ≈ 1016.7. With dx 0, t is 0 and vy = sqrt(2·1000·400) ≈ 894.4. An
    // air speed of 0 makes t infinite, or NaN when dx is also 0, and both fall into that apex
    // branch.
    Utility::TreeStatus AI::JumpOverBehavior()
    {
        constexpr const char* function = "Engine::AI::JumpOverBehavior";
        CharacterMovementController* controller = RequireOwn<CharacterMovementController>(function);
        if (!controller)
            return Utility::Failure;
        if (PathIndex >= Path.size())
        {
            NeedsJump = false;
            return Utility::Failure;
        }
        const NodeMap::Connection s = Path[PathIndex];
        Physics::RigidBody* body = RequireOwn<Physics::RigidBody>(function);
        if (!body)
            return Utility::Failure;
        const float dx = s.EndPoint.x - s.BeginPoint.x;
        const float dy = s.EndPoint.y - s.BeginPoint.y + VerticalReach;
        const float v = controller->MovementSpeed;
        const float airSpeed = v * controller->AirControlScalar;
        const float g = Physics::Gravity.y * body->GravityScalar;
        // The launch speed that reaches height dy after the flight time at air speed. A step
        // straight up (dx 0) or a character without air speed has no finite flight time: it
        // then jumps for the apex at dy, which needs sqrt(2 |g| dy).
        float vy = 0.0f;
        const float t = std::abs(dx) / airSpeed;
        if (std::isfinite(t) && t > 0.0f)
            vy = (dy - 0.5f * g * t * t) / t;
        else
            vy = std::sqrt(2.0f * std::abs(g) * std::max(dy, 0.0f));
        if (!std::isfinite(vy))
            vy = 0.0f;
        const float sx = dx < 0.0f ? -1.0f : 1.0f;
        // Horizontal speed is the full MovementSpeed toward the step's end, while the vertical
        // speed is kept until Jump applies its share.
        SetClampedVelocity(*body, {sx * v, body->Velocity.y});
        // Jump takes a share of the controller's full jump: the launch speed as such a share.
        const float share = controller->MaxJumpForce != 0.0f ? vy / controller->MaxJumpForce : 0.0f;
        controller->Jump(std::isfinite(share) ? share : 0.0f, true);
        NeedsJump = false;
        return Utility::Success;
    }

    // Re-targets when the target is gone or has no Combat. If FindPath returns nothing, a single
    // direct, jump-free connection from start to goal is used, so once a NodeMap of the enemy's
    // Type is found the node succeeds with a non-empty path.
    Utility::TreeStatus AI::FindPathToTarget()
    {
        constexpr const char* function = "Engine::AI::FindPathToTarget";
        PathIndex = 0;
        if (!GameObjectExists(TargetId) || !Find<Combat>(TargetId))
            FindTarget();
        if (!GameObjectExists(TargetId))
            return Utility::Failure;
        if (KeptObjectsWith<NodeMap>().empty())
            return Utility::Failure;
        const Transform* own = RequireOwn<Transform>(function);
        if (!own)
            return Utility::Failure;
        const Transform* target = Require<Transform>(TargetId, function);
        if (!target)
            return Utility::Failure;
        NodeMap* map = FindNodeMap(true);
        if (!map)
            return Utility::Failure;
        glm::vec2 start = PositionOf(*own);
        if (Type == NodeMap::CRASH)
            start.y = start.y - 0.5f * own->Scale.y + CrashStartLift;
        const glm::vec2 goal = PositionOf(*target);
        Path = map->FindPath(start, goal, true);
        if (Path.empty())
            Path = {NodeMap::Connection{start, goal, false}};
        return Utility::Success;
    }

    // With last set, the last NodeMap whose Type matches wins; otherwise the first. Returns null
    // when none matches.
    NodeMap* AI::FindNodeMap(bool last) const
    {
        NodeMap* found = nullptr;
        for (const std::uint64_t id : KeptObjectsWith<NodeMap>())
        {
            NodeMap* map = Find<NodeMap>(id);
            if (map && map->Type == Type)
            {
                found = map;
                if (!last)
                    break;
            }
        }
        return found;
    }

    // Plans toward an attack node picked within Cluster. It then lowers the AttackCount of the
    // node nearest the current position, the one being left, but not below zero. The count is
    // raised again on arrival at the end of a flight path.
    Utility::TreeStatus AI::FindFlightPathBehavior()
    {
        PathIndex = 0;
        const Transform* own = RequireOwn<Transform>("Engine::AI::FindFlightPathBehavior");
        if (!own)
            return Utility::Failure;
        const glm::vec2 p = PositionOf(*own);
        NodeMap* map = FindNodeMap(true);
        if (!map)
            return Utility::Failure;
        const NodeMap::Node node = map->PickHiHatAttackNode(Cluster);
        Path = map->FindPath(p, node.Position, false);
        if (NodeMap::Node* left = map->FindNearestNode(p, false); left && left->AttackCount > 0)
            --left->AttackCount;
        return Utility::Success;
    }

    Utility::TreeStatus AI::FlyAroundBehavior()
    {
        const Transform* own = RequireOwn<Transform>("Engine::AI::FlyAroundBehavior");
        if (!own)
            return Utility::Failure;
        const glm::vec2 p = PositionOf(*own);
        CharacterMovementController* controller = Own<CharacterMovementController>();
        Physics::RigidBody* body = Own<Physics::RigidBody>();
        if (!controller || !body)
            return Utility::Failure;
        if (PathIndex >= Path.size())
            return Utility::Failure;
        // Example: an offset of (300, 400) has length 500, so the enemy moves by (0.6, 0.8).
        // Within FlyingReach it advances to the next point.
        const glm::vec2 d = Path[PathIndex].EndPoint - p;
        const float length = glm::length(d);
        if (length <= FlyingReach)
        {
            ++PathIndex;
            // Arriving at the last point clears the path, restarts the action wait and stops the
            // body. The node the enemy arrived at gains one AttackCount.
            if (PathIndex == Path.size())
            {
                PathIndex = 0;
                Path.clear();
                ActionTimer.Restart();
                SetClampedVelocity(*body, {0.0f, 0.0f});
                NodeMap* map = FindNodeMap(true);
                if (!map)
                    return Utility::Failure;
                if (NodeMap::Node* node = map->FindNearestNode(p, false))
                    ++node->AttackCount;
                return Utility::Success;
            }
        }
        // Standing exactly on a point that is not the last: no direction this frame.
        if (length > 0.0f && std::isfinite(length))
            controller->Move(d.x / length, d.y / length);
        else
            controller->Move(0.0f, 0.0f);
        return Utility::Success;
    }

    // Aims at the nearest "Band"-prefixed object, which here includes "Band" itself. Unlike
    // StartCombo, it starts the attack without checking IsActionable.
    Utility::TreeStatus AI::Launch(const char* function, const std::string& combo)
    {
        Combat* combat = RequireOwn<Combat>(function);
        if (!combat)
            return Utility::Failure;
        const Transform* own = RequireOwn<Transform>(function);
        if (!own)
            return Utility::Failure;
        CharacterMovementController* controller = RequireOwn<CharacterMovementController>(function);
        if (!controller)
            return Utility::Failure;
        const glm::vec2 p = PositionOf(*own);
        const std::uint64_t band = FindNearestObject(p, FindGameObjectsByPrefix("Band"));
        // With nobody to aim at there is nothing to launch.
        if (!GameObjectExists(band))
            return Utility::Failure;
        const Transform* target = Require<Transform>(band, function);
        if (!target)
            return Utility::Failure;
        controller->SetFacing(p.x > PositionOf(*target).x ? -1 : 1, true);
        ActionTimer.Restart();
        combat->StartAttack(combo, false);
        return Utility::Success;
    }

    Utility::TreeStatus AI::DropBombBehavior() { return Launch("Engine::AI::DropBombBehavior", "Bomb"); }
    Utility::TreeStatus AI::LaunchRocketBehavior() { return Launch("Engine::AI::LaunchRocketBehavior", "Rocket"); }

    // Clearing the path and restarting the wait means the next move or action waits for the
    // planning branch or another full action period.
    Utility::TreeStatus AI::MoveToNewNodeBehavior()
    {
        Path.clear();
        ActionTimer.Restart();
        return Utility::Success;
    }

    // Example: own at (0, 0), AttackRange 100 and an empty path give in range for a target at (80,
    // 50). A target at (80, -50) is not in range, because the target's y must exceed the enemy's.
    bool AI::CheckInRange()
    {
        constexpr const char* function = "Engine::AI::CheckInRange";
        if (!GameObjectExists(TargetId))
            return false;
        const Transform* own = RequireOwn<Transform>(function);
        if (!own)
            return false;
        const Transform* target = Require<Transform>(TargetId, function);
        if (!target)
            return false;
        const glm::vec2 o = PositionOf(*own);
        const glm::vec2 t = PositionOf(*target);
        return std::abs(t.x - o.x) <= AttackRange && std::abs(t.y - o.y) <= VerticalReach && Path.empty() && t.y > o.y;
    }

    bool AI::SomethingBlocking()
    {
        constexpr const char* function = "Engine::AI::SomethingBlocking";
        const Transform* own = RequireOwn<Transform>(function);
        if (!own)
            return false;
        const CharacterMovementController* controller = RequireOwn<CharacterMovementController>(function);
        if (!controller)
            return false;
        const glm::vec2 p = PositionOf(*own);
        // The circle sits CheckReach ahead along Facing, from the position without Offset.
        const glm::vec2 c{p.x + static_cast<float>(controller->Facing) * CheckReach, p.y};
        // Kept between calls so that a check allocates nothing once warm (main thread only, and
        // nothing below reaches this check again).
        static Physics::HitList hits;
        Physics::CircleCast(c, CheckRadius, &hits, -1);
        const GameObjectStore& store = GetGameObjectStore();
        for (const std::uint64_t id : hits)
        {
            // The owner, the target, the band object and ids no longer in the store are never
            // counted as blocking.
            if (id == GetOwner() || id == TargetId || id == BandId)
                continue;
            const auto found = store.find(id);
            if (found == store.end())
                continue;
            // Most hits are enemies and scenery without input: their health is never read.
            const GameObject& object = found->second;
            if (!object.GetComponent<CharacterInput>())
                continue;
            if (const Health* health = object.GetComponent<Health>(); health && !health->Dead)
                return true;
        }
        return false;
    }

    // Uses the first matching NodeMap, whereas planning and arrival use the last one. True only
    // near a node flagged HiHatAttack.
    bool AI::AmIThere()
    {
        const Transform* own = RequireOwn<Transform>("Engine::AI::AmIThere");
        if (!own)
            return false;
        const glm::vec2 p = PositionOf(*own);
        const NodeMap* map = FindNodeMap(false);
        if (!map)
            return false;
        const NodeMap::Node* n = map->FindNearestNode(p, false);
        return n && glm::distance(p, n->Position) <= FlyingReach && n->HiHatAttack;
    }
} // namespace Engine

// Instantiates the AI pool in this unit, where the full AI definition is visible.
template class Engine::ComponentPool<Engine::AI>;
