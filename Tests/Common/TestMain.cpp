// Test entry: points the per-user folders at a fresh temporary home before any test runs, so
// tests never touch the real user's files.
#include "Common/TempFolder.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    TestSupport::UsePrivateHome();
    // Tests start threads (loaders, pools); a death test's child re-runs its test from a fresh
    // exec rather than forking a process whose other threads vanished.
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
