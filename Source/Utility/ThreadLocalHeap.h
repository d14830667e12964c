#pragma once
// A private unserialised heap bound to the thread that created it. Every call from another
// thread raises std::runtime_error "Attempted to manipulate thread-local heap from another
// thread" instead of corrupting the heap.
//
// Use Current(): one per thread, made on the thread's first use and destroyed, with every
// block still in it, when the thread ends. Memory from it must not outlive its thread or be
// freed by another thread (image decoding on the thread pool's workers allocates here).
#include "Utility/IAllocator.h"
#include "Utility/MemoryHeap.h"

#include <cstdint>

namespace Utility
{
    class ThreadLocalHeap : public IAllocator
    {
    public:
        ThreadLocalHeap();
        ThreadLocalHeap(const ThreadLocalHeap&) = delete;
        ThreadLocalHeap& operator=(const ThreadLocalHeap&) = delete;

        // The calling thread's heap.
        static ThreadLocalHeap& Current();

        void* Allocate(std::size_t bytes) override;
        void* Reallocate(void* block, std::size_t bytes) override;
        void Free(void* block) override;

        std::uint32_t Owner() const { return m_Owner; }

    private:
        void CheckOwner() const;

        std::uint32_t m_Owner;
        MemoryHeap m_Heap;
    };
} // namespace Utility
