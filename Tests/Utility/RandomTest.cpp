/*
 * Checks that RandomFloat draws from a generator that every fresh thread starts at the same point.
 * Its first draw equals a std::mt19937 seeded with 5489, scaled into [0, 1). The bounds may be
 * given in either order. Equal bounds return the bound without using up a draw.
 */
#include "Utility/Random.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

TEST(Random, EachThreadDrawsTheSeed5489Sequence)
{
    auto draw = []
    {
        std::vector<float> v;
        for (int i = 0; i < 5; ++i)
            v.push_back(Utility::RandomFloat(0.0f, 1.0f));
        return v;
    };
    std::vector<float> a, b;
    std::thread([&] { a = draw(); }).join();
    std::thread([&] { b = draw(); }).join();
    EXPECT_EQ(a, b);

    std::mt19937 reference(5489);
    // The raw 32-bit output divided by 4294967296 (2^32) falls in [0, 1), which is the value
    // expected for bounds 0 and 1.
    EXPECT_FLOAT_EQ(a[0], float(reference()) / 4294967296.0f);
}

TEST(Random, BoundsInEitherOrderAndEqualBoundsDoNotDraw)
{
    std::thread(
        []
        {
            for (int i = 0; i < 1000; ++i)
            {
                // The bounds are reversed (3, 1), and every result must still lie between 1 and 3.
                const float v = Utility::RandomFloat(3.0f, 1.0f);
                EXPECT_GE(v, 1.0f);
                EXPECT_LE(v, 3.0f);
            }
        })
        .join();

    std::vector<float> withSkip, without;
    std::thread(
        [&]
        {
            EXPECT_EQ(Utility::RandomFloat(2.0f, 2.0f), 2.0f);
            withSkip.push_back(Utility::RandomFloat(0.0f, 1.0f));
        })
        .join();
    std::thread([&] { without.push_back(Utility::RandomFloat(0.0f, 1.0f)); }).join();
    // Both threads start fresh generators, so the draws match only if the equal-bounds call took
    // nothing from the sequence.
    EXPECT_EQ(withSkip, without);
}
