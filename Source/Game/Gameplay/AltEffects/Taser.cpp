/*
 * Runs the Taser component: each logic frame it counts TimeLeft down, clears the per-frame hit
 * list and starts a chain of circle casts from the owner's position. An enemy is hit only if it is
 * within MaxDistance of the owner, not yet hit this frame, and under the MaxEnemies cap. Each hit
 * enemy is stunned, damaged by DamagePerSecond times the frame seconds, and becomes the centre of
 * the next, smaller circle. Once TimeLeft is at or below zero at the start of an update, the owner
 * is flagged for destruction instead.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Gameplay/AltEffects/Taser.h"

#include "Engine/FrameClock.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Game/Gameplay/AI.h"
#include "Game/Gameplay/Health.h"
#include "Graphics/Rendering/DebugDrawQueue.h"
#include "Physics/Casts.h"

#include <algorithm>
#include <cmath>

namespace Engine::AltEffects
{
    namespace
    {
        // Collision mask passed to every circle cast in the chain.
        constexpr int k_EnemyMask = 4;
        const glm::vec4 k_Green{0.0f, 1.0f, 0.0f, 1.0f};
        const glm::vec4 k_Cyan{0.0f, 1.0f, 1.0f, 1.0f};
    } // namespace

    Taser::Taser(float time, float chainRadius, float chainDecay, float maxDistance, float damagePerSecond,
                 std::int32_t maxEnemies)
        : TimeLeft(time), ChainRadius(chainRadius), ChainDecay(chainDecay), MaxDistance(maxDistance),
          DamagePerSecond(damagePerSecond), MaxEnemies(maxEnemies)
    {
        AddEventHandler(Events::LogicUpdate, [](Taser& taser, const Event& event) { taser.OnLogicUpdate(event); });
    }

    float Taser::DecayFactor(std::int32_t level) const
    {
        float factor = 1.0f;
        // Worked example with ChainDecay 0.5: level 1 gives 0.5, level 2 gives 0.25, level 3 gives
        // 0.0625; level 0 or any negative level leaves 1.
        for (std::int32_t n = 1; n <= level; ++n)
            factor = n == 1 ? ChainDecay : factor * factor;
        return factor;
    }

    void Taser::Update(float seconds)
    {
        const std::uint64_t ownerId = GetOwner();
        // The test comes before the decrement, so the frame that takes TimeLeft below zero still
        // chains and the object goes on the following update.
        if (TimeLeft <= 0.0f)
        {
            GetGameObject(ownerId).SetDestroyFlag(true);
            return;
        }
        TimeLeft -= seconds;
        HitList.clear();
        const Transform* transform = GetGameObject(ownerId).GetComponent<Transform>();
        if (!transform)
            return LogMissingComponent("Engine::AltEffects::Taser::Update", Transform::TypeName, ownerId);
        ChainHit(glm::vec2(transform->GetCombinedValues().Position), 0);
    }

    void Taser::ChainHit(glm::vec2 point, std::int32_t level)
    {
        const float radius = DecayFactor(level) * ChainRadius;
        Physics::HitList hits;
        Physics::CircleCast(point, radius, &hits, k_EnemyMask);
        Graphics::DebugDraw::DrawCircle(point, radius, k_Green, -1.0f);
        const std::uint64_t ownerId = GetOwner();
        for (const std::uint64_t enemy : hits)
        {
            // HitList is shared by every level of this frame's chain, so the cap counts hits
            // across the whole chain; a negative MaxEnemies skips the test, and zero allows no
            // hits.
            if (MaxEnemies >= 0 && HitList.size() >= static_cast<std::size_t>(MaxEnemies))
                continue;
            // Besides limiting each enemy to one hit a frame, this ends the recursion, because an
            // enemy already in the list never starts another level.
            if (std::find(HitList.begin(), HitList.end(), enemy) != HitList.end())
                continue;
            if (!GameObjectExists(enemy) || !GameObjectExists(ownerId))
                continue;
            GameObject& target = GetGameObject(enemy);
            const Transform* enemyTransform = target.GetComponent<Transform>();
            const Transform* ownTransform = GetGameObject(ownerId).GetComponent<Transform>();
            if (!enemyTransform || !ownTransform)
                continue;
            const glm::vec2 at = glm::vec2(enemyTransform->GetCombinedValues().Position);
            const glm::vec2 own = glm::vec2(ownTransform->GetCombinedValues().Position);
            // The distance is measured from the owner, not from the chain point; the negated
            // comparison also skips the enemy when either value is NaN.
            if (!(glm::length(at - own) < MaxDistance))
                continue;
            // Added before the recursive call so deeper levels skip this enemy.
            HitList.push_back(enemy);
            if (AI* ai = target.GetComponent<AI>())
                ai->Stunned = true;
            if (Health* health = target.GetComponent<Health>())
                health->TakeDamage(DamagePerSecond * FrameSeconds(), 0, 0.0f, 0.0f, false);
            ChainHit(at, level + 1);
            // The line is drawn only after the deeper levels return.
            Graphics::DebugDraw::DrawLine(point, at, k_Cyan, -1.0f);
        }
    }

    void Taser::OnLogicUpdate(const Event& event) { Update(event.Value); }
} // namespace Engine::AltEffects

template class Engine::ComponentPool<Engine::AltEffects::Taser>;
