#pragma once
// The process's one logger thread: the only writer of the log file and of the in-memory log.
#include <concurrentqueue/blockingconcurrentqueue.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

class ThreadedFileLogger
{
public:
    struct LogStreamMsg
    {
        bool stop = false;
        int level = 0;
        std::string text;
        std::int64_t time = 0;
    };

    // The process's logger, created on first use; writes into UserTempFolder()/"logs".
    static ThreadedFileLogger& Get();
    // False once the process's logger has been destroyed at exit (streams then only echo).
    static bool IsAlive();

    // A logger writing into the given folder (the process's one uses the per-user "logs").
    explicit ThreadedFileLogger(const std::filesystem::path& folder);
    // Drains every message queued so far, then stops the thread and closes the file.
    ~ThreadedFileLogger();
    ThreadedFileLogger(const ThreadedFileLogger&) = delete;
    ThreadedFileLogger& operator=(const ThreadedFileLogger&) = delete;

    void Enqueue(int level, std::string text);
    // Blocks until every message enqueued before the call has been written.
    void WaitUntilWritten();
    // The same, giving up after the time; true when everything was written. Makes no
    // allocation and takes no lock (the crash writer uses it).
    bool WaitUntilWrittenFor(std::chrono::milliseconds limit);
    // The process's logger while it lives, else null; never creates it (safe while crashing).
    static ThreadedFileLogger* ProcessLoggerIfAlive();

    // Copy of every line written to the file so far. Lock order: the debugging-library mutex
    // may be held while taking the log mutex, never the reverse.
    std::string GetLogText() const;
    std::mutex& LogMutex() { return m_LogMutex; }
    const std::string& LogTextUnlocked() const { return m_LogText; }
    const std::filesystem::path& FilePath() const { return m_FilePath; }

    // Creates the folder, keeps its 10 newest "*.log" files and returns the new file's path,
    // named by the local time as "%F_%H-%M-%S.log". Raises the standard file-system error when
    // the folder cannot be made; a failed rotation is only reported on standard error.
    static std::filesystem::path CreateLogFilePath(const std::filesystem::path& folder);

    // "[LOG   @ ", "[WARN  @ " or "[ERROR @ " (any other level is an error).
    static const char* Prefix(int level);

private:
    void ThreadMain();
    void Write(const LogStreamMsg& msg);

    moodycamel::BlockingConcurrentQueue<LogStreamMsg> m_Queue;
    std::ofstream m_File;
    std::filesystem::path m_FilePath;
    std::string m_LogText;
    mutable std::mutex m_LogMutex;
    std::atomic<std::uint64_t> m_Enqueued{0};
    std::atomic<std::uint64_t> m_Written{0};
    std::thread m_Thread;
};
