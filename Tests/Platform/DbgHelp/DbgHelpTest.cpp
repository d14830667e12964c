/*
 * Tests the DbgHelp layer on this platform. It covers symbol and module names for a function of
 * the executable and one from libstdc++, name truncation to the buffer, failure on address 0 and
 * on line lookup, and stack capture that starts at the calling frame. It also checks the exact
 * text layout MiniDumpWriteDump writes through a file descriptor.
 */
#include "Platform/DbgHelp/DbgHelp.h"

#include "Common/FileText.h"
#include "Common/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>

namespace
{
    // Not exported: found only through the executable's own symbol table.
    __attribute__((noinline)) int LocalFunction(int x) { return x * 3 + 1; }
} // namespace

TEST(DbgHelpTest, NamesFunctionsOfTheExecutableAndOfLibraries)
{
    ASSERT_TRUE(DbgHelp::SymInitialize());
    char name[512];
    char module[260];
    std::uintptr_t displacement = 99;

    const auto local = reinterpret_cast<std::uintptr_t>(&LocalFunction);
    // One byte past the start still resolves to the function, with a displacement of 1. The name
    // comes back demangled with its namespace and parameters.
    ASSERT_TRUE(DbgHelp::SymFromAddr(local + 1, name, sizeof(name), &displacement));
    EXPECT_STREQ(name, "(anonymous namespace)::LocalFunction(int)");
    EXPECT_EQ(displacement, 1u);
    ASSERT_TRUE(DbgHelp::SymGetModuleBaseName(local, module, sizeof(module)));
    // The module name is the executable's base name, without its folder.
    EXPECT_STREQ(module, "platform_dbghelp_tests");

    const auto library = reinterpret_cast<std::uintptr_t>(&std::get_terminate);
    ASSERT_TRUE(DbgHelp::SymGetModuleBaseName(library, module, sizeof(module)));
    // rfind at position 0 tests for a prefix, so any version suffix after ".so" is accepted.
    EXPECT_EQ(std::string(module).rfind("libstdc++.so", 0), 0u) << module;
    ASSERT_TRUE(DbgHelp::SymFromAddr(library, name, sizeof(name), nullptr));
    EXPECT_STREQ(name, "std::get_terminate()");

    // Names are cut to the buffer.
    ASSERT_TRUE(DbgHelp::SymFromAddr(local, name, 8, nullptr));
    // A buffer of 8 holds seven characters and the terminating NUL.
    EXPECT_STREQ(name, "(anonym");

    EXPECT_FALSE(DbgHelp::SymFromAddr(0, name, sizeof(name), nullptr));
    EXPECT_FALSE(DbgHelp::SymGetModuleBaseName(0, module, sizeof(module)));
    const char* file = nullptr;
    int line = 0;
    // A line lookup fails even for an address whose symbol was found.
    EXPECT_FALSE(DbgHelp::SymGetLineFromAddr(local, &file, &line));
}

TEST(DbgHelpTest, CaptureStartsAtTheCaller)
{
    void* frames[8];
    const int count = DbgHelp::CaptureStackBackTrace(0, 8, frames);
    ASSERT_GT(count, 0);
    char name[512];
    ASSERT_TRUE(DbgHelp::SymFromAddr(reinterpret_cast<std::uintptr_t>(frames[0]), name, sizeof(name), nullptr));
    // The first frame belongs to the test body itself, not to the capture function.
    EXPECT_NE(std::strstr(name, "DbgHelpTest_CaptureStartsAtTheCaller_Test::TestBody"), nullptr) << name;
    // Asking for zero frames captures none.
    EXPECT_EQ(DbgHelp::CaptureStackBackTrace(0, 0, frames), 0);
}

TEST(DbgHelpTest, DumpFollowsTheDocumentedLayout)
{
    TestSupport::TempFolder temp;
    const auto path = temp.Path() / "x.mdmp";
    // The dump is written through a raw descriptor, so the file is opened with open() and closed
    // before it is read back.
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    const DbgHelp::MiniDumpFrame frames[] = {{0x1234, "game", "Foo()", 0x10}, {0x20, nullptr, nullptr, 0}};
    DbgHelp::MiniDumpExceptionInformation info{};
    info.signal = 11;
    info.signalName = "SIGSEGV";
    info.code = 1;
    info.faultAddress = 0;
    info.instruction = 0x1234;
    info.module = "game";
    info.threadId = 7;
    info.processId = 7;
    info.time = "2019-06-29-12-00-34";
    info.frames = frames;
    info.frameCount = 2;
    EXPECT_TRUE(DbgHelp::MiniDumpWriteDump(file, info, "[LOG   @ x] a\n"));
    ::close(file);

    // Addresses are printed as 16 hex digits. A frame without module or name prints "?" for each,
    // and a displacement of 0 adds no "+0x" part. "comment: 14" is the byte length of the comment
    // text, including its newline.
    EXPECT_EQ(TestSupport::ReadFileText(path), "RCMDMP 1\n"
                                               "signal: 11 SIGSEGV\n"
                                               "code: 1\n"
                                               "fault address: 0x0000000000000000\n"
                                               "instruction: 0x0000000000001234\n"
                                               "module: game\n"
                                               "thread: 7\n"
                                               "process: 7\n"
                                               "time: 2019-06-29-12-00-34\n"
                                               "frames: 2\n"
                                               "#0 0x0000000000001234 game Foo()+0x10\n"
                                               "#1 0x0000000000000020 ? ?\n"
                                               "comment: 14\n"
                                               "[LOG   @ x] a\n"
                                               "\nend\n");
    // An invalid descriptor makes the write fail.
    EXPECT_FALSE(DbgHelp::MiniDumpWriteDump(-1, info, ""));
}
