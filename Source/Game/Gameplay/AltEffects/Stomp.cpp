/*
 * Runs the Stomp component each logic frame: on its first update it starts the owner's "Attack"
 * through Combat, then adds the frame time to Elapsed and slides the owner's Transform along x at
 * a speed eased down from TopSpeed toward zero. Once Elapsed reaches LifeTime the owner is flagged
 * for destruction. Transform and Combat are looked up every frame, and a missing one is logged and
 * the frame skipped.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Gameplay/AltEffects/Stomp.h"

#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Game/Gameplay/Combat.h"
#include "Utility/Easing.h"

#include <utility>

namespace Engine::AltEffects
{
    Stomp::Stomp(std::int32_t facing, float topSpeed, float lifeTime, std::string easingName)
        : Facing(facing), TopSpeed(topSpeed), LifeTime(lifeTime), EasingName(std::move(easingName))
    {
        AddEventHandler(Events::LogicUpdate, [](Stomp& stomp, const Event& event) { stomp.Update(event.Value); });
    }

    void Stomp::Update(float seconds)
    {
        constexpr std::string_view function = "Engine::AltEffects::Stomp::Update";
        const std::uint64_t ownerId = GetOwner();
        GameObject& object = GetGameObject(ownerId);
        Transform* transform = object.GetComponent<Transform>();
        if (!transform)
            return LogMissingComponent(function, Transform::TypeName, ownerId);
        Combat* combat = object.GetComponent<Combat>();
        if (!combat)
            return LogMissingComponent(function, Combat::TypeName, ownerId);
        // Elapsed is still zero only before the first increment below (or after frames of zero
        // seconds), so this marks the first update.
        if (Elapsed == 0.0f)
            combat->StartAttack("Attack", false);
        Elapsed += seconds;
        // Destruction is checked before the move, so the frame that reaches LifeTime does not
        // slide.
        if (Elapsed >= LifeTime)
        {
            GetGameObject(ownerId).SetDestroyFlag(true);
            return;
        }
        const float e = Utility::GetEasingByName(EasingName)(Elapsed / LifeTime);
        // For example, with TopSpeed 10 and an easing that returns 0.25, speed is 10 + 0.25 x (0 -
        // 10) = 7.5.
        const float speed = TopSpeed + e * (0.0f - TopSpeed);
        glm::vec3 position = transform->GetCombinedValues().Position;
        // Facing is a plain factor: +1 moves toward +x, -1 toward -x.
        position.x += speed * seconds * static_cast<float>(Facing);
        transform->SetPosition(position);
    }
} // namespace Engine::AltEffects

template class Engine::ComponentPool<Engine::AltEffects::Stomp>;
