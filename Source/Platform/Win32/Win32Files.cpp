/*
 * Carries out file, user and time services over POSIX calls and returns errno values as DWORD
 * codes. The reading and replacing functions open a descriptor first. Every later failure then
 * goes through a local fail lambda that closes it, records the failed step and returns the code,
 * so no exit leaves a descriptor open. MapFileReadOnly either reads the file into page-aligned
 * memory or maps it, and records the choice in MappedFile::inMemory. UnmapFile reads that flag to
 * release the view the matching way, so the MappedFile must reach it as it was filled.
 * ReplaceFileContents calls IgnoreFileSizeSignal before writing and gets its new file from
 * CreateSibling.
 */
#include "Platform/Win32/Win32Files.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Win32
{
    DWORD MapFileReadOnly(const char* path, MappedFile& out, MapFileStep& failedStep)
    {
        // O_NONBLOCK: a FIFO at the name is refused below instead of waiting for a writer.
        const int file = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (file < 0)
        {
            failedStep = MapFileStep::OpenFile;
            return DWORD(errno);
        }
        // Whatever was opened is closed again before the error leaves.
        const auto fail = [&](MapFileStep step, int code)
        {
            ::close(file);
            failedStep = step;
            return DWORD(code);
        };
        struct stat info
        {
        };
        if (::fstat(file, &info) != 0)
            return fail(MapFileStep::OpenFile, errno);
        if (S_ISDIR(info.st_mode))
            return fail(MapFileStep::OpenFile, EISDIR);
        // Only regular files with content can be mapped.
        if (!S_ISREG(info.st_mode) || info.st_size == 0)
            return fail(MapFileStep::CreateMapping, EINVAL);

        const long page = ::sysconf(_SC_PAGESIZE);
        if (page <= 0)
            return fail(MapFileStep::QuerySize, errno ? errno : EINVAL);
        const auto fileSize = std::uint64_t(info.st_size);
        // Rounds up to whole pages: with 4096-byte pages a 5000-byte file gives (5000 + 4095) /
        // 4096 * 4096 = 8192.
        const std::uint64_t mappedSize =
            (fileSize + std::uint64_t(page) - 1) / std::uint64_t(page) * std::uint64_t(page);

        void* view = nullptr;
        // k_ReadIntoMemoryLimit is 4 << 20, so a file of up to 4194304 bytes is copied rather than
        // mapped.
        const bool inMemory = fileSize <= k_ReadIntoMemoryLimit;
        if (inMemory)
        {
            // aligned_alloc needs a size that is a multiple of the alignment; mappedSize is a
            // whole number of pages, so it is.
            view = std::aligned_alloc(std::size_t(page), std::size_t(mappedSize));
            if (!view)
                return fail(MapFileStep::MapView, ENOMEM);
            auto* bytes = static_cast<char*>(view);
            std::uint64_t done = 0;
            while (done < fileSize)
            {
                // pread takes its offset explicitly, so a retry after EINTR resumes at done
                // without depending on the file position.
                const ssize_t got = ::pread(file, bytes + done, std::size_t(fileSize - done), off_t(done));
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0)
                {
                    // A file that shrank since fstat reads short: refused like a failed view.
                    const int code = got < 0 ? errno : EIO;
                    std::free(view);
                    return fail(MapFileStep::MapView, code);
                }
                done += std::uint64_t(got);
            }
            // Zeroes the tail of the last page, as the kernel does for a mapping: a 5000-byte file
            // in an 8192-byte buffer gets 3192 zero bytes.
            std::memset(bytes + fileSize, 0, std::size_t(mappedSize - fileSize));
        }
        else
        {
            // Maps only fileSize bytes; the kernel fills the rest of the last page with zeros.
            // This branch only runs above the limit, so the size is never zero.
            view = ::mmap(nullptr, std::size_t(fileSize), PROT_READ, MAP_PRIVATE, file, 0);
            if (view == MAP_FAILED)
                return fail(MapFileStep::MapView, errno);
        }
        ::close(file);
        // out is written only on success; after a failure it keeps whatever the caller passed in.
        out.view = view;
        out.fileSize = fileSize;
        out.mappedSize = mappedSize;
        out.inMemory = inMemory;
        return 0;
    }

    void UnmapFile(const MappedFile& file)
    {
        // A default-constructed MappedFile has a null view, so passing one releases nothing.
        if (!file.view)
            return;
        // The length given to munmap matches the one mmap was given; memory that was read in goes
        // back through free.
        if (file.inMemory)
            std::free(const_cast<void*>(file.view));
        else
            ::munmap(const_cast<void*>(file.view), std::size_t(file.fileSize));
    }

    DWORD ReadRegularFile(const char* path, std::uint64_t maxBytes, std::string& out, ReadFileStep& failedStep)
    {
        // Cleared first, so even the early open failure leaves out empty.
        out.clear();
        // O_NONBLOCK: opening a FIFO for reading would otherwise wait until a writer opens it.
        const int file = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (file < 0)
        {
            failedStep = ReadFileStep::Open;
            return DWORD(errno);
        }
        const auto fail = [&](ReadFileStep step, int code)
        {
            ::close(file);
            out.clear();
            failedStep = step;
            return DWORD(code);
        };
        struct stat info
        {
        };
        if (::fstat(file, &info) != 0)
            return fail(ReadFileStep::Open, errno);
        if (S_ISDIR(info.st_mode))
            return fail(ReadFileStep::Kind, EISDIR);
        if (!S_ISREG(info.st_mode))
            return fail(ReadFileStep::Kind, ENODEV);
        const auto size = std::uint64_t(info.st_size);
        // Checked before any allocation; a maxBytes of 0 accepts only an empty file.
        if (size > maxBytes)
            return fail(ReadFileStep::Size, EFBIG);
        // The buffer is sized from fstat. An empty file skips the loop and goes straight to the
        // check for extra bytes.
        out.resize(std::size_t(size));
        std::size_t done = 0;
        while (done < out.size())
        {
            const ssize_t got = ::read(file, out.data() + done, out.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return fail(ReadFileStep::Read, got < 0 ? errno : EIO);
            done += std::size_t(got);
        }
        // A file that grew since fstat is refused like one that shrank: its text is not whole.
        char extra = 0;
        ssize_t more = 0;
        // One more byte is read: 0 confirms the end of the file, while 1 means the file grew and
        // it is refused with EIO.
        while ((more = ::read(file, &extra, 1)) < 0 && errno == EINTR)
        {
        }
        if (more != 0)
            return fail(ReadFileStep::Read, more < 0 ? errno : EIO);
        ::close(file);
        return 0;
    }

    void IgnoreFileSizeSignal()
    {
        static std::once_flag s_Once;
        // call_once sets the disposition a single time even when several threads make their first
        // call together; sa_flags stays zero from the value-initialization.
        std::call_once(s_Once,
                       []
                       {
                           struct sigaction action
                           {
                           };
                           action.sa_handler = SIG_IGN;
                           sigemptyset(&action.sa_mask);
                           ::sigaction(SIGXFSZ, &action, nullptr);
                       });
    }

    namespace
    {
        // Creates a new file "<target>.tmp-XXXXXX" for writing with the mode of any file the user
        // writes: the kernel applies the umask to 0666 itself, so the process umask is never
        // read or changed (another thread may be creating files meanwhile). O_EXCL never follows
        // a link at the name, and a taken name is retried with the next one.
        int CreateSibling(const char* target, std::string& name)
        {
            // Shared by all threads; fetch_add gives each attempt its own value, so two threads in
            // the same nanosecond still build different names.
            static std::atomic<std::uint64_t> s_Counter{0};
            static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
            for (int attempt = 0; attempt < 100; ++attempt)
            {
                timespec now{};
                ::clock_gettime(CLOCK_MONOTONIC, &now);
                // Mixes the process id, the clock's nanoseconds and the counter, so names differ
                // across processes, over time and between attempts.
                std::uint64_t bits = (std::uint64_t(::getpid()) << 40) ^ std::uint64_t(now.tv_nsec) ^
                                     (s_Counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
                name = std::string(target) + ".tmp-";
                // Six base-62 digits taken from the low end of bits, dividing by 62 after each
                // one.
                for (int i = 0; i < 6; ++i, bits /= 62)
                    name += digits[bits % 62];
                const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
                // Only a name clash (EEXIST) is retried; any other error, such as a missing
                // folder, returns -1 at once with errno set by open.
                if (fd >= 0 || errno != EEXIST)
                    return fd;
            }
            // Reached after 100 clashes in a row; errno is still EEXIST from the last open.
            return -1;
        }
    } // namespace

    // Steps in order: check the target, create the sibling, copy the mode, write, fsync, close,
    // rename. From the sibling's creation on, every failure removes it.
    DWORD ReplaceFileContents(const char* target, std::string_view content, const char*& failedStep)
    {
        IgnoreFileSizeSignal();
        std::string pattern;
        // remove is true only once the sibling exists; pattern then holds its name, and it is
        // empty before that.
        const auto fail = [&](const char* step, int code, bool remove)
        {
            if (remove)
                ::unlink(pattern.c_str());
            failedStep = step;
            return DWORD(code);
        };
        // The file being replaced: refused when the user may not write it, else its permission
        // bits go to the new file.
        struct stat existing
        {
        };
        // Only an existing regular file counts as being replaced; a missing target gets a new file
        // with the umask-derived mode.
        const bool replacing = ::stat(target, &existing) == 0 && S_ISREG(existing.st_mode);
        if (replacing && ((existing.st_mode & S_IWUSR) == 0 || ::access(target, W_OK) != 0))
            return fail("read-only", EACCES, false);
        const int fd = CreateSibling(target, pattern);
        if (fd < 0)
            return fail("create", errno, false);
        // The mask keeps the nine permission bits and drops setuid, setgid and sticky; fchmod
        // works on the open descriptor, not on a name.
        if (replacing && ::fchmod(fd, existing.st_mode & 0777) != 0)
        {
            const int code = errno;
            ::close(fd);
            return fail("create", code, true);
        }
        std::size_t written = 0;
        while (written < content.size())
        {
            // write may take only part of the buffer, so the loop continues from written until all
            // of content is out.
            const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
            if (n < 0)
            {
                if (errno == EINTR)
                    continue;
                const int code = errno;
                ::close(fd);
                return fail("write", code, true);
            }
            written += std::size_t(n);
        }
        const bool synced = ::fsync(fd) == 0;
        // Keeps fsync's errno. When fsync succeeded, code is read again after close and holds
        // close's error if close failed.
        int code = errno;
        const bool closed = ::close(fd) == 0;
        if (synced)
            code = errno;
        if (!synced || !closed)
            return fail("close", code, true);
        // The sibling lies in the target's folder, so rename swaps it in within one file system
        // and a reader sees the old or the new file.
        if (::rename(pattern.c_str(), target) != 0)
            return fail("rename", errno, true);
        return 0;
    }

    DWORD CreatePrivateDirectory(const char* path) { return ::mkdir(path, 0700) == 0 ? 0 : DWORD(errno); }

    int CreatePrivateFile(const char* path)
    {
        // O_TRUNC empties an existing file. O_NOFOLLOW makes open fail when the name is a symbolic
        // link, and the mode 0600 only applies to a newly created file.
        return ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    }

    void CloseFile(int file)
    {
        // Negative values, such as CreatePrivateFile's -1 on failure, are ignored.
        if (file >= 0)
            ::close(file);
    }

    std::string GetUserHomeFolder()
    {
        // Only an absolute HOME is taken; an empty or relative value falls through to the password
        // database.
        if (const char* home = std::getenv("HOME"); home && *home == '/')
            return home;
        passwd entry{};
        passwd* result = nullptr;
        // Holds the strings of the entry. If the entry does not fit, getpwuid_r fails and an empty
        // string is returned.
        char buffer[4096];
        if (getpwuid_r(getuid(), &entry, buffer, sizeof(buffer), &result) == 0 && result && result->pw_dir &&
            result->pw_dir[0] == '/')
            return result->pw_dir;
        return {};
    }

    bool GetUserName(std::string& out)
    {
        passwd entry{};
        passwd* result = nullptr;
        char buffer[4096];
        if (getpwuid_r(getuid(), &entry, buffer, sizeof(buffer), &result) != 0 || !result || !result->pw_name ||
            !result->pw_name[0])
            return false;
        // Copied out before buffer, which pw_name points into, goes out of scope.
        out = result->pw_name;
        return true;
    }

    bool GetLocalTime(std::time_t moment, std::tm& out) { return localtime_r(&moment, &out) != nullptr; }

    void Sleep(DWORD milliseconds)
    {
        // Splits milliseconds: 2500 gives 2 seconds and 500000000 nanoseconds.
        timespec rest{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000 * 1000};
        // nanosleep writes the time still left into rest, so a sleep interrupted by a signal
        // resumes with only the remainder.
        while (nanosleep(&rest, &rest) != 0 && errno == EINTR)
        {
        }
    }
} // namespace Win32
