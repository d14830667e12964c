#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/StoreAllocator.h"

#include <memory>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A given-back block stays poisoned until it is taken again, so a node used after its object was
// destroyed is still caught.
#define RC_POISON_BLOCK(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define RC_UNPOISON_BLOCK(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#define RC_POISON_BLOCK(block, size) ((void)(block), (void)(size))
#define RC_UNPOISON_BLOCK(block, size) ((void)(block), (void)(size))
#endif

namespace Engine::StoreBlocks
{
    namespace
    {
        constexpr std::size_t Alignment = 16;
        constexpr std::size_t BlocksPerChunk = 512;

        // The blocks of one size: the chunks they are cut from, and the given-back ones, each
        // holding the next given-back block in its first bytes.
        struct Pool
        {
            std::size_t Size = 0;
            std::vector<std::unique_ptr<std::byte[]>> Chunks;
            std::size_t UnusedInLastChunk = 0;
            void* Given = nullptr;
        };

        // Never destroyed: a store destroyed at process exit still gives its nodes back. A store
        // uses one size; the list stays that short.
        std::vector<Pool>& Pools()
        {
            static auto* pools = new std::vector<Pool>();
            return *pools;
        }

        std::size_t Rounded(std::size_t size) { return (size + Alignment - 1) / Alignment * Alignment; }

        Pool& PoolFor(std::size_t size)
        {
            const std::size_t rounded = Rounded(size);
            std::vector<Pool>& pools = Pools();
            for (Pool& pool : pools)
                if (pool.Size == rounded)
                    return pool;
            return pools.emplace_back(Pool{rounded, {}, 0, nullptr});
        }
    } // namespace

    void* Take(std::size_t size)
    {
        Pool& pool = PoolFor(size);
        if (void* block = pool.Given)
        {
            RC_UNPOISON_BLOCK(block, pool.Size);
            pool.Given = *static_cast<void**>(block);
            return block;
        }
        if (pool.UnusedInLastChunk == 0)
        {
            pool.Chunks.push_back(std::make_unique_for_overwrite<std::byte[]>(pool.Size * BlocksPerChunk));
            pool.UnusedInLastChunk = BlocksPerChunk;
        }
        std::byte* chunk = pool.Chunks.back().get();
        return chunk + pool.Size * (BlocksPerChunk - pool.UnusedInLastChunk--);
    }

    void Give(void* block, std::size_t size)
    {
        Pool& pool = PoolFor(size);
        *static_cast<void**>(block) = pool.Given;
        pool.Given = block;
        RC_POISON_BLOCK(block, pool.Size);
    }
} // namespace Engine::StoreBlocks
