#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Utility/FileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace fs = std::filesystem;

namespace Utility
{
    bool WriteFileAtomically(const fs::path& target, std::string_view content, std::string* errorText)
    {
        auto fail = [&](const char* what)
        {
            if (errorText)
                *errorText = std::string(what) + ": " + std::strerror(errno);
            return false;
        };
        if (target.empty() || target.filename().empty())
        {
            errno = EINVAL;
            return fail("no file name");
        }
        fs::path temp = target;
        temp += ".tmp-XXXXXX";
        std::string pattern = temp.string();
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0)
            return fail("create");
        std::size_t written = 0;
        while (written < content.size())
        {
            const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
            if (n < 0)
            {
                if (errno == EINTR)
                    continue;
                const int saved = errno;
                ::close(fd);
                ::unlink(pattern.c_str());
                errno = saved;
                return fail("write");
            }
            written += std::size_t(n);
        }
        // mkstemp makes the file 0600; a saved file is readable like any other the user writes.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
        const bool synced = ::fsync(fd) == 0;
        int saved = errno;
        const bool closed = ::close(fd) == 0;
        if (synced)
            saved = errno;
        if (!synced || !closed)
        {
            ::unlink(pattern.c_str());
            errno = saved;
            return fail("close");
        }
        if (::rename(pattern.c_str(), target.c_str()) != 0)
        {
            const int saved = errno;
            ::unlink(pattern.c_str());
            errno = saved;
            return fail("rename");
        }
        return true;
    }
} // namespace Utility
