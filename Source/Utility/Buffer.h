#pragma once
// A block of bytes allocated through an IAllocator (the C run-time heap unless set). The
// allocator may change only while the buffer holds no block. Not synchronised.
// The allocator must outlive the buffer's block; a thread-local heap's block must be resized
// and freed on the heap's own thread.
#include "Utility/IAllocator.h"

#include <cstddef>
#include <cstdint>

namespace Utility
{
    class Buffer
    {
    public:
        Buffer() = default;
        // A copy allocates through the source's allocator.
        Buffer(const Buffer& other);
        Buffer(Buffer&& other) noexcept;
        // Frees the old block and takes the source's allocator and a copy of its bytes. When the
        // copy cannot be allocated it raises std::runtime_error "Failed to realloc buffer" and
        // leaves the target as it was. Self-assignment changes nothing.
        Buffer& operator=(const Buffer& other);
        // Takes the source's block, size and allocator; the source is left empty. Self-move
        // changes nothing.
        Buffer& operator=(Buffer&& other) noexcept;
        ~Buffer();

        // Size 0 frees the block. Otherwise reallocates, keeping the bytes up to the smaller
        // size; on failure raises std::runtime_error "Failed to realloc buffer" and nothing
        // changes.
        void Resize(std::uint64_t size);
        // Refused (warning, nothing changes) while a block is held; null selects the default.
        void SetAllocator(IAllocator* allocator);

        IAllocator* GetAllocator() const { return m_Allocator; }
        std::uint8_t* Data() { return static_cast<std::uint8_t*>(m_Data); }
        const std::uint8_t* Data() const { return static_cast<const std::uint8_t*>(m_Data); }
        std::uint64_t Size() const { return m_Size; }
        bool Empty() const { return m_Size == 0; }

    private:
        void Release();

        IAllocator* m_Allocator = &GetDefaultAllocator();
        void* m_Data = nullptr;
        std::uint64_t m_Size = 0;
    };
} // namespace Utility
