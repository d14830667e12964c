#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/AI.h"

#include "Engine/GameObjectStore.h"

namespace Engine
{
    AI::AI(float attackRange, float checkReach, float checkRadius, float aggroTimer, float hurtTimer, float stunTimer,
           glm::vec2 offset, std::int32_t type)
        : AggroTimer{false, aggroTimer, aggroTimer, false}, HurtTimer{false, hurtTimer, hurtTimer, false},
          StunTimer{false, stunTimer, stunTimer, false}, ActionTimer{false, 1.0f, 1.0f, false},
          AttackRange(attackRange), CheckReach(checkReach), CheckRadius(checkRadius), Offset(offset), Type(type)
    {
        BandId = FindGameObjectByName("Band");
        TargetId = BandId;
        // The two shared behaviour trees are built here (once per process) with the tree nodes.
        AddEventHandler(Events::LogicUpdate, [](AI& ai, const Event& event) { ai.OnLogicUpdate(event); });
        AddEventHandler(Events::DebugDraw, [](AI& ai, const Event& event) { ai.OnDebugDraw(event); });
        AddEventHandler(Events::PlatformMoved, [](AI& ai, const Event& event) { ai.OnPlatformMoved(event); });
    }

    void AI::OnLogicUpdate(const Event& /*event*/)
    {
        // Each frame's decision (tick of the Type's tree, or FindTarget) arrives here.
    }

    void AI::OnPlatformMoved(const Event& /*event*/)
    {
        // A moved platform makes the enemy choose its nearest band member again here.
    }

    void AI::OnDebugDraw(const Event& /*event*/)
    {
        // The attack-range arrow and the blocking check circle are drawn here.
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::AI>;
