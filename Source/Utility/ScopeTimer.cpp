/*
 * Times a scope with the performance counter and hands the elapsed count to a report function when
 * the timer is lapped or destroyed. The constructors read the clock. Lap and the destructor both
 * go through ReportUntil, which applies the threshold and calls report. DefaultPrint is the
 * default report; it routes the text to the debugger or to a log stream chosen by target.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Utility/ScopeTimer.h"

#include "Platform/Win32/Win32.h"
#include "Utility/Log.h"
#include "Utility/MainThread.h"

#include <cstdio>
#include <exception>

namespace Utility
{
    namespace
    {
        std::int64_t Now()
        {
            std::int64_t count = 0;
            Win32::QueryPerformanceCounter(&count);
            return count;
        }
    } // namespace

    ScopeTimer::ScopeTimer(std::string n) : start(Now()), name(std::move(n)) {}
    // A char pointer is stored as the pointer itself, not copied, so the text must outlive the
    // timer. Null becomes an empty name, which DefaultPrint prints nothing for.
    ScopeTimer::ScopeTimer(const char* n) : start(Now()), name(n ? n : "") {}

    std::string_view ScopeTimer::NameView() const
    {
        if (const std::string* s = std::get_if<std::string>(&name))
            return *s;
        return std::get<const char*>(name);
    }

    ScopeTimer::~ScopeTimer()
    {
        // Any exception in flight suppresses the report, including one already unwinding when the
        // timer is destroyed.
        if (!active || std::uncaught_exceptions() > 0)
            return;
        ReportUntil(Now());
    }

    void ScopeTimer::Lap()
    {
        const std::int64_t now = Now();
        if (active)
            ReportUntil(now);
        // start moves even while inactive, so setting active again measures from the last lap and
        // not from construction.
        start = now;
    }

    void ScopeTimer::ReportUntil(std::int64_t now) const
    {
        const std::int64_t elapsed = now - start;
        // threshold is compared in the counter's own units, like start. An empty report function
        // suppresses output.
        if (elapsed >= threshold && report)
            report(NameView(), target, float(elapsed) / 1e9f);
    }

    void ScopeTimer::DefaultPrint(std::string_view name, std::int32_t target, float seconds)
    {
        if (name.empty())
            return;
        if (target == Automatic)
            target = IsMainThread() ? Warning : Info;
        if (target == Debugger)
        {
            char buffer[2048];
            // %.*s is needed because the view need not end in a null; text longer than 2047
            // characters is cut to fit the buffer.
            std::snprintf(buffer, sizeof(buffer), "%.*s in %fs\n", int(name.size()), name.data(), double(seconds));
            Win32::OutputDebugStringA(buffer);
            return;
        }
        // Error and any value outside the enum go to the error stream.
        std::ostream& stream = LogStreamFor(target == Info      ? LogLevelInfo
                                            : target == Warning ? LogLevelWarning
                                                                : LogLevelError);
        // Three decimals for the report, then the log's own four-decimal format again.
        const std::ios::fmtflags flags = stream.flags();
        const std::streamsize precision = stream.precision();
        stream.setf(std::ios::fixed, std::ios::floatfield);
        stream.precision(3);
        stream << seconds << "s: " << name << std::endl;
        stream.flags(flags);
        stream.precision(precision);
    }
} // namespace Utility
