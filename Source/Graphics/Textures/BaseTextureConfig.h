#pragma once
// The description of a texture resource, keyed by its Name: where its pixels come from and how
// they are treated. Immutable once handed to the texture manager (loader threads read it without
// locks). Kinds: TextureConfigFile (image files), TextureConfigDataEmpty (a blank texture of a
// given shape), TextureConfigData (pixels already in memory), TextureConfigInternal (a texture
// already on the device).
#include "Graphics/Resources/BaseResource.h"
#include "Graphics/Textures/TextureTypes.h"

#include <array>
#include <memory>
#include <optional>

namespace Graphics
{
    class TextureData;

    class BaseTextureConfig : public BaseResourceConfig
    {
    public:
        using Swizzle = std::array<TextureSwizzleChannel, 4>;

        // Every kind starts with AllowExpiration and LazyLoad set, no swizzles and "2D".
        BaseTextureConfig();

        // ChannelSwizzles presence and values, then the Name. Derived kinds compare more first;
        // `other` must be of this kind (or derived from it).
        bool Equals(const BaseResourceConfig& other) const override;
        // The record of BaseTextureConfig (image-file configurations return their own).
        const Utility::ReflectTypeInfo::ClassData& GetClassData() const override;
        // A new configuration of the same kind with every field copied.
        virtual std::shared_ptr<BaseTextureConfig> Clone() const = 0;
        // Produces the loaded texture, on a loading thread; null when it cannot be made.
        virtual std::shared_ptr<TextureData> CreateTextureData() const = 0;

        std::shared_ptr<BaseResourceConfig> CloneResourceConfig() const final { return Clone(); }

        // The last step of every creation: null when the data has no device texture; otherwise
        // names the texture, takes resolution, mip count and dimension from the texture itself,
        // the swizzle from the configuration (or the format's default), recomputes the byte size
        // and creates the view.
        static std::shared_ptr<TextureData> FinishTextureData(const BaseTextureConfig& config,
                                                              std::shared_ptr<TextureData> data);

        // Component i names the channel the sampled component i (red, green, blue, alpha) takes;
        // absent means the format's own default.
        std::optional<Swizzle> ChannelSwizzles;
        TextureDimension Dimension = TextureDimension::Tex2D;

    protected:
        BaseTextureConfig(const BaseTextureConfig&) = default;
        BaseTextureConfig(BaseTextureConfig&&) = default;
        BaseTextureConfig& operator=(const BaseTextureConfig&) = default;
        BaseTextureConfig& operator=(BaseTextureConfig&&) = default;
    };
} // namespace Graphics

UTILITY_REFLECT_DECLARE(Graphics::TextureDimension)
UTILITY_REFLECT_DECLARE(Graphics::TextureSwizzleChannel)
UTILITY_REFLECT_DECLARE(Graphics::BaseTextureConfig::Swizzle)
UTILITY_REFLECT_DECLARE(Graphics::BaseTextureConfig)
