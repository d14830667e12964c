#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/BaseTextureConfig.h"

namespace Graphics
{
    BaseTextureConfig::BaseTextureConfig()
    {
        AllowExpiration = true;
        LazyLoad = true;
    }

    bool BaseTextureConfig::Equals(const BaseResourceConfig& other) const
    {
        const auto* texture = dynamic_cast<const BaseTextureConfig*>(&other);
        return texture && ChannelSwizzles == texture->ChannelSwizzles && Name == texture->Name;
    }
}
