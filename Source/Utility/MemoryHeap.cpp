/*
 * Implements the allocators: the process-wide default forwards to malloc, realloc and free, while
 * MemoryHeap wraps a private Win32 heap that raises exceptions on failure and locks only when made
 * thread-safe.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Utility/MemoryHeap.h"

#include "Platform/Win32/Win32.h"

#include <cstdlib>
#include <stdexcept>

namespace Utility
{
    namespace
    {
        // The C run-time heap behind every buffer that was not given another allocator.
        class DefaultAllocator final : public IAllocator
        {
        public:
            void* Allocate(std::size_t bytes) override { return std::malloc(bytes); }
            void* Reallocate(void* block, std::size_t bytes) override { return std::realloc(block, bytes); }
            void Free(void* block) override { std::free(block); }
        };

        DefaultAllocator s_DefaultAllocator;
    } // namespace

    IAllocator& GetDefaultAllocator() { return s_DefaultAllocator; }

    // Initial and maximum size 0 make a growable heap; HEAP_NO_SERIALIZE drops the per-call lock.
    MemoryHeap::MemoryHeap(bool threadSafe)
        : m_Heap(
              Win32::HeapCreate(Win32::HEAP_GENERATE_EXCEPTIONS | (threadSafe ? 0u : Win32::HEAP_NO_SERIALIZE), 0, 0))
    {
        if (!m_Heap)
            throw std::runtime_error("Failed to create heap");
    }

    MemoryHeap::~MemoryHeap() { Win32::HeapDestroy(m_Heap); }

    void* MemoryHeap::Allocate(std::size_t bytes) { return Win32::HeapAlloc(m_Heap, 0, bytes); }

    void* MemoryHeap::Reallocate(void* block, std::size_t bytes)
    {
        // HeapReAlloc needs an existing block, so a null block goes to HeapAlloc, keeping the rule
        // that null allocates.
        return block ? Win32::HeapReAlloc(m_Heap, 0, block, bytes) : Win32::HeapAlloc(m_Heap, 0, bytes);
    }

    void MemoryHeap::Free(void* block)
    {
        // Null is ignored, as free(nullptr) is.
        if (block)
            Win32::HeapFree(m_Heap, 0, block);
    }
} // namespace Utility
