#include "Common/LogCapture.h"

#include "Utility/Log.h"

#include <mutex>

namespace TestSupport
{
    namespace
    {
        std::mutex s_Mutex;
        std::vector<LogCapture::Line> s_Lines;

        void Sink(std::string_view text, int level)
        {
            std::lock_guard lock(s_Mutex);
            std::size_t start = 0;
            while (start < text.size())
            {
                std::size_t end = text.find('\n', start);
                if (end == std::string_view::npos)
                    end = text.size();
                s_Lines.push_back({level, std::string(text.substr(start, end - start))});
                start = end + 1;
            }
        }
    }

    LogCapture::LogCapture()
    {
        Clear();
        Utility::SetLogLineSink(&Sink);
    }

    LogCapture::~LogCapture() { Utility::SetLogLineSink(nullptr); }

    std::vector<LogCapture::Line> LogCapture::Lines() const
    {
        std::lock_guard lock(s_Mutex);
        return s_Lines;
    }

    std::vector<std::string> LogCapture::Texts(int level) const
    {
        std::vector<std::string> texts;
        for (const Line& line : Lines())
            if (line.Level == level)
                texts.push_back(line.Text);
        return texts;
    }

    int LogCapture::Count(const std::string& part) const
    {
        int count = 0;
        for (const Line& line : Lines())
            count += line.Text.find(part) != std::string::npos ? 1 : 0;
        return count;
    }

    void LogCapture::Clear()
    {
        std::lock_guard lock(s_Mutex);
        s_Lines.clear();
    }
}
