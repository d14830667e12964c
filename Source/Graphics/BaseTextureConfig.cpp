/*
 * Registers reflection data for texture configs. This covers the dimension and swizzle-channel
 * enumerations, a hand-built four-channel description of the swizzle, and the BaseTextureConfig
 * class with two optional members on top of BaseResourceConfig. The constructor sets the
 * expiration and lazy-load flags every texture config starts with. Equals decides when two configs
 * count as the same.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/BaseTextureConfig.h"

#include "Utility/ReflectBuilders.h"

UTILITY_REFLECT_ENUM(Graphics::TextureDimension, "TextureDimension", "enum Graphics::TextureDimension", {"2D", 0},
                     {"3D", 1})

UTILITY_REFLECT_ENUM(Graphics::TextureSwizzleChannel, "Graphics::TextureSwizzleChannel",
                     "enum Graphics::TextureSwizzleChannel", {"Invalid", -1}, {"Red", 0}, {"Green", 1}, {"Blue", 2},
                     {"Alpha", 3}, {"One", 4}, {"Zero", 5})

// The four swizzle channels convert like a four-component vector of the enumeration ("Red"
// when engaged from nothing).
template <> const Utility::ReflectTypeInfo& Utility::TypeInfoOf<Graphics::BaseTextureConfig::Swizzle>()
{
    using Swizzle = Graphics::BaseTextureConfig::Swizzle;
    // The static record is filled by the lambda through FilledOnce and returned by reference.
    // UTILITY_REFLECT_BUILD_AT_STARTUP below names the same type for startup.
    static ReflectTypeInfo record;
    return ReflectDetail::FilledOnce<Swizzle>(
        record,
        [](ReflectTypeInfo& r)
        {
            ReflectDetail::FillCommon<Swizzle>(r, "struct glm::vec<4,enum Graphics::TextureSwizzleChannel,0>");
            auto& kind = r.Data.emplace<ReflectTypeInfo::GlmVecType>();
            kind.ComponentType = &TypeInfoOf<Graphics::TextureSwizzleChannel>();
            kind.Count = 4;
            // Offsets step by the enumeration's size: with a 4-byte enumeration they are 0, 4, 8
            // and 12, which fit the uint8_t offset fields.
            for (std::uint8_t i = 0; i < 4; ++i)
                kind.Offsets[i] = std::uint8_t(i * sizeof(Graphics::TextureSwizzleChannel));
        });
}
UTILITY_REFLECT_BUILD_AT_STARTUP(Graphics::BaseTextureConfig::Swizzle)

UTILITY_REFLECT_CLASS(Graphics::BaseTextureConfig, "BaseTextureConfig", "class Graphics::BaseTextureConfig")
{
    builder.Base<Graphics::BaseResourceConfig>();
    // Both members are optional, so configs without them keep the constructor's values.
    UTILITY_REFLECT_MEMBER("ChannelSwizzles", ChannelSwizzles).Optional();
    UTILITY_REFLECT_MEMBER("Dimension", Dimension).Optional();
}

namespace Graphics
{
    const Utility::ReflectTypeInfo::ClassData& BaseTextureConfig::GetClassData() const
    {
        return Utility::GetClassData<BaseTextureConfig>();
    }

    BaseTextureConfig::BaseTextureConfig()
    {
        // Both flags start on for every texture config.
        AllowExpiration = true;
        LazyLoad = true;
    }

    bool BaseTextureConfig::Equals(const BaseResourceConfig& other) const
    {
        // dynamic_cast gives null for a config that is not a texture config, so Equals returns
        // false for it. Otherwise only the swizzles and Name are compared, so configs that differ
        // only in Dimension compare equal.
        const auto* texture = dynamic_cast<const BaseTextureConfig*>(&other);
        return texture && ChannelSwizzles == texture->ChannelSwizzles && Name == texture->Name;
    }
} // namespace Graphics
