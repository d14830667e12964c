/*
 * Checks the text helpers: numbers appended in default stream form, a stream that writes into a
 * std::string and refuses NUL, float parsing that reports how many characters it used (leading
 * white space included), UTF-8 and UTF-16 conversion both ways with a logged warning on bad input,
 * and quoting with backslash escapes.
 */
#include "Utility/Text.h"

#include "Common/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Text, AppendToStringUsesDefaultStreamText)
{
    std::string s;
    Utility::AppendToString(s, 0.1f);
    s += '|';
    Utility::AppendToString(s, 1e-7f);
    s += '|';
    Utility::AppendToString(s, -5);
    s += '|';
    Utility::AppendToString(s, 3.0f);
    s += '|';
    Utility::AppendToString(s, 4000000000u);
    // Default stream text keeps six significant digits: 0.1f prints as 0.1, 1e-7f switches to
    // exponent form with two exponent digits, and 3.0f loses its decimal point.
    EXPECT_EQ(s, "0.1|1e-07|-5|3|4000000000");

    std::string chained = "x=";
    EXPECT_EQ(Utility::StringAppend(chained, 1.2f), "x=1.2");
    // StringAppend returns the string with the value added, while ToString replaces the contents,
    // so "x=1.2" becomes "42".
    Utility::ToString(chained, 42);
    EXPECT_EQ(chained, "42");
}

TEST(Text, StringRefStreamRefusesZeroCharacter)
{
    std::string s;
    Utility::detail::StringRefStream<char> stream(s);
    stream << 'a';
    stream.put('\0');
    EXPECT_TRUE(stream.fail());
    EXPECT_EQ(s, "a");
}

TEST(Text, ParseFloatCountsSkippedWhiteSpace)
{
    struct Case
    {
        std::string_view text;
        std::optional<float> value;
        std::size_t count;
    };
    // The count covers skipped white space plus the number: two spaces and the six characters of
    // -2.5e1 make 8, stopping at x; a tab plus 7 make 2; any failure, a leading plus sign
    // included, sets it to 0 from its starting 99.
    const Case cases[] = {
        {"  -2.5e1x", -25.0f, 8}, {"abc", std::nullopt, 0}, {"", std::nullopt, 0}, {"   ", std::nullopt, 0},
        {"1.5", 1.5f, 3},         {"+1", std::nullopt, 0},  {"\t7 8", 7.0f, 2},
    };
    for (const Case& c : cases)
    {
        std::size_t count = 99;
        auto v = Utility::ParseFloat(c.text, &count);
        EXPECT_EQ(v.has_value(), c.value.has_value()) << c.text;
        if (v && c.value)
        {
            EXPECT_FLOAT_EQ(*v, *c.value) << c.text;
        }
        EXPECT_EQ(count, c.count) << c.text;
    }
    auto inf = Utility::ParseFloat("inf");
    ASSERT_TRUE(inf);
    EXPECT_TRUE(std::isinf(*inf));
}

TEST(Text, Utf8Utf16RoundTrip)
{
    const std::string eAcute = "\xC3\xA9";
    const std::u16string wide = Utility::ToWideString(eAcute);
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(wide[0], char16_t(0x00E9));
    EXPECT_EQ(Utility::ToNarrowString(wide), eAcute);

    const std::string clef = "\xF0\x9D\x84\x9E"; // outside the basic plane: a surrogate pair
    const std::u16string pair = Utility::ToWideString(clef);
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(Utility::ToNarrowString(pair), clef);
}

TEST(Text, InvalidUtf8WarnsAndGivesEmpty)
{
    TestSupport::LogCapture capture;
    EXPECT_TRUE(Utility::ToWideString("\xC3").empty());
    EXPECT_TRUE(Utility::ToWideString("").empty());
    EXPECT_TRUE(
        capture.Contains(Utility::LogLevelWarning,
                         "Utility::ToWideString(): MultiByteToWideChar returned 0, GetLastError() returned 0x"));
}

TEST(Text, QuotedEscapesQuotesAndBackslashes)
{
    EXPECT_EQ(Utility::Quoted(""), "\"\"");
    EXPECT_EQ(Utility::Quoted("levels/a b.json"), "\"levels/a b.json\"");
    // A backslash or quote each gain a preceding backslash; slashes and spaces pass unchanged.
    EXPECT_EQ(Utility::Quoted(R"(C:\x "y")"), R"("C:\\x \"y\"")");
}
