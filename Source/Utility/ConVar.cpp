/*
 * Keeps every console command and variable in one intrusive singly linked list. Each ConCommand
 * pushes itself onto the front when built and unlinks itself when destroyed, so every walk from
 * Head() through Next() meets the newest registration first. A ConVar is a command whose handler
 * sets its value from the line's arguments; it stores the text and up to four numbers parsed from
 * it. Lookup, saving and resetting all walk that list, and two commands registered here expose
 * saving and resetting to the console.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Utility/ConVar.h"

#include "Utility/Assert.h"
#include "Utility/DataPath.h"
#include "Utility/FileWriter.h"
#include "Utility/Log.h"
#include "Utility/Text.h"

namespace Utility
{
    namespace
    {
        // A function-local static, so commands declared as statics in any unit can link in during
        // their own initialization, whatever order the units start in.
        ConCommand*& ListHead()
        {
            static ConCommand* head = nullptr;
            return head;
        }

        std::string FloatText(float value)
        {
            std::string text;
            AppendToString(text, value);
            return text;
        }
    } // namespace

    ConCommand* ConCommand::Head() { return ListHead(); }

    ConCommand::ConCommand(std::string name, Handler handler, std::string help)
        : m_Name(std::move(name)), m_Help(std::move(help)), m_Handler(std::move(handler))
    {
        m_Next = ListHead();
        ListHead() = this;
    }

    ConCommand::~ConCommand()
    {
        // Walks the addresses of the links, so unlinking the head or an inner node is the same
        // assignment; a command that is not in the list leaves it unchanged.
        for (ConCommand** link = &ListHead(); *link; link = &(*link)->m_Next)
        {
            if (*link == this)
            {
                *link = m_Next;
                break;
            }
        }
    }

    bool ConCommand::HasCallback() const
    {
        return std::visit([](const auto& f) { return static_cast<bool>(f); }, m_Handler);
    }

    void ConCommand::Invoke(const CmdString& line) const
    {
        // The index follows the order of the Handler alternatives; kind 1 receives the argument
        // text copied into a std::string.
        switch (m_Handler.index())
        {
        case 0:
            std::get<0>(m_Handler)(line);
            break;
        case 1:
            std::get<1>(m_Handler)(std::string(line.GetArguments()));
            break;
        case 2:
            std::get<2>(m_Handler)();
            break;
        }
    }

    // Registered as a kind-0 command whose handler calls SetFromArgs, so running the variable's
    // name with arguments sets it; the kept default is then parsed as the first value.
    ConVar::ConVar(std::string name, std::string_view defaultText, std::string help)
        : ConCommand(std::move(name), CmdStringHandler([this](const CmdString& line) { SetFromArgs(line); }),
                     std::move(help)),
          m_Default(defaultText)
    {
        Set(std::string_view(m_Default));
    }

    ConVar::ConVar(std::string name, int defaultValue, std::string help)
        : ConVar(std::move(name), std::string_view(std::to_string(defaultValue)), std::move(help))
    {
    }

    ConVar::ConVar(std::string name, float defaultValue, std::string help)
        : ConVar(std::move(name), std::string_view(FloatText(defaultValue)), std::move(help))
    {
    }

    void ConVar::Set(std::string_view text)
    {
        // ParseFloat reads one number at a time and the view advances past what it used; the first
        // failure ends the loop and leaves the remaining components 0, so "1 2 x 4" gives (1, 2,
        // 0, 0).
        m_Value.assign(text);
        m_Values = glm::vec4(0.0f);
        std::string_view rest = m_Value;
        for (int i = 0; i < 4; ++i)
        {
            std::size_t used = 0;
            const std::optional<float> number = ParseFloat(rest, &used);
            if (!number)
                break;
            m_Values[i] = *number;
            rest.remove_prefix(used);
        }
    }

    void ConVar::Set(const glm::vec4& values)
    {
        m_Values = values;
        m_Value =
            FloatText(values.x) + " " + FloatText(values.y) + " " + FloatText(values.z) + " " + FloatText(values.w);
    }

    void ConVar::Set(const glm::vec4& values, std::string_view text)
    {
        m_Values = values;
        m_Value.assign(text);
    }

    int ConVar::GetInt() const
    {
        const float v = m_Values.x;
        // NaN fails v == v and gives 0. 2147483647.0f rounds to 2^31, so any value at or above it
        // saturates. The minimum is spelled -2147483647 - 1 because 2147483648 is not an int
        // literal. Otherwise the cast truncates, so -7.9 gives -7.
        if (!(v == v))
            return 0;
        if (v >= 2147483647.0f)
            return 2147483647;
        if (v <= -2147483648.0f)
            return -2147483647 - 1;
        return static_cast<int>(v);
    }

    void ConVar::SetFromArgs(const CmdString& line) { Set(line.GetArguments()); }

    ConCommand* FindConCommand(std::string_view name)
    {
        // Exact, case-sensitive and first in list order, so a newer command of the same name hides
        // an older one.
        for (ConCommand* c = ConCommand::Head(); c; c = c->Next())
            if (c->GetName() == name)
                return c;
        return nullptr;
    }

    ConVar* FindConVar(std::string_view name) { return dynamic_cast<ConVar*>(FindConCommand(name)); }

    bool SaveConVars(const std::string& path, const std::vector<std::string>& names)
    {
        std::string text;
        for (ConCommand* c = ConCommand::Head(); c; c = c->Next())
        {
            const ConVar* var = dynamic_cast<const ConVar*>(c);
            if (!var)
                continue;
            // A variable is written only if its name is listed; the lines still follow
            // registration order, not the order of the names given.
            if (!names.empty())
            {
                bool listed = false;
                for (const std::string& n : names)
                    listed = listed || n == var->GetName();
                if (!listed)
                    continue;
            }
            text.append(var->GetName())
                .append(" ")
                .append(var->GetValue().empty() ? "\"\"" : var->GetValue())
                .append("\n");
        }
        if (!WriteFileAtomically(path, text))
        {
            LogWarn() << "File: '" << path << "' could not be opened!" << std::endl;
            return false;
        }
        return true;
    }

    void ResetAllConVars()
    {
        // Setting from the default text rebuilds the numbers as well; Min and Max are left as they
        // are.
        for (ConCommand* c = ConCommand::Head(); c; c = c->Next())
            if (ConVar* var = dynamic_cast<ConVar*>(c))
                var->Set(std::string_view(var->GetDefault()));
    }

    namespace
    {
        // The path comes from a console line: it is written inside the data root only. An empty
        // path goes on to SaveConVars, which reports that it cannot open it.
        void SaveAllFromConsole(const CmdString& line)
        {
            const std::string_view argument = line.GetArguments();
            if (argument.empty())
            {
                SaveConVars(std::string());
                return;
            }
            const DataPath target = ResolveDataPath(argument);
            RC_FAIL_COND_MSG(target.Refused(), target.error);
            SaveConVars(target.path.string());
        }

        // Registered while this unit initializes; with no help text, help shows it as its name
        // followed by " - ".
        ConCommand s_CvarSaveAll("cvar_save_all", ConCommand::CmdStringHandler(SaveAllFromConsole));
        ConCommand s_ResetAllVars("reset_all_vars", ConCommand::NoArgsHandler([] { ResetAllConVars(); }),
                                  "Resets all ConVars");
    } // namespace
} // namespace Utility
