/*
 * Table test of Utility::ClampLength: a vector is rescaled along its own direction only when its
 * length falls outside the range, and a zero vector stays zero.
 */
#include "Utility/ClampLength.h"

#include <gtest/gtest.h>

TEST(ClampLength, ScalesOnlyOutsideTheRange)
{
    struct Case
    {
        glm::vec2 v;
        float minimum, maximum;
        glm::vec2 expected;
    };
    // (3,4) has length 5, so a maximum of 2.5 halves it to (1.5,2).
    const Case cases[] = {
        {{3, 4}, 0, 10, {3, 4}}, {{3, 4}, 0, 2.5f, {1.5f, 2}}, {{3, 4}, 10, 20, {6, 8}},
        {{0, 0}, 0, 5, {0, 0}},  {{0, 0}, 1, 5, {0, 0}}, // no direction to grow along
    };
    for (const Case& c : cases)
    {
        const glm::vec2 r = Utility::ClampLength(c.v, c.minimum, c.maximum);
        EXPECT_FLOAT_EQ(r.x, c.expected.x);
        EXPECT_FLOAT_EQ(r.y, c.expected.y);
    }
}
