/*
 * Checks that ExecutableTimestamp, built from a date string and a time string, keeps the newest
 * stamp it has seen as the value GetBuildTimestamp reports. Malformed strings log an error and
 * leave that value unchanged.
 */
#include "Utility/ExecutableTimestamp.h"

#include "Common/LogCapture.h"

#include <gtest/gtest.h>

// Stamps far in the future so they are newer than every unit of this build.
TEST(ExecutableTimestamp, NewestStampWins)
{
    // Each construction offers its stamp: the second is seconds later and replaces the first,
    // while the third falls between them and is ignored.
    Utility::ExecutableTimestamp("Jun  8 2119", "20:34:07");
    EXPECT_EQ(Utility::ExecutableTimestamp::GetBuildTimestamp(), "Jun  8 2119 20:34:07");
    Utility::ExecutableTimestamp("Jun  8 2119", "20:34:16");
    EXPECT_EQ(Utility::ExecutableTimestamp::GetBuildTimestamp(), "Jun  8 2119 20:34:16");
    Utility::ExecutableTimestamp("Jun  8 2119", "20:34:10");
    EXPECT_EQ(Utility::ExecutableTimestamp::GetBuildTimestamp(), "Jun  8 2119 20:34:16");
}

TEST(ExecutableTimestamp, MalformedStampsAreReportedAndIgnored)
{
    struct Case
    {
        const char* date;
        const char* time;
        const char* message;
    };
    // A one-digit day needs two spaces before it for the date to reach its fixed length; the three
    // cases fail on date length, month name and time length in turn.
    const Case cases[] = {
        {"Jun 8 2200", "20:34:16", "Date string \"Jun 8 2200\" was of incorrect length"},
        {"Jux  8 2200", "20:34:16", "Unable to parse month from date string \"Jux  8 2200\""},
        {"Jun  8 2200", "20:34", "Time string \"20:34\" was of incorrect length"},
    };
    for (const Case& c : cases)
    {
        TestSupport::LogCapture capture;
        // The newest stamp is shared by the whole process, so it is read before each case and
        // compared after.
        const std::string before = Utility::ExecutableTimestamp::GetBuildTimestamp();
        Utility::ExecutableTimestamp(c.date, c.time);
        EXPECT_EQ(Utility::ExecutableTimestamp::GetBuildTimestamp(), before);
        EXPECT_TRUE(capture.Contains(Utility::LogLevelError,
                                     std::string("Utility::ExecutableTimestamp::ExecutableTimestamp(): ") + c.message))
            << capture.All();
    }
}
