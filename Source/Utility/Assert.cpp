#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Utility/Assert.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace Utility
{
    void AssertionFailed(const char* condition, const char* message, const char* file, int line)
    {
        // One formatted write with no allocation: the heap or the log may be what broke.
        std::fprintf(stderr, "Assertion failed: %s: %s (%s:%d)\n", condition, message ? message : "", file, line);
        std::fflush(stderr);
        // SIGABRT reaches the crash handler when one is installed, so a dump is written.
        std::abort();
    }

    void EndFailureLine(std::ostream& log, const char* file, int line)
    {
        // Written as text: the stream may still be set to print numbers in hex.
        log << " (" << file << ':' << std::to_string(line) << ')' << std::endl;
    }
} // namespace Utility
