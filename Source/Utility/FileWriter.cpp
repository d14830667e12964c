/*
 * Checks the target name, then hands the content to the platform's file replacement and turns its
 * failing step and error code into one "step: reason" line.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Utility/FileWriter.h"

#include "Platform/Win32/Win32Files.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace fs = std::filesystem;

namespace Utility
{
    bool WriteFileAtomically(const fs::path& target, std::string_view content, std::string* errorText)
    {
        auto fail = [&](const char* what, int code)
        {
            if (errorText)
                *errorText = std::string(what) + ": " + std::strerror(code);
            return false;
        };
        // A path ending in a separator, such as "dir/", has an empty file name and is refused with
        // EINVAL before anything touches the disk.
        if (target.empty() || target.filename().empty())
            return fail("no file name", EINVAL);
        const char* failedStep = "";
        if (const Win32::DWORD code = Win32::ReplaceFileContents(target.c_str(), content, failedStep))
            return fail(failedStep, int(code));
        return true;
    }
} // namespace Utility
