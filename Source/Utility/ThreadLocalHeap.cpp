/*
 * Implements the per-thread heap: Current() gives each thread its own instance, built on that
 * thread's first call. Allocate, Reallocate and Free each check that the caller is the thread
 * recorded at construction before passing the call on to the underlying heap.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Utility/ThreadLocalHeap.h"

#include "Utility/SpinLock.h"

#include <stdexcept>

namespace Utility
{
    ThreadLocalHeap::ThreadLocalHeap() : m_Owner(CurrentThreadId()), m_Heap(false) {}

    ThreadLocalHeap& ThreadLocalHeap::Current()
    {
        // Constructed on the calling thread's first call, so m_Owner holds that thread's id and
        // every later call from it passes CheckOwner.
        thread_local ThreadLocalHeap heap;
        return heap;
    }

    void ThreadLocalHeap::CheckOwner() const
    {
        if (CurrentThreadId() != m_Owner)
            throw std::runtime_error("Attempted to manipulate thread-local heap from another thread");
    }

    void* ThreadLocalHeap::Allocate(std::size_t bytes)
    {
        CheckOwner();
        return m_Heap.Allocate(bytes);
    }

    void* ThreadLocalHeap::Reallocate(void* block, std::size_t bytes)
    {
        CheckOwner();
        return m_Heap.Reallocate(block, bytes);
    }

    void ThreadLocalHeap::Free(void* block)
    {
        CheckOwner();
        m_Heap.Free(block);
    }
} // namespace Utility
