/*
 * Emulates a set of Win32 calls on Linux: debugger detection and output, timing, memory counters
 * and error text built from /proc, clock_gettime and errno, plus semaphores and private heaps
 * handed out as opaque void pointers. Each semaphore and heap begins with a tag word that
 * AsSemaphore or AsHeap checks before any call uses the object. Every failure stores its code in a
 * per-thread last-error slot that GetLastError reads back. Heap blocks carry a header linking them
 * into a ring around the heap. HeapAlloc, HeapReAlloc and HeapFree keep that ring current under
 * the heap's mutex, while HeapWalk and HeapDestroy traverse it.
 */
#include "Platform/Win32/Win32.h"

#include <malloc.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <new>

namespace Win32
{
    namespace
    {
        // Function-local statics are built on their first call, so the sink and its mutex exist
        // whenever OutputDebugStringA first runs.
        std::mutex& SinkMutex()
        {
            static std::mutex m;
            return m;
        }
        std::function<void(std::string_view)>& Sink()
        {
            static std::function<void(std::string_view)> sink;
            return sink;
        }
        // Kept per thread, so a failure on one thread never overwrites the code another thread is
        // about to read.
        thread_local DWORD t_LastError = 0;
    } // namespace

    bool IsDebuggerPresent()
    {
        // Every log flush asks; reading /proc once a second is plenty to notice an attach.
        using Clock = std::chrono::steady_clock;
        // A zero in s_CheckedAt means no check has happened yet, which forces the first call to
        // read /proc.
        static std::atomic<Clock::rep> s_CheckedAt{0};
        static std::atomic<bool> s_Present{false};
        const Clock::rep now = Clock::now().time_since_epoch().count();
        const Clock::rep checked = s_CheckedAt.load(std::memory_order_relaxed);
        if (checked != 0 && now - checked < Clock::rep(std::chrono::nanoseconds(std::chrono::seconds(1)).count()))
            return s_Present.load(std::memory_order_relaxed);
        bool present = false;
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
        {
            // rfind at position 0 is a prefix test: it matches only a line that starts with the
            // field name.
            if (line.rfind("TracerPid:", 0) == 0)
            {
                // 10 is the length of "TracerPid:" and strtol skips the tab, so "TracerPid:\t4321"
                // gives 4321 and true, while "TracerPid:\t0" gives false.
                present = std::strtol(line.c_str() + 10, nullptr, 10) != 0;
                break;
            }
        }
        s_Present.store(present, std::memory_order_relaxed);
        s_CheckedAt.store(now, std::memory_order_relaxed);
        return present;
    }

    bool K32GetProcessMemoryInfo(PROCESS_MEMORY_COUNTERS* counters)
    {
        std::ifstream status("/proc/self/status");
        if (!counters || !status)
            return false;
        // The fields are in kB.
        std::size_t anonymous = 0, swapped = 0, resident = 0;
        bool found = false;
        std::string line;
        while (std::getline(status, line))
        {
            // Each line is tested against all three prefixes; a match parses the number after the
            // colon, which is in kB, and scales it to bytes, so "VmRSS:    2048 kB" yields
            // 2097152.
            const auto field = [&](const char* name, std::size_t& value)
            {
                const std::size_t length = std::strlen(name);
                if (line.compare(0, length, name) != 0)
                    return;
                value = std::strtoull(line.c_str() + length, nullptr, 10) * 1024;
                found = true;
            };
            field("RssAnon:", anonymous);
            field("VmSwap:", swapped);
            field("VmRSS:", resident);
        }
        counters->PagefileUsage = anonymous + swapped;
        counters->WorkingSetSize = resident;
        // True when at least one field was seen; fields that are absent stay 0, so a kernel
        // without RssAnon still reports the working set.
        return found;
    }

    void SetDebugOutputSink(std::function<void(std::string_view)> sink)
    {
        // Taking the same mutex as OutputDebugStringA means a sink is never replaced while it is
        // running.
        std::lock_guard lock(SinkMutex());
        Sink() = std::move(sink);
    }

    void OutputDebugStringA(const char* text)
    {
        if (!text)
            return;
        {
            // The sink runs with the mutex held, so calls from different threads never interleave
            // inside it, and the sink must not call OutputDebugStringA or SetDebugOutputSink
            // itself, because std::mutex is not recursive.
            std::lock_guard lock(SinkMutex());
            if (Sink())
            {
                Sink()(text);
                return;
            }
        }
        // Without a sink, text is written only while a tracer is attached; otherwise it is
        // dropped.
        if (IsDebuggerPresent())
            std::fputs(text, stderr);
    }

    void KeepHeapPages()
    {
        // Setting either threshold by hand also stops glibc from raising its mmap threshold by
        // itself as large blocks are freed.
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
    }

    // A period of 0 is the only refusal; no state is kept, so Begin and End calls need not be
    // balanced.
    DWORD timeBeginPeriod(unsigned periodMs) { return periodMs >= 1 ? TIMERR_NOERROR : TIMERR_NOCANDO; }
    DWORD timeEndPeriod(unsigned periodMs) { return periodMs >= 1 ? TIMERR_NOERROR : TIMERR_NOCANDO; }

    bool QueryPerformanceCounter(std::int64_t* count)
    {
        timespec ts{};
        if (!count || clock_gettime(CLOCK_MONOTONIC, &ts) != 0)
            return false;
        *count = std::int64_t(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
        return true;
    }

    bool QueryPerformanceFrequency(std::int64_t* frequency)
    {
        if (!frequency)
            return false;
        *frequency = 1000000000LL;
        return true;
    }

    DWORD GetLastError() { return t_LastError; }
    void SetLastError(DWORD code) { t_LastError = code; }

    std::string FormatErrorText(DWORD code)
    {
        char buffer[256] = {};
        // GNU strerror_r may return a static string instead of filling the buffer.
        const char* text = strerror_r(int(code), buffer, sizeof(buffer));
        std::string result = text ? text : "";
        // Any trailing line ending is stripped, so the text can be embedded in a longer message.
        while (!result.empty() && (result.back() == '\n' || result.back() == '\r'))
            result.pop_back();
        return result;
    }

    namespace
    {
        // Tagged so that a stale or foreign pointer is refused instead of used.
        struct Semaphore
        {
            static constexpr std::uint32_t Tag = 0x53454D41u;
            std::uint32_t tag = Tag;
            std::mutex mutex;
            std::condition_variable condition;
            long count = 0;
            // ReleaseSemaphore and WaitForSingleObject keep count within 0..maximum, changing it
            // only under mutex.
            long maximum = 0;
        };

        Semaphore* AsSemaphore(HANDLE handle)
        {
            auto* semaphore = static_cast<Semaphore*>(handle);
            return semaphore && semaphore->tag == Semaphore::Tag ? semaphore : nullptr;
        }

        constexpr DWORD ERROR_INVALID_HANDLE = EBADF;
        constexpr DWORD ERROR_INVALID_PARAMETER = EINVAL;
        constexpr DWORD ERROR_TOO_MANY_POSTS = EOVERFLOW;
    } // namespace

    HANDLE CreateSemaphoreA(long initialCount, long maximumCount)
    {
        // For example, initial 5 with maximum 4, or maximum 0, returns null with
        // ERROR_INVALID_PARAMETER.
        if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        auto* semaphore = new Semaphore;
        semaphore->count = initialCount;
        semaphore->maximum = maximumCount;
        return semaphore;
    }

    bool ReleaseSemaphore(HANDLE handle, long releaseCount, long* previousCount)
    {
        Semaphore* semaphore = AsSemaphore(handle);
        if (!semaphore || releaseCount <= 0)
        {
            SetLastError(semaphore ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
            return false;
        }
        {
            std::lock_guard lock(semaphore->mutex);
            // Written as a subtraction so count + releaseCount is never computed and cannot
            // overflow: with maximum 4 and count 3, a release of 2 exceeds 1 and fails, leaving
            // the count unchanged.
            if (releaseCount > semaphore->maximum - semaphore->count)
            {
                SetLastError(ERROR_TOO_MANY_POSTS);
                return false;
            }
            if (previousCount)
                *previousCount = semaphore->count;
            // The count changes before the lock is released, so a woken waiter's predicate sees
            // the new value.
            semaphore->count += releaseCount;
        }
        // Notifying all waiters is needed because one release may add several counts; each waiter
        // takes one, and the rest find the count at 0 through the predicate and wait again.
        semaphore->condition.notify_all();
        return true;
    }

    DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
    {
        Semaphore* semaphore = AsSemaphore(handle);
        if (!semaphore)
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        std::unique_lock lock(semaphore->mutex);
        // The predicate also absorbs spurious wakeups: a waiter returns only when a count is
        // really available.
        const auto available = [semaphore] { return semaphore->count > 0; };
        if (milliseconds == INFINITE)
            semaphore->condition.wait(lock, available);
        else if (!semaphore->condition.wait_for(lock, std::chrono::milliseconds(milliseconds), available))
            return WAIT_TIMEOUT;
        // Still under the lock, so the count the predicate saw is the one taken.
        --semaphore->count;
        return WAIT_OBJECT_0;
    }

    bool CloseHandle(HANDLE handle)
    {
        Semaphore* semaphore = AsSemaphore(handle);
        if (!semaphore)
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        // Zeroing the tag before delete means AsSemaphore no longer matches this object.
        semaphore->tag = 0;
        delete semaphore;
        return true;
    }

    namespace
    {
        // Every block starts with this header; the blocks of a heap form a ring around the
        // heap's own sentinel header, so destroying the heap can free what is left.
        struct alignas(std::max_align_t) BlockHeader
        {
            // alignas(std::max_align_t) rounds the header size up to a multiple of that alignment,
            // so block + 1 is aligned like malloc's own result; on x86-64 the three fields take 24
            // bytes and the header takes 32.
            BlockHeader* prev;
            BlockHeader* next;
            std::size_t bytes; // as asked for, for HeapWalk
        };

        struct Heap
        {
            static constexpr std::uint32_t Tag = 0x48454150u;
            std::uint32_t tag = Tag;
            DWORD options = 0;
            std::mutex mutex;
            // The sentinel points at itself when the heap is empty; because Link inserts right
            // after it, ring.next is the newest block and ring.prev the oldest.
            BlockHeader ring{&ring, &ring, 0};
        };

        Heap* AsHeap(HeapHandle handle)
        {
            auto* heap = static_cast<Heap*>(handle);
            return heap && heap->tag == Heap::Tag ? heap : nullptr;
        }

        // Locks the heap's mutex unless the heap or the call asks for no serialisation.
        class HeapGuard
        {
        public:
            HeapGuard(Heap& heap, DWORD flags)
                : m_Mutex((heap.options | flags) & HEAP_NO_SERIALIZE ? nullptr : &heap.mutex)
            {
                if (m_Mutex)
                    m_Mutex->lock();
            }
            ~HeapGuard()
            {
                if (m_Mutex)
                    m_Mutex->unlock();
            }
            HeapGuard(const HeapGuard&) = delete;
            HeapGuard& operator=(const HeapGuard&) = delete;

        private:
            std::mutex* m_Mutex;
        };

        // Callers hold the heap's lock unless serialisation is off; all four pointer writes are
        // needed to keep the ring closed.
        void Link(Heap& heap, BlockHeader* block)
        {
            block->prev = &heap.ring;
            block->next = heap.ring.next;
            heap.ring.next->prev = block;
            heap.ring.next = block;
        }

        void Unlink(BlockHeader* block)
        {
            // The block's own prev and next are left stale; callers relink it or free it.
            block->prev->next = block->next;
            block->next->prev = block->prev;
        }

        void* AllocationFailed(const Heap& heap, DWORD flags)
        {
            SetLastError(ENOMEM);
            // The error code is set even when the call throws.
            if ((heap.options | flags) & HEAP_GENERATE_EXCEPTIONS)
                throw std::bad_alloc();
            return nullptr;
        }
    } // namespace

    HeapHandle HeapCreate(DWORD options, std::size_t, std::size_t)
    {
        // The nothrow form turns exhaustion into a null return with ENOMEM, like the other
        // failures.
        auto* heap = new (std::nothrow) Heap;
        if (!heap)
        {
            SetLastError(ENOMEM);
            return nullptr;
        }
        heap->options = options;
        return heap;
    }

    bool HeapDestroy(HeapHandle handle)
    {
        Heap* heap = AsHeap(handle);
        if (!heap)
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        // next is read before free because a freed header can no longer be touched; no lock is
        // taken, so no other thread may use the heap during destruction.
        for (BlockHeader* block = heap->ring.next; block != &heap->ring;)
        {
            BlockHeader* next = block->next;
            std::free(block);
            block = next;
        }
        heap->tag = 0;
        delete heap;
        return true;
    }

    void* HeapAlloc(HeapHandle handle, DWORD flags, std::size_t bytes)
    {
        Heap* heap = AsHeap(handle);
        if (!heap)
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        // Guards the size addition below: bytes of SIZE_MAX would wrap sizeof(BlockHeader) + bytes
        // to a tiny value.
        if (bytes > SIZE_MAX - sizeof(BlockHeader))
            return AllocationFailed(*heap, flags);
        // malloc runs outside the lock; only the ring update is serialised.
        auto* block = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + bytes));
        if (!block)
            return AllocationFailed(*heap, flags);
        block->bytes = bytes;
        HeapGuard lock(*heap, flags);
        Link(*heap, block);
        return block + 1;
    }

    void* HeapReAlloc(HeapHandle handle, DWORD flags, void* memory, std::size_t bytes)
    {
        Heap* heap = AsHeap(handle);
        if (!heap || !memory)
        {
            SetLastError(heap ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
            return nullptr;
        }
        if (bytes > SIZE_MAX - sizeof(BlockHeader))
            return AllocationFailed(*heap, flags);
        // The header sits just before the pointer returned by HeapAlloc or HeapReAlloc of this
        // heap.
        BlockHeader* block = static_cast<BlockHeader*>(memory) - 1;
        HeapGuard lock(*heap, flags);
        // Unlinked while realloc may move it; on failure the old block goes back unchanged.
        Unlink(block);
        auto* moved = static_cast<BlockHeader*>(std::realloc(block, sizeof(BlockHeader) + bytes));
        if (!moved)
        {
            Link(*heap, block);
            return AllocationFailed(*heap, flags);
        }
        // Either way the block is relinked at the front, so a reallocated block walks as the
        // newest.
        moved->bytes = bytes;
        Link(*heap, moved);
        return moved + 1;
    }

    bool HeapFree(HeapHandle handle, DWORD flags, void* memory)
    {
        Heap* heap = AsHeap(handle);
        if (!heap || !memory)
        {
            SetLastError(heap ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
            return false;
        }
        BlockHeader* block = static_cast<BlockHeader*>(memory) - 1;
        {
            HeapGuard lock(*heap, flags);
            // Only the unlink needs the lock; once off the ring the block is unreachable and can
            // be freed unlocked.
            Unlink(block);
        }
        std::free(block);
        return true;
    }

    bool HeapLock(HeapHandle handle)
    {
        Heap* heap = AsHeap(handle);
        if (!heap)
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        // Takes the mutex directly, whatever HEAP_NO_SERIALIZE says; a thread holding it must pass
        // HEAP_NO_SERIALIZE to its own HeapAlloc, HeapReAlloc and HeapFree on this heap, or it
        // blocks on the non-recursive mutex.
        heap->mutex.lock();
        return true;
    }

    bool HeapUnlock(HeapHandle handle)
    {
        Heap* heap = AsHeap(handle);
        if (!heap)
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        heap->mutex.unlock();
        return true;
    }

    bool HeapWalk(HeapHandle handle, PROCESS_HEAP_ENTRY* entry)
    {
        Heap* heap = AsHeap(handle);
        if (!heap || !entry)
        {
            SetLastError(heap ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
            return false;
        }
        // A null lpData starts a walk; any other value must be an entry this function returned.
        if (!entry->lpData)
        {
            // First the heap's one region: every block with its header, all committed.
            std::size_t committed = 0;
            // With a 32-byte header, blocks of 10 and 20 bytes give 32 + 10 + 32 + 20 = 94
            // committed.
            for (BlockHeader* block = heap->ring.next; block != &heap->ring; block = block->next)
                committed += sizeof(BlockHeader) + block->bytes;
            *entry = {};
            // The sentinel's address marks the region entry, which the next call recognises.
            entry->lpData = &heap->ring;
            entry->cbData = static_cast<DWORD>(std::min<std::size_t>(committed, 0xFFFFFFFFu));
            entry->cbOverhead = static_cast<std::uint8_t>(sizeof(BlockHeader));
            entry->wFlags = PROCESS_HEAP_REGION;
            entry->Region.dwCommittedSize = entry->cbData;
            // Data pointers, not headers: the newest block comes first and the oldest last.
            entry->Region.lpFirstBlock = heap->ring.next + 1;
            entry->Region.lpLastBlock = heap->ring.prev + 1;
            return true;
        }
        // Then each block, newest first.
        BlockHeader* next =
            entry->lpData == &heap->ring ? heap->ring.next : (static_cast<BlockHeader*>(entry->lpData) - 1)->next;
        // After the region entry the walk starts from the newest block; after a block entry it
        // follows that block's header to the next one, and returning to the sentinel ends the
        // walk.
        if (next == &heap->ring)
        {
            SetLastError(ERROR_NO_MORE_ITEMS);
            return false;
        }
        *entry = {};
        entry->lpData = next + 1;
        // Sizes beyond 32 bits are clamped to 0xFFFFFFFF because cbData is a DWORD.
        entry->cbData = static_cast<DWORD>(std::min<std::size_t>(next->bytes, 0xFFFFFFFFu));
        entry->cbOverhead = static_cast<std::uint8_t>(sizeof(BlockHeader));
        entry->wFlags = PROCESS_HEAP_ENTRY_BUSY;
        return true;
    }

    void SetThreadDescription(std::string_view name)
    {
        char buffer[16] = {};
        // The Linux thread-name limit is 16 bytes with the terminator and longer names are
        // refused, so at most 15 bytes are copied into the zeroed buffer, which keeps a
        // terminator.
        std::memcpy(buffer, name.data(), std::min<std::size_t>(name.size(), 15));
        pthread_setname_np(pthread_self(), buffer);
    }

    bool SetThreadBackgroundMode(bool background) { return SetThreadBackgroundMode(pthread_self(), background); }

    bool SetThreadBackgroundMode(std::thread::native_handle_type thread, bool background)
    {
        sched_param param{};
        // Both policies require priority 0, which the zeroed param supplies; the result is true
        // only if the scheduler accepted the change.
        return pthread_setschedparam(thread, background ? SCHED_IDLE : SCHED_OTHER, &param) == 0;
    }
} // namespace Win32
