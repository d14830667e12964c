/*
 * Runs console lines against the command list and keeps the console's output and history. Execute
 * wraps text in a CmdString. ExecuteCommand records and echoes it, finds the first command whose
 * name matches the first word ignoring case, and then shows a variable, sets it or invokes the
 * handler. Output from any thread, including every complete log line through the sink installed
 * when this unit starts, goes through AddLine into a spin-locked buffer that the window reads with
 * ForEachLine. Scroll and quit requests are atomics that the window and the engine poll; the
 * history, exec depth and perf scale are main-thread state.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Utility/Console.h"

#include "Utility/Assert.h"
#include "Utility/ConVar.h"
#include "Utility/DataPath.h"
#include "Utility/FileReader.h"
#include "Utility/Log.h"
#include "Utility/SpinLock.h"
#include "Utility/Text.h"
#include "Utility/UserFolders.h"

#include <atomic>
#include <cctype>
#include <sstream>
#include <utility>

namespace Console
{
    // Components are written as 0..255 values divided by 255, with alpha 1.
    const glm::vec4 InfoColour{138.0f / 255.0f, 204.0f / 255.0f, 167.0f / 255.0f, 1.0f};
    const glm::vec4 WarningColour{242.0f / 255.0f, 242.0f / 255.0f, 60.0f / 255.0f, 1.0f};
    const glm::vec4 ErrorColour{255.0f / 255.0f, 107.0f / 255.0f, 170.0f / 255.0f, 1.0f};
    const glm::vec4 EchoColour{61.0f / 255.0f, 203.0f / 255.0f, 255.0f / 255.0f, 1.0f};

    namespace
    {
        // The line buffer outlives every static: worker threads may still log while the
        // process exits, so it is made once and never destroyed.
        struct Output
        {
            Utility::SpinFlag flag{0};
            std::deque<Line> lines;
        };

        Output& TheOutput()
        {
            static Output* output = new Output;
            return *output;
        }

        std::deque<std::string>& TheHistory()
        {
            static std::deque<std::string> history;
            return history;
        }

        std::atomic<int> s_ScrollRequest{0};
        std::atomic<bool> s_QuitRequested{false};
        float s_PerfScale = 1.0f;
        // Counts how many ExecFile calls are running inside one another; ExecFile raises it while
        // a file runs and refuses once it reaches MaxExecDepth.
        int s_ExecDepth = 0;

        ObjectLister& TheObjectLister()
        {
            static ObjectLister lister;
            return lister;
        }

        // Goes to the information log and reaches the console through the sink once std::endl
        // completes the line, for example "g" = "9.8" ( def. "9.8" ) min. 0, then "- " and the
        // help text; the default and bounds appear only when present.
        void ShowVariable(const Utility::ConVar& var)
        {
            std::ostream& out = Utility::LogInfo();
            out << '"' << var.GetName() << "\" = \"" << var.GetValue() << '"';
            if (!var.GetDefault().empty())
                out << " ( def. \"" << var.GetDefault() << "\" )";
            if (var.Min)
                out << " min. " << *var.Min;
            if (var.Max)
                out << " max. " << *var.Max;
            out << "\n- " << var.GetHelp() << std::endl;
        }

        // Lines of the file in order; a last line without a line break counts, a final line
        // break starts no extra line. Carriage returns before a line break are dropped.
        std::vector<std::string> SplitLines(std::string_view text)
        {
            // Tracing "a\r\n\nb": "a" loses its carriage return, the empty middle line is kept,
            // and "b" counts even without a break, giving three lines. An empty text gives none.
            std::vector<std::string> lines;
            while (!text.empty())
            {
                const std::size_t end = text.find('\n');
                std::string_view line = text.substr(0, end);
                text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
                if (line.ends_with('\r'))
                    line.remove_suffix(1);
                lines.emplace_back(line);
            }
            return lines;
        }

        void Exec(const std::string& argument)
        {
            if (argument.empty())
            {
                Print("Usage - exec [filename]");
                return;
            }
            // Files run from the data root, or per-user ones (the editor's settings) from the
            // per-user application data folder.
            std::vector<std::filesystem::path> roots{Utility::DataRootFolder()};
            try
            {
                roots.push_back(Utility::UserDataFolder());
            }
            catch (const std::exception&)
            {
                // No per-user folder: only the data root is searched.
            }
            ExecFile(argument, roots);
        }
    } // namespace

    void ExecFile(const std::string& relative, const std::vector<std::filesystem::path>& roots)
    {
        // Checked before anything is read, so with a count starting at 0 the seventeenth nested
        // file is refused with a message, while the files already running go on.
        RC_FAIL_COND_MSG(s_ExecDepth >= MaxExecDepth,
                         "Refused to run " << relative << ": exec nests deeper than " << MaxExecDepth << " files");
        const Utility::DataPath path = Utility::ResolveDataPath(relative, roots);
        RC_FAIL_COND_MSG(path.Refused(), path.error);
        // Only a regular file of bounded size, opened without waiting on a FIFO.
        std::string text;
        if (!path.Found() || !Utility::ReadFileText(path.path, MaxExecFileSize, text))
        {
            Print("Bad Filename!");
            return;
        }
        // The whole file is read and split before any line runs, so nested exec lines start only
        // after this file's text is in memory.
        const std::vector<std::string> lines = SplitLines(text);

        // Raised only once the file is known good. The guard lowers it when the loop ends,
        // including when a command throws out of it.
        ++s_ExecDepth;
        struct DepthGuard
        {
            ~DepthGuard() { --s_ExecDepth; }
        } guard;
        for (const std::string& line : lines)
            Execute(line);
    }

    namespace
    {
        void Help()
        {
            // Lists newest registration first; a command without help still prints its name and "
            // - ".
            for (const Utility::ConCommand* c = Utility::ConCommand::Head(); c; c = c->Next())
                Print(c->GetName() + " - " + c->GetHelp());
        }

        void ShowHistory()
        {
            for (const std::string& line : TheHistory())
                Print(line);
        }

        void RequestQuit(const std::string&) { s_QuitRequested.store(true); }

        void PerfSize(const std::string& argument)
        {
            // Leading blanks are skipped; a text that does not start with a number gives 0.
            s_PerfScale = Utility::ParseFloat(argument).value_or(0.0f);
        }

        void ListObjects(const std::string&)
        {
            const ObjectLister& lister = TheObjectLister();
            // Prints nothing when no lister is installed or when the lister returns empty text.
            if (!lister)
                return;
            std::string listing = lister();
            if (!listing.empty())
                Print(std::move(listing));
        }

        void Echo(const Utility::CmdString& line) { Print(std::string(line.GetArguments())); }

        using Utility::ConCommand;
        ConCommand s_Help("help", ConCommand::NoArgsHandler(Help), "Prints This Display!");
        ConCommand s_Exec("exec", ConCommand::ArgsHandler(Exec),
                          "Executes all commands in a file (separated by newlines)");
        ConCommand s_History("history", ConCommand::NoArgsHandler(ShowHistory), "Shows previous commands");
        // exit, quit and stop share one handler that only sets the flag the engine reads.
        ConCommand s_Exit("exit", ConCommand::ArgsHandler(RequestQuit), "Quits the program");
        ConCommand s_Quit("quit", ConCommand::ArgsHandler(RequestQuit), "Quits the program");
        ConCommand s_Stop("stop", ConCommand::ArgsHandler(RequestQuit), "Quits the program");
        ConCommand s_PerfSize("perfsize", ConCommand::ArgsHandler(PerfSize),
                              "Changes the size of the performance visualizer");
        ConCommand s_ListObjects("listobjects", ConCommand::ArgsHandler(ListObjects), "Lists all live GameObjects");
        ConCommand s_Clear("clear", ConCommand::NoArgsHandler(ClearLines), "Clears the console window.");
        ConCommand s_Echo("echo", ConCommand::CmdStringHandler(Echo),
                          "Prints everything following this command to the console.");

        // From here on every complete log line of every thread also reaches the console.
        const bool s_SinkInstalled = []
        {
            // The immediately invoked lambda runs SetLogLineSink during this unit's
            // initialization; the bool itself is not used.
            Utility::SetLogLineSink(&AddLogLine);
            return true;
        }();
    } // namespace

    void Execute(std::string_view text) { ExecuteCommand(Utility::CmdString(std::string(text))); }

    void ExecuteCommand(const Utility::CmdString& line)
    {
        RC_ASSERT_MAIN_THREAD("Console::ExecuteCommand");
        std::deque<std::string>& history = TheHistory();
        // Every line, including empty ones, enters the history before anything runs. Beyond
        // MaxHistory (64) the oldest lines are dropped, so the 65th line pushes out the first.
        history.push_back(line.Text());
        while (history.size() > MaxHistory)
            history.pop_front();

        AddLine("] " + line.Text(), EchoColour);
        // An empty line is echoed and recorded, but looks nothing up and leaves the scroll request
        // at the 1 set by the echo.
        if (line.empty())
            return;

        const std::string_view word = line[0];
        Utility::ConCommand* match = nullptr;
        // Case is ignored here, unlike FindConCommand, and the newest registration wins, so "HELP"
        // finds help.
        for (Utility::ConCommand* c = Utility::ConCommand::Head(); c && !match; c = c->Next())
            if (Utility::EqualsIgnoringCase(c->GetName(), word))
                match = c;

        // A variable given only its name is shown. With arguments it falls through to Invoke,
        // whose kind-0 handler sets it.
        if (!match)
            AddLine("Command Not Found! - " + std::string(word), WarningColour);
        else if (const auto* var = dynamic_cast<const Utility::ConVar*>(match); var && line.size() == 1)
            ShowVariable(*var);
        else if (!match->HasCallback())
            Utility::LogError() << "No callback registered for command " << match->GetName() << "?" << std::endl;
        else
            match->Invoke(line);

        // Stored last, so it replaces the 1 left by the echo and by any output the command added.
        s_ScrollRequest.store(2, std::memory_order_relaxed);
    }

    void AddLine(std::string text) { AddLine(std::move(text), ErrorColour); }

    void AddLine(std::string text, const glm::vec4& colour)
    {
        // The line is built before the flag is taken, so the lock is held only for the push and
        // the trim to MaxLines (512).
        Line line{colour, std::move(text)};
        Output& output = TheOutput();
        {
            Utility::SpinLockGuard guard(output.flag);
            output.lines.push_back(std::move(line));
            while (output.lines.size() > MaxLines)
                output.lines.pop_front();
        }
        s_ScrollRequest.store(1, std::memory_order_relaxed);
    }

    void Print(std::string text) { AddLine(std::move(text), InfoColour); }

    void AddLogLine(std::string_view text, int level)
    {
        const glm::vec4& colour = level == Utility::LogLevelInfo      ? InfoColour
                                  : level == Utility::LogLevelWarning ? WarningColour
                                                                      : ErrorColour;
        AddLine(std::string(text), colour);
    }

    void ForEachLine(const std::function<void(const Line&)>& visit)
    {
        Output& output = TheOutput();
        Utility::SpinLockGuard guard(output.flag);
        for (const Line& line : output.lines)
            visit(line);
    }

    std::size_t LineCount()
    {
        Output& output = TheOutput();
        Utility::SpinLockGuard guard(output.flag);
        return output.lines.size();
    }

    void ClearLines()
    {
        Output& output = TheOutput();
        Utility::SpinLockGuard guard(output.flag);
        output.lines.clear();
    }

    const std::deque<std::string>& History()
    {
        RC_ASSERT_MAIN_THREAD("Console::History");
        return TheHistory();
    }

    // The exchange reads and resets in one step, so a request stored meanwhile is never lost
    // between a read and a reset.
    int TakeScrollRequest() { return s_ScrollRequest.exchange(0, std::memory_order_relaxed); }

    void KeepScrollRequest(int request)
    {
        int none = 0;
        // Succeeds only while nothing newer is pending. If the window takes 2 and cannot scroll
        // yet, and an AddLine stores 1 meanwhile, putting the 2 back fails and the 1 stays.
        s_ScrollRequest.compare_exchange_strong(none, request, std::memory_order_relaxed);
    }

    bool QuitRequested() { return s_QuitRequested.load(); }
    void ClearQuitRequest() { s_QuitRequested.store(false); }

    float PerfScale() { return s_PerfScale; }

    // Replaces any earlier lister; an empty function makes listobjects print nothing.
    void SetObjectLister(ObjectLister lister) { TheObjectLister() = std::move(lister); }
} // namespace Console
