#pragma once
// Console commands and variables. Each unit declares them as namespace-scope statics; they
// join one global list (newest first) while the program starts and leave it at exit.
// Main thread only: nothing here is locked.
#include "Utility/CmdString.h"

#include <glm/vec4.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Utility
{
    class ConCommand
    {
    public:
        using CmdStringHandler = std::function<void(const CmdString&)>;
        using ArgsHandler = std::function<void(const std::string&)>;
        using NoArgsHandler = std::function<void()>;
        // Kind 0 takes the parsed line, kind 1 the argument text, kind 2 nothing.
        using Handler = std::variant<CmdStringHandler, ArgsHandler, NoArgsHandler>;

        ConCommand(std::string name, Handler handler, std::string help = {});
        virtual ~ConCommand();
        ConCommand(const ConCommand&) = delete;
        ConCommand& operator=(const ConCommand&) = delete;

        const std::string& GetName() const { return m_Name; }
        const std::string& GetHelp() const { return m_Help; }
        const Handler& GetHandler() const { return m_Handler; }
        // True when the held handler is callable.
        bool HasCallback() const;
        // Runs the handler with the line (kind 0), its argument text (kind 1) or nothing (kind 2).
        void Invoke(const CmdString& line) const;

        ConCommand* Next() const { return m_Next; }
        static ConCommand* Head();

    private:
        std::string m_Name;
        std::string m_Help;
        Handler m_Handler;
        ConCommand* m_Next = nullptr;
    };

    class ConVar : public ConCommand
    {
    public:
        ConVar(std::string name, std::string_view defaultText, std::string help = {});
        ConVar(std::string name, const char* defaultText, std::string help = {})
            : ConVar(std::move(name), std::string_view(defaultText), std::move(help))
        {
        }
        ConVar(std::string name, int defaultValue, std::string help = {});
        ConVar(std::string name, float defaultValue, std::string help = {});
        ~ConVar() override = default;

        void Set(std::string_view text);
        void Set(const glm::vec4& values);
        // Numbers and text written as given, without parsing (code that drives a variable).
        void Set(const glm::vec4& values, std::string_view text);
        void SetFromArgs(const CmdString& line);

        const std::string& GetValue() const { return m_Value; }
        const std::string& GetDefault() const { return m_Default; }
        const glm::vec4& GetValues() const { return m_Values; }
        float GetFloat() const { return m_Values.x; }
        // The first number truncated toward zero (saturated to the int range, NaN gives 0).
        int GetInt() const;
        bool GetBool() const { return m_Values.x != 0.0f; }

        std::optional<float> Min;
        std::optional<float> Max;

    private:
        std::string m_Default;
        std::string m_Value;
        glm::vec4 m_Values{0.0f};
    };

    // Null when no command of that exact name is registered (exact, case-sensitive).
    ConCommand* FindConCommand(std::string_view name);
    ConVar* FindConVar(std::string_view name);

    // Writes "name value" lines (or 'name ""' for an empty value), newest registration first.
    // An empty list of names means every variable. Returns false when the file was not written.
    bool SaveConVars(const std::string& path, const std::vector<std::string>& names = {});
    void ResetAllConVars();
} // namespace Utility
