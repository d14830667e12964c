/*
 * Wraps the platform's regular-file reader: it turns the failing step and error code into a
 * one-line reason and tells a missing file from an unusable one. For per-user files it moves an
 * unusable one aside, so the caller falls back to its defaults.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Utility/FileReader.h"

#include "Platform/Win32/Win32Files.h"
#include "Utility/Log.h"

#include <cerrno>
#include <cstring>
#include <system_error>

namespace fs = std::filesystem;

namespace Utility
{
    bool ReadFileText(const fs::path& path, std::uint64_t maxBytes, std::string& text, std::string* errorText,
                      bool* missing)
    {
        Win32::ReadFileStep step = Win32::ReadFileStep::Open;
        const Win32::DWORD code = Win32::ReadRegularFile(path.c_str(), maxBytes, text, step);
        // Only a not-found error at the open step counts as missing; any later failure means the
        // file exists but cannot be used.
        if (missing)
            *missing = code == ENOENT && step == Win32::ReadFileStep::Open;
        if (code == 0)
            return true;
        if (errorText)
        {
            switch (step)
            {
            case Win32::ReadFileStep::Open:
                *errorText = std::strerror(int(code));
                break;
            case Win32::ReadFileStep::Kind:
                *errorText = code == EISDIR ? "it is a folder" : "it is not a regular file";
                break;
            // With k_UserFileLimit this reads "it is larger than 1048576 bytes".
            case Win32::ReadFileStep::Size:
                *errorText = "it is larger than " + std::to_string(maxBytes) + " bytes";
                break;
            case Win32::ReadFileStep::Read:
                *errorText = std::string("read: ") + std::strerror(int(code));
                break;
            }
        }
        return false;
    }

    UserFileState ReadUserFile(const fs::path& path, std::uint64_t maxBytes, std::string& text)
    {
        std::string why;
        bool missing = false;
        if (ReadFileText(path, maxBytes, text, &why, &missing))
            return UserFileState::Read;
        // A missing file is left alone. SetAside is returned even when the rename fails, since the
        // caller uses its defaults either way.
        if (missing)
            return UserFileState::Missing;
        SetAsideUserFile(path, why);
        return UserFileState::SetAside;
    }

    fs::path SetAsideUserFile(const fs::path& path, const std::string& reason)
    {
        std::error_code ec;
        // Tries ".unusable", then ".unusable-2" up to ".unusable-100"; symlink_status makes a link
        // at a candidate name, even a broken one, count as taken.
        for (int attempt = 1; attempt <= 100; ++attempt)
        {
            fs::path aside = path;
            aside += attempt == 1 ? ".unusable" : ".unusable-" + std::to_string(attempt);
            if (fs::symlink_status(aside, ec).type() != fs::file_type::not_found)
                continue;
            fs::rename(path, aside, ec);
            // A rename error ends the search at once, and its message goes into the warning below.
            if (ec)
                break;
            LogWarn() << "The file " << path.string() << " cannot be used (" << reason << "); it was renamed to "
                      << aside.filename().string() << " and the defaults are used." << std::endl;
            return aside;
        }
        LogWarn() << "The file " << path.string() << " cannot be used (" << reason << ") and could not be renamed aside"
                  << (ec ? " (" + ec.message() + ")" : std::string()) << "; the defaults are used." << std::endl;
        return {};
    }
} // namespace Utility
