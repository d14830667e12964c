/*
 * Builds texture handles in two ways: through the texture resource manager's shared create
 * function for a configuration and creation mode, or by wrapping a given manager, configuration
 * and already made data.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Texture.h"

#include "Graphics/TextureManager.h"

namespace Graphics
{
    Texture::Texture(std::shared_ptr<const BaseTextureConfig> config, ResourceCreateMode mode)
        : Resource(ResourceManager<BaseTextureConfig, TextureData>::s_CreateFunction(std::move(config), mode))
    {
    }

    Texture::Texture(TextureManager& manager, std::shared_ptr<const BaseTextureConfig> config, std::shared_ptr<TextureData> data)
        : Resource(std::make_shared<const SharedResourceData>(&manager, std::move(config), std::move(data)))
    {
    }
}
