/*
 * Converts between UTF-8 and UTF-16 by hand, validating each sequence, and adds small text
 * helpers: Win32 error text, float parsing with a consumed-character count, quoting and ASCII
 * case-insensitive comparison. ToWideString rejects the whole input at the first malformed
 * sequence and logs a warning. ToNarrowString stops at the first unpaired surrogate and keeps what
 * it has converted so far.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Utility/Text.h"

#include "Platform/Win32/Win32.h"
#include "Utility/Log.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <ios>

namespace Utility
{
    namespace
    {
        constexpr unsigned kInvalidData = EILSEQ;

        // Decodes one UTF-8 sequence at text[i]; returns false on malformed input.
        bool DecodeUtf8(std::string_view text, std::size_t& i, char32_t& out)
        {
            // The lead byte sets how many continuation bytes follow and which low bits start the
            // value. For example, 0xE2 has the 1110 prefix, so two bytes follow and its low four
            // bits, 0x2, start the value.
            const unsigned char lead = static_cast<unsigned char>(text[i]);
            int extra = 0;
            char32_t value = 0;
            if (lead < 0x80)
            {
                value = lead;
            }
            else if ((lead & 0xE0) == 0xC0)
            {
                value = lead & 0x1F;
                extra = 1;
            }
            else if ((lead & 0xF0) == 0xE0)
            {
                value = lead & 0x0F;
                extra = 2;
            }
            else if ((lead & 0xF8) == 0xF0)
            {
                value = lead & 0x07;
                extra = 3;
            }
            else
                return false;
            // The last continuation byte sits at i + extra, which must lie inside the text.
            if (i + std::size_t(extra) >= text.size() && extra > 0)
                return false;
            for (int k = 1; k <= extra; ++k)
            {
                const unsigned char c = static_cast<unsigned char>(text[i + std::size_t(k)]);
                if ((c & 0xC0) != 0x80)
                    return false;
                // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then
                // 0x20AC.
                value = (value << 6) | (c & 0x3F);
            }
            static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
            // Rejects overlong forms (values small enough for a shorter sequence, looked up by
            // extra), values beyond U+10FFFF, and the surrogate range.
            if (value < kMin[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
                return false;
            i += std::size_t(extra) + 1;
            out = value;
            return true;
        }
    } // namespace

    std::u16string ToWideString(std::string_view text)
    {
        // Input longer than 2147483647 bytes is cut to that length before decoding.
        if (text.size() > 2147483647u)
            text = text.substr(0, 2147483647u);
        std::u16string result;
        result.reserve(text.size());
        std::size_t i = 0;
        // Empty input takes the failure path too: it logs the warning and returns an empty string.
        bool ok = !text.empty();
        while (ok && i < text.size())
        {
            char32_t cp = 0;
            if (!DecodeUtf8(text, i, cp))
            {
                ok = false;
                break;
            }
            if (cp >= 0x10000)
            {
                // Code points above 0xFFFF become a surrogate pair. For U+1F600, subtracting
                // 0x10000 leaves 0xF600, which gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 =
                // 0xDE00.
                cp -= 0x10000;
                result.push_back(char16_t(0xD800 + (cp >> 10)));
                result.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
            }
            else
            {
                result.push_back(char16_t(cp));
            }
        }
        if (!ok)
        {
            LogWarn() << "Utility::ToWideString(): MultiByteToWideChar returned 0, GetLastError() returned 0x"
                      << std::hex << kInvalidData << std::dec << ": " << GetWin32ErrorText(kInvalidData) << std::endl;
            return {};
        }
        return result;
    }

    std::string ToNarrowString(std::u16string_view text)
    {
        std::string result;
        result.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i)
        {
            char32_t cp = text[i];
            if (cp >= 0xD800 && cp <= 0xDBFF)
            {
                // A high surrogate needs a low surrogate right after it. Otherwise conversion
                // stops and the text converted so far is returned.
                if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                    break;
                // 0xD83D followed by 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
                ++i;
            }
            else if (cp >= 0xDC00 && cp <= 0xDFFF)
            {
                break;
            }
            if (cp < 0x80)
                result.push_back(char(cp));
            else if (cp < 0x800)
            {
                result.push_back(char(0xC0 | (cp >> 6)));
                result.push_back(char(0x80 | (cp & 0x3F)));
            }
            else if (cp < 0x10000)
            {
                result.push_back(char(0xE0 | (cp >> 12)));
                result.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
                result.push_back(char(0x80 | (cp & 0x3F)));
            }
            else
            {
                result.push_back(char(0xF0 | (cp >> 18)));
                result.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
                result.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
                result.push_back(char(0x80 | (cp & 0x3F)));
            }
        }
        return result;
    }

    std::string GetWin32ErrorText(unsigned code) { return Win32::FormatErrorText(code); }

    std::optional<float> ParseFloat(std::string_view text, std::size_t* count)
    {
        std::size_t i = 0;
        // Leading whitespace is skipped. When count is given, it is measured from the start of
        // text, so it includes that whitespace.
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        if (i >= text.size())
        {
            if (count)
                *count = 0;
            return std::nullopt;
        }
        float value = 0.0f;
        const char* begin = text.data() + i;
        const auto [next, error] = std::from_chars(begin, text.data() + text.size(), value, std::chars_format::general);
        if (error == std::errc::invalid_argument)
        {
            if (count)
                *count = 0;
            return std::nullopt;
        }
        if (error == std::errc::result_out_of_range)
            value = std::strtof(std::string(begin, next).c_str(), nullptr);
        if (count)
            *count = std::size_t(next - text.data());
        return value;
    }

    std::string Quoted(std::string_view text)
    {
        std::string out = "\"";
        for (const char c : text)
        {
            // Only double quotes and backslashes are escaped; every other character, including
            // newlines, is copied as it is.
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        return out += '"';
    }

    bool EqualsIgnoringCase(std::string_view a, std::string_view b)
    {
        if (a.size() != b.size())
            return false;
        // tolower works per byte in the current C locale, so multi-byte UTF-8 letters are compared
        // as raw bytes.
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    }
} // namespace Utility
