#pragma once
// Busy-waiting locks for short critical sections.
//   RecursiveSpinLock: owned by a thread id, re-entrant; guards the resource managers' tables
//                      (lock order: pending table before completed table).
//   SpinFlag + SpinLockGuard: a plain 32-bit flag (bit 0 while held) around the pooled-string
//                      table, the console's line ring and the deferred release lists.
//   SemaphoreHandle:   sole owner of a semaphore handle of the Win32 layer (the thread pool's).
//
// A waiter backs off (SpinBackoff): the CPU's pause instruction first, then yielding its time
// slice, then short sleeps. Loader threads run at idle priority and take the same locks as the
// main thread; a preempted holder of idle priority only runs again once the waiter gives up the
// processor, so a waiter that never slept could spin its whole time slice away, every slice.
#include <atomic>
#include <cstdint>

namespace Utility
{
    // A small process-unique id for the calling thread; never 0.
    std::uint32_t CurrentThreadId();

    // The waiting side of a spin loop: call Wait() after every failed attempt.
    class SpinBackoff
    {
    public:
        void Wait();
        std::uint32_t Rounds() const { return m_Rounds; }

    private:
        std::uint32_t m_Rounds = 0;
    };

    class RecursiveSpinLock
    {
    public:
        void lock();
        void unlock();
        bool try_lock();

        std::uint32_t Owner() const { return m_Owner.load(std::memory_order_acquire); }
        std::uint32_t Depth() const { return m_Depth; }

    private:
        std::atomic<std::uint32_t> m_Owner{0};
        std::uint32_t m_Depth = 0;
    };

    // Owns one semaphore handle and closes it when reset or destroyed. A failed close is
    // reported as "Failed to close semaphore handle" on the error stream.
    class SemaphoreHandle
    {
    public:
        SemaphoreHandle() = default;
        explicit SemaphoreHandle(void* handle) : m_Handle(handle) {}
        ~SemaphoreHandle() { Reset(); }
        SemaphoreHandle(const SemaphoreHandle&) = delete;
        SemaphoreHandle& operator=(const SemaphoreHandle&) = delete;

        void* Get() const { return m_Handle; }
        explicit operator bool() const { return m_Handle != nullptr; }
        // Closes the held handle (if any), then holds the new one.
        void Reset(void* handle = nullptr);

    private:
        void* m_Handle = nullptr;
    };

    using SpinFlag = std::atomic<std::uint32_t>;

    void AcquireSpinFlagContended(SpinFlag& flag);

    inline void AcquireSpinFlag(SpinFlag& flag)
    {
        if (flag.fetch_or(1u, std::memory_order_acquire) & 1u) [[unlikely]]
            AcquireSpinFlagContended(flag);
    }

    inline void ReleaseSpinFlag(SpinFlag& flag) { flag.exchange(0u, std::memory_order_release); }

    // Acquires the flag on construction and releases it on destruction.
    class SpinLockGuard
    {
    public:
        explicit SpinLockGuard(SpinFlag& flag) : m_Flag(&flag) { AcquireSpinFlag(flag); }
        ~SpinLockGuard() { ReleaseSpinFlag(*m_Flag); }
        SpinLockGuard(const SpinLockGuard&) = delete;
        SpinLockGuard& operator=(const SpinLockGuard&) = delete;

    private:
        SpinFlag* m_Flag;
    };
} // namespace Utility
