/*
 * Drives a MonkeyAI component as a small state machine run on every LogicUpdate. It heads for the
 * AI object nearest the Band, jumps over blocking enemies, stops and punches when horizontally
 * within AttackRange, and goes back to finding a threat when its target vanishes. Models 2 and 3
 * instead repeat a random action, chosen by stepping an optional Markov machine at fixed
 * intervals. Threat is recomputed at the start of every Update. The behaviours reach the movement
 * controller, Combat and Transforms through Require, and a null result makes each behaviour return
 * without acting.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Gameplay/MonkeyAI.h"

#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Game/Gameplay/AI.h"
#include "Game/Gameplay/CharacterMovementController.h"
#include "Game/Gameplay/Combat.h"
#include "Game/Gameplay/Health.h"
#include "Physics/Casts.h"
#include "Utility/Random.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace Engine
{
    // The six state values; 0, the state of unknown models, is not among them.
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

    // Band is looked up by name once here, and Update looks again only in FindThreat once it is
    // gone. ProbeDistance starts equal to the attack range, and no machine is held.
    MonkeyAI::MonkeyAI(float attackRange, std::int32_t model)
        : AttackRange(attackRange), Model(model), CurrentState(StartingState(model)), ProbeDistance(attackRange),
          HasMachine(false)
    {
        Band = FindGameObjectByName("Band");
        AddEventHandler(Events::LogicUpdate, [](MonkeyAI& monkey, const Event& event) { monkey.OnLogicUpdate(event); });
    }

    // Same as the constructor above, but it stores the machine that RandomBehavior steps.
    MonkeyAI::MonkeyAI(float attackRange, std::int32_t model, const MarkovMachine& machine)
        : AttackRange(attackRange), Model(model), CurrentState(StartingState(model)), ProbeDistance(attackRange),
          Machine(machine), HasMachine(true)
    {
        Band = FindGameObjectByName("Band");
        AddEventHandler(Events::LogicUpdate, [](MonkeyAI& monkey, const Event& event) { monkey.OnLogicUpdate(event); });
    }

    namespace
    {
        // Looks the component up on the object with the given id. Callers pass their own name for
        // the report and treat null as the end of this step.
        template <class T> T* Require(std::uint64_t id, const char* function)
        {
            return Engine::FindComponentOrReport<T>(GetGameObject(id), function);
        }
    } // namespace

    void MonkeyAI::OnLogicUpdate(const Event& event) { Update(event.Value); }

    void MonkeyAI::Update(float dt)
    {
        // Threat is refreshed every frame before the state runs, so the target can change
        // mid-approach.
        CalculateBiggestThreat();
        switch (CurrentState)
        {
        // Finding a threat waits while there is no Band or no threat; otherwise it leaves the
        // switch and GoToEnemy is set at the end.
        case FindThreat:
            if (!GameObjectExists(Band))
            {
                Band = FindGameObjectByName("Band");
                if (!Band)
                    return;
            }
            if (!GameObjectExists(Threat))
            {
                CalculateBiggestThreat();
                if (!GameObjectExists(Threat))
                    return;
            }
            break;
        // Corner idle walks toward positive x until something blocks, then jumps and continues in
        // the Jump state.
        case CornerIdle:
        {
            CharacterMovementController* controller =
                Require<CharacterMovementController>(GetOwner(), "Engine::MonkeyAI::CornerIdleBehavior");
            if (!controller)
                return;
            if (SomethingBlocking())
            {
                controller->Jump(1.0f, true);
                CurrentState = Jump;
            }
            else
                controller->Move(1.0f, false);
            return;
        }
        case GoToEnemy:
            GoToEnemyBehavior();
            return;
        case Attack:
            AttackBehavior();
            return;
        // In the air, the monkey attacks if the threat comes into range and otherwise steers
        // toward it; landing breaks out of the switch into GoToEnemy.
        case Jump:
        {
            CharacterMovementController* controller =
                Require<CharacterMovementController>(GetOwner(), "Engine::MonkeyAI::JumpBehavior");
            if (!controller)
                return;
            if (controller->IsGrounded(CharacterMovementController::GroundMask))
                break;
            if (CheckInRange())
                CurrentState = Attack;
            else
                controller->Move(FindDirection(), false);
            return;
        }
        case Random:
            RandomBehavior(dt);
            return;
        // Unknown states, 0 included, do nothing.
        default:
            return;
        }
        // Reached only from FindThreat with a threat present, and from Jump on landing.
        CurrentState = GoToEnemy;
    }

    void MonkeyAI::CalculateBiggestThreat()
    {
        constexpr const char* function = "Engine::MonkeyAI::CalculateBiggestThreat";
        // Without a Band, Threat keeps its old value.
        if (!GameObjectExists(Band))
            return;
        const Transform* band = Require<Transform>(Band, function);
        if (!band)
            return;
        const glm::vec3 bandPosition = band->GetCombinedValues().Position;
        std::uint64_t nearest = 0;
        float best = 0.0f;
        // Nearest to the Band, not to the monkey: AI objects 300 and 500 units from the Band give
        // the first, wherever the monkey is. If no AI object has a Transform, Threat becomes 0.
        for (const std::uint64_t id : CollectObjectsWith<AI>())
        {
            const Transform* transform = Require<Transform>(id, function);
            if (!transform)
                continue;
            const float d = glm::distance(transform->GetCombinedValues().Position, bandPosition);
            if (!nearest || d < best)
            {
                nearest = id;
                best = d;
            }
        }
        Threat = nearest;
    }

    void MonkeyAI::GoToEnemyBehavior()
    {
        if (!GameObjectExists(Threat))
        {
            CurrentState = FindThreat;
            return;
        }
        CharacterMovementController* controller =
            Require<CharacterMovementController>(GetOwner(), "Engine::MonkeyAI::GoToEnemyBehavior");
        if (!controller)
            return;
        // Priority each frame: jump over a blocker, else attack when in range, else walk toward
        // the threat.
        if (SomethingBlocking())
        {
            controller->Jump(1.0f, true);
            CurrentState = Jump;
        }
        else if (CheckInRange())
            CurrentState = Attack;
        else
            controller->Move(FindDirection(), false);
    }

    void MonkeyAI::AttackBehavior()
    {
        constexpr const char* function = "Engine::MonkeyAI::AttackBehavior";
        if (!GameObjectExists(Threat))
        {
            CurrentState = FindThreat;
            return;
        }
        CharacterMovementController* controller = Require<CharacterMovementController>(GetOwner(), function);
        if (!controller)
            return;
        Combat* combat = Require<Combat>(GetOwner(), function);
        if (!combat)
            return;
        // The monkey stands still for the whole attack state.
        controller->Move(0.0f, false);
        if (!combat->IsActionable())
            return;
        // Two phases: the first frame on which Combat is actionable starts a punch, and the next
        // actionable frame chooses between attacking again and chasing.
        if (AttackStarted)
        {
            AttackStarted = false;
            CurrentState = CheckInRange() ? Attack : GoToEnemy;
            return;
        }
        AttackStarted = true;
        combat->StartAttack("Punches", false);
    }

    void MonkeyAI::RandomBehavior(float dt)
    {
        constexpr const char* function = "Engine::MonkeyAI::RandomBehavior";
        CharacterMovementController* controller = Require<CharacterMovementController>(GetOwner(), function);
        if (!controller)
            return;
        Combat* combat = Require<Combat>(GetOwner(), function);
        if (!combat)
            return;
        // RandomAction is the last state the machine stepped to. 2 and 3 move in the negative or
        // positive direction at a random speed, 4 jumps with a random strength, and 5 and 6 start
        // punches or kicks; other values do nothing. The action repeats every frame until the next
        // step.
        switch (RandomAction)
        {
        case 2:
            controller->Move(Utility::RandomFloat(-1.0f, 0.0f), false);
            break;
        case 3:
            controller->Move(Utility::RandomFloat(0.0f, 1.0f), false);
            break;
        case 4:
            controller->Jump(Utility::RandomFloat(0.0f, 1.0f), true);
            break;
        case 5:
            combat->StartAttack("Punches", false);
            break;
        case 6:
            combat->StartAttack("Kicks", false);
            break;
        default:
            break;
        }
        // For example, with interval 1 and frames of 0.4, the machine steps on the third frame and
        // 0.2 carries over.
        RandomTimer += dt;
        if (RandomTimer < RandomInterval)
            return;
        RandomTimer -= RandomInterval;
        StepMachine();
    }

    void MonkeyAI::StepMachine()
    {
        // Without a machine the action is 0, which does nothing; with a machine but no states, its
        // current state stays the action.
        if (!Machine || Machine->States.empty())
        {
            RandomAction = Machine ? Machine->CurrentState : 0;
            return;
        }
        const auto state =
            std::find_if(Machine->States.begin(), Machine->States.end(),
                         [this](const MarkovMachine::MachineState& s) { return s.Type == Machine->CurrentState; });
        // A state with no way out keeps the machine where it is.
        if (state == Machine->States.end() || state->Paths.empty())
        {
            RandomAction = Machine->CurrentState;
            return;
        }
        // r is kept below 100 so that it falls inside some path when the percentages add up to
        // 100.
        float r = Utility::RandomFloat(0.0f, 100.0f);
        if (r >= 100.0f)
            r = std::nextafter(100.0f, 0.0f);
        const MarkovMachine::Path* chosen = &state->Paths.front();
        float sum = 0.0f;
        // Paths cover cumulative ranges: percentages 30 and 70 cover [0, 30) and [30, 100), so r =
        // 45 picks the second. If r lies beyond the total of the percentages, the first path is
        // taken.
        for (const MarkovMachine::Path& path : state->Paths)
        {
            if (sum <= r && r < sum + path.Percentage)
            {
                chosen = &path;
                break;
            }
            sum += path.Percentage;
        }
        Machine->CurrentState = chosen->Destination;
        RandomAction = Machine->CurrentState;
    }

    bool MonkeyAI::SomethingBlocking()
    {
        constexpr const char* function = "Engine::MonkeyAI::SomethingBlocking";
        const Transform* transform = Require<Transform>(GetOwner(), function);
        if (!transform)
            return false;
        const CharacterMovementController* controller = Require<CharacterMovementController>(GetOwner(), function);
        if (!controller)
            return false;
        const glm::vec2 position(transform->GetCombinedValues().Position);
        // The probe sits ahead of the monkey, at its height.
        const glm::vec2 centre{position.x + static_cast<float>(controller->Facing) * ProbeDistance, position.y};
        Physics::HitList hits;
        Physics::CircleCast(centre, ProbeRadius, &hits, -1);
        for (const std::uint64_t id : hits)
        {
            // The monkey itself, its threat, the Band and vanished objects never block.
            if (id == GetOwner() || id == Threat || id == Band || !GameObjectExists(id))
                continue;
            const Health* health = GetGameObject(id).GetComponent<Health>();
            // Only objects with a Health not on GOODGUYS block; anything without a Health is
            // ignored.
            if (health && health->Team != Health::GOODGUYS)
                return true;
        }
        return false;
    }

    float MonkeyAI::FindDirection()
    {
        constexpr const char* function = "Engine::MonkeyAI::FindDirection";
        if (!GameObjectExists(Threat))
            return 0.0f;
        const Transform* own = Require<Transform>(GetOwner(), function);
        const Transform* threat = own ? Require<Transform>(Threat, function) : nullptr;
        if (!own || !threat)
            return 0.0f;
        // Equal x counts as the threat lying ahead, which gives 1.
        return own->GetCombinedValues().Position.x > threat->GetCombinedValues().Position.x ? -1.0f : 1.0f;
    }

    bool MonkeyAI::CheckInRange()
    {
        constexpr const char* function = "Engine::MonkeyAI::CheckInRange";
        if (!GameObjectExists(Threat))
            return false;
        const Transform* own = Require<Transform>(GetOwner(), function);
        const Transform* threat = own ? Require<Transform>(Threat, function) : nullptr;
        if (!own || !threat)
            return false;
        // Only the horizontal distance counts, bounds included: a monkey at x 100 and a threat at
        // x 240 with AttackRange 150 are 140 apart, so the threat is in range.
        return std::abs(own->GetCombinedValues().Position.x - threat->GetCombinedValues().Position.x) <= AttackRange;
    }
} // namespace Engine

// Explicit instantiation of the component pool for MonkeyAI.
template class Engine::ComponentPool<Engine::MonkeyAI>;
