// Member attribute defaults, limit conversions and the narrowing done by the typed descriptors.
#include "Utility/ReflectBuilders.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

using Attributes = Utility::ReflectTypeInfo::MemberAttributes;
using Member = Utility::ReflectTypeInfo::ClassMember;

namespace
{
    constexpr double Inf = std::numeric_limits<double>::infinity();
    constexpr std::int64_t I64Min = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t I64Max = std::numeric_limits<std::int64_t>::max();
    constexpr std::uint64_t U64Max = std::numeric_limits<std::uint64_t>::max();

    // Builds a member named "m" at offset 0 of type T, passing the attributes through Member::Make
    // so that any narrowing for T is applied.
    template <class T> Member Make(Attributes attributes = {})
    {
        return Member::Make<T>("m", 0, nullptr, std::move(attributes));
    }

    // Sets all four components of both limits to the same bounds through SetValues, so the integer
    // views are filled along with the doubles.
    Attributes WithRange(double lo, double hi)
    {
        Attributes a;
        Attributes::SetValues(a.Minimum, lo, lo, lo, lo);
        Attributes::SetValues(a.Maximum, hi, hi, hi, hi);
        return a;
    }
} // namespace

TEST(ReflectMemberAttributes, Defaults)
{
    const Attributes a;
    EXPECT_EQ(a.Flags, 0u);
    // Each limit has four components, seen as doubles, as unsigned and as signed 64-bit values.
    // The defaults are the widest range of each view, with scale 1, speed 0.1 and precision 3.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(a.Minimum.Doubles[i], -Inf);
        EXPECT_EQ(a.Minimum.UInts[i], 0u);
        EXPECT_EQ(a.Minimum.Ints[i], I64Min);
        EXPECT_EQ(a.Maximum.Doubles[i], Inf);
        EXPECT_EQ(a.Maximum.UInts[i], U64Max);
        EXPECT_EQ(a.Maximum.Ints[i], I64Max);
        EXPECT_EQ(a.Scale[i], 1.0);
        EXPECT_EQ(a.Speed[i], 0.1);
        EXPECT_EQ(a.Precision[i], 3);
    }
    EXPECT_TRUE(a.Tooltip.empty());
}

TEST(ReflectMemberAttributes, SetValuesConvertsWithoutOverflow)
{
    struct Case
    {
        double In;
        std::uint64_t UInt;
        std::int64_t Int;
    };
    // Each row gives an input and the unsigned and signed values SetValues must store. -1.0 wraps
    // to the largest unsigned value but stays -1 signed, and 2.9 truncates to 2. 2^63 fits
    // unsigned but clamps to I64Max signed, and 1e30 clamps both. -Inf stores I64Min in both
    // views, and NaN stores 0.
    const Case cases[] = {
        {-1.0, U64Max, -1},
        {2.9, 2, 2},
        {9223372036854775808.0, 9223372036854775808ull, I64Max},
        {1e30, U64Max, I64Max},
        {-Inf, std::uint64_t(I64Min), I64Min},
        {std::nan(""), 0, 0},
    };
    for (const Case& c : cases)
    {
        Attributes::Limits limits{};
        Attributes::SetValues(limits, c.In, c.In, c.In, c.In);
        // Only component 3 is checked, and the input is printed when a check fails.
        EXPECT_EQ(limits.UInts[3], c.UInt) << c.In;
        EXPECT_EQ(limits.Ints[3], c.Int) << c.In;
    }
}

TEST(ReflectMemberAttributes, MoveTakesTheTooltip)
{
    Attributes a;
    a.Tooltip = "Bigness of the shakiness.";
    a.Flags = Attributes::CommitOnEnter;
    // A copy leaves the source's tooltip in place, while the move below empties it.
    const Attributes copy(a);
    EXPECT_EQ(copy.Tooltip, a.Tooltip);
    Attributes moved(std::move(a));
    EXPECT_EQ(moved.Tooltip, "Bigness of the shakiness.");
    EXPECT_EQ(moved.Flags, Attributes::CommitOnEnter);
    EXPECT_TRUE(a.Tooltip.empty()); // NOLINT(bugprone-use-after-move): the moved-from state is the point
}

TEST(ReflectMemberAttributes, TypedDescriptorsNarrowToTheirType)
{
    const Member f = Make<float>();
    // float's default limits narrow to plus and minus the largest float, stored as the double
    // 3.4028234663852886e+38, in components 0 and 3 alike.
    EXPECT_EQ(f.Attributes.Minimum.Doubles[0], -3.4028234663852886e+38);
    EXPECT_EQ(f.Attributes.Maximum.Doubles[3], 3.4028234663852886e+38);
    EXPECT_EQ(f.Type, &Utility::TypeInfoOf<float>());

    // A range that already lies inside float's limits is kept unchanged.
    const Member unitFloat = Make<float>(WithRange(0, 1));
    EXPECT_EQ(unitFloat.Attributes.Minimum.Doubles[0], 0.0);
    EXPECT_EQ(unitFloat.Attributes.Maximum.Doubles[0], 1.0);

    const Member u = Make<unsigned int>();
    // unsigned int's maximum of 4294967295 is the same in all three views, and its signed minimum
    // becomes 0 instead of I64Min.
    EXPECT_EQ(u.Attributes.Maximum.Doubles[0], 4294967295.0);
    EXPECT_EQ(u.Attributes.Maximum.UInts[0], 4294967295u);
    EXPECT_EQ(u.Attributes.Maximum.Ints[0], 4294967295);
    EXPECT_EQ(u.Attributes.Minimum.Ints[0], 0);

    const Member i = Make<int>();
    EXPECT_EQ(i.Attributes.Minimum.Doubles[0], -2147483648.0);
    EXPECT_EQ(i.Attributes.Minimum.Ints[0], -2147483648);
    EXPECT_EQ(i.Attributes.Maximum.Doubles[0], 2147483647.0);
    EXPECT_EQ(i.Attributes.Maximum.Ints[0], 2147483647);
    // A range narrower than int's limits survives the narrowing.
    const Member small = Make<int>(WithRange(-5, 5));
    EXPECT_EQ(small.Attributes.Minimum.Ints[0], -5);
    EXPECT_EQ(small.Attributes.Maximum.Ints[0], 5);

    // bool narrows to the range 0 to 1.
    const Member b = Make<bool>();
    EXPECT_EQ(b.Attributes.Minimum.Doubles[0], 0.0);
    EXPECT_EQ(b.Attributes.Maximum.UInts[0], 1u);

    const Member u64 = Make<std::uint64_t>();
    EXPECT_EQ(u64.Attributes.Minimum.Doubles[0], 0.0);
    // The uint64 maximum, 2^64 - 1, cannot be held exactly by a double, so the double view rounds
    // it to 18446744073709551616.0, which is 2^64.
    EXPECT_EQ(u64.Attributes.Maximum.Doubles[0], 18446744073709551616.0);

    // Other member types keep the attributes as given.
    const Member text = Make<std::string>(WithRange(-1, 1));
    EXPECT_EQ(text.Attributes.Minimum.Doubles[0], -1.0);
    const Member vec = Make<glm::vec2>();
    // glm::vec2 keeps the default infinite maximum in its second component as well.
    EXPECT_EQ(vec.Attributes.Maximum.Doubles[1], Inf);
}
