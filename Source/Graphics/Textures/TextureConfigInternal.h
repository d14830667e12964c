#pragma once
// A texture configuration that wraps a texture already on the device (the swap chain's back
// buffer). Holds one counted reference to it, or none; cloning takes another.
#include "Graphics/Device/UnknownPtr.h"
#include "Graphics/Textures/BaseTextureConfig.h"

namespace Graphics
{
    class TextureConfigInternal : public BaseTextureConfig
    {
    public:
        TextureConfigInternal() = default;
        TextureConfigInternal(const TextureConfigInternal&) = default;
        TextureConfigInternal& operator=(const TextureConfigInternal&) = default;

        // The same wrapped texture object, then the base comparison.
        bool Equals(const BaseResourceConfig& other) const override;
        std::shared_ptr<BaseTextureConfig> Clone() const override;
        // Texture data holding a new reference to the wrapped texture, its format and shape read
        // from the texture's description. Without a texture: a warning and no data, so the
        // texture resource fails to load.
        std::shared_ptr<TextureData> CreateTextureData() const override;

        UnknownPtr<ID3D11Texture2D> m_InternalTexture;
    };
} // namespace Graphics
