/*
 * Maps effect names to the functions that carry out special-ability effects on an owning object,
 * and implements those functions. Each function takes the owner's id, a float none of them reads,
 * and the key frame's settings record. Every function that reads the record downcasts it to its
 * own kind, and returns without acting when the record is null or of another kind. The effects do
 * several things: they set the owner's or a spawned body's velocity through SetClampedVelocity,
 * spawn prefab objects, create new objects with components (a taser, a stomp box, a buff on the
 * other player) or retarget enemies. GetEffect looks a name up in a table built once and never
 * returns a null function.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Gameplay/AltEffects/EffectTable.h"

#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Game/Gameplay/AI.h"
#include "Game/Gameplay/AltEffects/AltEffectSettings.h"
#include "Game/Gameplay/AltEffects/Buff.h"
#include "Game/Gameplay/AltEffects/Stomp.h"
#include "Game/Gameplay/AltEffects/Taser.h"
#include "Game/Gameplay/CharacterInput.h"
#include "Game/Gameplay/CharacterMovementController.h"
#include "Game/Gameplay/Combat.h"
#include "Game/Gameplay/Laser.h"
#include "Game/Gameplay/PrefabSpawning.h"
#include "Game/World/Renderable.h"
#include "Graphics/Rendering/DebugDrawQueue.h"
#include "Physics/ColliderPolygon.h"
#include "Physics/RigidBody.h"
#include "Utility/Assert.h"
#include "Utility/ClampLength.h"
#include "Utility/DataPath.h"
#include "Utility/Easing.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <string_view>
#include <unordered_map>

namespace Engine::AltEffects
{
    namespace
    {

        // Velocity stored the way a body's own step would keep it: shortened to its terminal
        // velocity when that is positive.
        void SetClampedVelocity(Physics::RigidBody& body, glm::vec2 velocity)
        {
            // A velocity of length 10 against a terminal velocity of 5 is stored with length 5. A
            // terminal velocity of 0 or less leaves the velocity as given.
            body.Velocity =
                body.TerminalVelocity > 0.0f ? Utility::ClampLength(velocity, 0.0f, body.TerminalVelocity) : velocity;
        }

        // Only 1 counts as right: a facing of 1 gives 1.0, while -1, 0 or any other value gives
        // -1.0. The effects use this sign to mirror x offsets and speeds to the left.
        float FacingSign(std::int32_t facing) { return facing == 1 ? 1.0f : -1.0f; }

        glm::vec3 CombinedPosition(const Transform& transform) { return transform.GetCombinedValues().Position; }

        void None(std::uint64_t, float, AltEffectSettings*) {}

        // Drives the owner by its facing times the speed fraction. For example, facing -1 with
        // SpeedPercentage 0.5 moves at -0.5 of full input, and facing 0 gives no movement.
        void ForcedMove(std::uint64_t ownerId, float, AltEffectSettings* base)
        {
            const auto* settings = dynamic_cast<const ForcedMoveSettings*>(base);
            auto* movement = FindComponent<CharacterMovementController>(ownerId);
            if (!settings || !movement)
                return;
            movement->Move(static_cast<float>(movement->Facing) * settings->SpeedPercentage, settings->Sliding);
        }

        void ForcedJump(std::uint64_t ownerId, float, AltEffectSettings* base)
        {
            const auto* settings = dynamic_cast<const ForcedJumpSettings*>(base);
            auto* movement = FindComponent<CharacterMovementController>(ownerId);
            if (!settings || !movement)
                return;
            movement->Jump(settings->JumpForce, false);
        }

        // Restarts the combo from the current attack's first key frame. The current frame's
        // elapsed time and the key frame index go back to 0 before StartAttack is called again. An
        // owner that is not attacking is left alone.
        void AdvanceCombo(std::uint64_t ownerId, float, AltEffectSettings*)
        {
            Combat* combat = FindComponent<Combat>(ownerId);
            if (!combat || !combat->Attacking)
                return;
            if (Combat::Attack* attack = combat->FindCurrentAttack())
            {
                if (Combat::Attack::KeyFrame* frame = combat->FindCurrentKeyFrame())
                    frame->Elapsed = 0.0f;
                attack->CurrentKeyFrame = 0;
            }
            // A copy: StartAttack may pick another combo variant and rewrite the name.
            const std::string combo = combat->CurrentCombo;
            combat->StartAttack(combo, true);
        }

        // Sets the owner's velocity each time it runs, from how far the current attack has
        // progressed. A missing Combat, controller or body is logged, while having no current
        // attack does nothing.
        void UrbanQuickAttack(std::uint64_t ownerId, float, AltEffectSettings* base)
        {
            const auto* settings = dynamic_cast<const UrbanQuickAttackSettings*>(base);
            if (!settings)
                return;
            constexpr std::string_view function = "Engine::AltEffects::UrbanQuickAttack";
            Combat* combat = FindComponent<Combat>(ownerId);
            if (!combat)
                return LogMissingComponent(function, Combat::TypeName, ownerId);
            auto* movement = FindComponent<CharacterMovementController>(ownerId);
            if (!movement)
                return LogMissingComponent(function, CharacterMovementController::TypeName, ownerId);
            auto* body = FindComponent<Physics::RigidBody>(ownerId);
            if (!body)
                return LogMissingComponent(function, Physics::RigidBody::TypeName, ownerId);
            const Combat::Attack* attack = combat->FindCurrentAttack();
            if (!attack)
                return;
            // Progress through the attack, traced: with key frame durations 0.2, 0.3 and 0.5 and
            // key frame 1 at 0.1 seconds elapsed, elapsed is 0.2 + 0.1 = 0.3 and total is 1.0, so
            // progress is 0.3.
            float total = 0.0f;
            float elapsed = 0.0f;
            for (std::size_t i = 0; i < attack->KeyFrames.size(); ++i)
            {
                total += attack->KeyFrames[i].Duration;
                if (i < attack->CurrentKeyFrame)
                    elapsed += attack->KeyFrames[i].Duration;
                else if (i == attack->CurrentKeyFrame)
                    elapsed += attack->KeyFrames[i].Elapsed;
            }
            // An attack without duration has no progress to ease: the dash keeps its top speed.
            const float progress = total > 0.0f ? elapsed / total : 0.0f;
            const float e = Utility::GetEasingByName(settings->EasingFunction)(progress);
            // The dash slows as the eased value e rises, since speed is TopSpeed times (1 - e).
            // TopSpeed 10 with e 0.3 gives 7.
            const float speed = settings->TopSpeed - settings->TopSpeed * e;
            // The speed is mirrored to the facing and the vertical velocity is set to 0 for the
            // dash.
            SetClampedVelocity(*body, {FacingSign(movement->Facing) * speed, 0.0f});
        }

        // The nearest object whose name begins with "Band", or 0.
        std::uint64_t NearestBand(glm::vec2 point) { return FindNearestObject(point, FindGameObjectsByPrefix("Band")); }

        void SpawnObject(std::uint64_t ownerId, float, AltEffectSettings* base)
        {
            const auto* settings = dynamic_cast<const SpawnObjectSettings*>(base);
            if (!settings)
                return;
            constexpr std::string_view function = "Engine::AltEffects::SpawnObject";
            const Transform* ownerTransform = FindComponent<Transform>(ownerId);
            const auto* movement = FindComponent<CharacterMovementController>(ownerId);
            if (!ownerTransform || !movement)
                return;
            // The prefab name is resolved before any object is made, and a refused path is
            // reported together with its error.
            const Utility::DataPath file = PrefabSpawning::ResolvePrefab(settings->Prefab);
            RC_FAIL_COND_MSG(file.Refused(),
                             function << "(): Prefab \"" << settings->Prefab << "\" refused: " << file.error);
            const std::vector<std::uint64_t> created = PrefabSpawning::AddPrefabObjects(file);
            const float facing = static_cast<float>(movement->Facing);
            // Objects appear at the owner plus the unmirrored Offset, while the aim point mirrors
            // Offset.x by the facing. An owner at x 10 facing left with Offset.x 2 spawns at 12
            // and aims from 8.
            const glm::vec3 owner = CombinedPosition(*ownerTransform);
            const glm::vec3 spawnAt = owner + settings->Offset;
            const glm::vec2 aim{owner.x + facing * settings->Offset.x, owner.y + settings->Offset.y};
            for (const std::uint64_t id : created)
            {
                // An object the prefab made may already be gone, so it is skipped. An object
                // without a body is placed but gets no velocity.
                if (!GameObjectExists(id))
                    continue;
                PrefabSpawning::PlaceSpawnedObject(id, settings->Name, spawnAt);
                GameObject& object = GetGameObject(id);
                auto* body = object.GetComponent<Physics::RigidBody>();
                if (!body)
                    continue;
                if (settings->TargetBand)
                {
                    // A return here or in the branches below ends the whole effect, so later
                    // objects in the list are neither placed nor given a velocity.
                    const std::uint64_t band = NearestBand(aim);
                    if (!band)
                        return;
                    const Transform* bandTransform = FindComponent<Transform>(band);
                    if (!bandTransform)
                        return LogMissingComponent(function, Transform::TypeName, band);
                    const auto* polygon = FindComponent<Physics::ColliderPolygon>(band);
                    if (!polygon)
                        return LogMissingComponent(function, Physics::ColliderPolygon::TypeName, band);
                    // Lob toward the band member: h is the height from the aim point to the bottom
                    // of its collider, and t is the time to fall h under the body's gravity, t =
                    // sqrt(2h / |g|). With h 4.9 and GravityScalar times Gravity.y of -9.8, t is
                    // 1, so a horizontal gap of 3 gives a speed of 3.
                    const float h = std::fabs(polygon->GetMinY() - aim.y);
                    const float t = std::sqrt(std::fabs(2.0f * h / (body->GravityScalar * Physics::Gravity.y)));
                    const float dx = std::fabs(aim.x - CombinedPosition(*bandTransform).x);
                    // No height to fall, or no gravity: no finite flight time, so no lob.
                    const float vx = t > 0.0f && std::isfinite(t) ? dx / t : 0.0f;
                    SetClampedVelocity(*body, {vx, 0.0f});
                }
                else if (settings->IsLaser)
                {
                    // The owner's body is stopped, and the laser is set to run from the aim point
                    // to the nearest band member's position.
                    auto* ownerBody = FindComponent<Physics::RigidBody>(ownerId);
                    if (!ownerBody)
                        return LogMissingComponent(function, Physics::RigidBody::TypeName, ownerId);
                    SetClampedVelocity(*ownerBody, {0.0f, 0.0f});
                    Laser* laser = object.GetComponent<Laser>();
                    if (!laser)
                        return LogMissingComponent(function, Laser::TypeName, id);
                    const std::uint64_t band =
                        NearestBand({owner.x + settings->Offset.x, owner.y + settings->Offset.y});
                    if (!band)
                        return;
                    const Transform* bandTransform = FindComponent<Transform>(band);
                    if (!bandTransform)
                        return LogMissingComponent(function, Transform::TypeName, band);
                    laser->StartPos = aim;
                    laser->EndPos = glm::vec2(CombinedPosition(*bandTransform));
                    laser->SetOn();
                }
                else
                    SetClampedVelocity(*body, {facing * settings->Velocity.x, settings->Velocity.y});
            }
        }

        void UrbanTaser(std::uint64_t ownerId, float, AltEffectSettings* base)
        {
            const auto* settings = dynamic_cast<const UrbanTaserSettings*>(base);
            // Only one taser exists at a time: while any object named "TaserObject" is found, the
            // effect does nothing.
            if (!settings || FindGameObjectByName("TaserObject"))
                return;
            const std::uint64_t taserId = CreateGameObject();
            GameObject& taser = GetGameObject(taserId);
            taser.SetName("TaserObject");
            // Center is relative to the owner. Its x is mirrored by the facing when the owner has
            // a controller, and used as given otherwise.
            glm::vec2 offset = settings->Center;
            if (const auto* movement = FindComponent<CharacterMovementController>(ownerId))
                offset.x *= FacingSign(movement->Facing);
            const Transform* ownerTransform = FindComponent<Transform>(ownerId);
            if (!ownerTransform)
                return LogMissingComponent("Engine::AltEffects::UrbanTaser", Transform::TypeName, ownerId);
            const glm::vec3 owner = CombinedPosition(*ownerTransform);
            // The taser stands at the owner's x and y plus the offset, at z 0 whatever the owner's
            // depth.
            const std::uint64_t transform = ComponentPool<Transform>::Create(
                glm::vec3(owner.x + offset.x, owner.y + offset.y, 0.0f), glm::vec2(1.0f), 0.0f);
            // The pool may have moved the object store's entries: look the object up again.
            GetGameObject(taserId).SetComponent(ComponentPool<Transform>::TypeId(),
                                                static_cast<std::int64_t>(transform));
            const std::uint64_t component = ComponentPool<Taser>::Create(
                settings->Time, settings->ChainRadius, settings->ChainDecay, settings->MaxDistance,
                settings->DamagePerSecond, settings->MaxEnemiesAffected);
            GetGameObject(taserId).SetComponent(ComponentPool<Taser>::TypeId(), static_cast<std::int64_t>(component));
        }

        void UrbanElectrify(std::uint64_t ownerId, float, AltEffectSettings* base)
        {
            const auto* settings = dynamic_cast<const UrbanElectrifySettings*>(base);
            if (!settings)
                return;
            constexpr std::string_view function = "Engine::AltEffects::UrbanElectrify";
            const auto* movement = FindComponent<CharacterMovementController>(ownerId);
            if (!movement)
                return LogMissingComponent(function, CharacterMovementController::TypeName, ownerId);
            // The partner is the first object with CharacterInput that is not the owner. With
            // players {owner, p} or {p, owner} the partner is p; with only the owner there is none
            // and the effect ends.
            const std::vector<std::uint64_t> players = CollectObjectsWith<CharacterInput>();
            std::uint64_t partner = 0;
            if (!players.empty() && players[0] != ownerId)
                partner = players[0];
            else if (players.size() > 1)
                partner = players[1];
            if (!partner || !GameObjectExists(partner))
                return;
            // An existing Buff is neither replaced nor extended, so electrifying again before it
            // runs out gives the partner no new buff; the line is still drawn.
            if (!FindComponent<Buff>(partner))
            {
                const std::uint64_t buff = ComponentPool<Buff>::Create(
                    settings->Time, settings->DamageMultiplier, settings->KnockbackMultiplier,
                    settings->SpeedMultiplier, settings->HealthRegain);
                GetGameObject(partner).SetComponent(ComponentPool<Buff>::TypeId(), static_cast<std::int64_t>(buff));
            }
            const Transform* ownerTransform = FindComponent<Transform>(ownerId);
            if (!ownerTransform)
                return LogMissingComponent(function, Transform::TypeName, ownerId);
            const Transform* partnerTransform = FindComponent<Transform>(partner);
            if (!partnerTransform)
                return LogMissingComponent(function, Transform::TypeName, partner);
            const glm::vec3 from = CombinedPosition(*ownerTransform);
            // The line starts at the owner shifted by VFXOffset, with its x mirrored by the
            // facing, and ends at the partner's position.
            const glm::vec2 start{from.x + FacingSign(movement->Facing) * settings->VFXOffset.x,
                                  from.y + settings->VFXOffset.y};
            Graphics::DebugDraw::DrawLine(start, glm::vec2(CombinedPosition(*partnerTransform)),
                                          {0.0f, 1.0f, 1.0f, 1.0f}, -1.0f);
        }

        void BoomboxLure(std::uint64_t ownerId, float, AltEffectSettings* base)
        {
            const auto* settings = dynamic_cast<const BoomboxLureSettings*>(base);
            if (!settings)
                return;
            constexpr std::string_view function = "Engine::AltEffects::BoomboxLure";
            const Transform* ownerTransform = FindComponent<Transform>(ownerId);
            if (!ownerTransform)
                return LogMissingComponent(function, Transform::TypeName, ownerId);
            const glm::vec3 owner = CombinedPosition(*ownerTransform);
            std::int32_t lured = 0;
            // Enemies are visited in the order CollectObjectsWith returns them. Only those within
            // Radius of the owner, measured in three dimensions, count toward the limit.
            for (const std::uint64_t enemy : CollectObjectsWith<AI>())
            {
                // The loop stops once MaxEnemies are lured; -1 removes the limit, while 0 or any
                // other negative value lures none. With MaxEnemies 2 and three enemies in range,
                // only the first two visited are lured.
                if (!(lured < settings->MaxEnemies || settings->MaxEnemies == -1))
                    break;
                const Transform* transform = FindComponent<Transform>(enemy);
                if (!transform)
                    return LogMissingComponent(function, Transform::TypeName, enemy);
                if (glm::distance(CombinedPosition(*transform), owner) > settings->Radius)
                    continue;
                AI& ai = *FindComponent<AI>(enemy);
                // Pointing the target at the owner and clearing Aggro makes the enemy go after the
                // lure rather than the one that hit it.
                ai.TargetId = ownerId;
                ai.Aggro = false;
                ++lured;
            }
        }

        // Creates a T from the arguments and attaches it to the object.
        template <class T, class... Args> T& AttachNew(std::uint64_t id, Args&&... args)
        {
            // The object is fetched only after Create, since creating in a pool may move the
            // object store's entries. The reference returned is looked up from the pool by the new
            // index.
            const std::uint64_t index = ComponentPool<T>::Create(std::forward<Args>(args)...);
            GetGameObject(id).SetComponent(ComponentPool<T>::TypeId(), static_cast<std::int64_t>(index));
            return *ComponentPool<T>::GetTyped(index);
        }

        void BoomboxStomp(std::uint64_t ownerId, float, AltEffectSettings* base)
        {
            auto* settings = dynamic_cast<BoomboxStompSettings*>(base);
            if (!settings)
                return;
            // Spawned keeps at most one box alive from these settings. While it is set and any
            // object named "Stomp Box" exists, nothing is made; once no such object is found, the
            // flag is cleared and a new box follows.
            if (settings->Spawned)
            {
                if (FindGameObjectByName("Stomp Box"))
                    return;
                settings->Spawned = false;
            }
            const std::uint64_t box = CreateGameObject();
            GetGameObject(box).SetName("Stomp Box");
            AttachNew<Stomp>(box, settings->Facing, settings->TopSpeed, settings->LifeTime, settings->EasingFunction);
            const Transform* ownerTransform = FindComponent<Transform>(ownerId);
            if (!ownerTransform)
                return LogMissingComponent("Engine::AltEffects::BoomboxStomp", Transform::TypeName, ownerId);
            const glm::vec3 owner = CombinedPosition(*ownerTransform);
            AttachNew<Renderable>(box);
            AttachNew<Transform>(box, owner, glm::vec2(100.0f, 100.0f), 0.0f);
            // A gravity scalar of 0 keeps gravity off the box's body.
            AttachNew<Physics::RigidBody>(box).GravityScalar = 0.0f;

            // The box deals its damage through a combo built here: one "Attack" with a single key
            // frame lasting LifeTime and one hitbox of HalfSize at Offset, dealing Damage and
            // Knockback, all tied to the box's id.
            Combat::Attack::KeyFrame::Hitbox hitbox(settings->HalfSize, settings->Offset, settings->Damage,
                                                    settings->Knockback, box, 0.0f);
            Combat::Attack::KeyFrame frame(settings->LifeTime, settings->SoundEffect, false, false, false, "None",
                                           nullptr, box);
            frame.AddHitbox(hitbox);
            Combat::Attack attack(0.0f, "None", true, true, true, box);
            attack.AddKeyFrame(frame);
            Combat& combat = AttachNew<Combat>(box);
            combat.AddCombo("Attack");
            combat.AddAttack("Attack", attack);
            // This is set only once the combo is in place, so a missing owner Transform returns
            // earlier and leaves it false.
            settings->Spawned = true;
        }

        using EffectTable = std::unordered_map<std::string_view, EffectFunction>;

        const EffectTable& GetEffectTable()
        {
            // The table is built on first use, and C++ runs this initialisation only once even
            // when first calls come from several threads.
            static const EffectTable table = []
            {
                EffectTable t;
                t.emplace("None", &None);
                t.emplace("ForcedMove", &ForcedMove);
                t.emplace("ForcedJump", &ForcedJump);
                t.emplace("SpawnObject", &SpawnObject);
                t.emplace("AdvanceCombo", &AdvanceCombo);
                t.emplace("UrbanTaser", &UrbanTaser);
                t.emplace("UrbanQuickAttack", &UrbanQuickAttack);
                t.emplace("UrbanElectrify", &UrbanElectrify);
                t.emplace("BoomboxStomp", &BoomboxStomp);
                t.emplace("BoomboxLure", &BoomboxLure);
                return t;
            }();
            return table;
        }

        // Built before the first frame, like every other start-up table.
        [[maybe_unused]] const EffectTable& g_BuiltAtStartUp = GetEffectTable();
    } // namespace

    EffectFunction GetEffect(std::string name)
    {
        const EffectTable& table = GetEffectTable();
        const auto it = table.find(name);
        // An unknown name gives the no-op None, so the result can always be called.
        return it == table.end() ? &None : it->second;
    }
} // namespace Engine::AltEffects
