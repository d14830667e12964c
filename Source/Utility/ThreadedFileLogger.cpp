/*
 * Runs the logger. Get() builds the process's logger in the user temp folder's "logs", then
 * publishes its pointer and alive flag. Enqueue stamps each message with the time, counts it and
 * pushes it onto a blocking concurrent queue. One thread takes messages off the queue, and Write
 * appends each to the file and to the in-memory text before advancing m_Written. The Wait
 * functions compare m_Written with a snapshot of m_Enqueued. The destructor queues a stop message
 * and joins the thread.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Utility/ThreadedFileLogger.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Files.h"
#include "Utility/UserFolders.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace fs = std::filesystem;

namespace
{
    // False until Get() publishes the logger; the logger's destructor sets it false again.
    std::atomic<bool> s_LoggerAlive{false};
    std::atomic<ThreadedFileLogger*> s_ProcessLogger{nullptr};

    std::string FormatLocalTime(std::int64_t seconds, const char* format)
    {
        std::time_t t = std::time_t(seconds);
        std::tm parts{};
        Win32::GetLocalTime(t, parts);
        char buffer[128];
        // strftime returns 0 when the text does not fit in 128 bytes, which gives an empty string.
        const std::size_t n = std::strftime(buffer, sizeof(buffer), format, &parts);
        return std::string(buffer, n);
    }
} // namespace

ThreadedFileLogger& ThreadedFileLogger::Get()
{
    static ThreadedFileLogger logger(Utility::UserTempFolder() / "logs");
    // Runs once, after the logger is built. The pointer is stored before the flag is set with
    // release ordering, so a reader that sees the flag with acquire ordering also sees the
    // pointer.
    static const bool published = []
    {
        s_ProcessLogger.store(&logger);
        s_LoggerAlive.store(true, std::memory_order_release);
        return true;
    }();
    (void)published;
    return logger;
}

bool ThreadedFileLogger::IsAlive() { return s_LoggerAlive.load(std::memory_order_acquire); }

ThreadedFileLogger* ThreadedFileLogger::ProcessLoggerIfAlive()
{
    return IsAlive() ? s_ProcessLogger.load(std::memory_order_acquire) : nullptr;
}

const char* ThreadedFileLogger::Prefix(int level)
{
    // Levels 2 and up, and negative levels, all get the error prefix.
    switch (level)
    {
    case 0:
        return "[LOG   @ ";
    case 1:
        return "[WARN  @ ";
    default:
        return "[ERROR @ ";
    }
}

fs::path ThreadedFileLogger::CreateLogFilePath(const fs::path& folder)
{
    // %F puts the year first, so the names sort in time order.
    const std::string name = FormatLocalTime(std::time(nullptr), "%F_%H-%M-%S") + ".log";
    Utility::CreatePrivateDirectories(folder);

    // Only our own regular "*.log" files take part in the rotation (not links, folders or
    // other files). A file-system error here is reported once and the new log still opens.
    std::error_code ec;
    std::vector<std::pair<fs::file_time_type, fs::path>> logs;
    // increment(ec) ends the loop on an error. ec then skips the rotation, and the error is
    // reported below.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    {
        std::error_code entryError;
        // symlink_status is used so that links are not followed: a link to a log file does not
        // count as a regular file.
        if (it->path().extension() != ".log" || !fs::is_regular_file(it->symlink_status(entryError)))
            continue;
        const fs::file_time_type written = it->last_write_time(entryError);
        if (!entryError)
            logs.emplace_back(written, it->path());
    }
    // For example, with 13 logs sorted oldest first, i runs 0 to 2 (i + 10 < 13), removing the 3
    // oldest. The new file does not exist yet, so there are 11 once it opens.
    if (!ec && logs.size() > 10)
    {
        std::sort(logs.begin(), logs.end());
        for (std::size_t i = 0; i + 10 < logs.size() && !ec; ++i)
            fs::remove(logs[i].second, ec);
    }
    if (ec)
        std::fprintf(stderr, "ThreadedFileLogger::CreateLogFilePath(): Unable to remove old log files in %s: %s\n",
                     folder.c_str(), ec.message().c_str());
    return folder / name;
}

ThreadedFileLogger::ThreadedFileLogger(const fs::path& folder)
{
    m_FilePath = CreateLogFilePath(folder);
    // Append mode: if a file of the same name already exists, for example from two loggers started
    // in the same second, it is added to.
    m_File.open(m_FilePath, std::ios::out | std::ios::app);
    if (!m_File)
        std::fprintf(stderr, "ThreadedFileLogger::ThreadedFileLogger(): Unable to open log file %s\n",
                     m_FilePath.c_str());
    // The thread starts last, after m_File is open, because ThreadMain writes to it straight away.
    m_Thread = std::thread([this] { ThreadMain(); });
}

ThreadedFileLogger::~ThreadedFileLogger()
{
    // Only the published logger clears the flag, and it does so before stopping, so crash code
    // stops using it before the thread ends.
    if (s_ProcessLogger.load() == this)
        s_LoggerAlive.store(false, std::memory_order_release);
    LogStreamMsg stop;
    stop.stop = true;
    stop.time = std::int64_t(std::time(nullptr));
    m_Queue.enqueue(std::move(stop));
    if (m_Thread.joinable())
        m_Thread.join();
}

void ThreadedFileLogger::Enqueue(int level, std::string text)
{
    LogStreamMsg msg;
    msg.level = level;
    msg.text = std::move(text);
    msg.time = std::int64_t(std::time(nullptr));
    // Counted before the push, so a WaitUntilWritten snapshot taken after Enqueue returns includes
    // this message. The count is undone if the push fails.
    m_Enqueued.fetch_add(1, std::memory_order_relaxed);
    if (!m_Queue.enqueue(std::move(msg)))
        m_Enqueued.fetch_sub(1, std::memory_order_relaxed);
}

void ThreadedFileLogger::WaitUntilWritten()
{
    // Waits only for messages counted before this snapshot; it spins, yielding the thread each
    // time.
    const std::uint64_t target = m_Enqueued.load(std::memory_order_acquire);
    while (m_Written.load(std::memory_order_acquire) < target)
        std::this_thread::yield();
}

bool ThreadedFileLogger::WaitUntilWrittenFor(std::chrono::milliseconds limit)
{
    const std::uint64_t target = m_Enqueued.load(std::memory_order_acquire);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (m_Written.load(std::memory_order_acquire) < target)
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // Polls every 1 ms until everything is written or the deadline passes.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::string ThreadedFileLogger::GetLogText() const
{
    std::lock_guard lock(m_LogMutex);
    return m_LogText;
}

void ThreadedFileLogger::Write(const LogStreamMsg& msg)
{
    const std::string time = FormatLocalTime(msg.time, "%D %T");
    const char* prefix = Prefix(msg.level);
    // No line end is added here, so the message text must carry its own.
    m_File << prefix << time << "] " << msg.text;
    m_File.flush();
    {
        std::lock_guard lock(m_LogMutex);
        m_LogText.append(prefix).append(time).append("] ").append(msg.text);
    }
    // Release ordering after both writes, so a waiter that sees the count also sees the file and
    // text updated.
    m_Written.fetch_add(1, std::memory_order_release);
}

void ThreadedFileLogger::ThreadMain()
{
    Win32::SetThreadDescription("Logger");
    LogStreamMsg msg;
    for (;;)
    {
        // Blocks until a message arrives.
        m_Queue.wait_dequeue(msg);
        if (msg.stop)
            break;
        Write(msg);
    }
    // Nothing queued before the stop is lost: write what other threads still had in flight.
    while (m_Queue.try_dequeue(msg))
    {
        // Any further stop messages are skipped; ordinary messages queued after the stop are still
        // written.
        if (!msg.stop)
            Write(msg);
    }
}
