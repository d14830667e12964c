#include "Engine/FrameClock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
    // Puts the frame step back after each case.
    class FrameClockTest : public ::testing::Test
    {
    protected:
        void TearDown() override { Engine::FrameTime = m_Saved; }

    private:
        std::int64_t m_Saved = Engine::FrameTime;
    };
} // namespace

// Each conversion keeps the rounding of the code it serves: the double division is rounded once,
// the float one rounds the step before dividing, which shows above 2^24 ns.
TEST_F(FrameClockTest, SecondsKeepTheirRounding)
{
    struct Case
    {
        std::int64_t step;
        float seconds;
        float secondsFloat;
    };
    const Case cases[] = {
        {0, 0.0f, 0.0f},
        {16'666'667, 0.016666667f, 0.016666667f},
        {1'000'000'000, 1.0f, 1.0f},
        {16'800'001, static_cast<float>(0.016800001), 16'800'000.0f / 1e9f},
    };
    for (const Case& c : cases)
    {
        Engine::FrameTime = c.step;
        EXPECT_EQ(Engine::FrameSeconds(), c.seconds) << c.step;
        EXPECT_EQ(Engine::FrameSecondsFloat(), c.secondsFloat) << c.step;
    }
}
