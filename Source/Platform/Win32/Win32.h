#pragma once
// Win32 stand-ins used by the foundation, implemented over POSIX/Linux.
//
// Covers:
//   IsDebuggerPresent        true while a tracer (gdb, strace) is attached (/proc/self/status TracerPid)
//   OutputDebugStringA       hands text to the debugger output: the installed sink if any,
//                            else standard error, and only while a tracer is attached
//   timeBeginPeriod/timeEndPeriod
//                            always granted: Linux sleeps already have sub-millisecond resolution
//   QueryPerformanceCounter/QueryPerformanceFrequency
//                            CLOCK_MONOTONIC in nanoseconds (frequency 1,000,000,000)
//   K32GetProcessMemoryInfo  private bytes and working set from /proc/self/status
//   GetLastError/FormatErrorText
//                            errno and strerror in place of the system message table
//   SetThreadDescription     pthread_setname_np (names are cut to 15 bytes)
//   SetThreadBackgroundMode  SCHED_IDLE for the calling thread, or for another thread of the
//                            process given by its handle
//   CreateSemaphoreA/ReleaseSemaphore/WaitForSingleObject/CloseHandle
//                            counting semaphores over a mutex and condition variable
//   HeapCreate/HeapAlloc/HeapReAlloc/HeapFree/HeapDestroy/HeapLock/HeapUnlock/HeapWalk
//                            private heaps over malloc: each block is linked into its heap so
//                            that destroying the heap frees every block left in it;
//                            HEAP_NO_SERIALIZE skips the heap's lock, HEAP_GENERATE_EXCEPTIONS
//                            makes a failed allocation throw std::bad_alloc; no maximum size
//                            and no initial commit (both arguments are accepted and ignored)
//   KeepHeapPages            not a Win32 call: the Windows process heap keeps freed memory
//                            committed for reuse, while glibc hands the top of its heap back to
//                            the kernel as soon as a few hundred kilobytes are free and maps large
//                            blocks afresh each time; this makes glibc keep freed pages too
//                            (trim threshold 1 GiB, blocks below 32 MiB from the heap)
// A HANDLE is a semaphore or a heap, each with its own calls; there are no file, event or
// thread handles.
// Not covered: console windows (a Linux program already has its standard streams).
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace Win32
{
    using DWORD = std::uint32_t;
    constexpr DWORD TIMERR_NOERROR = 0;
    constexpr DWORD TIMERR_NOCANDO = 97;

    bool IsDebuggerPresent();
    void OutputDebugStringA(const char* text);
    // Tests and tools may capture debugger output; an empty function restores the default.
    void SetDebugOutputSink(std::function<void(std::string_view)> sink);

    DWORD timeBeginPeriod(unsigned periodMs);
    DWORD timeEndPeriod(unsigned periodMs);

    bool QueryPerformanceCounter(std::int64_t* count);
    bool QueryPerformanceFrequency(std::int64_t* frequency);

    // The current process's memory in bytes. PagefileUsage, the private bytes, is its resident
    // anonymous memory plus what is swapped out (RssAnon + VmSwap); WorkingSetSize is VmRSS.
    // False when /proc/self/status cannot be read.
    struct PROCESS_MEMORY_COUNTERS
    {
        std::size_t PagefileUsage = 0;
        std::size_t WorkingSetSize = 0;
    };
    bool K32GetProcessMemoryInfo(PROCESS_MEMORY_COUNTERS* counters);

    DWORD GetLastError();
    void SetLastError(DWORD code);
    std::string FormatErrorText(DWORD code);

    // Semaphore handles: null on failure. WaitForSingleObject answers WAIT_OBJECT_0 when it took
    // one count, WAIT_TIMEOUT after the time (milliseconds, INFINITE for none), WAIT_FAILED for
    // a bad handle. Closing a handle other threads still wait on is a programming error.
    using HANDLE = void*;
    constexpr DWORD INFINITE = 0xFFFFFFFFu;
    constexpr DWORD WAIT_OBJECT_0 = 0;
    constexpr DWORD WAIT_TIMEOUT = 258;
    constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
    HANDLE CreateSemaphoreA(long initialCount, long maximumCount);
    bool ReleaseSemaphore(HANDLE semaphore, long releaseCount, long* previousCount = nullptr);
    DWORD WaitForSingleObject(HANDLE semaphore, DWORD milliseconds);
    bool CloseHandle(HANDLE semaphore);

    using HeapHandle = void*;
    constexpr DWORD HEAP_NO_SERIALIZE = 0x00000001u;
    constexpr DWORD HEAP_GENERATE_EXCEPTIONS = 0x00000004u;
    HeapHandle HeapCreate(DWORD options, std::size_t initialSize, std::size_t maximumSize);
    bool HeapDestroy(HeapHandle heap);
    // Blocks are aligned like malloc's. A null pointer to HeapReAlloc or HeapFree is refused.
    void* HeapAlloc(HeapHandle heap, DWORD flags, std::size_t bytes);
    void* HeapReAlloc(HeapHandle heap, DWORD flags, void* block, std::size_t bytes);
    bool HeapFree(HeapHandle heap, DWORD flags, void* block);

    // Walking a heap: hold HeapLock around the whole walk (HeapWalk itself takes no lock).
    // Start with lpData null; the first entry is the heap's one region (every block with its
    // header counted as committed, nothing uncommitted), then one busy entry per block with the
    // size it was asked for. The end is false with ERROR_NO_MORE_ITEMS.
    constexpr std::uint16_t PROCESS_HEAP_REGION = 0x0001;
    constexpr std::uint16_t PROCESS_HEAP_UNCOMMITTED_RANGE = 0x0002;
    constexpr std::uint16_t PROCESS_HEAP_ENTRY_BUSY = 0x0004;
    constexpr DWORD ERROR_NO_MORE_ITEMS = ENODATA;
    struct PROCESS_HEAP_ENTRY
    {
        void* lpData;
        DWORD cbData;
        std::uint8_t cbOverhead;
        std::uint8_t iRegionIndex;
        std::uint16_t wFlags;
        struct
        {
            DWORD dwCommittedSize;
            DWORD dwUnCommittedSize;
            void* lpFirstBlock;
            void* lpLastBlock;
        } Region;
    };
    bool HeapLock(HeapHandle heap);
    bool HeapUnlock(HeapHandle heap);
    bool HeapWalk(HeapHandle heap, PROCESS_HEAP_ENTRY* entry);

    // Call once at start-up, before the heap is used in earnest. Reading level after level (a
    // JSON tree of megabytes each time) then reuses the pages of the last read instead of
    // faulting them in again.
    void KeepHeapPages();

    void SetThreadDescription(std::string_view name);
    bool SetThreadBackgroundMode(bool background);
    bool SetThreadBackgroundMode(std::thread::native_handle_type thread, bool background);
} // namespace Win32
