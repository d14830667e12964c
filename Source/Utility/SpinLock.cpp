#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Utility/SpinLock.h"

#include "Platform/Win32/Win32.h"
#include "Utility/Assert.h"
#include "Utility/Log.h"

#include <chrono>
#include <thread>

namespace Utility
{
    std::uint32_t CurrentThreadId()
    {
        static std::atomic<std::uint32_t> s_Next{1};
        thread_local const std::uint32_t id = s_Next.fetch_add(1, std::memory_order_relaxed);
        return id;
    }

    namespace
    {
        // Rounds of pausing, then of yielding, before the waiter sleeps. Pausing covers the
        // usual hold of a few hundred nanoseconds; yielding lets another thread of equal
        // priority on this processor finish; sleeping is what lets a holder of idle priority run.
        constexpr std::uint32_t PauseRounds = 16;
        constexpr std::uint32_t YieldRounds = PauseRounds + 16;
        constexpr auto Nap = std::chrono::microseconds(100);

        inline void CpuPause()
        {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
            asm volatile("yield" ::: "memory");
#endif
        }
    } // namespace

    void SpinBackoff::Wait()
    {
        if (m_Rounds < PauseRounds)
        {
            // 1, 2, 4 ... 32 pauses: less traffic on the lock's cache line the longer it is held.
            const std::uint32_t pauses = 1u << (m_Rounds < 5 ? m_Rounds : 5);
            for (std::uint32_t i = 0; i < pauses; ++i)
                CpuPause();
        }
        else if (m_Rounds < YieldRounds)
            std::this_thread::yield();
        else
            std::this_thread::sleep_for(Nap);
        ++m_Rounds;
    }

    void AcquireSpinFlagContended(SpinFlag& flag)
    {
        SpinBackoff backoff;
        do
        {
            // Wait on a plain read so the waiters do not keep stealing the line from the holder.
            while (flag.load(std::memory_order_relaxed) & 1u)
                backoff.Wait();
        } while (flag.fetch_or(1u, std::memory_order_acquire) & 1u);
    }

    void RecursiveSpinLock::lock()
    {
        const std::uint32_t self = CurrentThreadId();
        if (m_Owner.load(std::memory_order_acquire) == self)
        {
            ++m_Depth;
            return;
        }
        std::uint32_t expected = 0;
        SpinBackoff backoff;
        while (!m_Owner.compare_exchange_weak(expected, self, std::memory_order_acquire, std::memory_order_relaxed))
        {
            while (m_Owner.load(std::memory_order_relaxed) != 0)
                backoff.Wait();
            expected = 0;
        }
        RC_ASSERT(m_Depth == 0, "a free RecursiveSpinLock had a depth: it was unlocked without being locked");
        m_Depth = 1;
    }

    bool RecursiveSpinLock::try_lock()
    {
        const std::uint32_t self = CurrentThreadId();
        if (m_Owner.load(std::memory_order_acquire) == self)
        {
            ++m_Depth;
            return true;
        }
        std::uint32_t expected = 0;
        if (!m_Owner.compare_exchange_strong(expected, self, std::memory_order_acquire, std::memory_order_relaxed))
            return false;
        m_Depth = 1;
        return true;
    }

    void RecursiveSpinLock::unlock()
    {
        RC_ASSERT(m_Owner.load(std::memory_order_relaxed) == CurrentThreadId() && m_Depth > 0,
                  "RecursiveSpinLock::unlock() called by a thread that does not hold the lock");
        if (--m_Depth == 0)
            m_Owner.exchange(0, std::memory_order_release);
    }

    void SemaphoreHandle::Reset(void* handle)
    {
        if (m_Handle && !Win32::CloseHandle(m_Handle))
            LogError() << "Failed to close semaphore handle" << std::endl;
        m_Handle = handle;
    }
} // namespace Utility
