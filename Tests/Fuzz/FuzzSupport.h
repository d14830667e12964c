#pragma once
// Shared by the fuzz targets: failing an invariant, and a quiet log.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace FuzzSupport
{
    // A broken invariant is a finding: say which and stop, so libFuzzer keeps the input.
    inline void Check(bool condition, const char* what)
    {
        if (condition)
            return;
        std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
        std::abort();
    }

    // Bad input is reported through the log on every run; the log file would only grow while the
    // fuzzer runs millions of inputs. A cache folder that cannot exist (under /dev/null, even for
    // root) keeps the file logger from starting; the lines are still echoed (silence them with
    // -close_fd_mask=3).
    inline void QuietLog() { setenv("XDG_CACHE_HOME", "/dev/null/rc-fuzz", 1); }
} // namespace FuzzSupport
