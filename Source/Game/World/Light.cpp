/*
 * A component that draws a glow sprite during the lighting pass. The constructor gives the
 * material the base texture "glow.png" and gives the mesh the unit mesh, each only when its
 * graphics manager already exists, and it hooks the light-draw event. On that event the light
 * forces additive blending and draws its mesh at the combined matrix of the owner's Transform.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/World/Light.h"

#include "Engine/EngineEvents.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Graphics/Rendering/IRenderer.h"
#include "Graphics/Textures/TextureConfigFile.h"
#include "Graphics/Textures/TextureManager.h"
#include "Utility/Log.h"
#include "Utility/ReflectBuilders.h"

UTILITY_REFLECT_CLASS(Engine::Light, "Light", "class Engine::Light")
{
    UTILITY_REFLECT_MEMBER("Material", Material);
    // Optional: files written before lights stored their mesh leave it out, and the unit mesh
    // it stands for is the default.
    UTILITY_REFLECT_MEMBER("Mesh", Mesh).Optional();
}

namespace Engine
{
    Light::Light()
    {
        if (Graphics::HasTextureManager())
            Material.SetBaseTexture(Graphics::Texture(std::make_shared<Graphics::TextureConfigFile>("glow.png"),
                                                      Graphics::ResourceCreateMode::GetOrCreate));
        if (Graphics::HasOptimizedMeshManager())
            Mesh = Graphics::GetOptimizedMeshManager().GetUnitMesh();
        // The handler is registered per instance, so each Light draws itself once for every
        // light-draw event its object receives.
        AddEventHandler(Events::LightShadowsDraw, [](Light& light, const Event&) { light.OnLightDraw(); });
    }

    void Light::OnLightDraw()
    {
        // Lights always add, whatever the material file says.
        Material.SetBlendMode(Graphics::BlendMode::AddColor);
        const GameObject& object = GetGameObject(GetOwner());
        const Transform* transform = object.GetComponent<Transform>();
        // A missing Transform logs a warning on every light-draw event and draws nothing.
        if (!transform)
        {
            Utility::LogWarn() << "Light component exists on GameObject \"" << object.GetName()
                               << "\" without a Transform component" << std::endl;
            return;
        }
        // With no renderer the light draws nothing and reports nothing.
        if (Graphics::HasRenderer())
            Graphics::GetRenderer().Draw(transform->GetCombinedValues().GetMatrix(), Mesh, Material);
    }
} // namespace Engine

// Explicit instantiation, matched by the extern template in the header, so other units use this
// pool without instantiating it.
template class Engine::ComponentPool<Engine::Light>;
