/*
 * Implements the per-thread log streams: each thread's three LogStream objects collect written
 * text in their own buffer, and each flush runs sync. Sync counts the message, queues it to the
 * file logger when one exists, and echoes it to stdout or stderr and to an attached debugger. It
 * then passes the complete lines to the installed line sink. After the first failure to create the
 * logger, no further attempt is made.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Utility/Log.h"

#include "Utility/LogCount.h"
#include "Utility/ThreadedFileLogger.h"

#include "Platform/Win32/Win32.h"

#include <atomic>
#include <cstdio>

namespace
{
    // Read on every flush from any thread, hence atomic; null means no sink is installed.
    std::atomic<Utility::LogLineSink> s_LogLineSink{nullptr};
    // Once set, TryGetLogger stops trying, and only the thread whose exchange flips it prints the
    // error.
    std::atomic<bool> s_LoggerFailed{false};

    // Returns null when the log folder cannot be made; that is reported once on standard error
    // and the streams go on echoing.
    ThreadedFileLogger* TryGetLogger()
    {
        if (s_LoggerFailed.load(std::memory_order_relaxed))
            return nullptr;
        try
        {
            ThreadedFileLogger& logger = ThreadedFileLogger::Get();
            return ThreadedFileLogger::IsAlive() ? &logger : nullptr;
        }
        catch (const std::exception& e)
        {
            if (!s_LoggerFailed.exchange(true))
                std::fprintf(stderr, "ThreadedFileLogger::Get(): Unable to create the log: %s\n", e.what());
            return nullptr;
        }
    }
} // namespace

namespace Utility
{
    namespace
    {
        thread_local std::uint64_t t_MessageCount = 0;

        // Thread-local streams, created on the thread's first write and destroyed when it ends.
        LogStream& ThreadStream(int level)
        {
            thread_local LogStream info(LogLevelInfo);
            thread_local LogStream warn(LogLevelWarning);
            thread_local LogStream error(LogLevelError);
            // Any level other than information or warning gets the error stream.
            switch (level)
            {
            case LogLevelInfo:
                return info;
            case LogLevelWarning:
                return warn;
            default:
                return error;
            }
        }
    } // namespace

    std::ostream& LogInfo() { return ThreadStream(LogLevelInfo); }
    std::ostream& LogWarn() { return ThreadStream(LogLevelWarning); }
    std::ostream& LogError() { return ThreadStream(LogLevelError); }
    std::ostream& LogStreamFor(int level) { return ThreadStream(level); }
    std::uint64_t ThreadLogMessageCount() { return t_MessageCount; }

    void SetLogLineSink(LogLineSink sink) { s_LogLineSink.store(sink); }
    LogLineSink GetLogLineSink() { return s_LogLineSink.load(); }
} // namespace Utility

// The private std::streambuf base is declared first, so it is fully constructed before
// std::ostream is handed this as its buffer.
LogStream::LogStream(int level) : std::ostream(static_cast<std::streambuf*>(this)), m_Level(level)
{
    setf(std::ios::fixed, std::ios::floatfield);
    precision(4);
}

LogStream::~LogStream()
{
    if (!m_Buffer.empty())
        sync();
}

// No put area is ever set, so every written character arrives here or in xsputn; eof is
// acknowledged, not buffered.
LogStream::int_type LogStream::overflow(int_type ch)
{
    if (traits_type::eq_int_type(ch, traits_type::eof()))
        return traits_type::not_eof(ch);
    m_Buffer.push_back(traits_type::to_char_type(ch));
    return ch;
}

std::streamsize LogStream::xsputn(const char* text, std::streamsize count)
{
    m_Buffer.append(text, std::size_t(count));
    return count;
}

// Runs on every flush, even with an empty buffer, so each std::endl counts as one message.
int LogStream::sync()
{
    ++Utility::t_MessageCount;
    std::string text;
    text.swap(m_Buffer);

    if (ThreadedFileLogger* logger = TryGetLogger())
        logger->Enqueue(m_Level, text);

    std::FILE* echo = m_Level == Utility::LogLevelInfo ? stdout : stderr;
    std::fwrite(text.data(), 1, text.size(), echo);
    std::fflush(echo);

    if (Win32::IsDebuggerPresent())
        Win32::OutputDebugStringA(text.c_str());

    // Only text through the last newline reaches the sink; the rest waits. Example: pending "a",
    // then "b\nc" sends "ab\n" and keeps "c".
    const std::size_t lastNewline = text.rfind('\n');
    if (lastNewline == std::string::npos)
    {
        m_PendingConsoleText += text;
    }
    else
    {
        m_PendingConsoleText.append(text, 0, lastNewline + 1);
        if (Utility::LogLineSink sink = s_LogLineSink.load())
            sink(m_PendingConsoleText, m_Level);
        m_PendingConsoleText.assign(text, lastNewline + 1);
    }

    // Keep the buffer's capacity for the next message.
    text.clear();
    m_Buffer.swap(text);
    return 0;
}
