/*
 * Each LogicUpdate, moves a Follow component's object after a target found by name. With
 * UseOffset, its position is set straight to the target's combined position plus FixedOffset.
 * Otherwise a single Transform modifier, keyed to Follow, carries what the target's own modifiers
 * add to its position, scale and rotation, and this object's base values are left alone.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Gameplay/Follow.h"

#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Utility/ReflectBuilders.h"

#include <cmath>
#include <typeinfo>

UTILITY_REFLECT_CLASS(Engine::Follow, "Follow", "class Engine::Follow")
{
    using Attributes = Utility::ReflectTypeInfo::MemberAttributes;
    UTILITY_REFLECT_MEMBER("Object to Follow", ObjectToFollow)
        .Flags(Attributes::CommitOnEnter)
        .Tooltip("Name of a GameObject to Follow");
    UTILITY_REFLECT_MEMBER("UseOffset", UseOffset).Flags(Attributes::CommitOnEnter).Tooltip("Use this for Band Red");
    UTILITY_REFLECT_MEMBER("FixedOffset", FixedOffset).Flags(Attributes::CommitOnEnter).Tooltip("The offset");
}

namespace Engine
{
    Follow::Follow()
    {
        AddEventHandler(Events::LogicUpdate, [](Follow& follow, const Event& event) { follow.OnLogicUpdate(event); });
    }

    void Follow::OnLogicUpdate(const Event& /*event*/)
    {
        // The name is looked up on every frame. A result of 0 means no such object, and the
        // component then does nothing.
        const std::uint64_t targetId = FindGameObjectByName(ObjectToFollow);
        if (!targetId)
            return;
        const Transform* target = GetGameObject(targetId).GetComponent<Transform>();
        Transform* own = GetGameObject(GetOwner()).GetComponent<Transform>();
        if (!target || !own)
            return;
        const TransformValues combined = target->GetCombinedValues();
        if (UseOffset)
        {
            // Only the position is set here. A Follow modifier left from an earlier frame without
            // UseOffset stays as it was.
            own->SetPosition(combined.Position + FixedOffset);
            return;
        }
        // Share what the target's modifiers add this frame. A zero or non-finite base scale has
        // no ratio: that axis is left unscaled rather than made NaN or infinite.
        const auto ratio = [](float combinedScale, float baseScale)
        {
            const float r = combinedScale / baseScale;
            return baseScale != 0.0f && std::isfinite(r) ? r : 1.0f;
        };
        // Keyed by the Follow type, so the same modifier is reused each frame rather than stacked.
        Transform::Modifier& modifier = own->GetOrAddModifier(typeid(Follow)).first;
        // Example: a target with base x 2 and combined x 5 adds 3 to this object's x. The z
        // position is never shifted.
        modifier.Position = {combined.Position.x - target->Position.x, combined.Position.y - target->Position.y, 0.0f};
        modifier.PositionMode = Transform::CombineMode::Add;
        // Example: a base scale of 2 with a combined scale of 3 multiplies by 1.5, while a base of
        // 0 multiplies by 1.
        modifier.Scale = {ratio(combined.Scale.x, target->Scale.x), ratio(combined.Scale.y, target->Scale.y)};
        modifier.ScaleMode = Transform::CombineMode::Multiply;
        modifier.Rotation = combined.Rotation - target->Rotation;
        modifier.RotationMode = Transform::CombineMode::Add;
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::Follow>;
