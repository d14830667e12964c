#pragma once
// Engine::AI: makes a game object an enemy. Holds the enemy's settings, its target, a path over
// the node map of its Type and four countdown timers; every "LogicUpdate" ticks the behaviour
// tree of its Type (0 and 1 walk, 2 flies). Enemies attack the objects whose names begin with
// "Band".
#include "Engine/BaseComponent.h"
#include "Game/Gameplay/NodeMap.h"
#include "Utility/BehaviorTree.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CharacterMovementController;

namespace Engine
{
    class Combat;
    class GameObject;
    class Transform;

    class AI : public BaseComponent<AI>, public Utility::TreeOwner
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

            // Counts down while running; Ended is set only by the update in which it ran out.
            void Update(float dt);
            void Restart();
        };

        // The three timers start at their durations, the action timer at 1 second. The target and
        // the band member start as the first object named exactly "Band" (0 when there is none).
        AI(float attackRange, float checkReach, float checkRadius, float aggroTimer, float hurtTimer, float stunTimer,
           glm::vec2 offset = glm::vec2(0.0f), std::int32_t type = NodeMap::MINICRASH);

        // The two shared trees, built once per process by the first AI (later calls return at
        // once): the ground tree (Types 0 and 1) and the flying tree (Type 2).
        static void BuildGroundTree();
        static void BuildFlyingTree();
        static const Utility::TreeNodeStorage& GroundTree();
        static const Utility::TreeNodeStorage& FlyingTree();

        // Chooses the nearest band member (names beginning with "Band", except "Band",
        // "BandRedLeft" and "BandRedRight"; the later of equally near ones) as target and band.
        void FindTarget();

        // The tree's leaves: a named action (Failure for an unknown name) and a named question
        // (false for an unknown name).
        Utility::TreeStatus RunBehavior(const std::string& name, float dt) override;
        bool CheckCondition(const std::string& name, float dt) override;

        // The behaviours and conditions.
        Utility::TreeStatus ApproachTargetBehavior();
        Utility::TreeStatus AttackTargetBehavior();
        Utility::TreeStatus PushAwayBehavior();
        Utility::TreeStatus KnockedBackBehavior();
        Utility::TreeStatus JumpOverBehavior();
        Utility::TreeStatus FindPathToTarget();
        Utility::TreeStatus FindFlightPathBehavior();
        Utility::TreeStatus FlyAroundBehavior();
        Utility::TreeStatus DropBombBehavior();
        Utility::TreeStatus LaunchRocketBehavior();
        Utility::TreeStatus MoveToNewNodeBehavior();
        Utility::TreeStatus DecreaseTimers(float dt);
        bool CheckInRange();
        bool SomethingBlocking();
        bool AmIThere();
        bool IsActionTime(float dt);

        // One frame's decision as on "LogicUpdate".
        void Tick(float dt);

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
        // The shared tree of the Type (null for a Type outside 0 to 2) and this enemy's running
        // state in it.
        const Utility::TreeNodeStorage* Tree = nullptr;
        Utility::TreeState TreeState;
        std::vector<NodeMap::Connection> Path;
        std::uint32_t PathIndex = 0; // the current step of Path
        glm::vec2 Offset;            // shifts the debug drawing only
        std::int32_t Type;

    private:
        // -1 when the owner's x is greater than the current step's end, else +1.
        float FindDirection();
        Utility::TreeStatus StartCombo(const char* function, const std::string& combo, bool clearPath);
        Utility::TreeStatus Launch(const char* function, const std::string& combo);
        // The node map whose Type is this AI's (the last or the first such object), or null.
        NodeMap* FindNodeMap(bool last) const;

        bool m_ReportedType = false; // a Type outside 0 to 2 is reported once

        // The owner's object and the components most leaves read, looked up once when a tick
        // starts. A tick attaches and removes none of them, and a pool never moves a live
        // component, so they hold for the whole tick.
        struct OwnParts
        {
            GameObject* Object;
            Transform* Place;
            CharacterMovementController* Controller;
            Combat* Fighting;
        };
        // Set only while a tick runs; the behaviours and conditions called outside a tick look
        // the components up themselves.
        const OwnParts* m_Own = nullptr;
        // The owner's T: from the tick's parts when a tick runs, else from the store; null when
        // the owner has none.
        template <class T> T* Own() const;
        // Own, reporting a missing component for the function.
        template <class T> T* RequireOwn(const char* function) const;

        // "LogicUpdate" with the frame time: the tree tick, or a new target.
        void OnLogicUpdate(const Event& event);
        // "PlatformMoved": a moving platform moved, the target is chosen again.
        void OnPlatformMoved(const Event& event);
        // "DebugDraw": the attack range arrow and the blocking check circle.
        void OnDebugDraw(const Event& event);
    };
} // namespace Engine

extern template class Engine::ComponentPool<Engine::AI>;
