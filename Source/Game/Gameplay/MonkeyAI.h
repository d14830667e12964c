#pragma once
// Engine::MonkeyAI: a computer-controlled monkey on the band's side. It protects the object
// named "Band", chases and punches the enemy nearest to it, or (by Model) walks right until
// blocked or acts at random, steered by an optional Markov machine. It moves and fights only
// through its object's CharacterMovementController and Engine::Combat.
#include "Engine/BaseComponent.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace Engine
{
    class MonkeyAI : public BaseComponent<MonkeyAI>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::MonkeyAI";

        enum State : std::int32_t
        {
            FindThreat = 1,
            CornerIdle = 2,
            GoToEnemy = 3,
            Attack = 4,
            Jump = 5,
            Random = 6,
        };

        // The machine's state ids are the random actions: 1 stand, 2 move left, 3 move right,
        // 4 jump, 5 "Punches", 6 "Kicks".
        struct MarkovMachine
        {
            struct Path
            {
                std::int32_t Destination = 0; // state id it leads to
                float Percentage = 0.0f;      // probability in percent
            };
            struct MachineState
            {
                std::vector<Path> Paths;
                std::int32_t Type = 0; // the state's id
            };

            std::vector<MachineState> States;
            std::int32_t CurrentState = 1;
        };

        // The six machine state ids 1 to 6, in order.
        static std::vector<std::int32_t> AllStates();

        // Model 0 starts in FindThreat, 1 in CornerIdle, 2 and 3 in Random. The band is the first
        // object named exactly "Band" (0 when there is none).
        MonkeyAI(float attackRange, std::int32_t model);
        // Also keeps a copy of the machine, starting from its CurrentState.
        MonkeyAI(float attackRange, std::int32_t model, const MarkovMachine& machine);

        float AttackRange; // attack distance, also the blocking probe's distance
        std::int32_t Model;
        std::int32_t CurrentState; // a State value
        std::uint64_t Band = 0;
        std::uint64_t Threat = 0;
        float ProbeDistance;
        float ProbeRadius = 100.0f;
        bool AttackStarted = false; // a combo was started and its end is awaited
        std::int32_t RandomAction = 2;
        std::optional<MarkovMachine> Machine;
        float RandomInterval = 0.3f; // seconds between two Markov steps
        float RandomTimer = 0.0f;
        bool HasMachine; // whether the machine is written back to files

        // One frame as on "LogicUpdate".
        void Update(float dt);
        // The enemy (object with an AI) nearest the band becomes the threat.
        void CalculateBiggestThreat();
        void GoToEnemyBehavior();
        void AttackBehavior();
        void RandomBehavior(float dt);
        // One Markov step: the next random action.
        void StepMachine();
        // Another team's living Health in the probe circle ahead of the monkey.
        bool SomethingBlocking();
        // -1 when the threat is to the left, 1 when to the right, 0 when unknown.
        float FindDirection();
        bool CheckInRange();

    private:
        static std::int32_t StartingState(std::int32_t model);

        // "LogicUpdate" with the frame time: the threat choice and the current behaviour.
        void OnLogicUpdate(const Event& event);
    };
} // namespace Engine

extern template class Engine::ComponentPool<Engine::MonkeyAI>;
