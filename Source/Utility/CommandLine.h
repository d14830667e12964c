#pragma once
// The process command line as switch entries, filled once at process entry (main thread,
// before any other thread exists) and only read afterwards.
#include <string>
#include <string_view>
#include <vector>

namespace Utility
{
    struct CommandLineEntry
    {
        std::string Switch;   // begins with '-' or '+'; empty for words before the first switch
        std::string Argument; // following plain words joined by single blanks
    };

    class CommandLine
    {
    public:
        // Every argument after the program name; writes "Parsed N command line arguments."
        static void Parse(int argc, const char* const* argv);
        // Exact, case-sensitive match of a switch.
        static bool HasSwitch(std::string_view name);
        // The first entry with that switch, or null.
        static const CommandLineEntry* Find(std::string_view name);
        static const std::vector<CommandLineEntry>& Entries();
        // For tests: forget the parsed entries.
        static void Clear();
    };
} // namespace Utility
