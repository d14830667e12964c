#pragma once
// A private growable heap of the Win32 layer. Destroying the object frees every block still
// in it. A failed allocation throws std::bad_alloc (it never answers null).
// Threads: with threadSafe the heap takes a lock per call; without it the heap takes none and
// must stay on one thread (Utility::ThreadLocalHeap enforces that).
#include "Utility/IAllocator.h"

namespace Utility
{
    class MemoryHeap : public IAllocator
    {
    public:
        // Raises std::runtime_error "Failed to create heap" when the system refuses.
        explicit MemoryHeap(bool threadSafe);
        ~MemoryHeap();
        MemoryHeap(const MemoryHeap&) = delete;
        MemoryHeap& operator=(const MemoryHeap&) = delete;

        void* Allocate(std::size_t bytes) override;
        void* Reallocate(void* block, std::size_t bytes) override;
        void Free(void* block) override;

        // The system heap behind this one, for walking it (Win32 HeapLock/HeapWalk).
        void* NativeHandle() const { return m_Heap; }

    private:
        void* m_Heap;
    };
} // namespace Utility
