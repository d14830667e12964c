#pragma once
// A stand-in for the desktop's dialog program ("zenity" or "kdialog") that answers as a user
// would: a shell script in a temporary folder that becomes the whole PATH (so the real programs
// are not found), with DISPLAY set, for the scope. Each time it is started it appends its
// arguments to a record and takes the next scripted answer: "yes" exits with 0, "no" and
// "cancel" exit with 1, anything else is printed as the chosen path. Header only.
#include "Common/FileText.h"
#include "Common/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace TestSupport
{
    class StandInDialogProgram
    {
    public:
        explicit StandInDialogProgram(const std::string& program)
        {
            const std::filesystem::path script = m_Bin.Path() / program;
            {
                std::ofstream out(script);
                out << "#!/bin/sh\n"
                       "PATH=/usr/bin:/bin\n"
                       "here=$(dirname \"$0\")\n"
                       "for argument in \"$@\"; do printf '[%s]' \"$argument\" >> \"$here/calls\"; done\n"
                       "printf '\\n' >> \"$here/calls\"\n"
                       "answer=$(head -n 1 \"$here/answers\")\n"
                       "sed -i 1d \"$here/answers\"\n"
                       "case \"$answer\" in\n"
                       "yes) exit 0 ;;\n"
                       "no | cancel | '') exit 1 ;;\n"
                       "*) printf '%s\\n' \"$answer\" ;;\n"
                       "esac\n";
            }
            std::filesystem::permissions(script, std::filesystem::perms::owner_all);
            Remember("PATH", m_Path);
            Remember("DISPLAY", m_Display);
            setenv("PATH", m_Bin.Path().c_str(), 1);
            setenv("DISPLAY", ":99", 1);
        }

        ~StandInDialogProgram()
        {
            Restore("PATH", m_Path);
            Restore("DISPLAY", m_Display);
        }

        StandInDialogProgram(const StandInDialogProgram&) = delete;
        StandInDialogProgram& operator=(const StandInDialogProgram&) = delete;

        // The answers of the next starts, in order (replacing those not used yet).
        void Answer(const std::vector<std::string>& answers)
        {
            std::ofstream out(m_Bin.Path() / "answers", std::ios::trunc);
            for (const std::string& answer : answers)
                out << answer << '\n';
            std::filesystem::remove(m_Bin.Path() / "calls");
        }

        // One line per start since the last Answer, each argument in brackets.
        std::vector<std::string> Calls() const
        {
            std::vector<std::string> calls;
            const std::string text = ReadFileText(m_Bin.Path() / "calls");
            std::size_t start = 0;
            // A line ends where "]\n" does: arguments may hold line breaks of their own.
            for (std::size_t end = text.find("]\n"); end != std::string::npos; end = text.find("]\n", start))
            {
                calls.push_back(text.substr(start, end + 1 - start));
                start = end + 2;
            }
            return calls;
        }

    private:
        static void Remember(const char* name, std::optional<std::string>& value)
        {
            if (const char* current = std::getenv(name))
                value = current;
        }

        static void Restore(const char* name, const std::optional<std::string>& value)
        {
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }

        TempFolder m_Bin;
        std::optional<std::string> m_Path;
        std::optional<std::string> m_Display;
    };
} // namespace TestSupport
