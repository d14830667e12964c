/*
 * Parses each unit's compiler date and time strings into seconds since the epoch and keeps the
 * newest pair, as number and as text, in two function-local statics that the static getters read.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Utility/Log.h"

#include "Utility/Assert.h"

#include <cstdlib>
#include <ctime>

namespace Utility
{
    namespace
    {
        // Function-local statics are set up on first call, so they are ready whichever unit's
        // stamp is constructed first during static initialisation.
        std::int64_t& NewestTime()
        {
            static std::int64_t newest = 0;
            return newest;
        }
        std::string& NewestText()
        {
            static std::string text;
            return text;
        }
        // atoi skips leading blanks and stops at the first non-digit, so a blank-padded day parses
        // and ':' ends each time field.
        int NumberAt(std::string_view text, std::size_t at) { return std::atoi(std::string(text.substr(at)).c_str()); }
    } // namespace

    ExecutableTimestamp::ExecutableTimestamp(std::string_view date, std::string_view time)
    {
        static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        RC_FAIL_COND_MSG(date.size() != 11, "Utility::ExecutableTimestamp::ExecutableTimestamp(): Date string \""
                                                << date << "\" was of incorrect length");
        int month = -1;
        for (int i = 0; i < 12; ++i)
        {
            if (date.substr(0, 3) == kMonths[i])
            {
                month = i;
                break;
            }
        }
        RC_FAIL_COND_TEXT(
            month < 0, "Utility::ExecutableTimestamp::ExecutableTimestamp(): Unable to parse month from date string \""
                           << date << "\"");
        // Fixed offsets of "Mmm dd yyyy": the day at 4, the year at 7; the length check above
        // keeps them in range.
        const int day = NumberAt(date, 4);
        const int year = NumberAt(date, 7);
        RC_FAIL_COND_MSG(time.size() != 8, "Utility::ExecutableTimestamp::ExecutableTimestamp(): Time string \""
                                               << time << "\" was of incorrect length");
        std::tm parts{};
        parts.tm_year = year - 1900;
        parts.tm_mon = month;
        parts.tm_mday = day;
        parts.tm_hour = NumberAt(time, 0);
        parts.tm_min = NumberAt(time, 3);
        parts.tm_sec = NumberAt(time, 6);
        parts.tm_isdst = 0; // local time without daylight adjustment
        // A failed mktime gives -1, which is never above the start value 0, so such a stamp is
        // ignored; an equal time keeps the text recorded first.
        const std::int64_t seconds = std::int64_t(std::mktime(&parts));
        if (seconds > NewestTime())
        {
            NewestTime() = seconds;
            NewestText() = std::string(date) + " " + std::string(time);
        }
    }

    const std::string& ExecutableTimestamp::GetBuildTimestamp() { return NewestText(); }
    std::int64_t ExecutableTimestamp::GetBuildTime() { return NewestTime(); }
} // namespace Utility
