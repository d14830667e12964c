#include "Engine/StoreAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <set>
#include <vector>

namespace Blocks = Engine::StoreBlocks;

namespace
{
    struct alignas(16) Node
    {
        std::byte Bytes[112];
    };
} // namespace

// Blocks live at once never overlap, are aligned for any node, and hold their whole size, across
// more blocks than one chunk holds.
TEST(StoreAllocatorTest, BlocksTakenTogetherAreDistinctAlignedAndWhole)
{
    Engine::StoreAllocator<Node> allocator;
    std::vector<Node*> nodes;
    std::set<std::uintptr_t> starts;
    for (int i = 0; i < 1500; ++i)
    {
        Node* node = allocator.allocate(1);
        std::memset(node, i & 0xff, sizeof(Node));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(node) % 16, 0u);
        starts.insert(reinterpret_cast<std::uintptr_t>(node));
        nodes.push_back(node);
    }
    EXPECT_EQ(starts.size(), nodes.size());
    for (auto start = starts.begin(); std::next(start) != starts.end(); ++start)
        EXPECT_GE(*std::next(start) - *start, sizeof(Node));
    for (std::size_t i = 0; i < nodes.size(); ++i)
        EXPECT_EQ(nodes[i]->Bytes[sizeof(Node) - 1], std::byte(i & 0xff)) << i;
    for (Node* node : nodes)
        allocator.deallocate(node, 1);
}

// A block given back is taken again by the next request of its size, never by one of another
// size; arrays do not come from the blocks.
TEST(StoreAllocatorTest, GivenBackBlocksServeTheirOwnSizeOnly)
{
    Engine::StoreAllocator<Node> nodes;
    Engine::StoreAllocator<std::uint64_t> words = nodes;
    Node* first = nodes.allocate(1);
    Node* second = nodes.allocate(1);
    nodes.deallocate(first, 1);
    nodes.deallocate(second, 1);

    std::uint64_t* word = words.allocate(1);
    EXPECT_NE(static_cast<void*>(word), static_cast<void*>(first));
    EXPECT_NE(static_cast<void*>(word), static_cast<void*>(second));
    std::uint64_t* table = words.allocate(4);
    table[3] = 7;
    EXPECT_NE(static_cast<void*>(table), static_cast<void*>(first));
    EXPECT_NE(static_cast<void*>(table), static_cast<void*>(second));
    words.deallocate(table, 4);
    words.deallocate(word, 1);

    EXPECT_EQ(nodes.allocate(1), second);
    EXPECT_EQ(nodes.allocate(1), first);
    nodes.deallocate(first, 1);
    nodes.deallocate(second, 1);
    EXPECT_TRUE(nodes == words);
}
