/*
 * Splits the process arguments into entries, each a switch (an argument starting with + or -)
 * followed by the plain arguments after it, joined by single spaces. The entries are kept in one
 * function-local static list. Parse appends to that list; Find, HasSwitch and Entries read it, and
 * Clear empties it.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Utility/CommandLine.h"

#include "Utility/Log.h"

namespace Utility
{
    namespace
    {
        std::vector<CommandLineEntry>& Storage()
        {
            static std::vector<CommandLineEntry> entries;
            return entries;
        }

        bool IsProcessSwitch(std::string_view arg)
        {
            for (const std::string_view known : CommandLine::ProcessSwitches)
                if (arg == known)
                    return true;
            return false;
        }
    } // namespace

    void CommandLine::Parse(int argc, const char* const* argv)
    {
        std::vector<CommandLineEntry>& entries = Storage();
        std::string currentSwitch;
        std::string currentText;
        auto close = [&]
        {
            if (currentSwitch.empty() && currentText.empty())
                return;
            // Words before any switch form an entry with an empty switch, and a switch with
            // nothing after it gives an entry with empty text.
            entries.push_back({std::move(currentSwitch), std::move(currentText)});
            currentSwitch.clear();
            currentText.clear();
        };
        // Index 0 is skipped because it holds the program name.
        for (int i = 1; i < argc; ++i)
        {
            const std::string_view arg = argv[i] ? argv[i] : "";
            // After a console command, "-r" or "-1" are its words; only a process switch or the
            // next command ends it.
            const bool commandWord = !currentSwitch.empty() && currentSwitch[0] == '+' && !arg.empty() &&
                                     arg[0] == '-' && !IsProcessSwitch(arg);
            // Example: +map a -1 gives one entry with the switch +map and the text a -1, unless -1
            // is a process switch.
            if (!arg.empty() && (arg[0] == '+' || arg[0] == '-') && !commandWord)
            {
                close();
                currentSwitch = arg;
            }
            else
            {
                if (!currentText.empty())
                    currentText += ' ';
                currentText += arg;
            }
        }
        close();
        LogInfo() << "Parsed " << entries.size() << " command line arguments." << std::endl;
    }

    bool CommandLine::HasSwitch(std::string_view name) { return Find(name) != nullptr; }

    const CommandLineEntry* CommandLine::Find(std::string_view name)
    {
        // The first matching entry wins. The pointer stays valid only until the list next grows or
        // is cleared.
        for (const CommandLineEntry& e : Storage())
            if (e.Switch == name)
                return &e;
        return nullptr;
    }

    const std::vector<CommandLineEntry>& CommandLine::Entries() { return Storage(); }
    void CommandLine::Clear() { Storage().clear(); }
} // namespace Utility
