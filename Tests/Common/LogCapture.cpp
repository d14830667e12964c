/*
 * Captures log output by installing a static sink for a LogCapture's lifetime: the constructor
 * saves the current sink, clears the captured list and installs Sink, and the destructor puts the
 * saved sink back. Sink appends each chunk with its level under a mutex, then passes it on to the
 * saved sink. The list and the forward target are file-level state shared by every instance.
 * Readers copy or scan the list under the mutex, and Texts and Count split chunks into lines
 * first.
 */
#include "Common/LogCapture.h"

namespace TestSupport
{
    namespace
    {
        std::mutex s_Mutex;
        std::vector<LogCapture::Line> s_Lines;
        Utility::LogLineSink s_Forward = nullptr;
    } // namespace

    LogCapture::LogCapture() : m_Previous(Utility::GetLogLineSink())
    {
        std::lock_guard lock(s_Mutex);
        s_Lines.clear();
        s_Forward = m_Previous;
        Utility::SetLogLineSink(&LogCapture::Sink);
    }

    LogCapture::~LogCapture() { Utility::SetLogLineSink(m_Previous); }

    // The forward target is read under the lock but called after it is released, so the previous
    // sink never runs with the mutex held.
    void LogCapture::Sink(std::string_view text, int level)
    {
        Utility::LogLineSink forward;
        {
            std::lock_guard lock(s_Mutex);
            s_Lines.push_back({level, std::string(text)});
            forward = s_Forward;
        }
        if (forward)
            forward(text, level);
    }

    std::vector<LogCapture::Line> LogCapture::Lines() const
    {
        std::lock_guard lock(s_Mutex);
        return s_Lines;
    }

    bool LogCapture::Contains(int level, std::string_view fragment) const
    {
        std::lock_guard lock(s_Mutex);
        for (const Line& l : s_Lines)
            if (l.level == level && l.text.find(fragment) != std::string::npos)
                return true;
        return false;
    }

    std::string LogCapture::All() const
    {
        std::lock_guard lock(s_Mutex);
        std::string all;
        for (const Line& l : s_Lines)
            all += l.text;
        return all;
    }

    namespace
    {
        // A chunk may hold several lines. A trailing newline adds no empty entry, but an empty
        // line inside is kept: "a\n\nb" visits "a", "" and "b".
        template <class Visit> void ForEachLine(const std::vector<LogCapture::Line>& chunks, Visit&& visit)
        {
            for (const LogCapture::Line& chunk : chunks)
            {
                std::string_view rest = chunk.text;
                while (!rest.empty())
                {
                    const std::size_t end = rest.find('\n');
                    visit(chunk.level, rest.substr(0, end));
                    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
                }
            }
        }
    } // namespace

    std::vector<std::string> LogCapture::Texts(int level) const
    {
        std::vector<std::string> texts;
        // Lines() copies under the lock, so the visitor runs without holding it.
        ForEachLine(Lines(),
                    [&](int l, std::string_view line)
                    {
                        if (l == level)
                            texts.emplace_back(line);
                    });
        return texts;
    }

    // "Bad value (Foo.cpp:42)" becomes "Bad value". The line comes back unchanged unless it ends
    // with ')' and its last ':' comes after its last " (" and is followed by digits only, at least
    // one; so "key: x (note)" and "x (a:)" keep their text.
    std::string LogCapture::WithoutPlace(std::string_view line)
    {
        const std::size_t open = line.rfind(" (");
        const std::size_t colon = line.rfind(':');
        if (open == std::string_view::npos || colon == std::string_view::npos || colon < open || !line.ends_with(')') ||
            colon + 2 > line.size() - 1)
            return std::string(line);
        const std::string_view number = line.substr(colon + 1, line.size() - colon - 2);
        if (number.find_first_not_of("0123456789") != std::string_view::npos)
            return std::string(line);
        return std::string(line.substr(0, open));
    }

    std::vector<std::string> LogCapture::Messages(int level) const
    {
        std::vector<std::string> messages = Texts(level);
        for (std::string& message : messages)
            message = WithoutPlace(message);
        return messages;
    }

    int LogCapture::Count(std::string_view fragment) const
    {
        int count = 0;
        ForEachLine(Lines(),
                    [&](int, std::string_view line) { count += line.find(fragment) != std::string_view::npos; });
        return count;
    }

    // Only the captured lines go; the sink stays installed.
    void LogCapture::Clear()
    {
        std::lock_guard lock(s_Mutex);
        s_Lines.clear();
    }
} // namespace TestSupport
