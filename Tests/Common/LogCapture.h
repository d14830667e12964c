#pragma once
// Records the complete log lines flushed on any thread while it lives (through the console's
// line sink: lines still reach the previous sink, which is restored afterwards).
#include "Utility/Log.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace TestSupport
{
    class LogCapture
    {
    public:
        struct Line
        {
            int level;
            std::string text;
        };

        LogCapture();
        ~LogCapture();
        LogCapture(const LogCapture&) = delete;
        LogCapture& operator=(const LogCapture&) = delete;

        std::vector<Line> Lines() const;
        bool Contains(int level, std::string_view fragment) const;
        std::string All() const;
        // The captured lines of one level (0 information, 1 warning, 2 error), one entry per
        // line, without the newline.
        std::vector<std::string> Texts(int level) const;
        // Texts(level) with the " (<file>:<line>)" taken off that ends the line of a failure
        // reported through RC_FAIL_COND_V_MSG (Utility/Assert.h).
        std::vector<std::string> Messages(int level) const;
        static std::string WithoutPlace(std::string_view line);
        // Number of captured lines of any level that contain the fragment.
        int Count(std::string_view fragment) const;
        void Clear();

    private:
        static void Sink(std::string_view text, int level);
        Utility::LogLineSink m_Previous;
    };
} // namespace TestSupport
