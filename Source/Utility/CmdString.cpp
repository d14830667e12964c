/*
 * Splits a console command line into words, held as string_views into the object's own text, and
 * honours double-quoted groups. A lookup table built at compile time marks the separators.
 * Tokenize scans the text once and records the views, while copies and moves rebuild those views
 * against their own string by offset. GetArguments spans the raw text from the second word to the
 * last.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Utility/CmdString.h"

#include <array>
#include <cctype>

namespace Utility
{
    namespace
    {
        constexpr std::string_view kSeparators = " \f\n\r\t\v;";

        constexpr std::array<bool, 256> MakeSeparatorTable()
        {
            std::array<bool, 256> table{};
            for (char c : kSeparators)
                table[static_cast<unsigned char>(c)] = true;
            return table;
        }
        // The table is indexed by unsigned char, so bytes above 127 never give a negative index.
        constexpr std::array<bool, 256> kIsSeparator = MakeSeparatorTable();

        bool IsSeparator(char c) { return kIsSeparator[static_cast<unsigned char>(c)]; }

        bool IsAllWhiteSpace(std::string_view word)
        {
            for (char c : word)
                if (!std::isspace(static_cast<unsigned char>(c)))
                    return false;
            return true;
        }
    } // namespace

    CmdString::CmdString(std::string line) : m_Text(std::move(line)) { Tokenize(); }

    CmdString::CmdString(std::string_view name, std::string_view arguments)
    {
        m_Text.reserve(name.size() + arguments.size() + 3);
        // With name my cmd and arguments 1 2, the text is "my cmd" 1 2, whose first token is my
        // cmd.
        m_Text.append("\"").append(name).append("\" ").append(arguments);
        Tokenize();
    }

    CmdString::CmdString(const CmdString& other) : m_Text(other.m_Text) { RebaseFrom(other.m_Text, other.m_Tokens); }

    CmdString& CmdString::operator=(const CmdString& other)
    {
        if (this != &other)
        {
            m_Text = other.m_Text;
            RebaseFrom(other.m_Text, other.m_Tokens);
        }
        return *this;
    }

    // A move copies rather than steals, because moving a short string can relocate its characters
    // and leave the old views pointing at the source.
    CmdString::CmdString(CmdString&& other) noexcept : CmdString(static_cast<const CmdString&>(other)) {}

    CmdString& CmdString::operator=(CmdString&& other) noexcept { return *this = static_cast<const CmdString&>(other); }

    void CmdString::RebaseFrom(const std::string& otherText, const std::vector<std::string_view>& otherTokens)
    {
        m_Tokens.clear();
        m_Tokens.reserve(otherTokens.size());
        for (std::string_view token : otherTokens)
            m_Tokens.emplace_back(m_Text.data() + (token.data() - otherText.data()), token.size());
    }

    void CmdString::Tokenize()
    {
        m_Tokens.clear();
        const std::size_t n = m_Text.size();
        const char* text = m_Text.data();
        std::size_t pos = 0;
        while (pos < n)
        {
            if (IsSeparator(text[pos]))
            {
                while (pos < n && IsSeparator(text[pos]))
                    ++pos;
                if (pos >= n)
                    break;
            }
            std::size_t wordStart = pos;
            std::size_t searchFrom = pos;
            if (text[pos] == '"')
            {
                const std::size_t close = m_Text.find('"', pos + 1);
                if (close != std::string::npos)
                {
                    // A closed quote yields its contents without the quotes, possibly an empty
                    // word. Scanning resumes right after the closing quote, even when no separator
                    // follows.
                    m_Tokens.emplace_back(text + pos + 1, close - pos - 1);
                    pos = close + 1;
                    continue;
                }
                // Unterminated: the word keeps its opening quote.
                searchFrom = pos + 1;
            }
            std::size_t end = searchFrom;
            // A word also stops at a double quote, so ab"cd" gives ab and then cd.
            while (end < n && !IsSeparator(text[end]) && text[end] != '"')
                ++end;
            const std::string_view word(text + wordStart, end - wordStart);
            if (!IsAllWhiteSpace(word))
                m_Tokens.push_back(word);
            if (end >= n)
                break;
            pos = end;
        }
    }

    std::string_view CmdString::GetArguments() const
    {
        if (m_Tokens.size() < 2)
            return {};
        // Example: say "hi there";x has the tokens say, hi there and x, so the arguments are hi
        // there";x, including the closing quote and the separator.
        const char* begin = m_Tokens[1].data();
        const char* end = m_Tokens.back().data() + m_Tokens.back().size();
        return std::string_view(begin, std::size_t(end - begin));
    }
} // namespace Utility
