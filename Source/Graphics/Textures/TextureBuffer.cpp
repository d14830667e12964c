/*
 * Implements the arithmetic and storage of a texture's processor-side pixels. Fields describe the
 * shape; Allocate gives the storage GetSize bytes; GetLevel turns a mip level and array slice into
 * a pointer, pitches and sizes inside that block. The storage is either empty (monostate) or a
 * Utility::Buffer. SetResolution always returns it to empty, so every reshape must be followed by
 * another Allocate.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Textures/TextureBuffer.h"

#include "Graphics/Textures/ImageFormatInfo.h"
#include "Utility/Log.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace Graphics
{
    TextureBuffer::TextureBuffer(const TextureBuffer& other)
        : m_Resolution(other.m_Resolution), m_ArraySize(other.m_ArraySize), m_FirstMip(other.m_FirstMip),
          m_MipCount(other.m_MipCount), m_Format(other.m_Format)
    {
        // A source without storage is copied with the null allocator; the copy still gets an
        // uninitialised block of GetSize bytes.
        const auto* source = std::get_if<Utility::Buffer>(&other.m_Storage);
        Allocate(source ? source->GetAllocator() : nullptr);
        if (source && source->Data())
            std::memcpy(GetData(), source->Data(), GetSize());
    }

    void TextureBuffer::SetResolution(glm::uvec3 resolution, TextureDimension dimension)
    {
        switch (dimension)
        {
        case TextureDimension::Tex3D:
            m_Resolution = resolution;
            break;
        case TextureDimension::Tex2D:
            m_Resolution = {resolution.x, resolution.y, 1u};
            // For 2D the z value becomes the array count; the 3D case keeps the existing array
            // count.
            m_ArraySize = resolution.z;
            break;
        default:
            Utility::LogError() << "Graphics::TextureBuffer::SetResolution"
                                << "(): Invalid texture dimension " << dimension << std::endl;
            break;
        }
        // Drops the storage even for an invalid dimension.
        m_Storage = std::monostate{};
    }

    std::uint64_t TextureBuffer::SliceStride() const
    {
        // Counts levels from 0 through m_MipCount, the same span each array slice occupies inside
        // the block.
        return ImageFormatInfo::GetMipRangeSize(m_Format, m_Resolution, 0, m_MipCount);
    }

    std::uint64_t TextureBuffer::GetSize() const
    {
        // Example: 2 slices of S bytes each give 2S bytes.
        return std::uint64_t(m_ArraySize) * ImageFormatInfo::GetMipRangeSize(m_Format, m_Resolution, m_FirstMip,
                                                                             std::uint8_t(m_FirstMip + m_MipCount));
    }

    void TextureBuffer::Allocate(Utility::IAllocator* allocator)
    {
        const std::uint64_t total = GetSize();
        Utility::Buffer block;
        block.SetAllocator(allocator);
        // The block is local, so a throw here leaves m_Storage as it was.
        block.Resize(total);
        ValidateDataSize(block.Size());
        m_Storage = std::move(block);
    }

    std::uint64_t TextureBuffer::ValidateDataSize(std::uint64_t size) const
    {
        const std::uint64_t total = GetSize();
        // A size exactly equal to GetSize is enough.
        if (size >= total)
            return total;
        std::ostringstream text;
        text << "Graphics::TextureBuffer::ValidateDataSize"
             << "(): Data buffer too small to fit image data! Minimum size is " << total << " bytes, but buffer was "
             << size << "bytes. Throwing now rather than risking memory corruption later...";
        Utility::LogError() << text.str() << std::endl;
        // The same text is both logged and carried by the exception.
        throw std::runtime_error(text.str());
    }

    std::uint8_t* TextureBuffer::GetData()
    {
        return std::visit(
            [](auto& storage) -> std::uint8_t*
            {
                // Empty storage yields null.
                if constexpr (std::is_same_v<std::decay_t<decltype(storage)>, Utility::Buffer>)
                    return storage.Data();
                else
                    return nullptr;
            },
            m_Storage);
    }

    // Reuses the non-const lookup, which only reads.
    const std::uint8_t* TextureBuffer::GetData() const { return const_cast<TextureBuffer*>(this)->GetData(); }

    TextureLevelView TextureBuffer::GetLevel(std::uint8_t mipLevel, std::uint32_t arraySlice)
    {
        // The check on 32 avoids shifting a 32-bit value by 32 or more; sides round down and stop
        // at 1, so 100 at level 3 gives 12 and 5 at level 4 gives 1.
        auto side = [mipLevel](std::uint32_t v) { return std::max(mipLevel < 32 ? v >> mipLevel : 0u, 1u); };
        TextureLevelView view;
        view.Format = m_Format;
        view.LevelSize = ImageFormatInfo::GetMipLevelSize(m_Format, m_Resolution, mipLevel);
        view.Resolution = {side(m_Resolution.x), side(m_Resolution.y), side(m_Resolution.z)};
        view.RowPitch = ImageFormatInfo::GetRowPitch(m_Format, view.Resolution.x);
        view.ImageSize = ImageFormatInfo::GetImageSize(m_Format, {view.Resolution.x, view.Resolution.y});
        view.PixelSize = ImageFormatInfo::IsCompressed(m_Format) ? 0 : ImageFormatInfo::GetPixelSize(m_Format);
        // Example: with slices of S bytes, level 1 of slice 1 starts at S plus the size of level
        // 0; the product is taken in 64 bits.
        const std::uint64_t offset =
            ImageFormatInfo::GetMipRangeSize(m_Format, m_Resolution, m_FirstMip, mipLevel) + arraySlice * SliceStride();
        std::uint8_t* data = GetData();
        // Without storage the view still carries its sizes, but Data is null.
        view.Data = data ? data + offset : nullptr;
        view.RemainingBytes = GetSize() - offset;
        return view;
    }

    bool TextureBuffer::operator==(const TextureBuffer& other) const
    {
        if (m_Resolution != other.m_Resolution || m_ArraySize != other.m_ArraySize || m_FirstMip != other.m_FirstMip ||
            m_MipCount != other.m_MipCount || m_Format != other.m_Format)
            return false;
        const std::uint8_t* a = GetData();
        const std::uint8_t* b = other.GetData();
        const std::uint64_t size = GetSize();
        // Two missing blocks are equal, and a single missing block is equal only when the shape
        // holds zero bytes.
        if (!a || !b)
            return a == b || size == 0;
        return std::memcmp(a, b, size) == 0;
    }
} // namespace Graphics
