/*
 * Checks that each type gets a distinct nonzero number for the run, the same whether read through
 * the TypeIndex variable or the TypeIndexOf function, and that the numbers come from one counter
 * in order of first use.
 */
#include "Utility/TypeIndex.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
    struct Never
    {
    };
} // namespace

TEST(TypeIndex, DistinctNonZeroNumbersFixedForTheRun)
{
    const std::set<std::uint64_t> numbers = {Utility::TypeIndex<float>, Utility::TypeIndex<int>,
                                             Utility::TypeIndex<std::string>, Utility::TypeIndex<Never>};
    EXPECT_EQ(numbers.size(), 4u);
    EXPECT_EQ(numbers.count(0), 0u);
    // The variable and the start-up-safe function give the same number.
    EXPECT_EQ(Utility::TypeIndex<float>, Utility::TypeIndexOf<float>());
    EXPECT_EQ(Utility::TypeIndex<Never>, Utility::TypeIndexOf<Never>());
}

TEST(TypeIndex, NumbersComeFromOneCounterInOrderOfFirstUse)
{
    struct First
    {
    };
    struct Second
    {
    };
    const std::uint64_t first = Utility::TypeIndexOf<First>();
    // Second is first used right after First, so it receives the next number.
    EXPECT_EQ(Utility::TypeIndexOf<Second>(), first + 1);
}
