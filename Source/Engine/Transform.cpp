/*
 * Implements the Transform component: base placement plus per-type modifiers that
 * GetCombinedValues folds in, additions first and multiplications second. RemoveModifiers undoes
 * them in the reverse order, so the setters store base values that combine to the value asked for.
 * Each transform reports its combined position to telemetry after every logic step and can mark
 * its base position on debug draw. SetPosition and GetOrAddModifier note moves to PlacementWatch.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Transform.h"

#include "Engine/GameObjectStore.h"
#include "Engine/ITelemetrySystem.h"
#include "Engine/PlacementWatch.h"
#include "Utility/Assert.h"
#include "Utility/ConVar.h"
#include "Utility/Log.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace Engine
{
    namespace
    {
        Utility::ConVar debug_draw_transform_center("debug_draw_transform_center", "0",
                                                    "Draw center points for transform components.");

        // Handler for "PostLogicUpdate", registered in the constructor, that samples the combined
        // x, y position of the owner.
        void OnPostLogicUpdate(Transform& transform, const Event&)
        {
            // Asked first so that the combined values are not computed for nothing.
            ITelemetrySystem& telemetry = GetTelemetrySystem();
            if (!telemetry.IsEnabled())
                return;
            const glm::vec3 position = transform.GetCombinedValues().Position;
            telemetry.RecordPosition(transform.GetOwner(), glm::vec2(position));
        }

        // Null until SetCentreMarkDrawer installs one; OnDebugDraw then draws nothing.
        CentreMarkDrawer s_CentreMarkDrawer = nullptr;

        // The base position, even when modifiers move the object.
        void OnDebugDraw(Transform& transform, const Event&)
        {
            // The console variable and the drawer are checked on every "DebugDraw" event, so
            // either can change at run time.
            if (debug_draw_transform_center.GetInt() == 0 || !s_CentreMarkDrawer)
                return;
            s_CentreMarkDrawer(glm::vec2(transform.Position));
        }
    } // namespace

    void SetCentreMarkDrawer(CentreMarkDrawer drawer) { s_CentreMarkDrawer = drawer; }

    glm::mat4 TransformValues::GetMatrix() const
    {
        // Applied to a point right to left: first shifted by CenterPoint - 0.5, then scaled,
        // rotated about z and finally translated, so a centre point of (0.5, 0.5) adds no shift.
        glm::mat4 m = glm::translate(glm::mat4(1.0f), Position);
        m = glm::rotate(m, Rotation, glm::vec3(0.0f, 0.0f, 1.0f));
        m = glm::scale(m, glm::vec3(Scale, 1.0f));
        return glm::translate(m, glm::vec3(CenterPoint - glm::vec2(0.5f), 0.0f));
    }

    Transform::Transform(glm::vec3 position, glm::vec2 scale, float rotation)
        : Position(position), Scale(scale), Rotation(rotation)
    {
        // The modifier table gets its buckets with the first modifier: most transforms never
        // have one.
        m_Modifiers.max_load_factor(1.0f);
        AddEventHandler(Events::PostLogicUpdate, &OnPostLogicUpdate);
        AddEventHandler(Events::DebugDraw, &OnDebugDraw);
    }

    TransformValues Transform::GetCombinedValues() const
    {
        TransformValues values{Position, Scale, Rotation, CenterPoint};
        // The centre is carried as an offset from the middle and rebuilt from it at the end; each
        // scale multiplier divides the offset, e.g. 0.5 under a multiplier of 2 becomes 0.25.
        glm::vec2 centerOffset = glm::vec2(0.5f) - CenterPoint;
        if (!m_Modifiers.empty())
        {
            // Set by the first pass when any part multiplies, so the second walk over the table is
            // skipped when none does.
            bool multiply = false;
            // Add applies now, Multiply waits for the second pass, anything else is reported.
            const auto addPart = [&multiply](CombineMode mode, auto&& apply)
            {
                // Each of the three parts of a modifier carries its own mode, so one modifier can
                // add to position and multiply scale.
                if (mode == CombineMode::Add)
                    apply();
                else if (mode == CombineMode::Multiply)
                    multiply = true;
                else
                    Utility::LogError() << "ApplyAdditionOnly(): Unknown Transform Combine mode "
                                        << static_cast<int>(mode) << std::endl;
            };
            for (const auto& entry : m_Modifiers)
            {
                // A plain reference: lambdas cannot capture structured bindings before clang 16.
                const auto& modifier = entry.second;
                addPart(modifier.PositionMode, [&] { values.Position += modifier.Position; });
                addPart(modifier.RotationMode, [&] { values.Rotation += modifier.Rotation; });
                addPart(modifier.ScaleMode, [&] { values.Scale += modifier.Scale; });
            }
            // Multiplications act on the base plus all additions: base x 3, an added 1 and a
            // multiplier of 2 give (3 + 1) * 2 = 8.
            if (multiply)
            {
                for (const auto& [type, modifier] : m_Modifiers)
                {
                    if (modifier.PositionMode == CombineMode::Multiply)
                        values.Position *= modifier.Position;
                    if (modifier.RotationMode == CombineMode::Multiply)
                        values.Rotation *= modifier.Rotation;
                    if (modifier.ScaleMode == CombineMode::Multiply)
                    {
                        values.Scale *= modifier.Scale;
                        centerOffset /= modifier.Scale;
                    }
                }
            }
        }
        values.CenterPoint = glm::vec2(0.5f) + centerOffset;
        return values;
    }

    const Transform::Modifier& Transform::FindModifier(std::type_index type) const
    {
        // One static shared by every lookup that misses; all zeros with Add modes, so adding it
        // changes nothing.
        static const Modifier none;
        const auto it = m_Modifiers.find(type);
        return it == m_Modifiers.end() ? none : it->second;
    }

    std::pair<Transform::Modifier&, bool> Transform::GetOrAddModifier(std::type_index type)
    {
        // The caller changes the modifier through the reference.
        PlacementWatch::NoteMoved(GetOwner());
        // The first modifier sizes the table for 8, which fixes the order the walks below take.
        if (m_Modifiers.empty() && m_Modifiers.bucket_count() < 8)
            m_Modifiers.rehash(8);
        // try_emplace value-initialises a missing Modifier (zeros, Add modes) and leaves an
        // existing one untouched; created tells which.
        auto [it, created] = m_Modifiers.try_emplace(type);
        return {it->second, created};
    }

    void Transform::RemoveModifiers(TransformValues& values) const
    {
        // Multiplications are undone first because GetCombinedValues applied them last: the
        // combined 8 above divided by 2 is 4, and less the added 1 is 3, the base.
        for (const auto& [type, modifier] : m_Modifiers)
        {
            if (modifier.PositionMode == CombineMode::Multiply)
                values.Position /= modifier.Position;
            if (modifier.ScaleMode == CombineMode::Multiply)
                values.Scale /= modifier.Scale;
            if (modifier.RotationMode == CombineMode::Multiply)
                values.Rotation /= modifier.Rotation;
        }
        for (const auto& [type, modifier] : m_Modifiers)
        {
            if (modifier.PositionMode == CombineMode::Add)
                values.Position -= modifier.Position;
            if (modifier.ScaleMode == CombineMode::Add)
                values.Scale -= modifier.Scale;
            if (modifier.RotationMode == CombineMode::Add)
                values.Rotation -= modifier.Rotation;
        }
    }

    void Transform::SetPosition(glm::vec3 position)
    {
        // Only the position is kept: scale 1 and rotation 0 are placeholders whose results are
        // dropped, so the other base values stay as they are.
        TransformValues values{position, glm::vec2(1.0f), 0.0f};
        RemoveModifiers(values);
        Position = values.Position;
        PlacementWatch::NoteMoved(GetOwner());
    }

    void Transform::SetScale(glm::vec2 scale)
    {
        // The same scheme for scale; the position and rotation results are discarded.
        TransformValues values{glm::vec3(0.0f), scale, 0.0f};
        RemoveModifiers(values);
        Scale = values.Scale;
    }

    void Transform::SetRotation(float rotation)
    {
        TransformValues values{glm::vec3(0.0f), glm::vec2(1.0f), rotation};
        RemoveModifiers(values);
        Rotation = values.Rotation;
    }

    // The base version of every component's depth reads the owner's Transform, so it lives here
    // with the Transform rather than below it with Component.
    float Component::GetDepth() const
    {
        // An owner without a Transform sits at depth 0; otherwise the combined z, modifiers
        // included, is the depth.
        const Transform* transform = GetGameObject(GetOwner()).GetComponent<Transform>();
        return transform ? transform->GetCombinedValues().Position.z : 0.0f;
    }

    std::uint64_t FindNearestObject(glm::vec2 point, const std::vector<std::uint64_t>& ids)
    {
        // Id 0 answers an empty list; a bestDistance of -1 marks that no candidate has been seen
        // yet.
        std::uint64_t best = 0;
        float bestDistance = -1.0f;
        for (std::uint64_t id : ids)
        {
            const GameObject& object = GetGameObject(id);
            const Transform* transform = object.GetComponent<Transform>();
            // Ends the whole search at the first object without a Transform, answering 0 even when
            // earlier ids had one.
            RC_FAIL_COND_V_MSG(!transform, 0,
                               MissingComponent("Engine::FindNearestObject", Transform::TypeName, object.GetName()));
            const glm::vec3 position = transform->GetCombinedValues().Position;
            const float dx = position.x - point.x;
            const float dy = position.y - point.y;
            const float distance = std::sqrt(dx * dx + dy * dy);
            // Strictly less, so on a tie the earlier id stays the answer.
            if (bestDistance < 0.0f || distance < bestDistance)
            {
                best = id;
                bestDistance = distance;
            }
        }
        return best;
    }
} // namespace Engine

// Explicit instantiation matching the extern template in Transform.h, so the pool's code for
// Transform is compiled in this unit.
template class Engine::ComponentPool<Engine::Transform>;
