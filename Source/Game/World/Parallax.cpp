/*
 * Offsets the owner after each logic update by a share of the camera position plus a periodic
 * bounce, written as an additive Transform modifier. ComputeOffset is pure math over the per-axis
 * fields. OnPostLogicUpdate supplies the camera, the running time and the parallax_scale console
 * value.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/World/Parallax.h"

#include "Engine/EngineEvents.h"
#include "Engine/FrameClock.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Graphics/Rendering/IRenderer.h"
#include "Utility/ConVar.h"
#include "Utility/Random.h"

#include <cmath>

namespace Engine
{
    namespace
    {
        // This console value multiplies the camera share of every Parallax; its default is 1.
        Utility::ConVar parallax_scale("parallax_scale", "1");
    }

    Parallax::Parallax()
    {
        MovementTimeOffset.y = Utility::RandomFloat(0.0f, 3.1415927f);
        MovementTimeOffset.x = Utility::RandomFloat(0.0f, 3.1415927f);
        AddEventHandler(Events::PostLogicUpdate,
                        [](Parallax& parallax, const Event&) { parallax.OnPostLogicUpdate(); });
    }

    glm::vec2 Parallax::ComputeOffset(glm::vec2 camera, double seconds, float globalScale) const
    {
        glm::vec2 offset;
        for (int axis = 0; axis < 2; ++axis)
        {
            // Example: with an offset of pi/2 s and a timescale of 1, at 0 s sin is 1, so the full
            // MovementAmount applies. At phase 0 the bounce is 0, and it peaks again every pi of
            // phase.
            const double phase = (seconds + double(MovementTimeOffset[axis])) * double(MovementTimescale[axis]);
            const float bounce = float(std::pow(std::sin(phase), 8.0));
            offset[axis] = ParallaxScale[axis] * globalScale * camera[axis] + MovementAmount[axis] * bounce;
        }
        return offset;
    }

    void Parallax::OnPostLogicUpdate()
    {
        Transform* transform =
            Engine::FindComponentOrReport<Transform>(GetGameObject(GetOwner()), "Engine::Parallax::PostLogicUpdate");
        if (!transform)
            return;
        // Frames run without a renderer only in tests of the engine's event flow.
        const glm::vec2 camera =
            Graphics::HasRenderer() ? Graphics::GetRenderer().GetCameraPosition() : glm::vec2(0.0f);
        const glm::vec2 offset = ComputeOffset(camera, double(TotalTime) / 1e9, parallax_scale.GetFloat());
        // The modifier is keyed by this type, so each frame overwrites the same entry instead of
        // stacking offsets.
        Transform::Modifier& modifier = transform->GetOrAddModifier(typeid(Parallax)).first;
        modifier.Position = glm::vec3(offset, 0.0f);
        modifier.PositionMode = Transform::CombineMode::Add;
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::Parallax>;
