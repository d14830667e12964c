#pragma once
// Engine::Light: adds a glow sprite at its object's position to the lighting buffer during the
// lighting pass.
#include "Engine/BaseComponent.h"
#include "Graphics/Materials/Material.h"
#include "Graphics/Meshes/OptimizedMesh.h"
#include "Utility/ReflectTypeInfo.h"

#include <string_view>

namespace Engine
{
    class Light : public BaseComponent<Light>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::Light";

        // The default material with BaseTexture "glow.png" and the unit mesh (each only once
        // graphics started: before that the material has no texture set and the mesh is empty).
        Light();

        Graphics::Material Material;
        Graphics::OptimizedMesh Mesh;

    private:
        // "Light/ShadowsDraw": the mesh drawn with the material (blend mode AddColor) at the
        // owner's Transform.
        void OnLightDraw();
    };
} // namespace Engine

UTILITY_REFLECT_DECLARE(Engine::Light)

extern template class Engine::ComponentPool<Engine::Light>;
