#pragma once
// Engine::AI: makes a game object an enemy. Holds the enemy's settings, its target, a path over
// the node map of its Type and four countdown timers; every "LogicUpdate" ticks the behaviour
// tree of its Type (0 and 1 walk, 2 flies). Enemies attack the objects whose names begin with
// "Band".
#include "Engine/BaseComponent.h"
#include "Engine/Components/NodeMap.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace Engine
{
    class AI : public BaseComponent<AI>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::AI";

        // Neither running nor ended until restarted.
        struct Timer
        {
            bool Ended = false;
            float Duration = 0.0f;  // seconds
            float Remaining = 0.0f; // seconds
            bool Running = false;
        };

        // The three timers start at their durations, the action timer at 1 second. The target and
        // the band member start as the first object named exactly "Band" (0 when there is none).
        AI(float attackRange, float checkReach, float checkRadius, float aggroTimer, float hurtTimer, float stunTimer,
           glm::vec2 offset = glm::vec2(0.0f), std::int32_t type = NodeMap::MINICRASH);

        bool Aggro = false;     // turned on its attacker
        bool Stunned = false;   // set by the taser
        bool NeedsJump = false; // the current path step needs a jump
        bool Disabled = false;  // while set the component does nothing
        Timer AggroTimer;
        Timer HurtTimer;
        Timer StunTimer;
        Timer ActionTimer;
        // Seconds between two actions as the level gives it (0 until read); the action timer
        // restarts from it once a file set it.
        float ActionTime = 0.0f;
        float Cluster = 0.0f; // 0 to 1: preference of flying enemies for occupied attack nodes
        float AttackRange;    // horizontal distance at which the enemy attacks
        float CheckReach;     // distance ahead of the blocking check circle's centre
        float CheckRadius;
        std::uint64_t BandId = 0;   // the band member this enemy is assigned to
        std::uint64_t TargetId = 0; // the object the enemy moves toward and attacks
        // The shared behaviour tree of the Type (ground or flying) is selected here once the
        // behaviour-tree nodes exist.
        std::vector<NodeMap::Connection> Path;
        std::uint32_t PathIndex = 0; // the current step of Path
        glm::vec2 Offset;            // shifts the debug drawing only
        std::int32_t Type;

    private:
        // "LogicUpdate" with the frame time: the tree tick, or a new target.
        void OnLogicUpdate(const Event& event);
        // "PlatformMoved": a moving platform moved, the target is chosen again.
        void OnPlatformMoved(const Event& event);
        // "DebugDraw": the attack range arrow and the blocking check circle.
        void OnDebugDraw(const Event& event);
    };
} // namespace Engine

extern template class Engine::ComponentPool<Engine::AI>;
