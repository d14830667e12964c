#pragma once
// Engine::ShadowCaster: lays a circular shadow sprite on the top of the platform below its
// object during the lighting pass, fading and shrinking as the object rises above it.
#include "Engine/BaseComponent.h"
#include "Graphics/Textures/Texture.h"

#include <string_view>

namespace Engine
{
    class ShadowCaster : public BaseComponent<ShadowCaster>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::ShadowCaster";

        // ShadowWidth 200 and the shared texture "shadow_circle.png" (an empty handle while no
        // texture manager exists).
        ShadowCaster();

        // "Light/ShadowsDraw": the probe for the platform below and the shadow sprite on it.
        void OnLightDraw();

        // Full strength up to 50 units above the surface, none from 500 on.
        static float ShadowStrength(float height, float surface);

        float ShadowWidth = 200.0f; // width in world units at full strength
        Graphics::Texture ShadowTexture;
    };
} // namespace Engine

extern template class Engine::ComponentPool<Engine::ShadowCaster>;
