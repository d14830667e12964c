/*
 * Reflects Bomb's four tuning values and drives the bomb each logic frame. The frame turns the
 * owner's Health into a lost fraction and scales the Transform through an additive modifier keyed
 * by Bomb, pulsing faster as more health is lost. It keeps the fuse sound playing while the bomb
 * is alive and plays the explosion once health would reach zero this frame. It raises friction
 * once the body's vertical speed is small. Health and Transform must be on the owner, or the frame
 * is logged and skipped.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Gameplay/Bomb.h"

#include "Audio/AudioEngine.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Game/Audio/Speaker.h"
#include "Game/Gameplay/Health.h"
#include "Physics/RigidBody.h"
#include "Utility/ReflectBuilders.h"

#include <cmath>
#include <typeinfo>

UTILITY_REFLECT_CLASS(Engine::Bomb, "Engine::Bomb", "class Engine::Bomb")
{
    UTILITY_REFLECT_MEMBER("Bulge Size", BulgeSize);
    UTILITY_REFLECT_MEMBER("Bulge Speed", BulgeSpeed);
    UTILITY_REFLECT_MEMBER("Camera Shake Time", CameraShakeTime);
    UTILITY_REFLECT_MEMBER("Camera Shake Amount", CameraShakeAmount);
}

namespace Engine
{
    Bomb::Bomb(float bulgeSize, float bulgeSpeed) : BulgeSize(bulgeSize), BulgeSpeed(bulgeSpeed)
    {
        AddEventHandler(Events::Init, [](Bomb& bomb, const Event& event) { bomb.OnInit(event); });
        AddEventHandler(Events::LogicUpdate, [](Bomb& bomb, const Event& event) { bomb.Update(event.Value); });
    }

    // Init only logs the missing Transform; Update checks it again on every frame and skips
    // without it.
    void Bomb::OnInit(const Event& /*event*/)
    {
        if (!GetGameObject(GetOwner()).GetComponent<Transform>())
            LogMissingComponent("Engine::Bomb::Init", Transform::TypeName, GetOwner());
    }

    void Bomb::Update(float seconds)
    {
        constexpr std::string_view function = "Engine::Bomb::Update";
        const std::uint64_t ownerId = GetOwner();
        GameObject& object = GetGameObject(ownerId);
        Health* health = object.GetComponent<Health>();
        if (!health)
            return LogMissingComponent(function, Health::TypeName, ownerId);
        Transform* transform = object.GetComponent<Transform>();
        if (!transform)
            return LogMissingComponent(function, Transform::TypeName, ownerId);
        // A bomb without health to lose has lost nothing: it keeps the full-health pulse.
        const float lost =
            health->MaxHealth != 0.0f ? (health->MaxHealth - health->CurrentHealth) / health->MaxHealth : 0.0f;
        // BurningTime keeps growing on every processed frame, dead or not.
        BurningTime += seconds;
        // With no loss the cosine is 1 and the size stays at BulgeSize x (BulgeSize + 1); e.g.
        // BulgeSize 0.2 gives 0.24. With lost 0.5, BulgeSpeed 4 and BurningTime 1, cos(2) is about
        // -0.42, so s is about 0.2 x (0.2 - 0.42) = -0.044, added to the base scale.
        const float s = BulgeSize * (BulgeSize + std::cos(lost * BulgeSpeed * BurningTime));
        // Keyed by the Bomb type, so every frame rewrites the same modifier rather than stacking
        // new ones.
        Transform::Modifier& modifier = transform->GetOrAddModifier(typeid(Bomb)).first;
        modifier.Scale = {s, s};
        modifier.ScaleMode = Transform::CombineMode::Add;

        const std::string fuse = ObjectSoundName("Hi-Hat_BombFuse", ownerId);
        if (!health->Dead)
            AudioEngine::PlayEventIfStopped(fuse);
        // Fires when this frame's regain would still leave health at or below zero while the
        // Health is not yet marked dead; the fuse stops at the same time.
        if (health->HealthRegain * seconds + health->CurrentHealth <= 0.0f && !health->Dead)
        {
            AudioEngine::PlayEvent(ObjectSoundName("Hi-Hat_BombExplode", ownerId));
            AudioEngine::StopEvent(fuse);
        }
        // The body is checked after the pulse and sounds, so a bomb without a RigidBody still
        // pulses and sounds.
        auto* body = object.GetComponent<Physics::RigidBody>();
        if (!body)
            return LogMissingComponent(function, Physics::RigidBody::TypeName, ownerId);
        // Frames of zero seconds leave friction alone; the threshold is 0.5 units per second of
        // vertical speed.
        if (seconds != 0.0f && std::fabs(body->Velocity.y) < 0.5f)
            body->FrictionCoefficient = 100.0f;
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::Bomb>;
