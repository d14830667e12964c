#pragma once
// Busy-waiting locks for short critical sections.
//   RecursiveSpinLock: owned by a thread id, re-entrant; guards the resource managers' tables
//                      (lock order: pending table before completed table).
//   SpinFlag + SpinLockGuard: a plain 32-bit flag (bit 0 while held) around the pooled-string
//                      table, the console's line ring and the deferred release lists.
//   SemaphoreHandle:   sole owner of a semaphore handle of the Win32 layer (the thread pool's).
#include <atomic>
#include <cstdint>

namespace Utility
{
    // A small process-unique id for the calling thread; never 0.
    std::uint32_t CurrentThreadId();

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

    inline void AcquireSpinFlag(SpinFlag& flag)
    {
        while (flag.fetch_or(1u, std::memory_order_acquire) & 1u)
        {
        }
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
