#include "Utility/SpinLock.h"

#include "Common/LogCapture.h"
#include "Platform/Win32/Win32.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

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
