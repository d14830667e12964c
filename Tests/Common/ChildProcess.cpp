/*
 * Re-runs this executable on a single test in a forked child and returns the wait status to the
 * caller. The child's environment is built before the fork: RC_TEST_CHILD and RC_TEST_HOME mark
 * it, sanitizer options are added, and every other parent variable is copied except the parent's
 * own ASAN_OPTIONS and RC_TEST_ entries, so each of those appears once.
 */
#include "Common/ChildProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace TestSupport
{
    // Only presence is checked; any value, including an empty one, counts as child mode.
    bool ChildProcessMode() { return std::getenv("RC_TEST_CHILD") != nullptr; }

    int RunTestInChild(const std::string& fullTestName, const std::filesystem::path& home)
    {
        std::string filter = "--gtest_filter=" + fullTestName;
        std::string sanitizer = "ASAN_OPTIONS=";
        // Inherited sanitizer options are kept first, and the settings below are appended after a
        // colon.
        if (const char* options = std::getenv("ASAN_OPTIONS"))
            sanitizer.append(options).append(":");
        // The child's own fatal-signal handlers must see the fault, not the sanitizer's.
        sanitizer.append("handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_abort=0:detect_leaks=0");
        std::string testHome = "RC_TEST_HOME=" + home.string();

        std::vector<std::string> environment{"RC_TEST_CHILD=1", testHome, sanitizer};
        // Skips entries that start with ASAN_OPTIONS= or RC_TEST_, because the three entries above
        // already replace them.
        for (char** entry = environ; *entry; ++entry)
        {
            const std::string text = *entry;
            if (text.rfind("ASAN_OPTIONS=", 0) != 0 && text.rfind("RC_TEST_", 0) != 0)
                environment.push_back(text);
        }
        // These pointers point into the strings of environment, so environment must not change
        // size or be destroyed before execve runs.
        std::vector<char*> envp;
        for (std::string& text : environment)
            envp.push_back(text.data());
        envp.push_back(nullptr);
        std::string exe = "/proc/self/exe";
        std::string alsoDisabled = "--gtest_also_run_disabled_tests";
        // The filter alone would not start a test named DISABLED_*, so disabled tests must be
        // allowed explicitly.
        char* argv[] = {exe.data(), filter.data(), alsoDisabled.data(), nullptr};

        const pid_t child = ::fork();
        if (child < 0)
            return -1;
        // If execve fails, _exit(127) leaves the forked copy at once, without running atexit
        // handlers or the test framework's teardown.
        if (child == 0)
        {
            ::execve("/proc/self/exe", argv, envp.data());
            ::_exit(127);
        }
        int status = 0;
        // A failed wait is reported as -1, the same result as a failed fork.
        if (::waitpid(child, &status, 0) != child)
            return -1;
        return status;
    }
} // namespace TestSupport
