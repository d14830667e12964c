/*
 * Implements a texture whose pixels live in memory in a TextureBuffer, and counts the bytes it
 * holds in the shared s_AllocatedBytes counter. Every path that gains storage calls TrackBytes
 * after allocating. Every path that drops storage goes through ClearImageData, which untracks
 * first. m_TrackedBytes therefore always holds what this object has added to the counter.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Textures/TextureConfigData.h"

#include "Graphics/Textures/ImageFormatInfo.h"
#include "Graphics/Textures/TextureCreation.h"
#include "Graphics/Textures/TextureData.h"

#include <algorithm>
#include <utility>

namespace Graphics
{
    TextureConfigData::TextureConfigData(Utility::PooledString name, ImageFormat format, glm::uvec3 resolution,
                                         bool makeMips, std::uint8_t arraySize, Utility::IAllocator* allocator)
    {
        Name = name;
        m_Buffer.m_Resolution = resolution;
        m_Buffer.m_ArraySize = arraySize;
        m_Buffer.m_FirstMip = 0;
        // Either the full chain for this resolution or a single level.
        m_Buffer.m_MipCount = makeMips ? CalculateMipCount(resolution) : 1;
        m_Buffer.m_Format = format;
        m_Format = format;
        Dimension = resolution.z > 1 ? TextureDimension::Tex3D : TextureDimension::Tex2D;
        // Example: 4 slices of depth 1 give z = 4, while 2 slices of depth 8 give z = 16.
        m_Resolution = {resolution.x, resolution.y, std::uint32_t(arraySize) * resolution.z};
        m_MipCount = m_Buffer.m_MipCount;
        m_Buffer.Allocate(allocator); // throws before anything is counted
        TrackBytes();
    }

    TextureConfigData::TextureConfigData(const TextureConfigData& other)
        : TextureConfigDataEmpty(other), m_Buffer(other.m_Buffer)
    {
        // The copy counts its own block, separately from the source.
        TrackBytes();
    }

    // The base part is copied, while the buffer and the count move; the source is left tracking 0,
    // so the total does not change and the source's destructor subtracts nothing.
    TextureConfigData::TextureConfigData(TextureConfigData&& other) noexcept
        : TextureConfigDataEmpty(other), m_Buffer(std::move(other.m_Buffer)),
          m_TrackedBytes(std::exchange(other.m_TrackedBytes, 0))
    {
    }

    // Subtracts this object's count from the shared total before the storage goes.
    TextureConfigData::~TextureConfigData() { ClearImageData(); }

    void TextureConfigData::TrackBytes()
    {
        // Without storage, 0 bytes are tracked.
        m_TrackedBytes = m_Buffer.HasStorage() ? m_Buffer.GetSize() : 0;
        // Relaxed ordering updates only the counter itself and orders no other memory.
        s_AllocatedBytes.fetch_add(m_TrackedBytes, std::memory_order_relaxed);
    }

    void TextureConfigData::SetMipCount(std::uint8_t mipCount, Utility::IAllocator* allocator)
    {
        // The old bytes are untracked before the new size is counted.
        ClearImageData();
        // A request of 0 becomes 1, and a request beyond the full chain is capped at the full
        // chain.
        m_Buffer.m_MipCount = std::clamp<std::uint8_t>(mipCount, 1, CalculateMipCount(m_Buffer.m_Resolution));
        m_MipCount = m_Buffer.m_MipCount;
        // If Allocate throws, the buffer is left without storage and nothing is counted.
        m_Buffer.Allocate(allocator);
        TrackBytes();
    }

    void TextureConfigData::UntrackBytes()
    {
        s_AllocatedBytes.fetch_sub(m_TrackedBytes, std::memory_order_relaxed);
        m_TrackedBytes = 0;
    }

    void TextureConfigData::ClearImageData()
    {
        UntrackBytes();
        m_Buffer.SetResolution(m_Buffer.m_Resolution, TextureDimension::Tex3D); // keeps the shape, drops the storage
    }

    bool TextureConfigData::Equals(const BaseResourceConfig& other) const
    {
        const auto* data = dynamic_cast<const TextureConfigData*>(&other);
        // A config of any other type is never equal.
        return data && m_Buffer == data->m_Buffer && TextureConfigDataEmpty::Equals(other);
    }

    std::shared_ptr<BaseTextureConfig> TextureConfigData::Clone() const
    {
        // Goes through the copy constructor, so the clone owns and counts a fresh copy of the
        // pixels.
        return std::make_shared<TextureConfigData>(*this);
    }

    std::shared_ptr<TextureData> TextureConfigData::CreateTextureData() const
    {
        return FinishTextureData(*this, CreateFromData(*this));
    }
} // namespace Graphics
