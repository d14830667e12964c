/*
 * Builds texture data for a configuration that has a shape but no file data. CreateTextureData
 * copies format, mip count and resolution into a new TextureData and computes its byte size. When
 * a fill colour is set, it paints every level of every slice in a pixel buffer from the calling
 * thread's heap. It then hands that buffer, or nothing, to the 2D or 3D device creation and passes
 * the result through FinishTextureData. Equals and Clone compare and copy the shape fields on top
 * of the base configuration.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Textures/TextureConfigDataEmpty.h"

#include "Graphics/Textures/ImageManip.h"
#include "Graphics/Textures/TextureBuffer.h"
#include "Graphics/Textures/TextureCreation.h"
#include "Graphics/Textures/TextureData.h"
#include "Utility/ThreadLocalHeap.h"

namespace Graphics
{
    bool TextureConfigDataEmpty::Equals(const BaseResourceConfig& other) const
    {
        const auto* empty = dynamic_cast<const TextureConfigDataEmpty*>(&other);
        // The dynamic_cast yields null for any other configuration type, so configurations of
        // different kinds never compare equal even when their shared fields match.
        return empty && m_MipCount == empty->m_MipCount && m_Resolution == empty->m_Resolution &&
               BaseTextureConfig::Equals(other);
    }

    std::shared_ptr<BaseTextureConfig> TextureConfigDataEmpty::Clone() const
    {
        return std::make_shared<TextureConfigDataEmpty>(*this);
    }

    std::shared_ptr<TextureData> TextureConfigDataEmpty::CreateTextureData() const
    {
        auto data = std::make_shared<TextureData>(Name);
        data->m_Format = m_Format;
        data->m_MipCount = m_MipCount;
        data->m_Resolution = m_Resolution;
        // The byte size is derived from the configuration, not from the device texture, so it is
        // set even when the creation below fails.
        data->m_ByteSize = TextureData::CalculateByteSize(m_Format, m_Resolution, m_MipCount, Dimension);

        // A 3D configuration makes a volume of the z of m_Resolution; anything else an array of
        // that many slices, so the view made for the data always matches its texture.
        const bool volume = Dimension == TextureDimension::Tex3D;
        std::optional<TextureBuffer> buffer;
        if (m_FillColor)
        {
            buffer.emplace();
            buffer->m_Format = m_Format;
            buffer->m_FirstMip = 0;
            buffer->m_MipCount = m_MipCount;
            // Example: m_Resolution {256, 256, 6} gives one 256x256x6 volume for Tex3D, and six
            // 256x256x1 array slices otherwise.
            buffer->m_Resolution = {m_Resolution.x, m_Resolution.y, volume ? m_Resolution.z : 1u};
            buffer->m_ArraySize = volume ? 1u : m_Resolution.z;
            // The buffer lives in the optional until the function returns, so its pixels stay
            // valid while the device texture is created from them.
            buffer->Allocate(&Utility::ThreadLocalHeap::Current());
            for (std::uint32_t slice = 0; slice < buffer->m_ArraySize; ++slice)
                for (std::uint8_t level = 0; level < m_MipCount; ++level)
                {
                    const TextureLevelView view = buffer->GetLevel(level, slice);
                    // Fill takes a 2D extent, so each depth image of a volume level is filled
                    // separately; view.ImageSize is the byte step from one depth image to the
                    // next.
                    for (std::uint32_t z = 0; z < view.Resolution.z; ++z)
                        ImageManip::Fill(m_Format, view.Data + z * view.ImageSize,
                                         {view.Resolution.x, view.Resolution.y}, *m_FillColor);
                }
        }
        // Without a fill colour, the texture is created with no initial pixels.
        const TextureBuffer* pixels = buffer ? &*buffer : nullptr;
        data->m_Texture = volume ? CreateTexture3D(*this, pixels) : CreateTexture2D(*this, pixels);
        return FinishTextureData(*this, std::move(data));
    }
} // namespace Graphics
