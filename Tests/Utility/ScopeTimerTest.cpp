/*
 * Checks ScopeTimer. Its report callback runs once when the scope is left normally, and not when
 * it is left by an exception or when the elapsed time is under the threshold. Lap reports the time
 * since the start and then moves the start to the current end. DefaultPrint sends text by target:
 * Automatic goes to the log as a warning on the test thread and as info from another thread, and
 * Debugger goes to the debug output sink.
 */
#include "Utility/ScopeTimer.h"

#include "Common/LogCapture.h"
#include "Platform/Win32/Win32.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{
    // Records what the callback received. calls stays 0 and target stays -1 until the callback
    // runs.
    struct Report
    {
        int calls = 0;
        std::string name;
        std::int32_t target = -1;
    };
} // namespace

TEST(ScopeTimer, ReportsOnceUnlessLeftByException)
{
    Report r;
    {
        Utility::ScopeTimer t("normal");
        t.report = [&](std::string_view n, std::int32_t target, float)
        {
            // The callback is set after construction and runs when t goes out of scope at the
            // closing brace.
            ++r.calls;
            r.name = n;
            r.target = target;
        };
    }
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.name, "normal");

    Report thrown;
    try
    {
        Utility::ScopeTimer t(std::string("thrown"));
        // The exception leaves the scope, and the test expects the callback not to run.
        t.report = [&](std::string_view, std::int32_t, float) { ++thrown.calls; };
        throw std::runtime_error("leave");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_EQ(thrown.calls, 0);

    Report slow;
    {
        Utility::ScopeTimer t("threshold");
        // A threshold of one hour, in the nanoseconds used by start, so the short scope falls
        // below it and nothing is reported.
        t.threshold = 3600LL * 1000000000LL;
        t.report = [&](std::string_view, std::int32_t, float) { ++slow.calls; };
    }
    EXPECT_EQ(slow.calls, 0);
}

// Laps report as leaving the scope would, each from where the last one ended, so together they
// cover the time from the first start to the last lap; an inactive timer reports no lap.
TEST(ScopeTimer, LapsTileTheTimeAndReportLikeTheScope)
{
    std::vector<double> laps;
    Utility::ScopeTimer t("laps");
    t.report = [&](std::string_view name, std::int32_t, float seconds)
    {
        EXPECT_EQ(name, "laps");
        laps.push_back(seconds);
    };
    // Each Lap moves start forward, so the first start is saved to measure the whole span.
    const std::int64_t first = t.start;
    for (int i = 0; i < 3; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        t.Lap();
    }
    ASSERT_EQ(laps.size(), 3u);
    double sum = 0.0;
    for (const double lap : laps)
    {
        EXPECT_GE(lap, 0.002);
        sum += lap;
    }
    // Each lap begins where the previous one ended, so the three laps add up to the distance start
    // moved, divided by 1e9 to convert nanoseconds to seconds.
    EXPECT_NEAR(sum, double(t.start - first) / 1e9, 1e-6);

    // Neither a lap under the threshold nor a lap on an inactive timer reports, so the count stays
    // at 3.
    t.threshold = 3600LL * 1000000000LL;
    t.Lap();
    t.threshold = 0;
    t.active = false;
    t.Lap();
    EXPECT_EQ(laps.size(), 3u);
}

TEST(ScopeTimer, DefaultPrintTargets)
{
    TestSupport::LogCapture capture;
    // This call, with an empty name and the Info target, adds no line; only the next two calls do.
    Utility::ScopeTimer::DefaultPrint("", Utility::ScopeTimer::Info, 1.0f);
    Utility::ScopeTimer::DefaultPrint("load", Utility::ScopeTimer::Automatic, 0.125f);
    std::thread([] { Utility::ScopeTimer::DefaultPrint("worker", Utility::ScopeTimer::Automatic, 0.5f); }).join();
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, Utility::LogLevelWarning);
    // The text is the seconds with three decimals, then the name and a newline.
    EXPECT_EQ(lines[0].text, "0.125s: load\n");
    EXPECT_EQ(lines[1].level, Utility::LogLevelInfo);
    EXPECT_EQ(lines[1].text, "0.500s: worker\n");

    // The stream keeps the log's four decimals afterwards.
    Utility::LogWarn() << 1.5f << std::endl;
    // 1.5f is printed as 1.5000.
    EXPECT_TRUE(capture.Contains(Utility::LogLevelWarning, "1.5000\n"));
}

TEST(ScopeTimer, DebuggerTargetWritesOneLine)
{
    std::string out;
    Win32::SetDebugOutputSink([&](std::string_view text) { out += text; });
    Utility::ScopeTimer::DefaultPrint("phase", Utility::ScopeTimer::Debugger, 0.25f);
    // The sink is reset before checking, so later output cannot write into the local string
    // captured by reference.
    Win32::SetDebugOutputSink({});
    // The debugger text puts the name first, then the seconds with six decimals.
    EXPECT_EQ(out, "phase in 0.250000s\n");
}
