#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Utility/MemoryMappedFile.h"

#include "Utility/Text.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace Utility
{
    namespace
    {
        [[noreturn]] void Fail(const char* step, int code)
        {
            char hex[16];
            std::snprintf(hex, sizeof(hex), "%x", unsigned(code));
            throw MemoryMappedFile::Error(std::string(step) + ": 0x" + hex + ": " + GetWin32ErrorText(unsigned(code)));
        }
    } // namespace

    MemoryMappedFile::MemoryMappedFile(std::u16string_view path) : m_Path(path)
    {
        const std::string narrow = ToNarrowString(path);
        m_File = ::open(narrow.c_str(), O_RDONLY | O_CLOEXEC);
        if (m_File < 0)
            Fail("Failed to open existing file", errno);

        // Whatever was opened is closed again before the error leaves.
        const auto closeAndFail = [this](const char* step, int code)
        {
            ::close(m_File);
            m_File = -1;
            Fail(step, code);
        };
        struct stat info
        {
        };
        if (::fstat(m_File, &info) != 0)
            closeAndFail("Failed to open existing file", errno);
        if (S_ISDIR(info.st_mode))
            closeAndFail("Failed to open existing file", EISDIR);
        // Only regular files with content can be mapped.
        if (!S_ISREG(info.st_mode) || info.st_size == 0)
            closeAndFail("Failed to create file mapping object", EINVAL);

        void* view = ::mmap(nullptr, std::size_t(info.st_size), PROT_READ, MAP_PRIVATE, m_File, 0);
        if (view == MAP_FAILED)
            closeAndFail("Failed to map view of file", errno);
        const long page = ::sysconf(_SC_PAGESIZE);
        if (page <= 0)
        {
            const int code = errno ? errno : EINVAL;
            ::munmap(view, std::size_t(info.st_size));
            closeAndFail("Failed to query mapped file size", code);
        }
        m_View = view;
        m_FileSize = std::uint64_t(info.st_size);
        m_Size = (m_FileSize + std::uint64_t(page) - 1) / std::uint64_t(page) * std::uint64_t(page);
    }

    MemoryMappedFile::~MemoryMappedFile()
    {
        if (m_View)
            ::munmap(m_View, std::size_t(m_FileSize));
        if (m_File >= 0)
            ::close(m_File);
    }
} // namespace Utility
