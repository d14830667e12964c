#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Utility/SpinLock.h"

#include "Platform/Win32/Win32.h"
#include "Utility/Log.h"

#include <cstdio>
#include <cstdlib>

namespace Utility
{
    std::uint32_t CurrentThreadId()
    {
        static std::atomic<std::uint32_t> s_Next{1};
        thread_local const std::uint32_t id = s_Next.fetch_add(1, std::memory_order_relaxed);
        return id;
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
        while (!m_Owner.compare_exchange_weak(expected, self, std::memory_order_acquire, std::memory_order_relaxed))
            expected = 0;
        if (m_Depth != 0)
        {
            std::fputs("Utility::RecursiveSpinLock::lock(): depth of a free lock was not 0\n", stderr);
            std::abort();
        }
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
        if (m_Owner.load(std::memory_order_relaxed) != CurrentThreadId() || m_Depth == 0)
        {
            std::fputs("Utility::RecursiveSpinLock::unlock(): called by a thread that does not hold the lock\n",
                       stderr);
            std::abort();
        }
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
