/*
 * Tests of the console: command lookup and echo, variables shown and set by name, line and history
 * buffers with their caps, log lines from other threads, exec of nested config files with its path
 * rules and depth limit, and built-in commands. Console keeps its lines, history and quit flag as
 * shared static state, so the fixture clears them and switches into an empty temporary data root
 * before each test, restoring the old directory afterwards.
 */
#include "Utility/Console.h"

#include "Common/TempFolder.h"
#include "Utility/CommandLine.h"
#include "Utility/ConVar.h"
#include "Utility/Log.h"
#include "Utility/UserFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
    // Runs each test in an empty data root with an empty line buffer.
    struct ConsoleTest : ::testing::Test
    {
        TestSupport::TempFolder root;
        fs::path previous = fs::current_path();

        void SetUp() override
        {
            fs::current_path(root.Path());
            Console::ClearLines();
            Console::ClearQuitRequest();
        }
        void TearDown() override { fs::current_path(previous); }

        static std::vector<std::string> Texts()
        {
            std::vector<std::string> texts;
            Console::ForEachLine([&](const Console::Line& line) { texts.push_back(line.text); });
            return texts;
        }
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the next Execute reads it.
        static void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
        // prefix + number, built by appending (g++ 12 warns falsely about "text" + std::string).
        static std::string Numbered(const char* prefix, int number)
        {
            std::string text(prefix);
            text += std::to_string(number);
            return text;
        }
    };
} // namespace

TEST_F(ConsoleTest, LookupIgnoresCaseButNeedsTheWholeName)
{
    int calls = 0;
    Utility::ConCommand probe("probe_cmd", Utility::ConCommand::NoArgsHandler([&] { ++calls; }));
    // Case differs but the whole name matches, so the handler runs; the next line is only a prefix
    // and is not found.
    Console::Execute("PROBE_cmd");
    Console::Execute("probe_cm");
    EXPECT_EQ(calls, 1);
    const auto texts = Texts();
    // Three lines: the two echoed inputs, each prefixed with "] ", and the not-found warning; the
    // handler itself prints nothing.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "] PROBE_cmd");
    EXPECT_EQ(texts[2], "Command Not Found! - probe_cm");
    Console::ForEachLine(
        [](const Console::Line& line)
        {
            if (line.text.rfind("Command", 0) == 0)
                EXPECT_EQ(line.colour, Console::WarningColour);
            else
                EXPECT_EQ(line.colour, Console::EchoColour);
        });
    // Taking the scroll request clears it, so a second call returns 0.
    EXPECT_EQ(Console::TakeScrollRequest(), 2);
    EXPECT_EQ(Console::TakeScrollRequest(), 0);
}

TEST_F(ConsoleTest, NewestRegistrationWinsAndMissingHandlerIsReported)
{
    std::string got;
    Utility::ConCommand older("twin_cmd",
                              Utility::ConCommand::ArgsHandler([&](const std::string& a) { got = "older " + a; }));
    Utility::ConCommand newer("twin_cmd",
                              Utility::ConCommand::ArgsHandler([&](const std::string& a) { got = "newer " + a; }));
    // Two commands share a name and the later one answers; its argument keeps inner spaces but
    // loses the outer ones.
    Console::Execute("twin_cmd  a   b ");
    EXPECT_EQ(got, "newer a   b");

    Utility::ConCommand empty("empty_cmd", Utility::ConCommand::NoArgsHandler());
    Console::Execute("empty_cmd");
    EXPECT_EQ(Texts().back(), "No callback registered for command empty_cmd?\n");
}

TEST_F(ConsoleTest, VariableNameAloneShowsItAndWithValueSetsIt)
{
    Utility::ConVar var("spatial_dist_probe", "200.0", "Set Spatializer Distance");
    Console::Execute("spatial_dist_probe");
    EXPECT_EQ(Texts().back(), "\"spatial_dist_probe\" = \"200.0\" ( def. \"200.0\" )\n- Set Spatializer Distance\n");

    // Once Min and Max are set, the description adds them with four decimals; setting the value
    // echoes only the input line.
    var.Min = 0.0f;
    var.Max = 1.5f;
    Console::ClearLines();
    Console::Execute("Spatial_Dist_Probe 12 3");
    EXPECT_EQ(var.GetValue(), "12 3");
    EXPECT_EQ(Texts(), std::vector<std::string>{"] Spatial_Dist_Probe 12 3"});
    Console::Execute("spatial_dist_probe");
    EXPECT_EQ(
        Texts().back(),
        "\"spatial_dist_probe\" = \"12 3\" ( def. \"200.0\" ) min. 0.0000 max. 1.5000\n- Set Spatializer Distance\n");
}

TEST_F(ConsoleTest, EchoBlankLinesAndHistory)
{
    struct Case
    {
        const char* line;
        const char* printed;
    };
    // echo prints its raw arguments, so ';' stays inside the text, and a quoted single word loses
    // its quotes.
    const Case cases[] = {{"echo a   b", "a   b"}, {"echo", ""}, {"echo \"x y\"", "x y"}, {"ECHO a;b", "a;b"}};
    for (const Case& c : cases)
    {
        Console::ClearLines();
        Console::Execute(c.line);
        const auto texts = Texts();
        ASSERT_EQ(texts.size(), 2u) << c.line;
        EXPECT_EQ(texts[1], c.printed) << c.line;
    }

    Console::ClearLines();
    // A blank line is still echoed and stored in history exactly as typed.
    Console::Execute("   ");
    EXPECT_EQ(Texts(), std::vector<std::string>{"]    "});
    EXPECT_EQ(Console::History().back(), "   ");

    Console::ClearLines();
    Console::Execute("history");
    const auto& history = Console::History();
    const auto texts = Texts();
    // One echo line plus one line per history entry, including the history command itself.
    ASSERT_EQ(texts.size(), 1 + history.size());
    EXPECT_EQ(texts.back(), "history");
    EXPECT_EQ(texts[texts.size() - 2], "   ");
}

TEST_F(ConsoleTest, BuffersDropTheOldestEntries)
{
    for (int i = 0; i < 513; ++i)
        Console::AddLine(Numbered("line ", i));
    auto texts = Texts();
    ASSERT_EQ(texts.size(), Console::MaxLines);
    EXPECT_EQ(texts.front(), "line 1");
    EXPECT_EQ(texts.back(), "line 512");
    Console::ForEachLine([](const Console::Line& line) { EXPECT_EQ(line.colour, Console::ErrorColour); });

    // 65 commands likewise drop only "h0" from history.
    for (int i = 0; i < 65; ++i)
        Console::Execute(Numbered("h", i));
    EXPECT_EQ(Console::History().size(), Console::MaxHistory);
    EXPECT_EQ(Console::History().front(), "h1");
    EXPECT_EQ(Console::History().back(), "h64");

    Console::Execute("clear");
    EXPECT_EQ(Console::LineCount(), 0u);
}

TEST_F(ConsoleTest, LogLinesFromOtherThreadsArriveWhole)
{
    std::thread worker(
        []
        {
            Utility::LogWarn() << "Console::Test(): part one, "
                               << "part two" << std::endl;
        });
    // Joined before reading, so the worker's line is already in the buffer; its two << pieces must
    // arrive as one line.
    worker.join();
    bool seen = false;
    Console::ForEachLine(
        [&](const Console::Line& line)
        {
            if (line.text == "Console::Test(): part one, part two\n")
            {
                seen = true;
                EXPECT_EQ(line.colour, Console::WarningColour);
            }
        });
    EXPECT_TRUE(seen);
}

TEST_F(ConsoleTest, ExecRunsFilesInOrderWithNesting)
{
    Write("outer.cfg", "echo one\nexec sub/Inner.cfg\r\n\necho three");
    fs::create_directory("Sub");
    Write("Sub/inner.cfg", "echo two\n");
    // Expects exec to find "sub/Inner.cfg" as "Sub/inner.cfg" regardless of case, to strip the
    // CRLF ending, to run the blank line as an empty command echoed as "] ", and to finish the
    // inner file before "echo three".
    Console::Execute("exec outer.cfg");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"] exec outer.cfg", "] echo one", "one", "] exec sub/Inner.cfg",
                                                 "] echo two", "two", "] ", "] echo three", "three"}));
}

TEST_F(ConsoleTest, ExecReportsBadInput)
{
    const struct
    {
        std::string line;
        std::string last;
    } cases[] = {
        {"exec", "Usage - exec [filename]"},
        {"exec missing.cfg", "Bad Filename!"},
        {"exec ../outside.cfg", "refused"},
        {"exec " + (root.Path() / "x.cfg").string(), "refused"},
    };
    // x.cfg exists inside the root, yet naming it by an absolute path is still expected to be
    // refused; "ran" must never be printed.
    Write("x.cfg", "echo ran");
    for (const auto& c : cases)
    {
        Console::ClearLines();
        Console::Execute(c.line);
        const auto texts = Texts();
        EXPECT_NE(texts.back().find(c.last), std::string::npos) << c.line << " -> " << texts.back();
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "ran"), 0) << c.line;
    }
}

TEST_F(ConsoleTest, ExecStopsNestingAtSixteenFiles)
{
    // Each file runs the next; file 20 would print "deepest".
    for (int i = 1; i <= 20; ++i)
    {
        // File i echoes its depth and runs file i+1; the last file only echoes.
        std::string text = i < 20 ? Numbered("echo depth ", i) + Numbered("\nexec f", i + 1) + ".cfg" : "echo deepest";
        Write(Numbered("f", i) + ".cfg", text);
    }
    Console::Execute("exec f1.cfg");
    const auto texts = Texts();
    // Files 1 to 16 run; running the seventeenth is refused and the last line names the limit.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "depth 16"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "depth 17"), texts.end());
    EXPECT_NE(texts.back().find("deeper than 16"), std::string::npos) << texts.back();

    // A file running itself ends the same way instead of overflowing the stack.
    Write("self.cfg", "exec self.cfg");
    Console::Execute("exec self.cfg");
    EXPECT_NE(Texts().back().find("deeper than 16"), std::string::npos);
}

TEST_F(ConsoleTest, ExecFindsPerUserFiles)
{
    // A file found only in the per-user data folder still runs when named plainly.
    Write(Utility::UserDataFolder() / "console_test_settings.cfg", "echo per user");
    Console::Execute("exec console_test_settings.cfg");
    EXPECT_EQ(Texts().back(), "per user");
}

TEST_F(ConsoleTest, BuiltInsForQuitPerfsizeHelpAndListing)
{
    EXPECT_FALSE(Console::QuitRequested());
    // All three names are expected to raise the quit flag, with arguments and in any case; the
    // flag is cleared before each.
    for (const char* command : {"exit", "quit now", "STOP"})
    {
        Console::ClearQuitRequest();
        Console::Execute(command);
        EXPECT_TRUE(Console::QuitRequested()) << command;
    }

    // perfsize reads the leading number of its argument; text with no leading number gives 0.
    Console::Execute("perfsize   2.5x");
    EXPECT_FLOAT_EQ(Console::PerfScale(), 2.5f);
    Console::Execute("perfsize big");
    EXPECT_FLOAT_EQ(Console::PerfScale(), 0.0f);

    Console::ClearLines();
    Console::Execute("help");
    auto texts = Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "help - Prints This Display!"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "reset_all_vars - Resets all ConVars"), texts.end());

    Console::ClearLines();
    Console::Execute("listobjects");
    // With no lister set, only the echo line appears.
    EXPECT_EQ(Texts().size(), 1u);
    Console::SetObjectLister([] { return std::string("Hero: id=1\nComponents:\n"); });
    Console::Execute("listobjects");
    EXPECT_EQ(Texts().back(), "Hero: id=1\nComponents:\n");
    // An empty function removes the lister so later tests start without one.
    Console::SetObjectLister({});
}

// What the engine's start-up does with "+" switches: each runs as a console command.
TEST_F(ConsoleTest, PlusSwitchesSetSaveShowAndQuit)
{
    Utility::ConVar fps("probe_fps_max", "0", "Frame cap");
    const char* argv[] = {"rattlecage", "+probe_fps_max", "30",   "+cvar_save_all",
                          "vars.cfg",   "+probe_fps_max", "+quit"};
    Utility::CommandLine::Parse(int(std::size(argv)), argv);
    // Replays start-up: each "+" entry runs with the "+" stripped and its name and arguments
    // passed separately; entries run in order, so the variable is 30 before it is saved, and the
    // bare "+probe_fps_max" prints its value.
    for (const Utility::CommandLineEntry& entry : Utility::CommandLine::Entries())
        if (entry.Switch.size() > 1 && entry.Switch[0] == '+')
            Console::ExecuteCommand(Utility::CmdString(std::string_view(entry.Switch).substr(1), entry.Argument));
    Utility::CommandLine::Clear();

    std::ifstream saved("vars.cfg");
    std::string line;
    bool found = false;
    while (std::getline(saved, line))
        found = found || line == "probe_fps_max 30";
    EXPECT_TRUE(found);
    const auto texts = Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "\"probe_fps_max\" = \"30\" ( def. \"0\" )\n- Frame cap\n"),
              texts.end());
    EXPECT_TRUE(Console::QuitRequested());
}
