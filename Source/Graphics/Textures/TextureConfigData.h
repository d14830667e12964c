#pragma once
// A texture whose pixels are already in memory: every level of every slice in m_Buffer. Its
// pixel bytes are counted in s_AllocatedBytes (the overlay's "Allocated TextureConfigData") while
// it holds them.
#include "Graphics/Textures/TextureBuffer.h"
#include "Graphics/Textures/TextureConfigDataEmpty.h"
#include "Utility/IAllocator.h"

#include <atomic>
#include <cstdint>

namespace Graphics
{
    class TextureConfigData : public TextureConfigDataEmpty
    {
    public:
        // Shapes and allocates the buffer: (x, y, z = depth) at level 0, `arraySize` slices, the
        // full mip chain when `makeMips` is set (else one level). "3D" when z > 1, else "2D";
        // m_Resolution is (x, y, arraySize * z). Throws (counting nothing) when the buffer cannot
        // be allocated. Pixel contents are uninitialised.
        TextureConfigData(Utility::PooledString name, ImageFormat format, glm::uvec3 resolution, bool makeMips,
                          std::uint8_t arraySize, Utility::IAllocator* allocator);
        // Copies the pixels into a block of the source buffer's allocator and counts them.
        TextureConfigData(const TextureConfigData& other);
        TextureConfigData(TextureConfigData&& other) noexcept;
        TextureConfigData& operator=(const TextureConfigData&) = delete;
        ~TextureConfigData() override;

        // The buffer (shape and every byte), then the TextureConfigDataEmpty comparison.
        bool Equals(const BaseResourceConfig& other) const override;
        std::shared_ptr<BaseTextureConfig> Clone() const override;
        std::shared_ptr<TextureData> CreateTextureData() const override;

        // Gives the buffer `mipCount` levels (at most its full chain) in a new uninitialised
        // block from `allocator`, counting the new size.
        void SetMipCount(std::uint8_t mipCount, Utility::IAllocator* allocator);
        // Subtracts the tracked bytes from s_AllocatedBytes and tracks none.
        void UntrackBytes();
        // Untracks the bytes and frees the pixel storage.
        void ClearImageData();

        TextureBuffer m_Buffer;
        std::uint64_t m_TrackedBytes = 0;

        static inline std::atomic<std::uint64_t> s_AllocatedBytes{0};

    private:
        void TrackBytes();
    };
} // namespace Graphics
