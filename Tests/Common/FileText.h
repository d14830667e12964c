#pragma once
#include <filesystem>
#include <string>

namespace TestSupport
{
    // The whole file as it is on disk (bytes unchanged); empty when it cannot be opened.
    std::string ReadFileText(const std::filesystem::path& path);
} // namespace TestSupport
