// libFuzzer target: a console line as typed, read from an exec file or given as a "+" switch.
// The tokenizer's words must lie inside the line's own text (copies inside the copy's), and the
// line must run through the console: a variable set from it and commands of each handler kind.
#include "FuzzSupport.h"

#include "Utility/CmdString.h"
#include "Utility/ConVar.h"
#include "Utility/Console.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace
{
    using FuzzSupport::Check;
    using Utility::CmdString;
    using Utility::ConCommand;

    Utility::ConVar s_Var("fuzz_var", "1 2 3 4", "Fuzzed variable");
    std::size_t s_Sink = 0;
    ConCommand s_Line("fuzz_line", ConCommand::CmdStringHandler([](const CmdString& line) { s_Sink += line.size(); }));
    ConCommand s_Args("fuzz_args", ConCommand::ArgsHandler([](const std::string& args) { s_Sink += args.size(); }));
    ConCommand s_None("fuzz_none", ConCommand::NoArgsHandler([] { ++s_Sink; }));

    // Commands whose effects stay in memory; "exec" and "cvar_save_all" touch files, and the
    // game's own commands (when linked) load levels and more.
    bool MayRun(std::string_view word)
    {
        static constexpr std::string_view allowed[] = {"fuzz_var", "fuzz_line", "fuzz_args", "fuzz_none", "echo",
                                                       "perfsize", "history",   "clear",     "quit",      "help"};
        std::string lower(word);
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        return std::find(std::begin(allowed), std::end(allowed), lower) != std::end(allowed);
    }

    bool Inside(std::string_view part, const std::string& text)
    {
        return part.data() >= text.data() && part.data() + part.size() <= text.data() + text.size();
    }

    void CheckTokens(const CmdString& line)
    {
        for (std::string_view token : line.Tokens())
        {
            Check(Inside(token, line.Text()), "token outside the line's text");
            // A quoted word holds no quote; an unquoted one no separator.
            const bool quoted = token.data() > line.Text().data() && token.data()[-1] == '"';
            if (!quoted)
                Check(token.find_first_of(" \f\n\r\t\v;") == std::string_view::npos, "separator inside a word");
        }
        const std::string_view args = line.GetArguments();
        Check(args.empty() || Inside(args, line.Text()), "arguments outside the line's text");
    }

    void CheckSameTokens(const CmdString& a, const CmdString& b)
    {
        Check(a.Text() == b.Text() && a.Tokens().size() == b.Tokens().size(), "copy differs");
        for (std::size_t i = 0; i < a.size(); ++i)
        {
            Check(a[i] == b[i], "copied token differs");
            Check(a[i].data() - a.Text().data() == b[i].data() - b.Text().data(), "copied token moved");
        }
    }
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const CmdString line(text);
    CheckTokens(line);

    CmdString copy(line);
    CheckTokens(copy);
    CheckSameTokens(line, copy);
    CmdString moved(std::move(copy));
    CheckTokens(moved);
    CheckSameTokens(line, moved);
    copy = moved;
    CheckSameTokens(line, copy);

    // A name and its arguments: the name stays the first word whatever it holds but a quote.
    const std::size_t split = text.find('\0');
    if (split != std::string::npos)
    {
        const std::string_view name(text.data(), split);
        const CmdString built(name, std::string_view(text).substr(split + 1));
        CheckTokens(built);
        if (name.find('"') == std::string_view::npos)
            Check(!built.empty() && built[0] == name, "built line lost its name");
    }

    s_Var.SetFromArgs(line);
    (void)s_Var.GetInt();
    if (!line.empty() && MayRun(line[0]))
    {
        Console::ExecuteCommand(line);
        Console::ClearQuitRequest();
    }
    return 0;
}
