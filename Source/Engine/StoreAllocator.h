#pragma once
// StoreAllocator<T>: the allocator of the game-object store's nodes.
//
// A level switch destroys every object of the old level and makes every object of the new one,
// thousands at a time. Single nodes come from free lists of equal-sized blocks cut from large
// chunks, so making and destroying an object costs no trip to the heap, and the nodes of a level
// lie close together for the walks over the whole store. Blocks are kept for the next objects,
// never returned: the chunks grow to the most objects alive at once. Arrays (the bucket table) go
// to the heap as usual.
//
// Main thread only, as the store itself. The blocks outlive every store, so objects that go at
// process exit still give their nodes back.
#include <cstddef>
#include <memory>

namespace Engine
{
    namespace StoreBlocks
    {
        // A block of size bytes (any size; at most 16-byte alignment), reused when one was given
        // back.
        void* Take(std::size_t size);
        // Gives back a block that Take returned for the same size.
        void Give(void* block, std::size_t size);
    } // namespace StoreBlocks

    template <class T> class StoreAllocator
    {
    public:
        using value_type = T;

        StoreAllocator() noexcept = default;
        template <class U> StoreAllocator(const StoreAllocator<U>&) noexcept {}

        T* allocate(std::size_t count)
        {
            static_assert(alignof(T) <= 16, "store blocks are 16-byte aligned");
            if (count == 1)
                return static_cast<T*>(StoreBlocks::Take(sizeof(T)));
            return std::allocator<T>().allocate(count);
        }
        void deallocate(T* pointer, std::size_t count) noexcept
        {
            if (count == 1)
                StoreBlocks::Give(pointer, sizeof(T));
            else
                std::allocator<T>().deallocate(pointer, count);
        }

        template <class U> bool operator==(const StoreAllocator<U>&) const noexcept { return true; }
    };
} // namespace Engine
