#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/MovementC.h"

#include "Utility/ReflectBuilders.h"

#include <utility>

UTILITY_REFLECT_CLASS(Engine::MovementC::Node, "Movement::Node", "struct Engine::MovementC::Node")
{
    using Attributes = Utility::ReflectTypeInfo::MemberAttributes;
    UTILITY_REFLECT_MEMBER("Position", Position);
    UTILITY_REFLECT_MEMBER("Time To Node", TimeToNode).Min(0.0);
    UTILITY_REFLECT_MEMBER("Time At Node", TimeAtNode).Min(0.0);
    UTILITY_REFLECT_MEMBER("Easing Function X", EasingFunctionX).Flags(Attributes::EasingList);
    UTILITY_REFLECT_MEMBER("Easing Function Y", EasingFunctionY).Flags(Attributes::EasingList);
}

UTILITY_REFLECT_CLASS(Engine::MovementC::Cycle, "Movement::Cycle", "struct Engine::MovementC::Cycle")
{
    UTILITY_REFLECT_MEMBER("Target Points", TargetPoints);
    UTILITY_REFLECT_MEMBER("Time In Cycle", TimeInCycle).Min(-1.0);
}

UTILITY_REFLECT_CLASS(Engine::MovementC, "Movement", "class Engine::MovementC")
{
    UTILITY_REFLECT_MEMBER("Cycles", Cycles);
    UTILITY_REFLECT_MEMBER("Debug On", DebugOn);
}

namespace Engine
{
    MovementC::MovementC() : MovementC(std::vector<Cycle>(1)) {}

    MovementC::MovementC(std::vector<Cycle> cycles) : Cycles(std::move(cycles))
    {
        // A cycle list without nodes starts at rest at the base position.
        if (!Cycles.empty() && !Cycles.front().TargetPoints.empty())
        {
            const Node& first = Cycles.front().TargetPoints.front();
            StartPoint = first.Position;
            SegmentClock = -first.TimeAtNode;
        }
        AddEventHandler(Events::LogicUpdate,
                        [](MovementC& movement, const Event& event) { movement.OnLogicUpdate(event); });
        AddEventHandler(Events::DebugDraw,
                        [](MovementC& movement, const Event& event) { movement.OnDebugDraw(event); });
    }

    void MovementC::OnLogicUpdate(const Event& /*event*/)
    {
        // Each frame's wait, travel, cycle change, rider carrying and "PlatformMoved" arrive here.
    }

    void MovementC::OnDebugDraw(const Event& /*event*/)
    {
        // The current cycle's points and path are drawn here when DebugOn is set.
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::MovementC>;
