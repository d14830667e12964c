#pragma once
// Logging: every thread writes to its own information, warning and error streams; each flush
// becomes one message that is echoed at once (standard output for information, standard error
// for warnings and errors, the debugger output while one is attached, the console's line
// buffer) and handed through a lock-free queue to one logger thread, which writes it with its
// level and local time to the run's log file and to the in-memory copy of the log.
//
// Usage: Utility::LogWarn() << "Graphics::Foo(): Bad thing " << name << std::endl;
// End every message with std::endl (newline + flush). Floats print fixed with four decimals.
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace Utility
{
    enum LogLevel : int
    {
        LogLevelInfo = 0,
        LogLevelWarning = 1,
        LogLevelError = 2,
    };

    // The calling thread's streams.
    std::ostream& LogInfo();
    std::ostream& LogWarn();
    std::ostream& LogError();
    std::ostream& LogStreamFor(int level);

    // Receives every complete console line (text up to and including its last newline) with its
    // level, on the thread that flushed it. Installed once by the console.
    using LogLineSink = void (*)(std::string_view text, int level);
    void SetLogLineSink(LogLineSink sink);
    LogLineSink GetLogLineSink();
} // namespace Utility

// A thread's stream for one level: its own buffer and the ostream over it. Each flush hands the
// text to ThreadedFileLogger.
class LogStream : private std::streambuf, public std::ostream
{
public:
    explicit LogStream(int level);
    // Flushes text written after the last flush so a thread's last words are never lost.
    ~LogStream() override;

    int Level() const { return m_Level; }

protected:
    using int_type = std::streambuf::int_type;
    using traits_type = std::streambuf::traits_type;
    int sync() override;
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;

private:
    int m_Level;
    std::string m_Buffer;
    std::string m_PendingConsoleText;
};
