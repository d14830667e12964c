/*
 * Table and property tests of Utility::CmdString, which splits a line into word views over text it
 * owns and exposes what follows the first word as GetArguments. Words are compared as copied
 * strings; further tests check that every view stays inside the object's own text after copy,
 * assignment, move and random bytes.
 */
#include "Utility/CmdString.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

using Utility::CmdString;

namespace
{
    std::vector<std::string> Words(const CmdString& line)
    {
        return std::vector<std::string>(line.Tokens().begin(), line.Tokens().end());
    }
} // namespace

TEST(CmdStringTest, SplitsLinesIntoWords)
{
    struct Case
    {
        std::string line;
        std::vector<std::string> words;
        std::string arguments;
    };
    // Expected rules: whitespace and ';' split words, a quote after whitespace starts a quoted
    // word that may hold spaces, an unclosed quote stays in its word, and arguments run from the
    // second word's start to the trimmed end of the line, e.g. "echo a   b " gives "a   b".
    const Case cases[] = {
        {"load -r lines.json", {"load", "-r", "lines.json"}, "-r lines.json"},
        {"load -r levels/lines.json", {"load", "-r", "levels/lines.json"}, "-r levels/lines.json"},
        {"hello\t\t  world", {"hello", "world"}, "world"},
        {"hello   \" world\"\ttest", {"hello", " world", "test"}, " world\"\ttest"},
        {"hello   \" world\"whoops?\"te\"st", {"hello", " world", "whoops?", "te", "st"}, " world\"whoops?\"te\"st"},
        {"echo \"this is a test\"", {"echo", "this is a test"}, "this is a test"},
        {"name \"\"", {"name", ""}, ""},
        {"a;b", {"a", "b"}, "b"},
        {"say \"open word", {"say", "\"open", "word"}, "\"open word"},
        {"say \"open", {"say", "\"open"}, "\"open"},
        {"echo a   b ", {"echo", "a", "b"}, "a   b"},
        {"", {}, ""},
        {" \t;\r\n ", {}, ""},
        {"single", {"single"}, ""},
    };
    for (const Case& c : cases)
    {
        const CmdString line(c.line);
        EXPECT_EQ(Words(line), c.words) << c.line;
        EXPECT_EQ(line.GetArguments(), c.arguments) << c.line;
    }
}

TEST(CmdStringTest, NameAndArgumentsKeepTheNameWhole)
{
    // With separate name and arguments, the name stays one word even with a space and ';' in it.
    const CmdString line("my command;x", "1 2");
    EXPECT_EQ(Words(line), (std::vector<std::string>{"my command;x", "1", "2"}));
    EXPECT_EQ(line.GetArguments(), "1 2");
}

TEST(CmdStringTest, CopiesPointIntoTheirOwnText)
{
    auto source = std::make_unique<CmdString>("bind \"a b\" c");
    CmdString copy(*source);
    CmdString assigned;
    assigned = *source;
    CmdString moved(std::move(*source));
    // The source is freed before the checks, so a view still pointing into it would fall outside
    // each object's own text.
    source.reset();
    for (const CmdString* line : {&copy, &assigned, &moved})
    {
        EXPECT_EQ(Words(*line), (std::vector<std::string>{"bind", "a b", "c"}));
        for (std::string_view word : line->Tokens())
        {
            EXPECT_GE(word.data(), line->Text().data());
            EXPECT_LE(word.data() + word.size(), line->Text().data() + line->Text().size());
        }
    }
}

TEST(CmdStringTest, ArbitraryBytesStayInsideTheText)
{
    // Fixed seed so failures repeat; bytes 0..127 include NUL and control characters.
    std::mt19937 random(7);
    for (int round = 0; round < 500; ++round)
    {
        std::string text(256, '\0');
        for (char& c : text)
            c = char(random() % 128);
        const CmdString line(text);
        const char* begin = line.Text().data();
        const char* end = begin + line.Text().size();
        for (std::string_view word : line.Tokens())
        {
            EXPECT_GE(word.data(), begin);
            EXPECT_LE(word.data() + word.size(), end);
        }
        const std::string_view arguments = line.GetArguments();
        // An empty view's data pointer is not checked, since it need not point into the text.
        if (!arguments.empty())
        {
            EXPECT_LE(arguments.data() + arguments.size(), end);
        }
    }
}
