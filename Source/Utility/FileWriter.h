#pragma once
// Safe replacement of a file's content: the text goes to a temporary file beside the target,
// every write and the close are checked, and only then is it renamed over the target, so a
// failed save never leaves a truncated file behind.
#include <filesystem>
#include <string>
#include <string_view>

namespace Utility
{
    // Returns false (target untouched) when anything failed; errorText, when given, says why.
    bool WriteFileAtomically(const std::filesystem::path& target, std::string_view content,
                             std::string* errorText = nullptr);
} // namespace Utility
