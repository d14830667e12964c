#pragma once
// Win32 file services used by the foundation, implemented over POSIX/Linux.
//
// Covers:
//   MapFileReadOnly/UnmapFile  CreateFile + CreateFileMapping + MapViewOfFile over open/fstat/mmap:
//                              a whole regular file mapped read-only; the file is closed once
//                              mapped (the mapping keeps its pages). Files of up to
//                              k_ReadIntoMemoryLimit bytes are read into page-aligned memory
//                              instead: unmapping a view interrupts every CPU that runs one of
//                              the process's threads to flush its TLB, which costs more than
//                              copying a small file when loading threads open many of them
//   ReadRegularFile            CreateFile + GetFileSizeEx + ReadFile over open/fstat/read: the
//                              whole content of a regular file up to a size limit. Opened with
//                              O_NONBLOCK, so a FIFO or a device never waits for a writer; what is
//                              not a regular file is refused before a byte is read
//   ReplaceFileContents        a new file beside the target (open with O_CREAT | O_EXCL under a
//                              fresh name, mode 0666 less the umask as the kernel applies it, or
//                              the mode of the file it replaces; the process umask is never
//                              changed), written, flushed (fsync) and renamed over the target
//                              (ReplaceFile's all-or-nothing). A target the user may not write is
//                              refused, as ReplaceFile refuses a read-only file. SIGXFSZ is
//                              ignored from the first call on, so a file-size limit fails the write
//                              (EFBIG) instead of ending the process
//   CreatePrivateDirectory     CreateDirectory with access for the user only (mode 0700)
//   CreatePrivateFile/CloseFile
//                              a file for writing that only the user may read (mode 0600)
//   GetUserHomeFolder          the profile folder: $HOME when absolute, else the password
//                              database's entry (getpwuid_r)
//   GetUserName                GetUserNameW: the login name of the process's real user from the
//                              password database (getpwuid_r), never from the environment
//   GetLocalTime               localtime_r
//   Sleep                      nanosleep; safe inside a signal handler
// Error codes are errno values, as GetLastError's are in Win32.h.
#include "Platform/Win32/Win32.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace Win32
{
    // The step of MapFileReadOnly that failed, named after the call it stands for.
    enum class MapFileStep
    {
        OpenFile,      // CreateFile: the file cannot be opened or is a folder (EISDIR)
        CreateMapping, // CreateFileMapping: not a regular file, or empty (EINVAL)
        MapView,       // MapViewOfFile
        QuerySize,     // the page size is unknown
    };

    struct MappedFile
    {
        const void* view = nullptr;
        std::uint64_t fileSize = 0;   // exactly the file's bytes
        std::uint64_t mappedSize = 0; // the file's size rounded up to whole pages
        bool inMemory = false;        // read into memory rather than mapped
    };

    // Files up to this size are read rather than mapped.
    inline constexpr std::uint64_t k_ReadIntoMemoryLimit = std::uint64_t(4) << 20;

    // Maps the whole file read-only (or reads it, see above); either way the view covers whole
    // pages and the bytes past the file's end are zero. Returns 0, or the system error code with
    // the failed step; nothing stays open after a failure.
    DWORD MapFileReadOnly(const char* path, MappedFile& out, MapFileStep& failedStep);
    void UnmapFile(const MappedFile& file);

    // The step of ReadRegularFile that failed.
    enum class ReadFileStep
    {
        Open, // the file is missing (ENOENT) or cannot be opened
        Kind, // not a regular file: a folder (EISDIR) or a FIFO, socket or device (ENODEV)
        Size, // larger than the limit (EFBIG)
        Read, // a read failed, or the file changed size while it was read (EIO)
    };

    // The whole content of the regular file at path, of at most maxBytes bytes. Never blocks on
    // a FIFO or device. Returns 0, or the system error code with the failed step (out is left
    // empty then).
    DWORD ReadRegularFile(const char* path, std::uint64_t maxBytes, std::string& out, ReadFileStep& failedStep);

    // Writes the content into a new file beside the target and renames it over the target, so a
    // reader sees the old file or the new one, never a part. A new file gets the permissions of
    // any file the user writes (0666 less the umask); a replaced file keeps its permission bits.
    // A target that exists but that the user may not write is refused (EACCES, step
    // "read-only"): write access is the owner's write bit and access(2) together, so a file
    // marked read-only stays so even for a user the kernel would let through (root). Returns 0,
    // or the system error code with failedStep set to "read-only", "create", "write", "close"
    // or "rename"; the new file is removed then and the target is as it was.
    DWORD ReplaceFileContents(const char* target, std::string_view content, const char*& failedStep);

    // Sets SIGXFSZ to be ignored (once per process): writes beyond the file-size limit then fail
    // with EFBIG and the writer's error path runs, instead of the signal ending the process.
    void IgnoreFileSizeSignal();

    // Returns 0 when the folder was made, else the system error code (EEXIST when it exists).
    DWORD CreatePrivateDirectory(const char* path);
    // Creates or truncates the file for writing, never through a link at the name; -1 on failure
    // (GetLastError has the code).
    int CreatePrivateFile(const char* path);
    void CloseFile(int file);

    // Empty when neither $HOME nor the password database names an absolute folder.
    std::string GetUserHomeFolder();

    // The login name of the user running the process; false (out untouched) when the password
    // database has no entry for the user.
    bool GetUserName(std::string& out);

    // The local calendar time of the moment; false when it cannot be converted.
    bool GetLocalTime(std::time_t moment, std::tm& out);

    void Sleep(DWORD milliseconds);
} // namespace Win32
