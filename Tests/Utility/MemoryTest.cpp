/*
 * Tests Buffer, a byte array that takes its storage from a pluggable IAllocator, along with
 * MemoryHeap, ThreadLocalHeap and MemoryMappedFile. CountingAllocator wraps malloc, realloc and
 * free, counts blocks in and out, and can be told to fail. With it the tests check that every
 * allocation is freed and that a failed allocation throws and leaves the buffer as it was. Fill
 * and Text move C strings into and out of a buffer.
 */
#include "Utility/Buffer.h"
#include "Utility/MemoryHeap.h"
#include "Utility/MemoryMappedFile.h"
#include "Utility/ThreadLocalHeap.h"

#include "Common/TempFolder.h"
#include "Utility/SpinLock.h"
#include "Utility/Text.h"
#include "Utility/ThreadedFileLogger.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <thread>

using Utility::Buffer;

namespace
{
    // Counts what goes through it; fails allocations on request.
    struct CountingAllocator : Utility::IAllocator
    {
        // Counts new blocks only: a realloc of an existing block is not counted, so allocations
        // equals frees once everything is released.
        int allocations = 0;
        int frees = 0;
        bool fail = false;
        void* Allocate(std::size_t bytes) override
        {
            if (fail)
                return nullptr;
            ++allocations;
            return std::malloc(bytes);
        }
        void* Reallocate(void* block, std::size_t bytes) override
        {
            if (fail)
                return nullptr;
            // A null block makes realloc a fresh allocation, and only then is it counted.
            if (!block)
                ++allocations;
            return std::realloc(block, bytes);
        }
        void Free(void* block) override
        {
            ++frees;
            std::free(block);
        }
        ~CountingAllocator() = default;
    };

    void Fill(Buffer& buffer, const char* text)
    {
        // Resize comes first so the copy fits.
        buffer.Resize(std::strlen(text));
        std::memcpy(buffer.Data(), text, std::strlen(text));
    }

    std::string Text(const Buffer& buffer)
    {
        return std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.Size());
    }
} // namespace

TEST(BufferTest, ResizeAllocatesGrowsAndFrees)
{
    CountingAllocator counting;
    Buffer buffer;
    buffer.SetAllocator(&counting);
    buffer.Resize(16);
    ASSERT_NE(buffer.Data(), nullptr);
    EXPECT_EQ(buffer.Size(), 16u);
    Fill(buffer, "abc");
    buffer.Resize(4096);
    EXPECT_EQ(std::memcmp(buffer.Data(), "abc", 3), 0);

    // With the allocator failing, growing throws and the old block and size remain.
    counting.fail = true;
    const std::uint8_t* before = buffer.Data();
    try
    {
        buffer.Resize(1 << 20);
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "Failed to realloc buffer");
    }
    EXPECT_EQ(buffer.Data(), before);
    EXPECT_EQ(buffer.Size(), 4096u);
    counting.fail = false;

    // Resizing to 0 frees the block and sets Data to null.
    buffer.Resize(0);
    EXPECT_EQ(buffer.Data(), nullptr);
    EXPECT_EQ(buffer.Size(), 0u);
    EXPECT_EQ(counting.allocations, counting.frees);
}

TEST(BufferTest, AllocatorChangesOnlyWhileEmpty)
{
    CountingAllocator counting;
    Buffer buffer;
    buffer.Resize(8);
    // The buffer already holds memory from the default allocator, so this change is refused and
    // logged rather than applied.
    buffer.SetAllocator(&counting);
    EXPECT_EQ(buffer.GetAllocator(), &Utility::GetDefaultAllocator());
    ThreadedFileLogger::Get().WaitUntilWritten();
    EXPECT_NE(ThreadedFileLogger::Get().GetLogText().find(
                  "Utility::Buffer::SetAllocator(): Allocator must be set before first allocation\n"),
              std::string::npos);

    buffer.Resize(0);
    buffer.SetAllocator(&counting);
    EXPECT_EQ(buffer.GetAllocator(), &counting);
    // nullptr restores the default allocator.
    buffer.SetAllocator(nullptr);
    EXPECT_EQ(buffer.GetAllocator(), &Utility::GetDefaultAllocator());
}

TEST(BufferTest, CopyAndMoveKeepDataIncludingSelfAssignment)
{
    CountingAllocator source;
    CountingAllocator target;
    {
        Buffer a;
        a.SetAllocator(&source);
        Fill(a, "payload");
        Buffer b;
        b.SetAllocator(&target);
        Fill(b, "old");

        // Copy assignment frees b's own block through target, then takes a's allocator along with
        // a copy of the data.
        b = a;
        EXPECT_EQ(Text(b), "payload");
        EXPECT_EQ(b.GetAllocator(), &source);
        EXPECT_EQ(target.frees, 1);

        // self aliases b, so these check that self-copy and self-move keep the contents.
        auto& self = b;
        b = self;
        EXPECT_EQ(Text(b), "payload");
        b = std::move(self);
        EXPECT_EQ(Text(b), "payload");

        Buffer moved(std::move(b));
        EXPECT_EQ(Text(moved), "payload");
        EXPECT_EQ(b.Data(), nullptr);
        EXPECT_EQ(b.Size(), 0u);

        // Assigning an empty buffer frees the data and also takes the empty buffer's default
        // allocator.
        Buffer empty;
        moved = empty;
        EXPECT_EQ(moved.Data(), nullptr);
        EXPECT_EQ(moved.Size(), 0u);
        EXPECT_EQ(moved.GetAllocator(), &Utility::GetDefaultAllocator());

        // A failed copy leaves the target as it was.
        Buffer keep;
        Fill(keep, "keep");
        // The copy must allocate through a's allocator, source, which now fails, so keep's data
        // must stay.
        source.fail = true;
        EXPECT_THROW(keep = a, std::runtime_error);
        EXPECT_EQ(Text(keep), "keep");
        source.fail = false;

        Buffer c;
        c = std::move(a);
        EXPECT_EQ(Text(c), "payload");
        EXPECT_EQ(c.GetAllocator(), &source);
    }
    // Every buffer in the block is gone, so each allocator has seen as many frees as allocations.
    EXPECT_EQ(source.allocations, source.frees);
    EXPECT_EQ(target.allocations, target.frees);
}

TEST(MemoryHeapTest, HeapsHoldBlocksUntilDestroyed)
{
    for (bool threadSafe : {true, false})
    {
        // Both locking modes are expected to behave alike here.
        Utility::MemoryHeap heap(threadSafe);
        void* a = heap.Allocate(100);
        void* b = heap.Reallocate(nullptr, 10);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        std::memset(a, 1, 100);
        // Growing keeps the first 100 bytes.
        void* grown = heap.Reallocate(a, 100000);
        ASSERT_NE(grown, nullptr);
        EXPECT_EQ(static_cast<unsigned char*>(grown)[99], 1);
        heap.Free(b);
        // grown is left in the heap: destroying the heap frees it (the leak checker agrees).
    }
}

TEST(MemoryHeapTest, ThreadLocalHeapRefusesOtherThreads)
{
    Buffer buffer;
    // ThreadLocalHeap::Current is per thread, and the heap records its owner thread.
    buffer.SetAllocator(&Utility::ThreadLocalHeap::Current());
    buffer.Resize(64);
    EXPECT_EQ(Utility::ThreadLocalHeap::Current().Owner(), Utility::CurrentThreadId());

    std::string error;
    std::thread other(
        [&]
        {
            try
            {
                // Freeing from another thread throws, and the buffer keeps its 64 bytes.
                buffer.Resize(0);
            }
            catch (const std::runtime_error& e)
            {
                error = e.what();
            }
            // Each thread has a heap of its own.
            Utility::ThreadLocalHeap::Current().Free(Utility::ThreadLocalHeap::Current().Allocate(8));
        });
    other.join();
    EXPECT_EQ(error, "Attempted to manipulate thread-local heap from another thread");
    EXPECT_EQ(buffer.Size(), 64u);
}

TEST(MemoryMappedFileTest, MapsSmallFilesAndReportsFailures)
{
    TestSupport::TempFolder temp;
    const auto path = temp.Path() / "ten.bin";
    std::ofstream(path, std::ios::binary) << "0123456789";

    const Utility::MemoryMappedFile file(Utility::ToWideString(path.string()));
    EXPECT_EQ(file.FileSize(), 10u);
    // The mapping is rounded up to a whole page, and the byte after the file reads zero because
    // mmap zero-fills the rest of the last page.
    EXPECT_EQ(file.MappedSize(), std::uint64_t(::sysconf(_SC_PAGESIZE)));
    ASSERT_EQ(file.Bytes().size(), 10u);
    EXPECT_EQ(std::memcmp(file.Bytes().data(), "0123456789", 10), 0);
    EXPECT_EQ(static_cast<const char*>(file.Data())[10], '\0');

    std::ofstream(temp.Path() / "empty.bin");
    struct Case
    {
        std::filesystem::path path;
        std::string message;
    };
    // Each message carries the error code in hex and its text; an empty file cannot be mapped.
    const Case cases[] = {
        {temp.Path() / "missing.bin", "Failed to open existing file: 0x2: No such file or directory"},
        {temp.Path(), "Failed to open existing file: 0x15: Is a directory"},
        {temp.Path() / "empty.bin", "Failed to create file mapping object: 0x16: Invalid argument"},
    };
    for (const Case& c : cases)
    {
        try
        {
            Utility::MemoryMappedFile missing(c.path.u16string());
            ADD_FAILURE() << c.path;
        }
        catch (const Utility::MemoryMappedFile::Error& e)
        {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}
