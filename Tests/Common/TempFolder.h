#pragma once
#include <filesystem>

namespace TestSupport
{
    // Sets HOME, XDG_CACHE_HOME and XDG_DATA_HOME to a fresh folder (once per process), or to
    // $RC_TEST_HOME when set.
    void UsePrivateHome();

    // A fresh empty folder, removed when the object goes away.
    class TempFolder
    {
    public:
        TempFolder();
        ~TempFolder();
        TempFolder(const TempFolder&) = delete;
        TempFolder& operator=(const TempFolder&) = delete;
        const std::filesystem::path& Path() const { return m_Path; }

    private:
        std::filesystem::path m_Path;
    };
} // namespace TestSupport
