/*
 * Computes texture data byte sizes, and takes a counted data's bytes back out of the live texture
 * manager's total when that data is destroyed.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/TextureData.h"

#include "Graphics/ImageFormatInfo.h"
#include "Graphics/TextureManager.h"

#include <algorithm>
#include <limits>

namespace Graphics
{
    TextureData::~TextureData()
    {
        // Uncounted data subtracts nothing, and when no manager is live there is no total to
        // adjust.
        if (m_Counted)
            if (TextureManager* manager = TextureManager::Instance())
                manager->m_AllocatedBytes.fetch_sub(m_ByteSize, std::memory_order_relaxed);
    }

    std::uint32_t TextureData::CalculateByteSize(ImageFormat format, glm::uvec3 resolution, std::uint8_t mipCount,
                                                 TextureDimension dimension)
    {
        // Summed in 64 bits. For 2D, the third component is a slice count that multiplies one
        // slice's mip range; for 3D it is the depth, which the mip range shrinks level by level. A
        // total of 5,000,000,000 saturates to 4,294,967,295.
        std::uint64_t total;
        if (dimension == TextureDimension::Tex3D)
            total = ImageFormatInfo::GetMipRangeSize(format, resolution, 0, mipCount);
        else
            total = std::uint64_t(resolution.z) *
                    ImageFormatInfo::GetMipRangeSize(format, {resolution.x, resolution.y, 1u}, 0, mipCount);
        return std::uint32_t(std::min<std::uint64_t>(total, std::numeric_limits<std::uint32_t>::max()));
    }
} // namespace Graphics
