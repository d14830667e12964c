/*
 * Wraps an existing Direct3D 11 2D texture as texture data. The description read from that texture
 * sets the format, resolution, mip count and byte size. The data shares the same device object
 * instead of copying it.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/TextureConfigInternal.h"

#include "Graphics/ImageFormatInfo.h"
#include "Graphics/TextureData.h"
#include "Utility/Log.h"

namespace Graphics
{
    bool TextureConfigInternal::Equals(const BaseResourceConfig& other) const
    {
        const auto* internal = dynamic_cast<const TextureConfigInternal*>(&other);
        // Equal only when both wrap the very same texture object (a pointer comparison) and the
        // base fields match.
        return internal && m_InternalTexture == internal->m_InternalTexture && BaseTextureConfig::Equals(other);
    }

    std::shared_ptr<BaseTextureConfig> TextureConfigInternal::Clone() const
    {
        return std::make_shared<TextureConfigInternal>(*this);
    }

    std::shared_ptr<TextureData> TextureConfigInternal::CreateTextureData() const
    {
        if (!m_InternalTexture)
        {
            Utility::LogWarn() << "Graphics::TextureConfigInternal::CreateTextureData"
                               << "(): m_InternalTexture was nullptr" << std::endl;
            return nullptr;
        }
        D3D11_TEXTURE2D_DESC desc{};
        m_InternalTexture->GetDesc(&desc);

        auto data = std::make_shared<TextureData>(Name);
        // Queries the texture for its ID3D11Resource interface, which refers to the same device
        // object.
        data->m_Texture = m_InternalTexture.QueryAs<ID3D11Resource>();
        data->m_Format = ImageFormatInfo::GetImageFormat(desc.Format);
        // The array size is the third component, so a 512×512 texture with 6 slices gives {512,
        // 512, 6}, and CalculateByteSize multiplies one slice's size by 6.
        data->m_Resolution = {desc.Width, desc.Height, desc.ArraySize};
        data->m_MipCount = std::uint8_t(desc.MipLevels);
        data->m_Dimension = TextureDimension::Tex2D;
        data->m_ByteSize =
            TextureData::CalculateByteSize(data->m_Format, data->m_Resolution, data->m_MipCount, data->m_Dimension);
        // The shader resource view and the default swizzle are added by the device's texture
        // creation, which finishes every kind of texture data the same way.
        return data;
    }
} // namespace Graphics
