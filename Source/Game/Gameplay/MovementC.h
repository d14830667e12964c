#pragma once
// Engine::MovementC: a moving platform. Moves its object along closed paths of target points,
// one cycle at a time, as an additive Transform modifier keyed by this type: the object's base
// position stays where the level put it and every point is an offset from it.
#include "Engine/BaseComponent.h"
#include "Utility/ReflectTypeInfo.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{
    class MovementC : public BaseComponent<MovementC>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::MovementC";

        // One target point; a default node is what the editor appends.
        struct Node
        {
            glm::vec2 Position{0.0f}; // offset from the object's base position
            float TimeToNode = 1.0f;  // seconds of travel from the previous point
            float TimeAtNode = 5.0f;  // seconds of waiting after arriving
            std::string EasingFunctionX = "SinInOut";
            std::string EasingFunctionY = "SinInOut";
        };

        // A closed path; a default cycle (two default nodes, forever) is what a new component holds.
        struct Cycle
        {
            std::vector<Node> TargetPoints = std::vector<Node>(2);
            float TimeInCycle = -1.0f; // seconds before the next cycle; negative keeps this one
        };

        // The run-time state starts from cycle 0: travelling toward node 1 from node 0's position,
        // after waiting node 0's TimeAtNode. The default holds one default cycle (defined in the
        // unit: a default argument here would need Cycle's member initialisers before the
        // enclosing class is complete).
        MovementC();
        explicit MovementC(std::vector<Cycle> cycles);

        std::vector<Cycle> Cycles;
        bool DebugOn = true;

        // Run-time state, never saved.
        std::int32_t CycleIndex = 0;
        std::int32_t TargetIndex = 1;
        glm::vec2 StartPoint{0.0f};
        float SegmentClock = 0.0f; // negative while waiting, then 0 to TimeToNode while travelling
        float CycleClock = 0.0f;
        std::int32_t PreviousIndex = 0;

        // One frame: the wait, the travel or arrival, a cycle change, "PlatformMoved" while the
        // platform travels or arrives, and the riders carried by the offset's change.
        void Update(float seconds);

    private:
        // "LogicUpdate" with the frame time: waiting, travelling and carrying riders.
        void OnLogicUpdate(const Event& event);
        // "DebugDraw": the current cycle's path.
        void OnDebugDraw(const Event& event);
    };
} // namespace Engine

UTILITY_REFLECT_DECLARE(Engine::MovementC)
UTILITY_REFLECT_DECLARE(Engine::MovementC::Cycle)
UTILITY_REFLECT_DECLARE(Engine::MovementC::Node)

extern template class Engine::ComponentPool<Engine::MovementC>;
