/*
 * Tests the easing lookup: GetEasingByName returns a callable of one float for each of the 25
 * names that GetEasingNames lists. Any unknown name compares equal to the function for "None",
 * which returns 0.
 */
#include "Utility/Easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using Utility::GetEasingByName;

TEST(Easing, EndsMapToThemselvesExceptNoneAndExpo)
{
    for (std::string_view name : Utility::GetEasingNames())
    {
        // None is constant 0, and ExpoIn at 0 gives 1/1024 (see the table below), so these curves
        // do not hit their ends exactly.
        if (name == "None" || name.substr(0, 4) == "Expo")
            continue;
        auto f = GetEasingByName(name);
        EXPECT_NEAR(f(0.0f), 0.0f, 1e-5f) << name;
        EXPECT_NEAR(f(1.0f), 1.0f, 1e-5f) << name;
        if (name.find("InOut") != std::string_view::npos)
        {
            // InOut curves must also pass through the midpoint.
            EXPECT_NEAR(f(0.5f), 0.5f, 1e-5f) << name;
        }
    }
    EXPECT_EQ(Utility::GetEasingNames().size(), 25u);
}

TEST(Easing, ValuesAtNamedPoints)
{
    struct Case
    {
        const char* name;
        float x;
        float expected;
    };
    // Inputs outside 0..1 are not clamped: LinIn(2) is 2 and QuadIn(-1) is its square, 1.
    // QuadInOut at 0.25 gives 2·0.25² = 0.125.
    const Case cases[] = {
        {"BounceOut", 0.5f, 0.765625f},
        {"BounceIn", 0.5f, 0.234375f},
        {"QuadInOut", 0.25f, 0.125f},
        {"QuadInOut", 0.75f, 0.875f},
        {"LinIn", 2.0f, 2.0f},
        {"QuadIn", -1.0f, 1.0f},
        {"ExpoIn", 0.0f, 1.0f / 1024.0f},
        {"ExpoOut", 1.0f, 1.0f - 1.0f / 1024.0f},
        {"CubicOut", 0.5f, 0.875f},
        {"QuarticOut", 0.5f, 0.9375f},
        {"SinOut", 1.0f, 1.0f},
        {"None", 0.7f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(GetEasingByName(c.name)(c.x), c.expected, 2e-5f) << c.name << " at " << c.x;
}

TEST(Easing, CircleInOutIsContinuousAtHalf)
{
    auto f = GetEasingByName("CircleInOut");
    EXPECT_NEAR(f(0.499999f), f(0.500001f), 1e-2f);
    EXPECT_NEAR(f(0.5f), 0.5f, 1e-6f);
}

TEST(Easing, UnknownNamesGiveConstantZero)
{
    // Lookup is case-sensitive, so "quadin" counts as unknown.
    for (const char* name : {"quadin", "", "Elastic"})
    {
        auto f = GetEasingByName(name);
        EXPECT_EQ(f, GetEasingByName("None")) << name;
        EXPECT_EQ(f(0.5f), 0.0f);
    }
}
