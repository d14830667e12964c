/*
 * Tests the ScoreTracker singleton: damage lands truncated in counter 0, only named stat types
 * change any counter, Add accumulates, and only a level unload clears the counters. Because the
 * tracker is one shared instance, the fixture unloads before and after each test so no counts leak
 * between tests. The last check shows the tracker is registered among the engine's systems.
 */
#include "Engine/ScoreTracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using Engine::ScoreTracker;

namespace
{
    class ScoreTrackerTest : public ::testing::Test
    {
    protected:
        void SetUp() override { tracker.OnLevelUnload(""); }
        void TearDown() override { tracker.OnLevelUnload(""); }
        // A reference to the single shared instance; writes made here stay visible to later tests
        // unless an unload clears them.
        ScoreTracker& tracker = ScoreTracker::Get();
    };
} // namespace

TEST_F(ScoreTrackerTest, DamageDropsTheFractionAndOnlyNamedCountersGrow)
{
    struct Case
    {
        ScoreTracker::StatsType stat;
        float damage;
        std::int32_t expected; // in counter 0
    };
    // 12.9 and 0.99 lose their fractions (12 and 0), and NaN counts as 0. A value of 1e30 stops at
    // 2147483647 − 127 = 2147483520, which is 2^31 − 128, the largest float below 2^31. NONE and
    // the out-of-range value 6 change nothing.
    const Case cases[] = {
        {ScoreTracker::DAMAGE_DEALT, 12.9f, 12},
        {ScoreTracker::DAMAGE_DEALT, 0.99f, 0},
        {ScoreTracker::DAMAGE_DEALT, std::numeric_limits<float>::quiet_NaN(), 0},
        {ScoreTracker::DAMAGE_DEALT, 1e30f, std::numeric_limits<std::int32_t>::max() - 127},
        {ScoreTracker::NONE, 50.0f, 0},
        {ScoreTracker::StatsType(6), 50.0f, 0},
    };
    for (const Case& c : cases)
    {
        // Each case starts from zeroed counters, so counter 0 shows that case's damage alone.
        tracker.OnLevelUnload("");
        tracker.AddDamage(c.stat, c.damage);
        EXPECT_EQ(tracker.Counters[0], c.expected) << c.damage;
        EXPECT_TRUE(std::all_of(tracker.Counters.begin() + 1, tracker.Counters.end(), [](int v) { return v == 0; }));
    }

    tracker.OnLevelUnload("");
    tracker.Add(ScoreTracker::DEATHS, 1);
    tracker.Add(ScoreTracker::DEATHS, 1);
    tracker.Add(ScoreTracker::KILLS_HIHAT, 3);
    tracker.Add(ScoreTracker::NONE, 1);
    // DEATHS sits at index 1 and KILLS_HIHAT at index 5. The two DEATHS adds sum to 2, and the
    // NONE add is dropped.
    EXPECT_EQ(tracker.Counters, (std::array<std::int32_t, 6>{0, 2, 0, 0, 0, 3}));
}

TEST_F(ScoreTrackerTest, OnlyAnUnloadResetsTheCounters)
{
    tracker.Counters = {1, 2, 3, 4, 5, 6};
    // Adding objects to the running level loads without unloading.
    tracker.OnLevelLoad("levels/Level_1.json");
    EXPECT_EQ(tracker.Counters, (std::array<std::int32_t, 6>{1, 2, 3, 4, 5, 6}));
    // The unloaded level's name differs from the loaded one, yet every counter still goes back to
    // zero.
    tracker.OnLevelUnload("levels/Level_2.json");
    EXPECT_EQ(tracker.Counters, (std::array<std::int32_t, 6>{}));

    const auto& systems = Engine::GetSystems();
    EXPECT_NE(std::find(systems.begin(), systems.end(), &tracker), systems.end());
}
