/*
 * Drives a moving platform through its reflected cycles of nodes, one LogicUpdate at a time, and
 * draws its paths for debugging. Update keeps the run-time state in step: SegmentClock counts the
 * wait (negative) and then the travel toward TargetIndex, CycleClock counts the time spent in the
 * current cycle, and StartPoint holds the offset the travel starts from. The offset is written to
 * a Transform modifier keyed by MovementC in Add mode. The frame's change of that offset is added
 * to the same-keyed modifier of every grounded rider, so riders move with the platform.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Gameplay/MovementC.h"

#include "Audio/AudioEngine.h"
#include "Engine/EventDispatch.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Game/Gameplay/CharacterMovementController.h"
#include "Graphics/Rendering/DebugDrawQueue.h"
#include "Physics/ColliderCircle.h"
#include "Physics/ColliderLine.h"
#include "Physics/ColliderPolygon.h"
#include "Utility/Assert.h"
#include "Utility/Easing.h"
#include "Utility/ReflectBuilders.h"

#include <typeinfo>

#include <utility>

UTILITY_REFLECT_CLASS(Engine::MovementC::Node, "Movement::Node", "struct Engine::MovementC::Node")
{
    using Attributes = Utility::ReflectTypeInfo::MemberAttributes;
    // Node members are shown in the editor under these names; both times have a minimum of 0, and
    // the easing names come from the editor's easing list.
    UTILITY_REFLECT_MEMBER("Position", Position);
    UTILITY_REFLECT_MEMBER("Time To Node", TimeToNode).Min(0.0);
    UTILITY_REFLECT_MEMBER("Time At Node", TimeAtNode).Min(0.0);
    UTILITY_REFLECT_MEMBER("Easing Function X", EasingFunctionX).Flags(Attributes::EasingList);
    UTILITY_REFLECT_MEMBER("Easing Function Y", EasingFunctionY).Flags(Attributes::EasingList);
}

UTILITY_REFLECT_CLASS(Engine::MovementC::Cycle, "Movement::Cycle", "struct Engine::MovementC::Cycle")
{
    UTILITY_REFLECT_MEMBER("Target Points", TargetPoints);
    // A minimum of -1 lets the editor set the negative value that keeps a cycle forever.
    UTILITY_REFLECT_MEMBER("Time In Cycle", TimeInCycle).Min(-1.0);
}

UTILITY_REFLECT_CLASS(Engine::MovementC, "Movement", "class Engine::MovementC")
{
    UTILITY_REFLECT_MEMBER("Cycles", Cycles);
    UTILITY_REFLECT_MEMBER("Debug On", DebugOn);
}

namespace Engine
{
    // Delegates with one default cycle, so a new component holds two default nodes and waits 5
    // seconds at the first before travelling.
    MovementC::MovementC() : MovementC(std::vector<Cycle>(1)) {}

    MovementC::MovementC(std::vector<Cycle> cycles) : Cycles(std::move(cycles))
    {
        // A cycle list without nodes starts at rest at the base position.
        if (!Cycles.empty() && !Cycles.front().TargetPoints.empty())
        {
            const Node& first = Cycles.front().TargetPoints.front();
            // Travel toward TargetIndex (1 by default) begins from node 0's position after node
            // 0's TimeAtNode: with the default 5 seconds, SegmentClock starts at -5.
            StartPoint = first.Position;
            SegmentClock = -first.TimeAtNode;
        }
        AddEventHandler(Events::LogicUpdate,
                        [](MovementC& movement, const Event& event) { movement.OnLogicUpdate(event); });
        AddEventHandler(Events::DebugDraw,
                        [](MovementC& movement, const Event& event) { movement.OnDebugDraw(event); });
    }

    void MovementC::OnLogicUpdate(const Event& event) { Update(event.Value); }

    void MovementC::Update(float seconds)
    {
        const std::uint64_t ownerId = GetOwner();
        GameObject& object = GetGameObject(ownerId);
        // Cycles edited in the inspector may leave the index past the end.
        if (CycleIndex < 0 || static_cast<std::size_t>(CycleIndex) >= Cycles.size())
            CycleIndex = 0;
        // The current cycle must hold at least two nodes to travel between.
        RC_FAIL_COND_MSG(Cycles.empty() || Cycles[CycleIndex].TargetPoints.size() < 2,
                         "Only one target point!: " << object.GetName());
        // Any index outside the node list, as left by an edit that shortened it, falls back to
        // node 0.
        const auto wrap = [](std::int32_t index, std::size_t size)
        { return index < 0 || static_cast<std::size_t>(index) >= size ? 0 : index; };
        {
            const std::vector<Node>& nodes = Cycles[CycleIndex].TargetPoints;
            PreviousIndex = wrap(PreviousIndex, nodes.size());
            TargetIndex = wrap(TargetIndex, nodes.size());
            // If the previous node's TimeAtNode was lowered during the wait, the remaining wait is
            // cut to the new value: with -4 left and TimeAtNode now 2, SegmentClock becomes -2.
            const float waitLimit = -nodes[PreviousIndex].TimeAtNode;
            if (SegmentClock < 0.0f && SegmentClock < waitLimit)
                SegmentClock = waitLimit;
        }
        // Both clocks advance before the Transform check, so time still passes for an object
        // without a Transform.
        SegmentClock += seconds;
        CycleClock += seconds;
        Transform* transform = object.GetComponent<Transform>();
        if (!transform)
            return LogMissingComponent("Engine::MovementC::Update", Transform::TypeName, ownerId);

        // The first collider found (circle, then polygon, then line) is the surface riders are
        // tested against; with none, nothing is carried.
        const Physics::Collider* collider = object.GetComponent<Physics::ColliderCircle>();
        if (!collider)
            collider = object.GetComponent<Physics::ColliderPolygon>();
        if (!collider)
            collider = object.GetComponent<Physics::ColliderLine>();
        // Riders are collected before this frame's offset is written: every other object with a
        // CharacterMovementController that is grounded on the collider.
        std::vector<std::uint64_t> riders;
        if (collider)
            for (const std::uint64_t id : CollectObjectsWith<CharacterMovementController>())
                if (id != ownerId &&
                    GetGameObject(id).GetComponent<CharacterMovementController>()->IsGrounded(*collider))
                    riders.push_back(id);

        // IsGrounded may create objects' components elsewhere: take this object's parts afresh.
        GameObject& self = GetGameObject(ownerId);
        transform = self.GetComponent<Transform>();
        // The platform's motion lives in its own modifier, added to the base position, so the
        // level's placement of the object stays as it was.
        Transform::Modifier& modifier = transform->GetOrAddModifier(typeid(MovementC)).first;
        modifier.PositionMode = Transform::CombineMode::Add;
        // Last frame's offset; its difference to the new offset is what the riders are moved by.
        const glm::vec2 before{modifier.Position.x, modifier.Position.y};

        Cycle* cycle = &Cycles[CycleIndex];
        // A negative TimeInCycle keeps the cycle. Otherwise, after that many seconds, the next
        // cycle (wrapping to 0) starts from wherever the platform is, with no wait, travelling
        // from its last node toward node 0; the overshoot stays in CycleClock.
        if (cycle->TimeInCycle >= 0.0f && CycleClock >= cycle->TimeInCycle)
        {
            StartPoint = before;
            CycleClock -= cycle->TimeInCycle;
            CycleIndex = (CycleIndex + 1) % static_cast<std::int32_t>(Cycles.size());
            cycle = &Cycles[CycleIndex];
            SegmentClock = 0.0f;
            RC_FAIL_COND_MSG(cycle->TargetPoints.size() < 2, "Only one target point!: " << self.GetName());
            PreviousIndex = static_cast<std::int32_t>(cycle->TargetPoints.size()) - 1;
            TargetIndex = 0;
        }

        const Node& target = cycle->TargetPoints[TargetIndex];
        glm::vec2 offset = before;
        // While waiting, the platform holds StartPoint, the position of the node it last reached.
        if (SegmentClock < 0.0f)
            offset = StartPoint;
        else if (SegmentClock > target.TimeToNode)
        {
            // Arrival snaps to the target and moves on to the next node, wrapping at the end. The
            // overshoot is carried into the wait: with TimeToNode 1, TimeAtNode 5 and SegmentClock
            // 1.1, the clock becomes -4.9.
            QueueEvent(Event(Events::PlatformMoved));
            AudioEngine::StopEvent("Platform_Move");
            offset = target.Position;
            StartPoint = target.Position;
            PreviousIndex = TargetIndex;
            TargetIndex = (TargetIndex + 1) % static_cast<std::int32_t>(cycle->TargetPoints.size());
            SegmentClock -= target.TimeToNode + target.TimeAtNode;
        }
        else
        {
            // PlatformMoved is queued on each travelling frame and on arrival, but not while
            // waiting.
            QueueEvent(Event(Events::PlatformMoved));
            // The movement sound plays only for a line collider in the MOVING_PLATFORM group, and
            // it is stopped on arrival.
            if (const auto* line = self.GetComponent<Physics::ColliderLine>();
                line && line->ColliderGroup == Physics::ColliderGroup::MOVING_PLATFORM)
                AudioEngine::PlayEventIfStopped("Platform_Move");
            // A travel of no time is over as soon as it starts.
            const float t = target.TimeToNode > 0.0f ? SegmentClock / target.TimeToNode : 1.0f;
            // Each axis uses its own easing: StartPoint (0,0), target (100,40) and an eased value
            // of 0.5 on both axes give an offset of (50,20).
            offset.x =
                StartPoint.x + (target.Position.x - StartPoint.x) * Utility::GetEasingByName(target.EasingFunctionX)(t);
            offset.y =
                StartPoint.y + (target.Position.y - StartPoint.y) * Utility::GetEasingByName(target.EasingFunctionY)(t);
        }
        modifier.Position = {offset.x, offset.y, 0.0f};

        const glm::vec2 delta = offset - before;
        // Each rider's own MovementC-keyed modifier accumulates the deltas, so a carried object
        // keeps the platform's total motion as an offset from its base. Riders that no longer
        // exist or have no Transform are skipped.
        for (const std::uint64_t id : riders)
        {
            if (!GameObjectExists(id))
                continue;
            Transform* riderTransform = GetGameObject(id).GetComponent<Transform>();
            if (!riderTransform)
                continue;
            Transform::Modifier& carried = riderTransform->GetOrAddModifier(typeid(MovementC)).first;
            carried.PositionMode = Transform::CombineMode::Add;
            carried.Position.x += delta.x;
            carried.Position.y += delta.y;
        }
    }

    void MovementC::OnDebugDraw(const Event& /*event*/)
    {
        if (!DebugOn)
            return;
        // Node positions are offsets, so they are drawn around the Transform's position, or around
        // the origin without one.
        glm::vec2 base{0.0f};
        if (const Transform* transform = GetGameObject(GetOwner()).GetComponent<Transform>())
            base = glm::vec2(transform->Position);
        glm::vec4 colour{1.0f, 1.0f, 0.0f, 1.0f};
        for (const Cycle& cycle : Cycles)
        {
            const std::vector<Node>& nodes = cycle.TargetPoints;
            for (std::size_t i = 0; i < nodes.size(); ++i)
            {
                Graphics::DebugDraw::DrawCircle(base + nodes[i].Position, 25.0f, colour, -1.0f);
                // The arrow from the last node points back to the first, closing the loop.
                Graphics::DebugDraw::DrawArrow(base + nodes[i].Position, base + nodes[(i + 1) % nodes.size()].Position,
                                               30.0f, colour, -1.0f);
            }
            // Each cycle takes the next colour in the rotation yellow, cyan, magenta, then yellow
            // again.
            colour = {colour.b, colour.r, colour.g, colour.a};
        }
    }
} // namespace Engine

// The pool is instantiated here, matching the extern template declaration in the header.
template class Engine::ComponentPool<Engine::MovementC>;
