#pragma once
// Text helpers: appending stream text of values without a string stream, UTF-8 <-> UTF-16,
// the system's text for an error code, and a locale-independent float parser.
#include <cstddef>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace Utility
{
    namespace detail
    {
        // An output stream appending straight to a referenced string. A single zero character
        // (or end-of-file) is refused and puts the stream in the failed state.
        template <typename CharT>
        class StringRefStream : private std::basic_streambuf<CharT>, public std::basic_ostream<CharT>
        {
            using Buf = std::basic_streambuf<CharT>;

        public:
            using int_type = typename Buf::int_type;
            using traits_type = typename Buf::traits_type;

            explicit StringRefStream(std::basic_string<CharT>& target)
                : std::basic_ostream<CharT>(static_cast<Buf*>(this)), m_Target(target)
            {
            }

        protected:
            int_type overflow(int_type ch) override
            {
                if (traits_type::eq_int_type(ch, traits_type::eof()) || traits_type::to_char_type(ch) == CharT(0))
                    return traits_type::eof();
                m_Target.push_back(traits_type::to_char_type(ch));
                return ch;
            }
            std::streamsize xsputn(const CharT* text, std::streamsize count) override
            {
                m_Target.append(text, std::size_t(count));
                return count;
            }

        private:
            std::basic_string<CharT>& m_Target;
        };
    } // namespace detail

    template <typename T> void AppendToString(std::string& target, const T& value)
    {
        detail::StringRefStream<char> stream(target);
        stream << value;
    }

    template <typename T> std::string& StringAppend(std::string& target, const T& value)
    {
        AppendToString(target, value);
        return target;
    }

    template <typename T> void ToString(std::string& target, const T& value)
    {
        target.clear();
        AppendToString(target, value);
    }

    // UTF-8 to UTF-16. Invalid input (or empty input) gives a warning and an empty result.
    std::u16string ToWideString(std::string_view text);
    // UTF-16 to UTF-8; an unpaired surrogate ends the conversion without a message.
    std::string ToNarrowString(std::u16string_view text);

    // The system's message for an error code, without a trailing line end.
    std::string GetWin32ErrorText(unsigned code);

    // The text between double quotes, with a backslash before every double quote and backslash,
    // as paths and names are shown in messages.
    std::string Quoted(std::string_view text);

    // Skips leading white space, then parses one float (decimal, scientific, inf, nan; no '+').
    // count receives the characters used, including the skipped white space (0 when nothing parsed).
    std::optional<float> ParseFloat(std::string_view text, std::size_t* count = nullptr);

    // Equal ignoring case (the C library's lower-case mapping of each byte).
    bool EqualsIgnoringCase(std::string_view a, std::string_view b);
} // namespace Utility
