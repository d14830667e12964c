/*
 * Tests of Utility::CommandLine, whose parsed entries are static state: each parse clears it
 * first, and each test clears it when done so entries do not leak into later tests. The table
 * pairs argument lists with the expected switch and argument of each entry.
 */
#include "Utility/CommandLine.h"

#include "Common/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

using Utility::CommandLine;
using Utility::CommandLineEntry;

namespace
{
    struct Case
    {
        std::vector<const char*> args;
        std::vector<std::pair<std::string, std::string>> entries;
    };

    void Parse(const std::vector<const char*>& args)
    {
        // A program name is prepended as argv[0]; no expected entry holds it.
        std::vector<const char*> argv{"rattlecage"};
        argv.insert(argv.end(), args.begin(), args.end());
        CommandLine::Clear();
        CommandLine::Parse(int(argv.size()), argv.data());
    }
} // namespace

TEST(CommandLine, ParseTable)
{
    // A leading plain word becomes an entry with an empty switch, and the plain words after a
    // switch are joined with single spaces, e.g. "-level a b" gives "a b"; duplicate switches stay
    // separate entries.
    const Case cases[] = {
        {{"level1", "-level", "a", "b", "+timescale", "0.5"},
         {{"", "level1"}, {"-level", "a b"}, {"+timescale", "0.5"}}},
        // Words after a console command are its own, also when they begin with '-', until the
        // next command or a switch of the program.
        {{"+timescale", "-1"}, {{"+timescale", "-1"}}},
        {{"+load", "-r", "Level_1.json", "+save", "-r", "x.json"},
         {{"+load", "-r Level_1.json"}, {"+save", "-r x.json"}}},
        {{"+save", "-r", "a.json", "-window", "-r"}, {{"+save", "-r a.json"}, {"-window", ""}, {"-r", ""}}},
        {{"-level", "-x", "a"}, {{"-level", ""}, {"-x", "a"}}},
        {{}, {}},
        {{"-editor", "-editor"}, {{"-editor", ""}, {"-editor", ""}}},
    };
    for (const Case& c : cases)
    {
        // Captures the log so the info line with the entry count can be checked.
        TestSupport::LogCapture capture;
        Parse(c.args);
        const auto& entries = CommandLine::Entries();
        ASSERT_EQ(entries.size(), c.entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i)
        {
            EXPECT_EQ(entries[i].Switch, c.entries[i].first);
            EXPECT_EQ(entries[i].Argument, c.entries[i].second);
        }
        EXPECT_TRUE(capture.Contains(Utility::LogLevelInfo,
                                     "Parsed " + std::to_string(c.entries.size()) + " command line arguments.\n"));
    }
    CommandLine::Clear();
}

TEST(CommandLine, HasSwitchIsExactAndCaseSensitive)
{
    Parse({"-windowed", "-Editor"});
    EXPECT_TRUE(CommandLine::HasSwitch("-windowed"));
    EXPECT_FALSE(CommandLine::HasSwitch("-editor"));
    EXPECT_FALSE(CommandLine::HasSwitch("-window"));
    CommandLine::Clear();
    EXPECT_FALSE(CommandLine::HasSwitch("-windowed"));
}
