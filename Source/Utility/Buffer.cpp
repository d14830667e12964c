/*
 * Owns one byte block obtained from an IAllocator, with copy, move and resize that keep the block,
 * its size and the allocator that made it together. Copies allocate through the source's
 * allocator. Moves hand over the block and leave the source with no block.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Utility/Buffer.h"

#include "Utility/Log.h"

#include <cstring>
#include <stdexcept>
#include <utility>

namespace Utility
{
    // Members start at their defaults, so the copy assignment runs against an empty buffer that
    // uses the default allocator.
    Buffer::Buffer(const Buffer& other) { *this = other; }

    Buffer::Buffer(Buffer&& other) noexcept
        : m_Allocator(other.m_Allocator), m_Data(std::exchange(other.m_Data, nullptr)),
          m_Size(std::exchange(other.m_Size, 0))
    {
    }

    Buffer& Buffer::operator=(const Buffer& other)
    {
        if (this == &other)
            return *this;
        void* copy = nullptr;
        if (other.m_Data && other.m_Size > 0)
        {
            // Allocated before the old block goes, so a failure leaves this buffer intact.
            copy = other.m_Allocator->Allocate(std::size_t(other.m_Size));
            if (!copy)
                throw std::runtime_error("Failed to realloc buffer");
            std::memcpy(copy, other.m_Data, std::size_t(other.m_Size));
        }
        // Release runs before the allocator is replaced, so the old block goes back to the
        // allocator that made it.
        Release();
        m_Allocator = other.m_Allocator;
        m_Data = copy;
        m_Size = copy ? other.m_Size : 0;
        return *this;
    }

    Buffer& Buffer::operator=(Buffer&& other) noexcept
    {
        if (this == &other)
            return *this;
        const std::uint64_t size = std::exchange(other.m_Size, 0);
        void* data = std::exchange(other.m_Data, nullptr);
        // The ordering is the same as in the copy: the old block is freed through this buffer's
        // allocator before the source's allocator is taken.
        Release();
        m_Size = size;
        m_Data = data;
        m_Allocator = other.m_Allocator;
        return *this;
    }

    Buffer::~Buffer() { Release(); }

    void Buffer::Release()
    {
        if (m_Data)
            m_Allocator->Free(m_Data);
        m_Data = nullptr;
        m_Size = 0;
    }

    void Buffer::Resize(std::uint64_t size)
    {
        if (size == 0)
        {
            Release();
            return;
        }
        void* block = m_Allocator->Reallocate(m_Data, std::size_t(size));
        if (!block)
            throw std::runtime_error("Failed to realloc buffer");
        m_Data = block;
        m_Size = size;
    }

    void Buffer::SetAllocator(IAllocator* allocator)
    {
        // Changing the allocator is refused while a block exists, because that block must be freed
        // through the allocator that allocated it.
        if (m_Data)
        {
            LogWarn() << "Utility::Buffer::SetAllocator"
                      << "(): Allocator must be set before first allocation" << std::endl;
            return;
        }
        m_Allocator = allocator ? allocator : &GetDefaultAllocator();
    }
} // namespace Utility
