/*
 * Tests of the crash handler and stack walker. Fault tests run one disabled child test in a
 * separate process with a temporary home, then read the dump folder under it: the child must die
 * by the expected signal and leave exactly one dump whose name, signal line, quoted log text and
 * stack frames match the case. The DISABLED_ children skip themselves unless running in
 * child-process mode.
 */
#include "Utility/CrashHandler.h"

#include "Common/ChildProcess.h"
#include "Common/FileText.h"
#include "Common/TempFolder.h"
#include "Utility/Assert.h"
#include "Utility/Log.h"
#include "Utility/StackWalk.h"
#include "Utility/ThreadedFileLogger.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <regex>
#include <stdexcept>

namespace fs = std::filesystem;

namespace
{
    struct Frame
    {
        std::string symbol;
        std::string module;
        bool hasAddress;
    };

    // Kept out of line so it has its own frame, which the test expects first in the walk.
    __attribute__((noinline)) std::vector<Frame> WalkFromHere()
    {
        std::vector<Frame> frames;
        Utility::WalkStack(
            {},
            [](const char* symbol, const char* module, std::optional<int>, const char*,
               std::optional<std::uintptr_t> address, void* data)
            {
                // The data pointer carries the frames vector into the captureless callback; null
                // names become empty strings.
                static_cast<std::vector<Frame>*>(data)->push_back(
                    {symbol ? symbol : "", module ? module : "", address.has_value()});
                return true;
            },
            &frames);
        return frames;
    }

    __attribute__((noinline, no_sanitize("undefined"))) void DereferenceNull()
    {
        // Volatile keeps the compiler from dropping the store through a known null, and the
        // undefined-behaviour sanitizer is off here so the store raises SIGSEGV rather than a
        // sanitizer report.
        volatile int* volatile pointer = nullptr;
        *pointer = 42;
    }

    __attribute__((noinline, no_sanitize("undefined"))) void CallNullFunction()
    {
        // A call through a null pointer jumps to address 0, a frame in no module; the case table
        // expects that dump's name to start with the unknown-module prefix.
        void (*volatile function)() = nullptr;
        function();
    }

    // Deeper than any stack: the limit is only read at run time.
    volatile int s_RecursionLimit = 1 << 30;

    __attribute__((noinline, no_sanitize("address", "undefined"))) int Recurse(int depth)
    {
        volatile char block[1024];
        block[0] = char(depth);
        // The block is read after the recursive call returns, so each level keeps its 1 KiB frame
        // and the stack grows until it overflows; the address sanitizer is off for this function.
        return depth < s_RecursionLimit ? Recurse(depth + 1) + block[0] : 0;
    }

    fs::path DumpFolder(const fs::path& home)
    {
        return home / "cache" / "Kestrova" / "Ferrowick" / "Rattlecage" / "dumps";
    }

    std::vector<fs::path> Dumps(const fs::path& home)
    {
        std::vector<fs::path> dumps;
        std::error_code ec;
        // The error_code overloads make a missing or unreadable folder yield an empty list instead
        // of throwing.
        for (fs::directory_iterator it(DumpFolder(home), ec), end; !ec && it != end; it.increment(ec))
            dumps.push_back(it->path());
        return dumps;
    }

    // The child logs, installs the handler and then fails as the named case says.
    void LogAndInstall()
    {
        Utility::InstallCrashHandler();
        Utility::LogInfo() << "CrashChild: before the crash" << std::endl;
        Utility::LogWarn() << "CrashChild: a warning too" << std::endl;
    }

    // signal is what the process dies of; dumpSignal is the text the dump must hold, which for an
    // unhandled exception reads TERMINATE with number 0 although the process ends by SIGABRT.
    struct CrashCase
    {
        const char* child;
        int signal;
        const char* dumpSignal;
        const char* module;  // beginning of the dump's file name
        const char* comment; // a text the dump's comment holds
        const char* frame;   // a frame the stack lists, or null
    };
} // namespace

TEST(CrashHandlerTest, WalkStackNamesTheCallersFrames)
{
    const std::vector<Frame> frames = WalkFromHere();
    ASSERT_FALSE(frames.empty());
    EXPECT_NE(frames.front().symbol.find("WalkFromHere"), std::string::npos) << frames.front().symbol;
    EXPECT_EQ(frames.front().module, "utility_tests");
    bool sawTestBody = false;
    for (const Frame& frame : frames)
    {
        // A frame is expected to carry an address exactly when it has a symbol.
        EXPECT_EQ(frame.hasAddress, !frame.symbol.empty());
        sawTestBody =
            sawTestBody ||
            frame.symbol.find("CrashHandlerTest_WalkStackNamesTheCallersFrames_Test::TestBody()") != std::string::npos;
    }
    EXPECT_TRUE(sawTestBody);
}

TEST(CrashHandlerTest, FatalFaultsLeaveExactlyOneDumpWithTheLog)
{
    const CrashCase cases[] = {
        {"DISABLED_NullDereference", SIGSEGV, "signal: 11 SIGSEGV", "utility_tests-",
         "] CrashChild: before the crash\n", " utility_tests (anonymous namespace)::DereferenceNull()+0x"},
        {"DISABLED_NullFunctionCall", SIGSEGV, "signal: 11 SIGSEGV", "UNKNOWN_MODULE-", "] CrashChild: a warning too\n",
         nullptr},
        {"DISABLED_Terminate", SIGABRT, "signal: 0 TERMINATE", "utility_tests-", "] CrashChild: before the crash\n",
         nullptr},
        // The fault lies in the C library's abort; the test body is on the stack.
        {"DISABLED_AssertionFails", SIGABRT, "signal: 6 SIGABRT", "libc\\.so\\.6-", "] CrashChild: before the crash\n",
         "CrashHandlerTest_DISABLED_AssertionFails_Test::TestBody()"},
        {"DISABLED_CrashWhileLogLocked", SIGSEGV, "signal: 11 SIGSEGV", "utility_tests-", "(log unavailable",
         "DereferenceNull"},
        {"DISABLED_StackOverflow", SIGSEGV, "signal: 11 SIGSEGV", "utility_tests-", "] CrashChild: before the crash\n",
         "Recurse"},
        {"DISABLED_TwoThreadsFault", SIGSEGV, "signal: 11 SIGSEGV", "utility_tests-",
         "] CrashChild: before the crash\n", "DereferenceNull"},
    };
    for (const CrashCase& c : cases)
    {
        SCOPED_TRACE(c.child);
        TestSupport::TempFolder home;
        const int status = TestSupport::RunTestInChild(std::string("CrashHandlerTest.") + c.child, home.Path());
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);

        const std::vector<fs::path> dumps = Dumps(home.Path());
        ASSERT_EQ(dumps.size(), 1u);
        const std::string name = dumps[0].filename().string();
        // module is a regular-expression fragment, hence the escaped dots for libc, followed by a
        // date-and-time stamp and .mdmp.
        EXPECT_TRUE(
            std::regex_match(name, std::regex(std::string(c.module) + R"(\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d\.mdmp)")))
            << name;
        const std::string dump = TestSupport::ReadFileText(dumps[0]);
        // The dump must begin with its header line and hold the "end" line.
        EXPECT_EQ(dump.rfind("RCMDMP 1\n", 0), 0u);
        EXPECT_NE(dump.find(c.dumpSignal), std::string::npos) << dump;
        EXPECT_NE(dump.find(c.comment), std::string::npos) << dump;
        EXPECT_NE(dump.find("\nend\n"), std::string::npos);
        if (c.frame)
        {
            EXPECT_NE(dump.find(c.frame), std::string::npos) << dump;
        }
    }
}

TEST(CrashHandlerTest, NoDumpFolderStillEndsTheProcess)
{
    TestSupport::TempFolder home;
    // A regular file takes the dump folder's path, so no dump can be written; the child must still
    // die by SIGSEGV and the file be left as it was.
    fs::create_directories(DumpFolder(home.Path()).parent_path());
    std::ofstream(DumpFolder(home.Path())) << "not a folder";
    const int status = TestSupport::RunTestInChild("CrashHandlerTest.DISABLED_NullDereference", home.Path());
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    EXPECT_TRUE(fs::is_regular_file(DumpFolder(home.Path())));
}

// The children: each ends its process; in a normal run they are skipped.

TEST(CrashHandlerTest, DISABLED_NullDereference)
{
    // The DISABLED_ prefix keeps these out of normal runs; the skip also covers an explicit run
    // outside child mode.
    if (!TestSupport::ChildProcessMode())
        GTEST_SKIP();
    LogAndInstall();
    DereferenceNull();
}

TEST(CrashHandlerTest, DISABLED_NullFunctionCall)
{
    if (!TestSupport::ChildProcessMode())
        GTEST_SKIP();
    LogAndInstall();
    CallNullFunction();
}

TEST(CrashHandlerTest, DISABLED_Terminate)
{
    if (!TestSupport::ChildProcessMode())
        GTEST_SKIP();
    LogAndInstall();
    // The exception leaves the thread's function, which ends the process through std::terminate.
    std::thread([] { throw std::runtime_error("CrashChild: unhandled"); }).join();
}

TEST(CrashHandlerTest, DISABLED_AssertionFails)
{
    if (!TestSupport::ChildProcessMode())
        GTEST_SKIP();
    LogAndInstall();
    const int answer = 41;
    RC_ASSERT(answer == 42, "CrashChild: a failed assertion");
}

TEST(CrashHandlerTest, DISABLED_CrashWhileLogLocked)
{
    if (!TestSupport::ChildProcessMode())
        GTEST_SKIP();
    LogAndInstall();
    // Pending lines are written first, then the log mutex is held while faulting; the case expects
    // the dump comment to say the log is unavailable.
    ThreadedFileLogger::Get().WaitUntilWritten();
    ThreadedFileLogger::Get().LogMutex().lock();
    DereferenceNull();
}

TEST(CrashHandlerTest, DISABLED_StackOverflow)
{
    if (!TestSupport::ChildProcessMode())
        GTEST_SKIP();
    LogAndInstall();
    Recurse(0);
}

TEST(CrashHandlerTest, DISABLED_TwoThreadsFault)
{
    if (!TestSupport::ChildProcessMode())
        GTEST_SKIP();
    LogAndInstall();
    // Both threads fault; the case still expects a single dump.
    std::thread other(DereferenceNull);
    DereferenceNull();
    other.join();
}
