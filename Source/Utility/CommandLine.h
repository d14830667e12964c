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
        // The switches the program reads itself.
        static constexpr std::string_view ProcessSwitches[] = {"-sysconsole",    "-editor",    "-level",  "-nosplash",
                                                               "-liveupdate",    "-telemetry", "-window", "-windowed",
                                                               "-startwindowed", "-sw"};

        // Every argument after the program name; writes "Parsed N command line arguments." An
        // argument beginning with '+' or '-' opens a new entry, except that words beginning with
        // '-' after a '+' switch belong to that console command ("+load -r x.json",
        // "+timescale -1") unless they are one of the ProcessSwitches.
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
