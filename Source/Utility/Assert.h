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
// Inside a loop, RC_FAIL_COND_CONTINUE_MSG(condition, message) and RC_FAIL_COND_BREAK_MSG report
// the same line and go on with the next pass or leave the loop.
//
// The _TEXT forms (RC_FAIL_COND_V_TEXT, RC_FAIL_COND_TEXT, RC_FAIL_COND_CONTINUE_TEXT,
// RC_FAIL_COND_BREAK_TEXT) write the message exactly as given, as one error line without the
// place: for lines whose text players, tools or tests read as it is.
//     RC_FAIL_COND_CONTINUE_TEXT(!value.IsString(), "Load(): \"" << key << "\" is skipped");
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

// The two kinds of failure line: with the place, and the message as given.
#define RC_FAILURE_LINE_WITH_PLACE_(message)                                                                           \
    do                                                                                                                 \
    {                                                                                                                  \
        std::ostream& rcFailureLog = ::Utility::LogError();                                                            \
        rcFailureLog << message;                                                                                       \
        ::Utility::EndFailureLine(rcFailureLog, __FILE__, __LINE__);                                                   \
    } while (false)

#define RC_FAILURE_LINE_AS_GIVEN_(message) ::Utility::LogError() << message << std::endl

// Reports and leaves by `exit` (return, continue or break). The if/else shape lets continue and
// break reach the caller's loop; used as the single statement of an unbraced if, the compiler
// warns of the ambiguous else.
#define RC_FAIL_COND_THEN_(condition, report, exit)                                                                    \
    if (!(condition)) [[likely]]                                                                                       \
    {                                                                                                                  \
    }                                                                                                                  \
    else                                                                                                               \
    {                                                                                                                  \
        report;                                                                                                        \
        exit;                                                                                                          \
    }

// The return forms keep the do/while shape, so that they are one statement wherever one fits.
#define RC_FAIL_COND_RETURN_(condition, report, value)                                                                 \
    do                                                                                                                 \
    {                                                                                                                  \
        RC_FAIL_COND_THEN_(condition, report, return value)                                                            \
    } while (false)

#define RC_FAIL_COND_V_MSG(condition, value, message)                                                                  \
    RC_FAIL_COND_RETURN_(condition, RC_FAILURE_LINE_WITH_PLACE_(message), value)
#define RC_FAIL_COND_MSG(condition, message) RC_FAIL_COND_V_MSG(condition, , message)
#define RC_FAIL_COND_CONTINUE_MSG(condition, message)                                                                  \
    RC_FAIL_COND_THEN_(condition, RC_FAILURE_LINE_WITH_PLACE_(message), continue)
#define RC_FAIL_COND_BREAK_MSG(condition, message)                                                                     \
    RC_FAIL_COND_THEN_(condition, RC_FAILURE_LINE_WITH_PLACE_(message), break)

#define RC_FAIL_COND_V_TEXT(condition, value, message)                                                                 \
    RC_FAIL_COND_RETURN_(condition, RC_FAILURE_LINE_AS_GIVEN_(message), value)
#define RC_FAIL_COND_TEXT(condition, message) RC_FAIL_COND_V_TEXT(condition, , message)
#define RC_FAIL_COND_CONTINUE_TEXT(condition, message)                                                                 \
    RC_FAIL_COND_THEN_(condition, RC_FAILURE_LINE_AS_GIVEN_(message), continue)
#define RC_FAIL_COND_BREAK_TEXT(condition, message)                                                                    \
    RC_FAIL_COND_THEN_(condition, RC_FAILURE_LINE_AS_GIVEN_(message), break)
