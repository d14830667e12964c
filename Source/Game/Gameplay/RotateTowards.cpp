/*
 * Aims the owning object at a point on a target found by name, once per PostLogicUpdate.
 * GetTargetPoint maps CenterPoint through the target's combined transform, or gives (0, 0) when
 * there is no target. OnPostLogicUpdate turns toward that point with frame-rate-independent
 * smoothing and keeps the angle in the owner's Transform modifier keyed by typeid(RotateTowards),
 * combined additively. OnDebugDraw shows the object and the aimed point. The reflection block
 * exposes the four settings to the editor.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Gameplay/RotateTowards.h"

#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Graphics/Rendering/DebugDrawQueue.h"
#include "Utility/Log.h"
#include "Utility/ReflectBuilders.h"

#include <glm/gtc/constants.hpp>
#include <glm/vec4.hpp>

#include <cmath>
#include <string>
#include <typeinfo>

UTILITY_REFLECT_CLASS(Engine::RotateTowards, "RotateTowards", "class Engine::RotateTowards")
{
    UTILITY_REFLECT_MEMBER("TargetedGameObjectName", TargetedGameObjectName);
    UTILITY_REFLECT_MEMBER("CenterPoint", CenterPoint).Speed(0.001);
    // The editor keeps Smoothing in [0, 1], so k = 1 - Smoothing^dt below stays between 0 and 1.
    UTILITY_REFLECT_MEMBER("Smoothing", Smoothing).Range(0.0, 1.0).Speed(0.001).Precision(6);
    // Shown in degrees: the display scale is 180/pi in single precision.
    UTILITY_REFLECT_MEMBER("RotationOffset", RotationOffset).Max(6.283185307179586).Scale(57.295780181884766);
}

namespace Engine
{
    RotateTowards::RotateTowards()
    {
        AddEventHandler(Events::PostLogicUpdate,
                        [](RotateTowards& rotate, const Event& event) { rotate.OnPostLogicUpdate(event); });
        AddEventHandler(Events::DebugDraw,
                        [](RotateTowards& rotate, const Event& event) { rotate.OnDebugDraw(event); });
    }

    namespace
    {
        // The name in double quotes, a quote or backslash inside it escaped.
        std::string Quoted(std::string_view name)
        {
            // For example, the name a"b comes out as "a\"b" in the log line.
            std::string out = "\"";
            for (const char c : name)
            {
                if (c == '"' || c == '\\')
                    out += '\\';
                out += c;
            }
            return out + '"';
        }

        // Angle difference wrapped into (-pi, pi], so a turn takes the short way round.
        float WrapAngle(float angle)
        {
            constexpr float pi = glm::pi<float>();
            angle = std::remainder(angle, 2.0f * pi);
            // std::remainder gives [-pi, pi], and -pi is moved to pi so exactly one value stands
            // for a half turn; for example, 3pi/2 wraps to -pi/2, a quarter turn the other way.
            return angle <= -pi ? angle + 2.0f * pi : angle;
        }
    } // namespace

    glm::vec2 RotateTowards::GetTargetPoint() const
    {
        const std::uint64_t targetId = FindGameObjectByName(TargetedGameObjectName);
        // A zero id means no object has the name; the aim then falls back to the world origin
        // without a warning.
        if (!targetId)
            return glm::vec2(0.0f);
        const Transform* target = GetGameObject(targetId).GetComponent<Transform>();
        if (!target)
        {
            Utility::LogWarn() << "Engine::RotateTowards::GetTargetPoint(): Targeting GameObject "
                               << Quoted(TargetedGameObjectName) << " with no Transform component" << std::endl;
            return glm::vec2(0.0f);
        }
        const TransformValues combined = target->GetCombinedValues();
        // The aimed point in the target's unscaled quad: a zero or non-finite combined scale
        // (a target shrunk to nothing) gives its centre rather than NaN.
        const auto unscale = [](float point, float combinedScale, float baseScale)
        {
            // The matrix applies the combined scale again, so the offset from the centre ends up
            // as (point - 0.5) times the target's own Scale; for example, CenterPoint.x 1 with own
            // scale 200 lands 100 to the side before rotation and translation.
            const float u = (point - 0.5f) / combinedScale * baseScale;
            return std::isfinite(u) ? u : 0.0f;
        };
        const float u = unscale(CenterPoint.x, combined.Scale.x, target->Scale.x);
        const float v = unscale(CenterPoint.y, combined.Scale.y, target->Scale.y);
        const glm::vec4 point = combined.GetMatrix() * glm::vec4(u, v, 0.0f, 1.0f);
        return {point.x, point.y};
    }

    void RotateTowards::OnPostLogicUpdate(const Event& event)
    {
        const GameObject& object = GetGameObject(GetOwner());
        Transform* own = object.GetComponent<Transform>();
        if (!own)
        {
            // This warns on every frame while the owner lacks a Transform, and no turn is made.
            Utility::LogWarn() << "Engine::RotateTowards::OnPostLogicUpdate(): Applied on GameObject "
                               << Quoted(object.GetName()) << " with no Transform component" << std::endl;
            return;
        }
        const glm::vec2 target = GetTargetPoint();
        const glm::vec2 position(own->GetCombinedValues().Position);
        const float angle = std::atan2(target.y - position.y, target.x - position.x);
        // The modifier keeps last frame's turn, so the smoothing continues from where the object
        // pointed then.
        Transform::Modifier& modifier = own->GetOrAddModifier(typeid(RotateTowards)).first;
        // RotationOffset is taken off before smoothing and added back after, so the smoothing
        // works on the bare aim angle.
        const float previous = modifier.Rotation - RotationOffset;
        // k is the share of the remaining turn made this frame; for example, Smoothing 0.25 with a
        // 0.5 s frame gives k = 1 - 0.5 = 0.5, while a zero frame gives k = 0.
        const float k = 1.0f - std::pow(Smoothing, event.Value);
        // The turn is smoothed over the short way round; a non-finite step leaves the turn alone.
        const float next = previous + k * WrapAngle(angle - previous);
        if (std::isfinite(next))
            modifier.Rotation = next + RotationOffset;
        // This is set every frame, so the stored turn is added to the object's own rotation.
        modifier.RotationMode = Transform::CombineMode::Add;
    }

    void RotateTowards::OnDebugDraw(const Event& /*event*/)
    {
        const Transform* own = GetGameObject(GetOwner()).GetComponent<Transform>();
        if (!own)
            return;
        constexpr glm::vec4 green{0.0f, 1.0f, 0.0f, 1.0f};
        const glm::vec2 position(own->GetCombinedValues().Position);
        // Green cross at the object's combined position, and an arrow to the aimed point, which is
        // (0, 0) when the target is missing.
        Graphics::DebugDraw::DrawCross(position, 64.0f, green, -1.0f);
        Graphics::DebugDraw::DrawArrow(position, GetTargetPoint(), 30.0f, green, -1.0f);
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::RotateTowards>;
