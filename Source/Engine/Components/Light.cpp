#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/Light.h"

#include "Engine/EngineEvents.h"
#include "Utility/ReflectBuilders.h"

// "Material" (Graphics::Material) and "Mesh" (Graphics::OptimizedMesh) are added here with
// their members.
UTILITY_REFLECT_CLASS(Engine::Light, "Light", "class Engine::Light") {}

namespace Engine
{
    Light::Light()
    {
        AddEventHandler(Events::LightShadowsDraw, [](Light& light, const Event&) { light.OnLightDraw(); });
    }

    void Light::OnLightDraw()
    {
        // The glow drawn with the renderer, or the warning about a missing Transform.
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::Light>;
