/*
 * Registers reflection for texture dimensions, swizzle channels, the four-channel swizzle vector
 * and the base texture configuration, and implements the configuration shared by every texture
 * type. Its defaults make textures expirable and lazily loaded, and its equality checks swizzles
 * and Name. FinishTextureData takes data that carries a device texture, reads that texture's own
 * description into the data, fills in the swizzle and byte size, then calls Init on it.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Textures/BaseTextureConfig.h"

#include "Graphics/Textures/TextureData.h"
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
    // The record is static and FilledOnce runs the filler a single time, so repeated calls return
    // the same filled record.
    static ReflectTypeInfo record;
    return ReflectDetail::FilledOnce<Swizzle>(
        record,
        [](ReflectTypeInfo& r)
        {
            ReflectDetail::FillCommon<Swizzle>(r, "struct glm::vec<4,enum Graphics::TextureSwizzleChannel,0>");
            auto& kind = r.Data.emplace<ReflectTypeInfo::GlmVecType>();
            kind.ComponentType = &TypeInfoOf<Graphics::TextureSwizzleChannel>();
            kind.Count = 4;
            // Offsets are multiples of the enumeration's size, such as 0, 4, 8 and 12 for a 4-byte
            // enumeration, matching a tightly packed four-component vector.
            for (std::uint8_t i = 0; i < 4; ++i)
                kind.Offsets[i] = std::uint8_t(i * sizeof(Graphics::TextureSwizzleChannel));
        });
}
UTILITY_REFLECT_BUILD_AT_STARTUP(Graphics::BaseTextureConfig::Swizzle)

UTILITY_REFLECT_CLASS(Graphics::BaseTextureConfig, "BaseTextureConfig", "class Graphics::BaseTextureConfig")
{
    builder.Base<Graphics::BaseResourceConfig>();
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
        // Every texture configuration starts out expirable and lazily loaded.
        AllowExpiration = true;
        LazyLoad = true;
    }

    bool BaseTextureConfig::Equals(const BaseResourceConfig& other) const
    {
        const auto* texture = dynamic_cast<const BaseTextureConfig*>(&other);
        // Only swizzles and Name are compared here; each derived Equals adds its own fields after
        // its own type check.
        return texture && ChannelSwizzles == texture->ChannelSwizzles && Name == texture->Name;
    }

    std::shared_ptr<TextureData> BaseTextureConfig::FinishTextureData(const BaseTextureConfig& config,
                                                                      std::shared_ptr<TextureData> data)
    {
        // Null data, or data without a device texture, gives null instead of half-finished data.
        if (!data || !data->m_Texture)
            return nullptr;
        data->m_Texture.SetDebugName("DX TEX2D: " + config.Name.Str());

        // The texture's own description decides shape and dimension, so the view always agrees
        // with the texture it is made for.
        D3D11_RESOURCE_DIMENSION type = D3D11_RESOURCE_DIMENSION_UNKNOWN;
        // Any type other than 3D, including unknown, is read as a 2D texture.
        data->m_Texture->GetType(&type);
        if (type == D3D11_RESOURCE_DIMENSION_TEXTURE3D)
        {
            D3D11_TEXTURE3D_DESC desc{};
            data->m_Texture.QueryAs<ID3D11Texture3D>()->GetDesc(&desc);
            data->m_Resolution = {desc.Width, desc.Height, desc.Depth};
            data->m_MipCount = std::uint8_t(desc.MipLevels);
            data->m_Dimension = TextureDimension::Tex3D;
        }
        else
        {
            D3D11_TEXTURE2D_DESC desc{};
            data->m_Texture.QueryAs<ID3D11Texture2D>()->GetDesc(&desc);
            // For example, a 256×256 array of 6 slices with 9 mip levels gives {256, 256, 6} and a
            // mip count of 9.
            data->m_Resolution = {desc.Width, desc.Height, desc.ArraySize};
            data->m_MipCount = std::uint8_t(desc.MipLevels);
            data->m_Dimension = TextureDimension::Tex2D;
        }
        // An explicit swizzle in the configuration wins; otherwise the format's default swizzle is
        // used.
        data->m_Swizzle =
            config.ChannelSwizzles ? *config.ChannelSwizzles : TextureData::DefaultSwizzle(data->m_Format);
        // Recomputed after the shape is read from the texture, so the size matches the device
        // texture rather than any earlier values.
        data->m_ByteSize =
            TextureData::CalculateByteSize(data->m_Format, data->m_Resolution, data->m_MipCount, data->m_Dimension);
        // Init runs last, after every field it might read has been set.
        data->Init();
        return data;
    }
} // namespace Graphics
