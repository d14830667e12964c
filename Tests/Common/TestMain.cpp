// Test entry: points the per-user folders at a fresh temporary home before any test runs, so
// tests never touch the real user's files.
#include "Common/TempFolder.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    TestSupport::UsePrivateHome();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
