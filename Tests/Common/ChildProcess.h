#pragma once
// Runs one test of the current test executable in a fresh child process (fork + exec of the
// same binary), for behaviour that needs a process of its own: crashes, what happens at exit.
// The child's per-user folders live under the given home. Child tests are named DISABLED_* so
// that a normal run skips them; ChildProcessMode() is true inside the child.
#include <filesystem>
#include <string>

namespace TestSupport
{
    // Returns the child's wait status (use WIFEXITED/WIFSIGNALED), or -1 when it did not start.
    int RunTestInChild(const std::string& fullTestName, const std::filesystem::path& home);
    bool ChildProcessMode();
} // namespace TestSupport
