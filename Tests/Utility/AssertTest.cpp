#include "Utility/Assert.h"

#include "Common/ChildProcess.h"
#include "Common/TempFolder.h"

#include <gtest/gtest.h>

#include <thread>

TEST(AssertDeathTest, FailureNamesConditionMessageAndPlace)
{
    const int answer = 41;
    EXPECT_DEATH(RC_ASSERT(answer == 42, "the answer must be 42"),
                 "Assertion failed: answer == 42: the answer must be 42 \\(.*AssertTest\\.cpp:[0-9]+\\)");
}

TEST(AssertDeathTest, PassingCheckDoesNothing)
{
    int evaluated = 0;
    RC_ASSERT(++evaluated == 1, "evaluated once");
    EXPECT_EQ(evaluated, 1);
}

TEST(AssertDeathTest, MainThreadContractHoldsHereAndStopsOtherThreads)
{
    RC_ASSERT_MAIN_THREAD("AssertTest");
    EXPECT_DEATH(std::thread([] { RC_ASSERT_MAIN_THREAD("Engine::Foo"); }).join(),
                 "Engine::Foo is for the main thread only");
}
