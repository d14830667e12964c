#pragma once
// Two ways to fail, one for each kind of fault:
//
// RC_ASSERT(condition, "what to fix"): a check of a programming error, active in every build
// (keep the condition cheap). When it fails, one line naming the condition, the message and
// file:line goes to standard error and the process aborts, which the crash handler (when
// installed) turns into a dump. Bad data is never asserted: it is reported and skipped.
//
// RC_FAIL_COND_V_MSG(condition, value, message): a recoverable failure (bad data, a missing
// component, a refused device call). When the condition holds, the message goes to the error log
// as one line ending in " (<file>:<line>)" and the enclosing function returns value.
// RC_FAIL_COND_MSG(condition, message) does the same in a function that returns nothing. The
// message is what follows `<<` on a log stream, so it may join parts:
//     RC_FAIL_COND_V_MSG(!texture, false, "No texture named \"" << name << "\"");
//
// RC_ASSERT_MAIN_THREAD("Engine::Foo") checks a "main thread only" contract.
#include "Utility/Log.h"
#include "Utility/MainThread.h"

namespace Utility
{
    // Writes "Assertion failed: <condition>: <message> (<file>:<line>)" and aborts.
    [[noreturn]] void AssertionFailed(const char* condition, const char* message, const char* file, int line);

    // Ends a failure's log line with " (<file>:<line>)" and flushes it.
    void EndFailureLine(std::ostream& log, const char* file, int line);
} // namespace Utility

#define RC_ASSERT(condition, message)                                                                                  \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(condition)) [[unlikely]]                                                                                 \
            ::Utility::AssertionFailed(#condition, message, __FILE__, __LINE__);                                       \
    } while (false)

#define RC_ASSERT_MAIN_THREAD(function) RC_ASSERT(::Utility::IsMainThread(), function " is for the main thread only")

#define RC_FAIL_COND_V_MSG(condition, value, message)                                                                  \
    do                                                                                                                 \
    {                                                                                                                  \
        if (condition) [[unlikely]]                                                                                    \
        {                                                                                                              \
            std::ostream& rcFailureLog = ::Utility::LogError();                                                        \
            rcFailureLog << message;                                                                                   \
            ::Utility::EndFailureLine(rcFailureLog, __FILE__, __LINE__);                                               \
            return value;                                                                                              \
        }                                                                                                              \
    } while (false)

#define RC_FAIL_COND_MSG(condition, message) RC_FAIL_COND_V_MSG(condition, , message)
