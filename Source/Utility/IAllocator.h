#pragma once
// The allocator interface of buffers and image memory. Implementations: the C run-time heap
// (the default of every Buffer), Utility::MemoryHeap and Utility::ThreadLocalHeap.
// Allocators are never deleted through this interface (hence no virtual destructor).
#include <cstddef>

namespace Utility
{
    class IAllocator
    {
    public:
        // Null on failure.
        virtual void* Allocate(std::size_t bytes) = 0;
        // A null block allocates. Null on failure; the old block then stays valid.
        virtual void* Reallocate(void* block, std::size_t bytes) = 0;
        virtual void Free(void* block) = 0;

    protected:
        ~IAllocator() = default;
    };

    // The C run-time heap; one process-wide instance, usable from any thread.
    IAllocator& GetDefaultAllocator();
} // namespace Utility
