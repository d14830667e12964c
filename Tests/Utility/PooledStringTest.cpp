/*
 * Checks that PooledString interns text. Equal texts built in separate buffers share one pool
 * entry and do not grow the pool. The length of the text, not a zero byte, decides which entry it
 * gets. An entry keeps its address while thousands of other texts are added. Threads that intern
 * the same new text at the same time all get the same entry.
 */
#include "Utility/PooledString.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using Utility::PooledString;

TEST(PooledString, EqualTextsShareOneEntry)
{
    std::string a = "pooled-identity";
    // b has its own storage with the same characters, so matching entries below can only come from
    // the pool and not from sharing a's buffer.
    std::string b(a.begin(), a.end());
    PooledString pa(a);
    // The size is read after pa is interned, so interning the equal text for pb must leave the
    // pool size unchanged.
    const std::size_t size = PooledString::PoolSize();
    PooledString pb(b);
    EXPECT_EQ(pa, pb);
    EXPECT_EQ(pa.Entry(), pb.Entry());
    EXPECT_EQ(PooledString::PoolSize(), size);
}

TEST(PooledString, LengthsCountAndZeroBytesDoNotEndText)
{
    PooledString plain("abc");
    PooledString longer("abcd");
    // The explicit length 4 keeps the trailing zero byte as a fourth character, so this text
    // differs from "abc" and reports size 4.
    PooledString withZero(std::string_view("abc\0", 4));
    EXPECT_NE(plain, longer);
    EXPECT_NE(plain, withZero);
    EXPECT_EQ(withZero.size(), 4u);
    PooledString empty("");
    EXPECT_EQ(empty, PooledString());
    EXPECT_TRUE(empty.empty());
}

TEST(PooledString, HandlesStayValidAsThePoolGrows)
{
    PooledString early("early-handle");
    const std::string* entry = early.Entry();
    // 5000 distinct texts force the pool to grow far beyond its earlier size, yet the entry taken
    // before the growth must keep its address and text.
    for (int i = 0; i < 5000; ++i)
        PooledString(std::string("grow-") + std::to_string(i));
    EXPECT_EQ(early.Entry(), entry);
    EXPECT_EQ(early.Str(), "early-handle");
}

TEST(PooledString, ConcurrentInterningGivesOneEntry)
{
    constexpr int kThreads = 8;
    std::vector<const std::string*> entries(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&entries, t]
            {
                for (int i = 0; i < 200; ++i)
                    PooledString(std::string("race-") + std::to_string(i));
                // Each thread first interns 200 texts that the other threads are also interning,
                // so the shared final text is interned while the pool is busy, and all eight
                // threads must still get one entry.
                entries[t] = PooledString("race-same-new-text").Entry();
            });
    for (auto& th : threads)
        th.join();
    for (int t = 1; t < kThreads; ++t)
        EXPECT_EQ(entries[t], entries[0]);
}
