#pragma once
// Makes a folder the working folder for the scope (the data root of tests that read the game's
// files) and goes back to the previous one afterwards. Header only.
#include <filesystem>
#include <system_error>

namespace TestSupport
{
    class ScopedCurrentPath
    {
    public:
        explicit ScopedCurrentPath(const std::filesystem::path& folder) : m_Previous(std::filesystem::current_path())
        {
            std::filesystem::current_path(folder);
        }
        ~ScopedCurrentPath()
        {
            // No throwing from a destructor: a folder that went away leaves the working folder as is.
            std::error_code ignored;
            std::filesystem::current_path(m_Previous, ignored);
        }
        ScopedCurrentPath(const ScopedCurrentPath&) = delete;
        ScopedCurrentPath& operator=(const ScopedCurrentPath&) = delete;

    private:
        std::filesystem::path m_Previous;
    };
} // namespace TestSupport
