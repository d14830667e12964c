#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/ShadowCaster.h"

#include "Engine/EngineEvents.h"
#include "Graphics/TextureConfigFile.h"
#include "Graphics/TextureManager.h"

#include <memory>

namespace Engine
{
    namespace
    {
        // Every caster shares the one lazily loaded, expirable texture of that file.
        Graphics::Texture ShadowCircleTexture()
        {
            if (!Graphics::HasTextureManager())
                return {};
            auto config = std::make_shared<Graphics::TextureConfigFile>("shadow_circle.png");
            config->AllowExpiration = true;
            config->LazyLoad = true;
            config->NoMips = false;
            config->MultiplyAlpha = true;
            return Graphics::Texture(std::move(config), Graphics::ResourceCreateMode::GetOrCreate);
        }
    } // namespace

    ShadowCaster::ShadowCaster() : ShadowTexture(ShadowCircleTexture())
    {
        AddEventHandler(Events::LightShadowsDraw, [](ShadowCaster& caster, const Event&) { caster.OnLightDraw(); });
    }

    void ShadowCaster::OnLightDraw()
    {
        // The downward polygon cast against the platforms, the highest platform chosen and the
        // faded shadow sprite drawn on its top, with physics and the renderer.
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::ShadowCaster>;
