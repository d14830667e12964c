#pragma once
// One console command line split into words. Tokens are views into the object's own text;
// copies rebuild them at the same offsets in the copy's text.
// Separators: " \f\n\r\t\v;" ; the double quote groups a word (single quotes are ordinary).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Utility
{
    class CmdString
    {
    public:
        CmdString() = default;
        explicit CmdString(std::string line);
        // Builds '"name" arguments' so that a name with blanks or ';' stays one word.
        CmdString(std::string_view name, std::string_view arguments);
        CmdString(const CmdString& other);
        CmdString& operator=(const CmdString& other);
        CmdString(CmdString&& other) noexcept;
        CmdString& operator=(CmdString&& other) noexcept;

        std::size_t size() const { return m_Tokens.size(); }
        bool empty() const { return m_Tokens.empty(); }
        std::string_view operator[](std::size_t i) const { return m_Tokens[i]; }
        const std::vector<std::string_view>& Tokens() const { return m_Tokens; }
        const std::string& Text() const { return m_Text; }

        // The raw text from the second token's first character to the last token's last one.
        std::string_view GetArguments() const;

    private:
        void Tokenize();
        void RebaseFrom(const std::string& otherText, const std::vector<std::string_view>& otherTokens);

        std::string m_Text;
        std::vector<std::string_view> m_Tokens;
    };
} // namespace Utility
