#include "Utility/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

using Utility::FramePacer;

namespace
{
    // A fake clock: time moves only when a frame "works" or the loop sleeps or reads the clock.
    struct FakeClock
    {
        std::int64_t now = 1000;
        std::int64_t perRead = 0; // time that passes with every clock read (busy waiting)
        std::vector<std::int64_t> sleeps;

        FramePacer::Clock Make()
        {
            FramePacer::Clock c;
            c.now = [this]
            {
                now += perRead;
                return now;
            };
            c.sleepMs = [this](std::int64_t ms)
            {
                sleeps.push_back(ms);
                now += ms * 1000000;
            };
            return c;
        }
    };

    std::vector<std::int64_t> RunFrames(FakeClock& clock, int cap, bool granted, std::vector<std::int64_t> work)
    {
        std::vector<std::int64_t> steps;
        std::size_t frame = 0;
        FramePacer pacer(
            clock.Make(), [cap] { return cap; }, granted);
        pacer.Run(
            [&](std::int64_t step)
            {
                steps.push_back(step);
                clock.now += work[frame];
                return ++frame < work.size();
            });
        return steps;
    }
} // namespace

TEST(FramePacer, FirstStepThenMeasuredStepsCapped)
{
    FakeClock clock;
    const auto steps = RunFrames(clock, 0, true, {5000000, 250000000, 7000000, 1});
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0], 16666666);
    EXPECT_EQ(steps[1], 5000000);
    EXPECT_EQ(steps[2], 100000000);
    EXPECT_EQ(steps[3], 7000000);
    EXPECT_TRUE(clock.sleeps.empty());
}

TEST(FramePacer, CapHoldsFramesWithSleepsAndFinalWait)
{
    FakeClock clock;
    clock.perRead = 10;
    const std::int64_t start = clock.now;
    const auto steps = RunFrames(clock, 30, true, {5000000, 5000000});
    const std::int64_t target = 33333333; // 1/30 s truncated
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_GE(steps[1], target);
    EXPECT_LT(steps[1], target + 1000000);
    // Each frame sleeps the whole milliseconds left, (33,333,333 - 5,000,0xx) / 1,000,000 = 28,
    // then sleeps of 0 ms while it re-checks the clock for the rest.
    std::vector<std::int64_t> wholeSleeps;
    for (std::int64_t ms : clock.sleeps)
        if (ms > 0)
            wholeSleeps.push_back(ms);
    EXPECT_EQ(wholeSleeps, (std::vector<std::int64_t>{28, 28}));
    // The last frame, which ends the loop, also waits for the cap: two frames of 5 ms take two
    // whole frame times.
    EXPECT_GE(clock.now - start, 2 * target);
}

TEST(FramePacer, FramePastTheCapDoesNotSleep)
{
    FakeClock clock;
    const auto steps = RunFrames(clock, 30, true, {40000000, 40000000});
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_EQ(steps[1], 40000000);
}

TEST(FramePacer, CapsBelowOneDoNotWait)
{
    for (int cap : {0, -5})
    {
        FakeClock clock;
        RunFrames(clock, cap, true, {1000, 1000});
        EXPECT_TRUE(clock.sleeps.empty()) << cap;
    }
}

TEST(FramePacer, WithoutTimerResolutionBusyWaitsWithoutSleeping)
{
    FakeClock clock;
    clock.perRead = 100000;
    const auto steps = RunFrames(clock, 60, false, {1000000, 1000000});
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_GE(steps[1], 16666666);
}
