/*
 * Checks the assertion macros: RC_ASSERT aborts with the condition, the message and the file and
 * line, and RC_ASSERT_MAIN_THREAD aborts when reached off the main thread. The RC_FAIL_COND family
 * logs one error and then returns a value, returns, continues or breaks. The _MSG forms append "
 * (file:line)" to the streamed message, while the _TEXT forms log the message as given. The
 * helpers record in globals how often a condition was evaluated and whether the function got past
 * the check.
 */
#include "Utility/Assert.h"

#include "Common/ChildProcess.h"
#include "Common/LogCapture.h"
#include "Common/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

TEST(AssertDeathTest, FailureNamesConditionMessageAndPlace)
{
    const int answer = 41;
    // The regex escapes the parentheses around the file and line part.
    EXPECT_DEATH(RC_ASSERT(answer == 42, "the answer must be 42"),
                 "Assertion failed: answer == 42: the answer must be 42 \\(.*AssertTest\\.cpp:[0-9]+\\)");
}

TEST(AssertDeathTest, PassingCheckDoesNothing)
{
    int evaluated = 0;
    // The side effect proves the condition is evaluated exactly once when the check passes.
    RC_ASSERT(++evaluated == 1, "evaluated once");
    EXPECT_EQ(evaluated, 1);
}

TEST(AssertDeathTest, MainThreadContractHoldsHereAndStopsOtherThreads)
{
    RC_ASSERT_MAIN_THREAD("AssertTest");
    // The assertion runs on a new thread and its message names the text passed in; the death test
    // runs in a child process.
    EXPECT_DEATH(std::thread([] { RC_ASSERT_MAIN_THREAD("Engine::Foo"); }).join(),
                 "Engine::Foo is for the main thread only");
}

namespace
{
    // Counts how often the condition is evaluated and how far the function runs.
    int s_Evaluations = 0;
    bool s_RanToEnd = false;
    int s_CheckLine = 0;

    bool Count(bool value)
    {
        ++s_Evaluations;
        return value;
    }

    int Checked(bool fail, const std::string& name)
    {
        // The line after this one holds the macro, so the test can match the place written in the
        // log.
        s_CheckLine = __LINE__ + 1;
        // Count wraps the condition so tests see how many times the macro evaluated it.
        RC_FAIL_COND_V_MSG(Count(fail), -1, "No item named \"" << name << "\"");
        return 7;
    }

    void CheckedVoid(bool fail)
    {
        RC_FAIL_COND_MSG(Count(fail), "Nothing to do");
        s_RanToEnd = true;
    }

    // The passes over `items` that got past the check; negative items fail it, and either are
    // skipped or end the loop.
    std::vector<int> Passes(const std::vector<int>& items, bool stopAtNegative)
    {
        std::vector<int> passed;
        for (int item : items)
        {
            if (stopAtNegative)
            {
                // A _TEXT form, so the line carries no place, as lines[2] shows.
                RC_FAIL_COND_BREAK_TEXT(item < 0, "Stopped at " << item);
            }
            else
            {
                RC_FAIL_COND_CONTINUE_MSG(item < 0, "Skipped " << item);
            }
            passed.push_back(item);
        }
        return passed;
    }

    int CheckedText(bool fail)
    {
        // The message is streamed, so its pieces are joined into one line.
        RC_FAIL_COND_V_TEXT(fail, -1,
                            "Checked(): "
                                << "no item");
        return 7;
    }

    void CheckedVoidText(bool fail)
    {
        RC_FAIL_COND_TEXT(fail, "CheckedVoid(): nothing to do");
        s_RanToEnd = true;
    }
} // namespace

TEST(FailCondTest, FailureLogsOneLineWithThePlaceAndReturnsTheValue)
{
    TestSupport::LogCapture log;
    s_Evaluations = 0;
    EXPECT_EQ(Checked(true, "box"), -1);
    EXPECT_EQ(s_Evaluations, 1);
    const std::vector<std::string> lines = log.Texts(Utility::LogLevelError);
    ASSERT_EQ(lines.size(), 1u) << log.All();
    // The file as the compiler was given it, from the repository root (a build folder may reach
    // the tests through "..").
    EXPECT_TRUE(lines[0].starts_with("No item named \"box\" (")) << lines[0];
    EXPECT_TRUE(lines[0].ends_with("Tests/Utility/AssertTest.cpp:" + std::to_string(s_CheckLine) + ")")) << lines[0];
    // The place must not carry an absolute path prefix such as one containing "/work/".
    EXPECT_EQ(lines[0].find("/work/"), std::string::npos) << lines[0];
    EXPECT_EQ(TestSupport::LogCapture::WithoutPlace(lines[0]), "No item named \"box\"");
}

TEST(FailCondTest, PassingCheckLogsNothingAndCarriesOn)
{
    TestSupport::LogCapture log;
    s_Evaluations = 0;
    EXPECT_EQ(Checked(false, "box"), 7);
    s_RanToEnd = false;
    CheckedVoid(false);
    EXPECT_TRUE(s_RanToEnd);
    EXPECT_EQ(s_Evaluations, 2);
    EXPECT_TRUE(log.Lines().empty()) << log.All();
}

TEST(FailCondTest, VoidFormReturnsBeforeTheRest)
{
    TestSupport::LogCapture log;
    s_RanToEnd = false;
    CheckedVoid(true);
    EXPECT_FALSE(s_RanToEnd);
    EXPECT_EQ(log.Messages(Utility::LogLevelError), std::vector<std::string>{"Nothing to do"}) << log.All();
}

TEST(FailCondTest, LoopFormsReportAndContinueOrLeaveTheLoop)
{
    TestSupport::LogCapture log;
    // -2 and -4 are logged and skipped, leaving {1, 3, 5}; in the second call -3 is logged and
    // ends the loop, leaving {1, 2}. Three error lines in all.
    EXPECT_EQ(Passes({1, -2, 3, -4, 5}, false), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(Passes({1, 2, -3, 4}, true), (std::vector<int>{1, 2}));
    const std::vector<std::string> lines = log.Texts(Utility::LogLevelError);
    ASSERT_EQ(lines.size(), 3u) << log.All();
    for (const std::string& line : {lines[0], lines[1]})
        EXPECT_TRUE(line.ends_with(")") && line.find("AssertTest.cpp:") != std::string::npos) << line;
    EXPECT_EQ(TestSupport::LogCapture::WithoutPlace(lines[0]), "Skipped -2");
    EXPECT_EQ(TestSupport::LogCapture::WithoutPlace(lines[1]), "Skipped -4");
    EXPECT_EQ(lines[2], "Stopped at -3");
}

TEST(FailCondTest, TextFormsWriteTheMessageAsGivenAndReturn)
{
    TestSupport::LogCapture log;
    EXPECT_EQ(CheckedText(false), 7);
    EXPECT_EQ(CheckedText(true), -1);
    s_RanToEnd = false;
    CheckedVoidText(true);
    EXPECT_FALSE(s_RanToEnd);
    EXPECT_EQ(log.Texts(Utility::LogLevelError),
              (std::vector<std::string>{"Checked(): no item", "CheckedVoid(): nothing to do"}))
        << log.All();
}
