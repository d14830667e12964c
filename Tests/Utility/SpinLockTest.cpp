#include "Utility/SpinLock.h"

#include "Common/LogCapture.h"
#include "Platform/Win32/Win32.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace
{
    bool PinToProcessor(int cpu)
    {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(cpu, &set);
        return pthread_setaffinity_np(pthread_self(), sizeof(set), &set) == 0;
    }

    std::int64_t ThreadCpuNs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    }

    long VoluntarySwitches()
    {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return usage.ru_nvcsw;
    }
} // namespace

TEST(RecursiveSpinLock, ReentryAndHandOver)
{
    Utility::RecursiveSpinLock lock;
    lock.lock();
    lock.lock();
    lock.lock();
    EXPECT_EQ(lock.Depth(), 3u);

    std::atomic<bool> acquired{false};
    std::thread other(
        [&]
        {
            std::lock_guard guard(lock);
            acquired = true;
        });
    lock.unlock();
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(acquired.load());
    lock.unlock();
    other.join();
    EXPECT_TRUE(acquired.load());
    EXPECT_EQ(lock.Owner(), 0u);
}

TEST(RecursiveSpinLock, UnlockByNonOwnerStopsTheProgram)
{
    Utility::RecursiveSpinLock lock;
    EXPECT_DEATH(lock.unlock(), "does not hold the lock");
}

// A loader thread (idle priority) holding a table lock is preempted by the main thread, which
// then waits for that lock on the same processor. The holder can only finish when the waiter
// gives the processor up; a waiter that only spun would keep it for its whole time slice.
TEST(RecursiveSpinLock, WaiterGivesTheProcessorToAnIdlePriorityHolder)
{
    const int cpu = sched_getcpu();
    ASSERT_GE(cpu, 0);
    Utility::RecursiveSpinLock lock;
    std::atomic<bool> held{false};
    std::atomic<bool> waiting{false};
    std::atomic<bool> acquired{false};
    long waiterSwitches = 0;
    std::atomic<bool> pinned{true};

    std::thread holder(
        [&]
        {
            if (!PinToProcessor(cpu))
                pinned = false;
            Win32::SetThreadBackgroundMode(true);
            lock.lock();
            held = true;
            while (!waiting)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Work counted in this thread's own processor time: it advances only while the
            // holder actually runs, whatever else the machine does. It is longer than the yields
            // of the back-off could hand over in scheduler ticks, so the waiter must sleep.
            const std::int64_t until = ThreadCpuNs() + 100'000'000;
            while (ThreadCpuNs() < until)
            {
            }
            lock.unlock();
        });
    std::thread waiter(
        [&]
        {
            if (!PinToProcessor(cpu))
                pinned = false;
            while (!held)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const long before = VoluntarySwitches();
            waiting = true;
            lock.lock();
            waiterSwitches = VoluntarySwitches() - before;
            acquired = true;
            lock.unlock();
        });
    holder.join();
    waiter.join();
    ASSERT_TRUE(pinned) << "could not pin both threads to processor " << cpu;
    EXPECT_TRUE(acquired.load());
    EXPECT_GT(waiterSwitches, 0) << "the waiter never gave up the processor while the holder worked";
    EXPECT_EQ(lock.Owner(), 0u);
}

TEST(SpinFlag, GuardsACounterAcrossThreads)
{
    Utility::SpinFlag flag{0};
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 10000; ++i)
                {
                    Utility::SpinLockGuard guard(flag);
                    ++counter;
                }
            });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(counter, 40000);
    EXPECT_EQ(flag.load(), 0u);
}

TEST(SemaphoreHandleTest, ClosesOnResetAndReportsAFailedClose)
{
    TestSupport::LogCapture log;
    Utility::SemaphoreHandle handle(Win32::CreateSemaphoreA(0, 1));
    ASSERT_TRUE(handle);
    // The old handle is closed (the leak checker would notice otherwise), without a message.
    handle.Reset(Win32::CreateSemaphoreA(0, 1));
    EXPECT_EQ(Win32::WaitForSingleObject(handle.Get(), 0), Win32::WAIT_TIMEOUT);
    EXPECT_EQ(log.Count("Failed to close semaphore handle"), 0);

    int notASemaphore = 0;
    handle.Reset(&notASemaphore);
    handle.Reset();
    EXPECT_FALSE(handle);
    EXPECT_TRUE(log.Contains(Utility::LogLevelError, "Failed to close semaphore handle"));
}
