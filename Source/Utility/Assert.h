#pragma once
// RC_ASSERT(condition, "what to fix"): a check of a programming error, active in every build
// (keep the condition cheap). When it fails, one line naming the condition, the message and
// file:line goes to standard error and the process aborts, which the crash handler (when
// installed) turns into a dump. Bad data is never asserted: it is reported and skipped.
//
// RC_ASSERT_MAIN_THREAD("Engine::Foo") checks a "main thread only" contract.
#include "Utility/MainThread.h"

namespace Utility
{
    // Writes "Assertion failed: <condition>: <message> (<file>:<line>)" and aborts.
    [[noreturn]] void AssertionFailed(const char* condition, const char* message, const char* file, int line);
} // namespace Utility

#define RC_ASSERT(condition, message)                                                                                  \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(condition)) [[unlikely]]                                                                                 \
            ::Utility::AssertionFailed(#condition, message, __FILE__, __LINE__);                                       \
    } while (false)

#define RC_ASSERT_MAIN_THREAD(function) RC_ASSERT(::Utility::IsMainThread(), function " is for the main thread only")
