/*
 * Tests the Win32-style file and fault helpers on a POSIX system. They cover read-only mapping,
 * reading regular files under a size limit, replacing a file's contents without leaving a
 * temporary file, private folders and files, the signal-safe semaphore, and the user name. A
 * replacement umask counts every umask call so that one test can check the process mask is never
 * touched.
 */
#include "Platform/Win32/Win32Files.h"
#include "Platform/Win32/Win32Faults.h"

#include "Common/FileText.h"
#include "Common/TempFolder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
    // Atomic because umask may be called from any thread.
    std::atomic<int> g_UmaskCalls{0};
} // namespace

// Counts the process's umask calls (this definition takes the place of the C library's in the
// test executable): a mask changed even for a moment gives the files that other threads create
// meanwhile the wrong mode.
extern "C" mode_t umask(mode_t mask) noexcept
{
    ++g_UmaskCalls;
    using Real = mode_t (*)(mode_t);
    // RTLD_NEXT finds the next umask in symbol search order after this one; the static caches it
    // after the first call.
    static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "umask"));
    return real(mask);
}

TEST(Win32FilesTest, MappingNamesTheStepThatFailed)
{
    TestSupport::TempFolder folder;
    const fs::path empty = folder.Path() / "empty";
    std::ofstream(empty).close();
    // A FIFO is refused at once; opened blocking, it would wait for a writer forever.
    const fs::path fifo = folder.Path() / "fifo";
    // Made before the cases run so that mapping it has something to refuse.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case
    {
        fs::path path;
        Win32::MapFileStep step;
        Win32::DWORD code;
    };
    // Each case names the step where the mapping stops. A missing path or a folder fails at
    // OpenFile, while an empty file and a FIFO both fail at CreateMapping with EINVAL.
    for (const Case& c : {Case{folder.Path() / "missing", Win32::MapFileStep::OpenFile, ENOENT},
                          Case{folder.Path(), Win32::MapFileStep::OpenFile, EISDIR},
                          Case{empty, Win32::MapFileStep::CreateMapping, EINVAL},
                          Case{fifo, Win32::MapFileStep::CreateMapping, EINVAL}})
    {
        Win32::MappedFile mapped;
        // QuerySize matches no expected step, so each case proves the function wrote the step.
        Win32::MapFileStep step = Win32::MapFileStep::QuerySize;
        EXPECT_EQ(Win32::MapFileReadOnly(c.path.c_str(), mapped, step), c.code) << c.path;
        EXPECT_EQ(step, c.step) << c.path;
        EXPECT_EQ(mapped.view, nullptr) << c.path;
    }
}

TEST(Win32FilesTest, MappingCoversWholePagesAndOutlivesTheFile)
{
    TestSupport::TempFolder folder;
    const fs::path path = folder.Path() / "data";
    std::ofstream(path, std::ios::binary) << "abc";
    Win32::MappedFile mapped;
    Win32::MapFileStep step{};
    ASSERT_EQ(Win32::MapFileReadOnly(path.c_str(), mapped, step), 0u);
    // Removing the file after mapping checks that the view stays readable without it.
    fs::remove(path);
    EXPECT_EQ(mapped.fileSize, 3u);
    ASSERT_GE(mapped.mappedSize, 3u);
    // Three bytes still take a whole 4096-byte page, and byte 3 must read as zero.
    EXPECT_EQ(mapped.mappedSize % 4096, 0u);
    const char* bytes = static_cast<const char*>(mapped.view);
    EXPECT_EQ(std::string(bytes, 3), "abc");
    EXPECT_EQ(bytes[3], '\0') << "the rest of the page reads as zero";
    Win32::UnmapFile(mapped);
}

// Small files are read into memory, larger ones mapped; both views read the same and end in
// zeros up to the page boundary.
TEST(Win32FilesTest, SmallFilesAreReadAndLargeOnesMapped)
{
    TestSupport::TempFolder folder;
    // One size sits exactly at the limit and is read into memory; the other is five bytes over it
    // and is mapped.
    for (const std::uint64_t size : {Win32::k_ReadIntoMemoryLimit, Win32::k_ReadIntoMemoryLimit + 5})
    {
        std::string content(std::size_t(size), '\0');
        for (std::size_t i = 0; i < content.size(); ++i)
            content[i] = char('a' + i % 23);
        const fs::path path = folder.Path() / ("file" + std::to_string(size));
        std::ofstream(path, std::ios::binary) << content;
        Win32::MappedFile mapped;
        Win32::MapFileStep step{};
        ASSERT_EQ(Win32::MapFileReadOnly(path.c_str(), mapped, step), 0u) << size;
        EXPECT_EQ(mapped.inMemory, size <= Win32::k_ReadIntoMemoryLimit) << size;
        // The in-memory copy must be page-aligned just like a mapping.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(mapped.view) % 4096, 0u) << size;
        ASSERT_EQ(mapped.fileSize, size);
        const char* bytes = static_cast<const char*>(mapped.view);
        EXPECT_EQ(std::memcmp(bytes, content.data(), content.size()), 0) << size;
        // Every byte past the file's end, up to mappedSize, must be zero.
        for (std::uint64_t i = size; i < mapped.mappedSize; ++i)
            ASSERT_EQ(bytes[i], '\0') << size << " at " << i;
        Win32::UnmapFile(mapped);
    }
}

TEST(Win32FilesTest, ReplacingContentsLeavesNoTemporaryFileBehind)
{
    TestSupport::TempFolder folder;
    const fs::path target = folder.Path() / "vars.cfg";
    // The function sets this to the name of the step that failed.
    const char* step = "";
    ASSERT_EQ(Win32::ReplaceFileContents(target.c_str(), "one\n", step), 0u);
    ASSERT_EQ(Win32::ReplaceFileContents(target.c_str(), "two\n", step), 0u);
    EXPECT_EQ(TestSupport::ReadFileText(target), "two\n");

    // A missing parent folder fails at "create"; naming an existing folder fails only at "rename".
    EXPECT_EQ(Win32::ReplaceFileContents((folder.Path() / "no" / "file").c_str(), "x", step), Win32::DWORD(ENOENT));
    EXPECT_STREQ(step, "create");
    fs::create_directory(folder.Path() / "folder");
    EXPECT_NE(Win32::ReplaceFileContents((folder.Path() / "folder").c_str(), "x", step), 0u);
    EXPECT_STREQ(step, "rename");

    // Two entries mean that neither failed call left a temporary file behind.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.Path()))
        ++entries;
    EXPECT_EQ(entries, 2) << "vars.cfg and folder only";
}

TEST(Win32FilesTest, ReplacedFilesTakeTheUmaskWithoutTheProcessChangingIt)
{
    TestSupport::TempFolder folder;
    const fs::path target = folder.Path() / "level.json";
    // Mask 027 turns a 0666 request into 0640, the owner read/write plus group read checked below.
    const mode_t previous = ::umask(027);
    g_UmaskCalls = 0;
    const char* step = "";
    const Win32::DWORD result = Win32::ReplaceFileContents(target.c_str(), "{}", step);
    // The count is read before the mask is restored so the restoring call is not counted. The mask
    // is restored before any ASSERT so a failure cannot leave 027 set for later tests.
    const int calls = g_UmaskCalls.load();
    ::umask(previous);
    ASSERT_EQ(result, 0u) << step;
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Only a regular file within the limit is read; a FIFO or a folder is refused without waiting and
// without reading.
TEST(Win32FilesTest, ReadingTakesOnlyRegularFilesUpToTheLimit)
{
    TestSupport::TempFolder folder;
    const fs::path text = folder.Path() / "settings.cfg";
    std::ofstream(text, std::ios::binary) << "a 1\r\nb 2\n";
    const fs::path fifo = folder.Path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case
    {
        fs::path path;
        std::uint64_t limit;
        Win32::DWORD code;
        Win32::ReadFileStep step;
    };
    // The text is 9 bytes, so limit 9 succeeds and limit 8 fails at Size with EFBIG. The folder
    // and the FIFO are both refused at Kind.
    for (const Case& c : {Case{text, 9, 0, Win32::ReadFileStep::Open}, Case{text, 8, EFBIG, Win32::ReadFileStep::Size},
                          Case{folder.Path() / "missing", 100, ENOENT, Win32::ReadFileStep::Open},
                          Case{folder.Path(), 100, EISDIR, Win32::ReadFileStep::Kind},
                          Case{fifo, 100, ENODEV, Win32::ReadFileStep::Kind}})
    {
        // The preset text shows that failure empties the output and success replaces it.
        std::string out = "left over";
        Win32::ReadFileStep step = Win32::ReadFileStep::Open;
        EXPECT_EQ(Win32::ReadRegularFile(c.path.c_str(), c.limit, out, step), c.code) << c.path;
        EXPECT_EQ(step, c.step) << c.path;
        // The "\r\n" must come back unchanged.
        EXPECT_EQ(out, c.code == 0 ? "a 1\r\nb 2\n" : "") << c.path;
    }
}

// A replaced file keeps its permission bits; one its owner may not write (mode 0444) is refused
// as it is, whoever runs the process (root included), and nothing is left beside it.
TEST(Win32FilesTest, ReplacingKeepsTheModeAndRefusesAReadOnlyFile)
{
    TestSupport::TempFolder folder;
    const fs::path target = folder.Path() / "Level_1.json";
    const char* step = "";
    std::ofstream(target) << "old";
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(Win32::ReplaceFileContents(target.c_str(), "new", step), 0u) << step;
    EXPECT_EQ(TestSupport::ReadFileText(target), "new");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(target, readOnly);
    // Root can normally open a 0444 file for writing, so this refusal must hold even without
    // open's permission check.
    EXPECT_EQ(Win32::ReplaceFileContents(target.c_str(), "newer", step), Win32::DWORD(EACCES));
    EXPECT_STREQ(step, "read-only");
    EXPECT_EQ(TestSupport::ReadFileText(target), "new");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, readOnly);
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.Path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

// Under a file-size limit (ulimit -f) the write that crosses it fails and is reported: the
// process is not ended by SIGXFSZ, the old file stays whole and the temporary file is removed.
// Runs in a child process, which alone gets the limit.
TEST(Win32FilesTest, AFileSizeLimitFailsTheWriteInsteadOfEndingTheProcess)
{
    TestSupport::TempFolder folder;
    const fs::path target = folder.Path() / "Level_1.json";
    const std::string old(1000, 'o');
    std::ofstream(target) << old;
    // Only the child gets the size limit, so the test process keeps writing normally.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The 1000-byte old file is under the 100 KiB limit, so only the 300 KiB write crosses it.
        const rlimit limit{100 * 1024, 100 * 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(10);
        const char* step = "";
        const Win32::DWORD code = Win32::ReplaceFileContents(target.c_str(), std::string(300 * 1024, 'n'), step);
        ::_exit(code == EFBIG && std::strcmp(step, "write") == 0 ? 0 : 11);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Ending by a signal such as SIGXFSZ would mean the write killed the process instead of
    // failing.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(TestSupport::ReadFileText(target), old);
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.Path()))
        ++entries;
    EXPECT_EQ(entries, 1) << "no temporary file left";
}

TEST(Win32FilesTest, PrivateFoldersAndFilesAreTheUsersOnly)
{
    TestSupport::TempFolder folder;
    const fs::path sub = folder.Path() / "dumps";
    // The second call on the same path must report EEXIST.
    EXPECT_EQ(Win32::CreatePrivateDirectory(sub.c_str()), 0u);
    EXPECT_EQ(Win32::CreatePrivateDirectory(sub.c_str()), Win32::DWORD(EEXIST));
    EXPECT_EQ(fs::status(sub).permissions() & fs::perms::all, fs::perms::owner_all);

    const int file = Win32::CreatePrivateFile((sub / "crash.mdmp").c_str());
    ASSERT_GE(file, 0);
    Win32::CloseFile(file);
    EXPECT_EQ(fs::status(sub / "crash.mdmp").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // A missing parent folder gives a negative descriptor.
    EXPECT_LT(Win32::CreatePrivateFile((folder.Path() / "missing" / "x").c_str()), 0);
}

TEST(Win32FaultsTest, SignalSafeSemaphoreCountsAndTimesOut)
{
    Win32::SignalSafeSemaphore semaphore;
    // After two posts one Wait and one WaitFor succeed at once; the third wait has nothing to take
    // and must time out.
    semaphore.Post();
    semaphore.Post();
    semaphore.Wait();
    EXPECT_TRUE(semaphore.WaitFor(1));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(semaphore.WaitFor(1));
    // The 900 ms floor, not 1000, leaves room for timer granularity.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
    EXPECT_GT(Win32::GetCurrentThreadId(), 0);
    EXPECT_GT(Win32::GetCurrentProcessId(), 0);
}

TEST(Win32Files, UserNameIsThePasswordDatabasesLoginName)
{
    const passwd* entry = getpwuid(getuid());
    ASSERT_NE(entry, nullptr);
    // The preset name shows that a true result really wrote the login name.
    std::string name = "untouched";
    ASSERT_TRUE(Win32::GetUserName(name));
    EXPECT_EQ(name, entry->pw_name);
}
