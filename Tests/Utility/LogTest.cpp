/*
 * Checks the log streams and the ThreadedFileLogger behind them. Each piece of output is prefixed
 * with a level tag and the time, lines from several threads reach one file in the user's temp logs
 * folder, old log files are pruned when a logger starts, and output written just before exit is
 * not lost. WrittenLog waits for the background writer before it reads the file. The last test
 * runs again in a child process with its own home folder to check the exit path.
 */
#include "Utility/Log.h"

#include "Common/ChildProcess.h"
#include "Common/FileText.h"
#include "Common/TempFolder.h"
#include "Utility/ThreadedFileLogger.h"
#include "Utility/UserFolders.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <fstream>
#include <regex>
#include <thread>

namespace fs = std::filesystem;

namespace
{
    std::string WrittenLog()
    {
        ThreadedFileLogger::Get().WaitUntilWritten();
        return TestSupport::ReadFileText(ThreadedFileLogger::Get().FilePath());
    }

    // Matches the time part of the prefix, two digits per field, up to the closing bracket and
    // space.
    const std::string Time = R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d\] )";
} // namespace

TEST(LogTest, FileLinesCarryLevelAndTime)
{
    Utility::LogInfo() << "LogTest: first half, " << std::flush;
    // A flush without a newline ends one prefixed piece, so each half gets its own prefix on the
    // same line; floats print with four decimals.
    Utility::LogInfo() << "second half " << 1.5f << std::endl;
    // Messages of different threads are not ordered against each other: let these land first.
    ThreadedFileLogger::Get().WaitUntilWritten();
    std::thread([] { Utility::LogWarn() << "LogTest: a warning" << std::endl; }).join();
    Utility::LogError() << "LogTest: an error" << std::endl;
    // Level 7 is not a named level and is written with the ERROR tag.
    Utility::LogStreamFor(7) << "LogTest: level seven" << std::endl;

    const std::string file = WrittenLog();
    EXPECT_TRUE(std::regex_search(file, std::regex(R"(\[LOG   @ )" + Time + R"(LogTest: first half, \[LOG   @ )" +
                                                   Time + "second half 1.5000\n")))
        << file;
    EXPECT_TRUE(std::regex_search(file, std::regex(R"(\[WARN  @ )" + Time + "LogTest: a warning\n")));
    EXPECT_TRUE(std::regex_search(file, std::regex(R"(\[ERROR @ )" + Time + "LogTest: an error\n")));
    EXPECT_TRUE(std::regex_search(file, std::regex(R"(\[ERROR @ )" + Time + "LogTest: level seven\n")));
    // GetLogText returns the same text as the file on disk.
    EXPECT_EQ(ThreadedFileLogger::Get().GetLogText(), file);
    EXPECT_EQ(ThreadedFileLogger::Get().FilePath().parent_path(), Utility::UserTempFolder() / "logs");
}

TEST(LogTest, RotationKeepsTheTenNewestLogFilesOnly)
{
    TestSupport::TempFolder temp;
    const fs::path folder = temp.Path() / "logs";
    // A folder named like a log file must not be deleted by pruning.
    fs::create_directories(folder / "folder.log");
    const auto now = fs::file_time_type::clock::now();
    for (int i = 0; i < 12; ++i)
    {
        const fs::path path = folder / ("old-" + std::to_string(i) + ".log");
        std::ofstream(path) << i;
        // Each file is set one hour newer than the one before, so old-0 is the oldest; the two
        // oldest, old-0 and old-1, are removed, and old-2 to old-11 stay beside the new file.
        fs::last_write_time(path, now - std::chrono::hours(100 - i));
    }
    std::ofstream(folder / "notes.txt") << "keep";
    // A link is not one of our files, however old its target.
    std::ofstream(temp.Path() / "target.log") << "elsewhere";
    fs::last_write_time(temp.Path() / "target.log", now - std::chrono::hours(2000));
    fs::create_symlink(temp.Path() / "target.log", folder / "link.log");
    // notes.txt is the oldest entry but is not a .log file, so it stays.
    fs::last_write_time(folder / "notes.txt", now - std::chrono::hours(1000));

    fs::path created;
    {
        // Constructing a logger for the folder creates its new file and prunes; leaving the scope
        // destroys the logger.
        ThreadedFileLogger logger(folder);
        created = logger.FilePath();
        logger.Enqueue(0, "rotated\n");
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected{created.filename().string(), "folder.log", "link.log", "notes.txt"};
    for (int i = 2; i < 12; ++i)
        expected.push_back("old-" + std::to_string(i) + ".log");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    // The destructor drained the queue before closing.
    EXPECT_NE(TestSupport::ReadFileText(created).find("] rotated\n"), std::string::npos);
}

TEST(LogTest, LinesWrittenJustBeforeExitReachTheFile)
{
    TestSupport::TempFolder home;
    // The child runs the disabled test below with its home set to a fresh folder, so its logs land
    // where the parent can list them.
    const int status = TestSupport::RunTestInChild("LogTest.DISABLED_ChildLogsAndExits", home.Path());
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const fs::path logs = home.Path() / "cache" / "Kestrova" / "Ferrowick" / "Rattlecage" / "logs";
    std::string all;
    for (const auto& entry : fs::directory_iterator(logs))
        all += TestSupport::ReadFileText(entry.path());
    EXPECT_NE(all.find("child: main thread, last words\n"), std::string::npos) << all;
    EXPECT_NE(all.find("child: worker without endl"), std::string::npos) << all;
}

TEST(LogTest, DISABLED_ChildLogsAndExits)
{
    // Runs only when launched as a child, so it does nothing in an ordinary run that includes
    // disabled tests.
    if (!TestSupport::ChildProcessMode())
        GTEST_SKIP();
    // A thread's partial line is flushed when the thread ends.
    std::thread([] { Utility::LogInfo() << "child: worker without endl"; }).join();
    Utility::LogInfo() << "child: main thread, last words" << std::endl;
    // std::exit ends the process without returning to the test runner; the parent then checks that
    // both lines reached the file.
    std::exit(0);
}
