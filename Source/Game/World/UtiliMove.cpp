/*
 * Shakes the owner and animates its scale on each "LogicUpdate". "Init" records the owner's
 * combined position and centre point as the shake origin. Each timed pass then sets the object to
 * that origin plus a fresh random x and y offset, so the shake never drifts. Sizing steps the
 * combined scale towards MaxSize (growing) or towards zero (shrinking), and clears Sizing when the
 * target is reached or crossed. Without "Init" running first, the origin is the zero default.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/World/UtiliMove.h"

#include "Engine/EngineEvents.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Utility/Random.h"
#include "Utility/ReflectBuilders.h"

#include <glm/geometric.hpp>

#include <cmath>

UTILITY_REFLECT_CLASS(Engine::UtiliMove, "Engine::UtiliMove", "class Engine::UtiliMove")
{
    UTILITY_REFLECT_MEMBER("Max Size", MaxSize);
    UTILITY_REFLECT_MEMBER("Sizing Speed", SizingSpeed);
    UTILITY_REFLECT_MEMBER("Should Shake?", ShouldShake);
    UTILITY_REFLECT_MEMBER("Shake By CenterPoint?", ShakeByCenterPoint);
    UTILITY_REFLECT_MEMBER("Shake Strength", ShakeStrength);
    UTILITY_REFLECT_MEMBER("Sizing", Sizing);
    UTILITY_REFLECT_MEMBER("Up", Up);
}

namespace Engine
{
    UtiliMove::UtiliMove()
    {
        AddEventHandler(Events::Init, [](UtiliMove& move, const Event&) { move.OnInit(); });
        AddEventHandler(Events::LogicUpdate,
                        [](UtiliMove& move, const Event& event) { move.OnLogicUpdate(event.Value); });
    }

    void UtiliMove::OnInit()
    {
        const Transform* transform = GetGameObject(GetOwner()).GetComponent<Transform>();
        // Without a Transform the origins keep their previous values.
        if (!transform)
            return;
        ShakeOriginPosition = transform->GetCombinedValues().Position;
        ShakeOriginCenterPoint = transform->CenterPoint;
    }

    void UtiliMove::OnLogicUpdate(float seconds)
    {
        Transform* transform = GetGameObject(GetOwner()).GetComponent<Transform>();
        // The shake goes with time: a logic pass in which no time passes (the editor's pass after
        // opening a level or stopping play) leaves the object where the level put it, so opening
        // and saving a level does not move it.
        if (ShouldShake && seconds > 0.0f)
        {
            // Both offsets are drawn anew around the fixed origin on every pass; z is kept.
            const float rx = Utility::RandomFloat(-ShakeStrength, ShakeStrength);
            const float ry = Utility::RandomFloat(-ShakeStrength, ShakeStrength);
            if (transform && !ShakeByCenterPoint)
                transform->SetPosition({ShakeOriginPosition.x + rx, ShakeOriginPosition.y + ry, ShakeOriginPosition.z});
            else if (transform)
                transform->CenterPoint = {ShakeOriginCenterPoint.x + rx, ShakeOriginCenterPoint.y + ry};
        }
        if (!Sizing || !transform)
            return;
        glm::vec2 s = transform->GetCombinedValues().Scale;
        // A sizing without a positive time has no rate: it jumps to its end at once.
        const bool instant = !(SizingSpeed > 0.0f);
        if (Up)
        {
            // A grow adds one whole MaxSize every SizingSpeed seconds. With MaxSize (2,2), speed 1
            // and 0.5 s from (0,0), s becomes (1,1), whose length of 1.41 is still short of 2.83.
            s += instant ? MaxSize : MaxSize * seconds / SizingSpeed;
            const float target = glm::length(MaxSize);
            const float length = glm::length(s);
            if (instant || length >= target)
            {
                // An overshoot is pulled back to the target length while keeping its direction:
                // (3,3) becomes (2,2). Zero length falls back to MaxSize.
                s = length > 0.0f ? s * (target / length) : MaxSize;
                Sizing = false;
            }
        }
        else
        {
            const glm::vec2 before = s;
            for (int axis = 0; axis < 2; ++axis)
            {
                // Each axis moves towards zero by |MaxSize| every SizingSpeed seconds, whatever
                // its sign.
                const float step = instant ? 0.0f : std::fabs(MaxSize[axis]) * seconds / SizingSpeed;
                s[axis] += s[axis] < 0.0f ? step : -step;
            }
            const auto positive = [](float v) { return v > 0.0f; };
            // When any axis changes sign (positive to zero counts), both axes snap to zero. With
            // (0.3,1), MaxSize (1,1), speed 1 and 0.5 s, the result (-0.2,0.5) ends the shrink at
            // (0,0).
            if (instant || positive(before.x) != positive(s.x) || positive(before.y) != positive(s.y))
            {
                s = glm::vec2(0.0f);
                Sizing = false;
            }
        }
        transform->SetScale(s);
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::UtiliMove>;
