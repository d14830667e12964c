/*
 * Sets up a monkey enemy's starting state. The model number picks the first state, and the attack
 * range fills both AttackRange and ProbeDistance. Each constructor looks up the object named
 * "Band" once. The second constructor also stores a MarkovMachine and sets HasMachine to true,
 * while the first leaves it false. Per-frame behaviour runs from the LogicUpdate handler.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/MonkeyAI.h"

#include "Engine/GameObjectStore.h"

namespace Engine
{
    // Lists the state numbers 1 to 6; state 0, which unknown models get, is not among them.
    std::vector<std::int32_t> MonkeyAI::AllStates() { return {1, 2, 3, 4, 5, 6}; }

    // Models other than 0 to 3 start in a state that no behaviour handles: they stand still.
    std::int32_t MonkeyAI::StartingState(std::int32_t model)
    {
        switch (model)
        {
        case 0:
            return FindThreat;
        case 1:
            return CornerIdle;
        case 2:
        case 3:
            return Random;
        default:
            return 0;
        }
    }

    MonkeyAI::MonkeyAI(float attackRange, std::int32_t model)
        : AttackRange(attackRange), Model(model), CurrentState(StartingState(model)), ProbeDistance(attackRange),
          HasMachine(false)
    {
        Band = FindGameObjectByName("Band");
        AddEventHandler(Events::LogicUpdate, [](MonkeyAI& monkey, const Event& event) { monkey.OnLogicUpdate(event); });
    }

    MonkeyAI::MonkeyAI(float attackRange, std::int32_t model, const MarkovMachine& machine)
        : AttackRange(attackRange), Model(model), CurrentState(StartingState(model)), ProbeDistance(attackRange),
          Machine(machine), HasMachine(true)
    {
        Band = FindGameObjectByName("Band");
        AddEventHandler(Events::LogicUpdate, [](MonkeyAI& monkey, const Event& event) { monkey.OnLogicUpdate(event); });
    }

    void MonkeyAI::OnLogicUpdate(const Event& /*event*/)
    {
        // Each frame's threat choice and the behaviour of CurrentState arrive here.
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::MonkeyAI>;
