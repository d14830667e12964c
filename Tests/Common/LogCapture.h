#pragma once
// Records the log lines written while it lives (all threads, with their levels) through the
// log's line sink. One capture at a time; it removes the sink again when it goes away.
#include <string>
#include <vector>

namespace TestSupport
{
    class LogCapture
    {
    public:
        struct Line
        {
            int Level;
            std::string Text; // without the trailing newline
        };

        LogCapture();
        ~LogCapture();
        LogCapture(const LogCapture&) = delete;
        LogCapture& operator=(const LogCapture&) = delete;

        std::vector<Line> Lines() const;
        // Lines of one level (0 information, 1 warning, 2 error).
        std::vector<std::string> Texts(int level) const;
        // Number of lines of any level that contain the text.
        int Count(const std::string& part) const;
        void Clear();
    };
}
