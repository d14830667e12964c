#pragma once
// Reading whole files that come from a folder the program does not control (the per-user files,
// data files picked from a listing): only regular files, opened without blocking (a FIFO at the
// name never hangs the caller), up to a size limit. Per-user files that cannot be used are
// renamed aside once, so the next start meets defaults instead of the same fault.
#include <cstdint>
#include <filesystem>
#include <string>

namespace Utility
{
    // The size limit of the per-user settings files ("imgui.ini", "editorsettings.cfg").
    inline constexpr std::uint64_t k_UserFileLimit = std::uint64_t(1) << 20;
    // The size limit of data files read whole into memory (prefabs).
    inline constexpr std::uint64_t k_DataFileLimit = std::uint64_t(1) << 30;

    // The whole text of the regular file at path, of at most maxBytes bytes. False when it is
    // missing, not a regular file, larger, or unreadable; errorText, when given, says why, and
    // missing (when given) tells a missing file from one that exists but cannot be read.
    bool ReadFileText(const std::filesystem::path& path, std::uint64_t maxBytes, std::string& text,
                      std::string* errorText = nullptr, bool* missing = nullptr);

    enum class UserFileState
    {
        Missing, // no file of that name: the caller uses its defaults
        Read,    // the text was read
        SetAside // the file could not be used: reported and renamed aside; the caller uses its defaults
    };

    // Reads a per-user file with ReadFileText. A file that exists but cannot be read is handed to
    // SetAsideUserFile with the reason.
    UserFileState ReadUserFile(const std::filesystem::path& path, std::uint64_t maxBytes, std::string& text);

    // Reports the per-user file as unusable (one warning line with the reason) and renames it to
    // "<name>.unusable", or "<name>.unusable-2", "-3" ... when that name is taken. Returns the new
    // path, or an empty one when it could not be renamed (also reported).
    std::filesystem::path SetAsideUserFile(const std::filesystem::path& path, const std::string& reason);
} // namespace Utility
