/*
 * Describes a texture by format, resolution and mip count alone; its data carries that description
 * and the computed byte size but no device texture.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/TextureConfigDataEmpty.h"

#include "Graphics/TextureData.h"

namespace Graphics
{
    bool TextureConfigDataEmpty::Equals(const BaseResourceConfig& other) const
    {
        const auto* empty = dynamic_cast<const TextureConfigDataEmpty*>(&other);
        // Equality needs the same derived type, mip count and resolution, plus the base fields;
        // m_Format is not compared.
        return empty && m_MipCount == empty->m_MipCount && m_Resolution == empty->m_Resolution &&
               BaseTextureConfig::Equals(other);
    }

    std::shared_ptr<BaseTextureConfig> TextureConfigDataEmpty::Clone() const
    {
        return std::make_shared<TextureConfigDataEmpty>(*this);
    }

    std::shared_ptr<TextureData> TextureConfigDataEmpty::CreateTextureData() const
    {
        // No m_Texture is set, so GetTextureView returns null for this data.
        auto data = std::make_shared<TextureData>(Name);
        data->m_Format = m_Format;
        data->m_MipCount = m_MipCount;
        data->m_Resolution = m_Resolution;
        data->m_Dimension = Dimension;
        data->m_ByteSize = TextureData::CalculateByteSize(m_Format, m_Resolution, m_MipCount, Dimension);
        return data;
    }
} // namespace Graphics
