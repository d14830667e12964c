/*
 * Turns a texture that already exists on the device into TextureData without creating anything.
 * Equals treats the wrapped texture pointer as identity, and clones share that pointer.
 * CreateTextureData reads the texture's description and stores the texture through its resource
 * interface before calling FinishTextureData.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Textures/TextureConfigInternal.h"

#include "Graphics/Textures/ImageFormatInfo.h"
#include "Graphics/Textures/TextureData.h"
#include "Utility/Log.h"

namespace Graphics
{
    bool TextureConfigInternal::Equals(const BaseResourceConfig& other) const
    {
        const auto* internal = dynamic_cast<const TextureConfigInternal*>(&other);
        // Pointers are compared, so two configurations wrapping distinct textures with identical
        // descriptions are not equal.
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
        // Only the format is taken from the description here.
        m_InternalTexture.QueryAs<ID3D11Texture2D>()->GetDesc(&desc);

        auto data = std::make_shared<TextureData>(Name);
        // The texture is stored through its ID3D11Resource interface, the type TextureData holds.
        data->m_Texture = m_InternalTexture.QueryAs<ID3D11Resource>();
        data->m_Format = ImageFormatInfo::GetImageFormat(desc.Format);
        return FinishTextureData(*this, std::move(data));
    }
} // namespace Graphics
