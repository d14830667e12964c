/*
 * Spawns short-lived effect objects for running, jumping, landing and hits, chosen by the bits of
 * Type. Each kind has an EffectObject slot holding the id of a game object built by MakeEffect (a
 * Transform and a Renderable) and that object's age. Each timed "LogicUpdate" ages the live slots
 * of the enabled kinds and flags an object for destruction once it reaches its lifetime. Run and
 * land effects start by polling the owner's CharacterMovementController and RigidBody. Jump and
 * hit effects start from outside calls to CreateJumpUpObject and CreateGenericHitObject. A slot
 * holds one effect at a time.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/World/VFXEmitter.h"

#include "Engine/EngineEvents.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Game/Gameplay/CharacterMovementController.h"
#include "Game/Gameplay/Health.h"
#include "Game/World/Renderable.h"
#include "Physics/RigidBody.h"

namespace Engine
{
    VFXEmitter::EffectObject::~EffectObject()
    {
        // While every object goes at once there is nothing to take along (nor safe to look at).
        if (CanReachOtherObjects())
            Destroy();
    }

    bool VFXEmitter::EffectObject::Alive() const
    {
        // Id 0 marks an empty slot. An object already flagged counts as gone, so the slot is free
        // in the same frame its effect was destroyed.
        return Id != 0 && GameObjectExists(Id) && !GetGameObject(Id).GetDestroyFlag();
    }

    void VFXEmitter::EffectObject::Destroy()
    {
        // Only the flag is set; removal is left to the object store. Id and Time are reset even
        // when the object had already vanished.
        if (Id != 0 && GameObjectExists(Id))
            GetGameObject(Id).SetDestroyFlag(true);
        Id = 0;
        Time = 0.0f;
    }

    VFXEmitter::VFXEmitter(std::int32_t type) : Type(type)
    {
        AddEventHandler(Events::LogicUpdate,
                        [](VFXEmitter& emitter, const Event& event) { emitter.Update(event.Value); });
    }

    void VFXEmitter::MakeEffect(EffectObject& slot, const char* name, glm::vec3 position, glm::vec2 scale,
                                const Graphics::Material& material, float animationRate)
    {
        // Time restarts at zero so the age counts from this creation.
        const std::uint64_t id = CreateGameObject();
        GetGameObject(id).SetName(name);
        const std::uint64_t transform = ComponentPool<Transform>::Create(position, scale, 0.0f);
        GetGameObject(id).SetComponent(ComponentPool<Transform>::TypeId(), static_cast<std::int64_t>(transform));
        const std::uint64_t index = ComponentPool<Renderable>::Create();
        Renderable& renderable = *ComponentPool<Renderable>::GetTyped(index);
        renderable.Material = material;
        renderable.AnimationTimescale = animationRate;
        GetGameObject(id).SetComponent(ComponentPool<Renderable>::TypeId(), static_cast<std::int64_t>(index));
        slot.Id = id;
        slot.Time = 0.0f;
    }

    void VFXEmitter::Update(float seconds)
    {
        // Zero-time passes neither age nor spawn effects.
        if (seconds == 0.0f)
            return;
        if (Type & Run)
            RunningLogic(seconds);
        if (Type & Jump)
        {
            // Without a controller the jump effect is not aged; it stays until the next
            // CreateJumpUpObject replaces it.
            if (!GetGameObject(GetOwner()).GetComponent<CharacterMovementController>())
                LogMissingComponent("Engine::VFXEmitter::JumpUpLogic", CharacterMovementController::TypeName,
                                    GetOwner());
            else if (JumpObject.Alive())
            {
                JumpObject.Time += seconds;
                if (JumpObject.Time >= JumpLifeTime)
                    JumpObject.Destroy();
            }
        }
        if (Type & Land)
            JumpDownLogic(seconds);
        // Hit ageing needs no component on the owner.
        if ((Type & Hit) && HitObject.Alive())
        {
            HitObject.Time += seconds;
            if (HitObject.Time >= HitLifeTime)
                HitObject.Destroy();
        }
    }

    void VFXEmitter::RunningLogic(float seconds)
    {
        constexpr std::string_view function = "Engine::VFXEmitter::RunningLogic";
        GameObject& object = GetGameObject(GetOwner());
        auto* movement = object.GetComponent<CharacterMovementController>();
        if (!movement)
            return LogMissingComponent(function, CharacterMovementController::TypeName, GetOwner());
        const auto* body = object.GetComponent<Physics::RigidBody>();
        if (!body)
            return LogMissingComponent(function, Physics::RigidBody::TypeName, GetOwner());
        // The product is positive only when the horizontal velocity has the same sign as Facing.
        // With Facing -1, velocity.x -3 gives 3 and spawns; velocity.x +3 gives -3 and does not.
        const float facingSpeed = static_cast<float>(movement->Facing) * body->Velocity.x;
        // This runs on every qualifying pass, but CreateRunningObject spawns only into an empty
        // slot, so run effects come one at a time, each lasting RunLifeTime.
        if (movement->Moving && movement->IsGrounded(CharacterMovementController::GroundMask) && facingSpeed > 0.01f)
            CreateRunningObject();
        // A dead character's run effect goes at once, even one spawned just above in the same
        // pass.
        if (const Health* health = GetGameObject(GetOwner()).GetComponent<Health>();
            health && health->Dead && RunObject.Alive())
            RunObject.Destroy();
        if (RunObject.Alive())
        {
            RunObject.Time += seconds;
            if (RunObject.Time >= RunLifeTime)
                RunObject.Destroy();
        }
    }

    void VFXEmitter::CreateRunningObject()
    {
        constexpr std::string_view function = "Engine::VFXEmitter::CreateRunningObject";
        GameObject& object = GetGameObject(GetOwner());
        const Transform* transform = object.GetComponent<Transform>();
        if (!transform)
            return LogMissingComponent(function, Transform::TypeName, GetOwner());
        const glm::vec3 p = transform->GetCombinedValues().Position;
        if (RunObject.Alive())
            return;
        const auto* movement = object.GetComponent<CharacterMovementController>();
        if (!movement)
            return LogMissingComponent(function, CharacterMovementController::TypeName, GetOwner());
        // The x offset and x scale are flipped by -Facing, so the effect sits mirrored on the side
        // opposite to Facing.
        const float f = -static_cast<float>(movement->Facing);
        MakeEffect(RunObject, "RunObject", {p.x + RunOffset.x * f, p.y + RunOffset.y, p.z + RunOffset.z},
                   {RunScale.x * f, RunScale.y}, RunMaterial, RunAniScale);
    }

    void VFXEmitter::CreateJumpUpObject()
    {
        if (!(Type & Jump))
            return;
        const Transform* transform = GetGameObject(GetOwner()).GetComponent<Transform>();
        if (!transform)
            return LogMissingComponent("Engine::VFXEmitter::CreateJumpUpObject", Transform::TypeName, GetOwner());
        const glm::vec3 p = transform->GetCombinedValues().Position;
        // A new jump replaces an effect still showing.
        JumpObject.Destroy();
        MakeEffect(JumpObject, "JumpUpObject", p + JumpOffset, JumpScale, JumpMaterial, JumpAniScale);
    }

    void VFXEmitter::JumpDownLogic(float seconds)
    {
        constexpr std::string_view function = "Engine::VFXEmitter::JumpDownLogic";
        GameObject& object = GetGameObject(GetOwner());
        const auto* movement = object.GetComponent<CharacterMovementController>();
        if (!movement)
            return LogMissingComponent(function, CharacterMovementController::TypeName, GetOwner());
        const auto* body = object.GetComponent<Physics::RigidBody>();
        if (!body)
            return LogMissingComponent(function, Physics::RigidBody::TypeName, GetOwner());
        // Landing means grounded now but not on the last pass, while not moving up; this excludes
        // ground contact during a rise.
        if (movement->Grounded && !movement->WasGrounded && body->Velocity.y <= 0.0f)
            CreateJumpDownObject();
        if (LandObject.Alive())
        {
            LandObject.Time += seconds;
            if (LandObject.Time >= LandLifeTime)
                LandObject.Destroy();
        }
    }

    void VFXEmitter::CreateJumpDownObject()
    {
        // The old landing effect goes even when a missing Transform stops the new one.
        LandObject.Destroy();
        const Transform* transform = GetGameObject(GetOwner()).GetComponent<Transform>();
        if (!transform)
            return LogMissingComponent("Engine::VFXEmitter::CreateJumpDownObject", Transform::TypeName, GetOwner());
        MakeEffect(LandObject, "JumpDownObject", transform->GetCombinedValues().Position + LandOffset, LandScale,
                   LandMaterial, LandAniScale);
    }

    void VFXEmitter::CreateGenericHitObject(glm::vec3 hitPoint, float damage)
    {
        // While a hit effect shows, further hits are ignored rather than restarting it.
        if (!(Type & Hit) || HitObject.Alive())
            return;
        if (!GetGameObject(GetOwner()).GetComponent<Transform>())
            return LogMissingComponent("Engine::VFXEmitter::CreateGenericHitObject", Transform::TypeName, GetOwner());
        // The effect sits at the caller's hit point; the owner's Transform is only checked for.
        // Size grows linearly with damage: HitScale (1,1), HitDamageScale 0.1 and damage 5 give
        // (1.5,1.5).
        MakeEffect(HitObject, "HitObject", hitPoint + HitOffset,
                   {HitScale.x + damage * HitDamageScale, HitScale.y + damage * HitDamageScale}, HitMaterial,
                   HitAniScale);
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::VFXEmitter>;
