/*
 * Runs a Laser beam's life on each LogicUpdate. After SetOn, the tip advances toward EndPos at
 * Speed, and the beam then holds at full length for LifeTime. Once Retracting is set, the base
 * moves the same way until it has caught up, and the object is destroyed. After every move, Place
 * stretches the owner's Transform between base and tip, and DealDamage casts a thin box along that
 * segment to damage and knock back what it touches. Until SetOn sets On, frames do nothing.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Gameplay/Laser.h"

#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Game/Gameplay/Health.h"
#include "Graphics/Rendering/DebugDrawQueue.h"
#include "Physics/Casts.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace Engine
{
    namespace
    {
        // Mask of the damage cast in DealDamage.
        constexpr int k_PlayerAndBandMask = 34;
        const glm::vec4 k_Green{0.0f, 1.0f, 0.0f, 1.0f};
    } // namespace

    // TipPos starts on StartPos, so the beam has zero length until it grows.
    Laser::Laser(glm::vec2 startPos, glm::vec2 endPos, float speed, float damage, float lifeTime, glm::vec2 knockback)
        : StartPos(startPos), TipPos(startPos), EndPos(endPos), Speed(speed), Damage(damage), LifeTime(lifeTime),
          Knockback(knockback)
    {
        AddEventHandler(Events::LogicUpdate, [](Laser& laser, const Event& event) { laser.Update(event.Value); });
        AddEventHandler(Events::DebugDraw, [](Laser& laser, const Event& event) { laser.OnDebugDraw(event); });
    }

    glm::vec2 Laser::Direction() const
    {
        const glm::vec2 d = EndPos - StartPos;
        const float length = glm::length(d);
        // A base on the end point has no direction: nothing moves along it.
        return length > 0.0f ? d / length : glm::vec2(0.0f);
    }

    void Laser::SetOn()
    {
        On = true;
        // Switching on restarts from the base, so a beam switched on again grows again from
        // StartPos.
        TipPos = StartPos;
        Transform* transform = GetGameObject(GetOwner()).GetComponent<Transform>();
        if (!transform)
            return LogMissingComponent("Engine::Laser::SetOn", Transform::TypeName, GetOwner());
        const glm::vec2 u = Direction();
        // atan2 gives the beam's angle from the x axis. Adding about a quarter turn lines the
        // object's y axis up with the beam, and that is the axis whose scale Place uses as the
        // beam's length.
        transform->SetRotation(std::atan2(u.y, u.x) + 1.5708f);
        const TransformValues combined = transform->GetCombinedValues();
        transform->SetPosition({TipPos.x, TipPos.y, combined.Position.z});
        // A zero y scale hides the beam until the first ShootOut stretches it.
        transform->SetScale({combined.Scale.x, 0.0f});
    }

    bool Laser::Place(const char* function)
    {
        Transform* transform = GetGameObject(GetOwner()).GetComponent<Transform>();
        if (!transform)
        {
            LogMissingComponent(function, Transform::TypeName, GetOwner());
            return false;
        }
        const TransformValues combined = transform->GetCombinedValues();
        // For example, base (0, 0) and tip (0, 100) put the object at (0, 50) with y scale 100; z
        // and the x scale are kept.
        const glm::vec2 middle = (StartPos + TipPos) * 0.5f;
        transform->SetPosition({middle.x, middle.y, combined.Position.z});
        transform->SetScale({combined.Scale.x, glm::distance(StartPos, TipPos)});
        return true;
    }

    bool Laser::ShootOut(float seconds)
    {
        if (!GetGameObject(GetOwner()).GetComponent<Transform>())
        {
            LogMissingComponent("Engine::Laser::ShootOut", Transform::TypeName, GetOwner());
            return false;
        }
        // The tip moves Speed × seconds per frame (500 × 0.1 = 50 units) and can pass EndPos by up
        // to one step; Update sees the full length on the next frame.
        TipPos += Direction() * Speed * seconds;
        return Place("Engine::Laser::ShootOut");
    }

    bool Laser::ReelIn(float seconds)
    {
        if (!GetGameObject(GetOwner()).GetComponent<Transform>())
        {
            LogMissingComponent("Engine::Laser::ReelIn", Transform::TypeName, GetOwner());
            return false;
        }
        // The base moves the same way, shortening the beam from behind while the tip stays where
        // it is.
        StartPos += Direction() * Speed * seconds;
        return Place("Engine::Laser::ReelIn");
    }

    void Laser::Update(float seconds)
    {
        // A zero frame time, or a beam that is off, changes nothing, LifeTime counting included.
        if (seconds == 0.0f || !On)
            return;
        const float length = glm::distance(StartPos, TipPos);
        const float remaining = glm::distance(StartPos, EndPos);
        GameObject& object = GetGameObject(GetOwner());
        if (!Retracting)
        {
            // The beam is still growing while the end is farther from the base than the tip.
            if (remaining > length)
            {
                // A beam that cannot grow (no speed, no Transform) would hurt for ever: it holds
                // for its lifetime where it is, then ends.
                const bool grew = ShootOut(seconds) && Speed > 0.0f;
                DealDamage();
                if (!grew)
                {
                    TimeAtFullLength += seconds;
                    if (TimeAtFullLength >= LifeTime)
                        GetGameObject(GetOwner()).SetDestroyFlag(true);
                }
                return;
            }
            // At full length the hold time counts up and damage continues; Retracting starts on
            // the frame LifeTime is reached.
            TimeAtFullLength += seconds;
            if (TimeAtFullLength >= LifeTime)
                Retracting = true;
            DealDamage();
            return;
        }
        // The base on the end point (or a beam without direction) has nothing left to retract.
        if (remaining > 0.0f && length >= remaining && Speed > 0.0f)
            ReelIn(seconds);
        else
            object.SetDestroyFlag(true);
        // Damage is also dealt on the frame the object is flagged for destruction.
        DealDamage();
    }

    void Laser::DealDamage()
    {
        const glm::vec2 u = Direction();
        if (u == glm::vec2(0.0f) || StartPos == TipPos)
            return; // a beam without length or direction covers nothing
        const glm::vec2 centre = (StartPos + TipPos) * 0.5f;
        // n is the unit normal to the beam, so the box reaches one unit to each side; the corners
        // are given relative to the centre.
        const glm::vec2 n{u.y, -u.x};
        Physics::HitList hits;
        Physics::PolygonCast(centre,
                             {StartPos + n - centre, TipPos + n - centre, TipPos - n - centre, StartPos - n - centre},
                             &hits, k_PlayerAndBandMask);
        for (const std::uint64_t id : hits)
        {
            if (!GameObjectExists(id))
                continue;
            GameObject& target = GetGameObject(id);
            const Transform* transform = target.GetComponent<Transform>();
            if (!transform)
                return LogMissingComponent("Engine::Laser::DealDamage", Transform::TypeName, id);
            Health* health = target.GetComponent<Health>();
            if (!health)
                return LogMissingComponent("Engine::Laser::DealDamage", Health::TypeName, id);
            // Damage is applied on every frame in which the beam overlaps a target.
            health->TakeDamage(Damage, GetOwner(), 0.4f, 1.0f, false);
            const glm::vec2 p = glm::vec2(transform->GetCombinedValues().Position);
            // side is the cross product of the start-to-end line and the target's offset. For a
            // beam from (0, 0) to (100, 0) and a target at (50, 10), it is 0 × 50 − 100 × 10 =
            // −1000, so that target gets Knockback with x negated.
            const float side =
                (EndPos.y - StartPos.y) * (p.x - StartPos.x) - (EndPos.x - StartPos.x) * (p.y - StartPos.y);
            // TakeDamage may have destroyed or moved components: look the Health up again.
            if (GameObjectExists(id))
                if (Health* after = GetGameObject(id).GetComponent<Health>())
                    after->KnockBack(side < 0.0f ? glm::vec2(-Knockback.x, Knockback.y) : Knockback);
        }
    }

    void Laser::OnDebugDraw(const Event& /*event*/)
    {
        // Green circles of radius 25 mark the base, the tip and the end.
        for (const glm::vec2 point : {StartPos, TipPos, EndPos})
            Graphics::DebugDraw::DrawCircle(point, 25.0f, k_Green, -1.0f);
    }
} // namespace Engine

// Explicit instantiation matching the extern template declaration in the header.
template class Engine::ComponentPool<Engine::Laser>;
