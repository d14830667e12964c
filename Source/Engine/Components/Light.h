#pragma once
// Engine::Light: adds a glow sprite at its object's position to the lighting buffer during the
// lighting pass.
#include "Engine/BaseComponent.h"
#include "Utility/ReflectTypeInfo.h"

#include <string_view>

namespace Engine
{
    class Light : public BaseComponent<Light>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::Light";

        // The material (Graphics::Material: the default material with BaseTexture "glow.png")
        // and the mesh (Graphics::OptimizedMesh handle: the unit mesh) join with the materials
        // and meshes, as the members "Material" and "Mesh" of the reflection record.
        Light();

    private:
        // "Light/ShadowsDraw": the mesh drawn with the material (blend mode AddColor) at the
        // owner's Transform.
        void OnLightDraw();
    };
} // namespace Engine

UTILITY_REFLECT_DECLARE(Engine::Light)

extern template class Engine::ComponentPool<Engine::Light>;
