/*
 * Exercises the Win32 layer's semaphores and private heaps through their public calls. The
 * semaphore test covers counting, time-outs and a blocked waiter on a second thread, and it checks
 * that bad counts and bad handles are refused. The heap tests check that blocks keep their
 * contents across reallocation and are freed when their heap is destroyed. They also check that a
 * heap walk gives the region first and then each busy block, newest first, and that a failed
 * allocation throws only when exceptions are requested. Each test creates its own semaphore or
 * heaps and closes or destroys them before it ends.
 */
#include "Platform/Win32/Win32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <thread>
#include <utility>
#include <vector>

TEST(Win32SemaphoreTest, CountsTimesOutAndRefusesBadHandles)
{
    // The arguments are (initial, maximum): an initial count above the maximum, or a negative one,
    // must give no handle.
    EXPECT_EQ(Win32::CreateSemaphoreA(2, 1), nullptr);
    EXPECT_EQ(Win32::CreateSemaphoreA(-1, 1), nullptr);

    Win32::HANDLE semaphore = Win32::CreateSemaphoreA(1, 3);
    ASSERT_NE(semaphore, nullptr);
    // The initial count of 1 lets the zero-timeout wait succeed; the count is then 0, so the short
    // timed wait must time out.
    EXPECT_EQ(Win32::WaitForSingleObject(semaphore, 0), Win32::WAIT_OBJECT_0);
    EXPECT_EQ(Win32::WaitForSingleObject(semaphore, 10), Win32::WAIT_TIMEOUT);

    long previous = -1;
    // The count goes from 0 to 2. Adding 2 more would make 4, above the maximum of 3, so the
    // second release fails and the count stays at 2.
    EXPECT_TRUE(Win32::ReleaseSemaphore(semaphore, 2, &previous));
    EXPECT_EQ(previous, 0);
    EXPECT_FALSE(Win32::ReleaseSemaphore(semaphore, 2)) << "beyond the maximum";

    // The waiter takes the 2 units already released and blocks on its third wait until the release
    // of 1 below, so join returns only after that release lands.
    std::thread waiter(
        [semaphore]
        {
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(Win32::WaitForSingleObject(semaphore, Win32::INFINITE), Win32::WAIT_OBJECT_0);
        });
    EXPECT_TRUE(Win32::ReleaseSemaphore(semaphore, 1));
    waiter.join();

    EXPECT_TRUE(Win32::CloseHandle(semaphore));
    int notAHandle = 0;
    // The address of an int was never made by the layer, so the wait must report WAIT_FAILED.
    EXPECT_EQ(Win32::WaitForSingleObject(&notAHandle, 0), Win32::WAIT_FAILED);
    EXPECT_FALSE(Win32::CloseHandle(nullptr));
}

TEST(Win32HeapTest, BlocksLiveUntilFreedOrTheHeapIsDestroyed)
{
    // The default serialized heap and the HEAP_NO_SERIALIZE heap must behave the same.
    for (Win32::DWORD options : {Win32::DWORD(0), Win32::HEAP_NO_SERIALIZE})
    {
        Win32::HeapHandle heap = Win32::HeapCreate(options, 0, 0);
        ASSERT_NE(heap, nullptr);
        auto* a = static_cast<unsigned char*>(Win32::HeapAlloc(heap, 0, 64));
        void* b = Win32::HeapAlloc(heap, 0, 1);
        ASSERT_NE(a, nullptr);
        // Blocks must be aligned for any standard type.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % alignof(std::max_align_t), 0u);
        std::memset(a, 7, 64);
        // Growing the block from 64 bytes to 1 MiB must keep its old contents, checked through the
        // last filled byte a[63].
        a = static_cast<unsigned char*>(Win32::HeapReAlloc(heap, 0, a, 1 << 20));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a[63], 7);
        EXPECT_TRUE(Win32::HeapFree(heap, 0, b));
        // A null block is refused by free, and HeapReAlloc of null gives null instead of acting as
        // an allocation.
        EXPECT_FALSE(Win32::HeapFree(heap, 0, nullptr));
        EXPECT_EQ(Win32::HeapReAlloc(heap, 0, nullptr, 8), nullptr);
        // a is still in the heap: destroying it frees the block (the leak checker would notice).
        EXPECT_TRUE(Win32::HeapDestroy(heap));
    }
}

TEST(Win32HeapTest, WalkGivesTheRegionThenEachBlock)
{
    Win32::HeapHandle heap = Win32::HeapCreate(0, 0, 0);
    void* small = Win32::HeapAlloc(heap, 0, 10);
    void* large = Win32::HeapAlloc(heap, 0, 1000);
    large = Win32::HeapReAlloc(heap, 0, large, 3000);
    ASSERT_TRUE(Win32::HeapLock(heap));
    Win32::PROCESS_HEAP_ENTRY entry{};
    ASSERT_TRUE(Win32::HeapWalk(heap, &entry));
    EXPECT_EQ(entry.wFlags, Win32::PROCESS_HEAP_REGION);
    EXPECT_EQ(entry.Region.dwCommittedSize, 3010u + 2u * entry.cbOverhead);
    std::vector<std::pair<void*, Win32::DWORD>> blocks;
    while (Win32::HeapWalk(heap, &entry))
    {
        EXPECT_EQ(entry.wFlags, Win32::PROCESS_HEAP_ENTRY_BUSY);
        blocks.emplace_back(entry.lpData, entry.cbData);
    }
    EXPECT_EQ(Win32::GetLastError(), Win32::ERROR_NO_MORE_ITEMS);
    ASSERT_TRUE(Win32::HeapUnlock(heap));
    // Newest first: the reallocated block was linked in again.
    EXPECT_EQ(blocks, (std::vector<std::pair<void*, Win32::DWORD>>{{large, 3000u}, {small, 10u}}));
    EXPECT_FALSE(Win32::HeapWalk(nullptr, &entry));
    Win32::HeapDestroy(heap);
}

TEST(Win32HeapTest, FailedAllocationThrowsOnlyWhenAsked)
{
    Win32::HeapHandle quiet = Win32::HeapCreate(0, 0, 0);
    Win32::HeapHandle loud = Win32::HeapCreate(Win32::HEAP_GENERATE_EXCEPTIONS, 0, 0);
    const std::size_t impossible = SIZE_MAX - 8;
    EXPECT_EQ(Win32::HeapAlloc(quiet, 0, impossible), nullptr);
    EXPECT_THROW(Win32::HeapAlloc(loud, 0, impossible), std::bad_alloc);
    EXPECT_THROW(Win32::HeapAlloc(quiet, Win32::HEAP_GENERATE_EXCEPTIONS, impossible), std::bad_alloc);
    Win32::HeapDestroy(quiet);
    Win32::HeapDestroy(loud);
}
