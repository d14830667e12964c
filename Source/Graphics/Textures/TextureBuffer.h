#pragma once
// The processor-side pixels of one texture: every stored mip level of every array slice (and
// every depth slice of a volume) in one tightly packed block, with the arithmetic that finds one
// level of one slice inside it.
//
// Layout: array slices one after another; inside a slice its mip levels from the largest down;
// inside a level its depth slices; inside a depth slice its rows, each GetRowPitch bytes.
//
// Shaped (fields set), then Allocate, then written and read through GetLevel. A buffer belongs to
// one thread at a time; storage from a thread's ThreadLocalHeap may only be allocated, copied and
// released on that thread (the heap refuses other threads).
#include "Graphics/Textures/ImageFormat.h"
#include "Graphics/Textures/TextureTypes.h"
#include "Utility/Buffer.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <variant>

namespace Graphics
{
    struct TextureLevelView
    {
        std::uint8_t* Data = nullptr;
        ImageFormat Format = ImageFormat::Invalid;
        std::uint64_t RemainingBytes = 0; // from Data to the end of the storage
        std::uint64_t PixelSize = 0;      // 0 for block-compressed formats
        std::uint64_t RowPitch = 0;
        std::uint64_t LevelSize = 0; // the whole level, all depth slices
        glm::uvec3 Resolution{0u};
        std::uint64_t ImageSize = 0; // one depth slice of the level (the depth pitch)
    };

    class TextureBuffer
    {
    public:
        TextureBuffer() = default;
        // Copies the shape and the pixels into a new block from the source's allocator.
        TextureBuffer(const TextureBuffer& other);
        TextureBuffer(TextureBuffer&& other) noexcept = default;
        TextureBuffer& operator=(TextureBuffer&& other) noexcept = default;
        TextureBuffer& operator=(const TextureBuffer& other) = delete;

        // 3D: the resolution as given. 2D: (x, y, 1) and z array slices. Any other dimension is
        // reported and changes nothing. The storage is released in every case.
        void SetResolution(glm::uvec3 resolution, TextureDimension dimension);
        // A new uninitialised block of GetSize() bytes from `allocator` (null: the C run-time
        // heap) replaces the storage. Throws std::runtime_error "Failed to realloc buffer" when
        // the allocator has no block; the buffer then keeps its storage.
        void Allocate(Utility::IAllocator* allocator);
        // GetSize() when `size` holds it; otherwise reports and throws std::runtime_error.
        std::uint64_t ValidateDataSize(std::uint64_t size) const;

        std::uint64_t GetSize() const;
        // Null without storage.
        std::uint8_t* GetData();
        const std::uint8_t* GetData() const;
        bool HasStorage() const { return std::holds_alternative<Utility::Buffer>(m_Storage); }
        // Level m of array slice s; the caller keeps m and s inside the buffer's shape.
        TextureLevelView GetLevel(std::uint8_t mipLevel, std::uint32_t arraySlice);

        // Same shape and the same bytes.
        bool operator==(const TextureBuffer& other) const;

        glm::uvec3 m_Resolution{0u};   // level 0: width, height, depth (1 for 2D)
        std::uint32_t m_ArraySize = 0; // array slices (frames); at most 255
        std::uint8_t m_FirstMip = 0;   // always 0 in this system
        std::uint8_t m_MipCount = 0;
        ImageFormat m_Format = ImageFormat::Invalid;

    private:
        std::uint64_t SliceStride() const;

        std::variant<std::monostate, Utility::Buffer> m_Storage;
    };
} // namespace Graphics
