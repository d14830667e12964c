// JSON text output of Value trees: writer settings, key order, numbers and failures.
#include "Serialization/JsonWriter.h"

#include "Common/FileText.h"
#include "Common/LogCapture.h"
#include "Common/TempFolder.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/filewritestream.h>
#include <rapidjson/prettywriter.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

using Serialization::Value;

namespace
{
    // The order of the members given here is irrelevant: the golden texts show the writer emits
    // keys in byte order.
    Value Object(std::initializer_list<std::pair<const std::string, Value>> members)
    {
        return Value(Value::Object(members));
    }
    Value Array(std::initializer_list<Value> items) { return Value(Value::Array(items)); }
} // namespace

TEST(JsonWriter, GoldenTexts)
{
    struct Case
    {
        Value In;
        const char* Text;
    };
    // Doubles always carry a decimal point ("2.0") and tiny values round to "0.0". The int64 and
    // uint64 limits are exact, and quotes and backslashes are escaped. Object members are indented
    // by two spaces, while arrays stay on one line. An object nested in an array indents from the
    // array's own level.
    const Case cases[] = {
        {Object({}), "{}"},
        {Array({}), "[]"},
        {Array({Value(1.5), Value(-2.0)}), "[1.5, -2.0]"},
        {Value(1e-9), "0.0"},
        {Value(2.0), "2.0"},
        {Value(1.25), "1.25"},
        {Value(0.1f), "0.1"},
        {Value(0.123456789), "0.1234568"},
        {Value(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {Value(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
        {Value("q\"b\\"), R"("q\"b\\")"},
        {Object({{"b", Value(1)}, {"a", Value(true)}, {"ab", Value()}}),
         "{\n  \"a\": true,\n  \"ab\": null,\n  \"b\": 1\n}"},
        {Object({{"Points", Array({Value(1), Object({{"x", Value(2)}}), Array({Value("s")})})}, {"Name", Value("n")}}),
         "{\n"
         "  \"Name\": \"n\",\n"
         "  \"Points\": [1, {\n"
         "      \"x\": 2\n"
         "    }, [\"s\"]]\n"
         "}"},
    };
    for (const Case& c : cases)
    {
        // ok starts false, so a writer that never sets it fails the check.
        bool ok = false;
        EXPECT_EQ(Serialization::WriteValueToString(c.In, &ok), c.Text);
        EXPECT_TRUE(ok);
    }
}

TEST(JsonWriter, NonFiniteNumbersBecomeNullAndAreReported)
{
    TestSupport::LogCapture log;
    const Value tree = Object({{"Points", Array({Value(1.0), Value(2.0), Value(std::nan("")), Value(4.0)})},
                               {"Z", Value(std::numeric_limits<double>::infinity())},
                               {"a", Value(1)}});
    // ok starts true, so the expected false can only come from the writer.
    bool ok = true;
    const std::string text = Serialization::WriteValueToString(tree, &ok);
    EXPECT_FALSE(ok);
    // Each non-finite number becomes null, and the rest of the tree is still written.
    EXPECT_EQ(text, "{\n  \"Points\": [1.0, 2.0, null, 4.0],\n  \"Z\": null,\n  \"a\": 1\n}");
    // Each bad number logs its own line first. Each enclosing container then adds a line naming
    // the index or key that failed, innermost first: [2] is the NaN's position in "Points".
    EXPECT_EQ(log.Texts(2), (std::vector<std::string>{
                                "Serialization::WriteValue(): Cannot write NaN, wrote null instead",
                                "RapidJSON serialization of [2] failed", "RapidJSON serialization of \"Points\" failed",
                                "Serialization::WriteValue(): Cannot write an infinite number, wrote null instead",
                                "RapidJSON serialization of \"Z\" failed"}));
}

TEST(JsonWriter, FileTargetWritesTheSameText)
{
    const Value tree = Object({{"b", Array({Value(0.5), Value(3)})}, {"a", Value("x")}});
    TestSupport::TempFolder folder;
    const std::string path = (folder.Path() / "out.json").string();
    // Binary mode keeps the file byte for byte comparable with the string output.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    {
        std::vector<char> buffer(65536);
        rapidjson::FileWriteStream stream(file, buffer.data(), buffer.size());
        Serialization::FileJsonWriter writer(stream);
        // Applying the same configuration as the string target is what makes the file text match
        // WriteValueToString.
        Serialization::ConfigureJsonWriter(writer);
        EXPECT_TRUE(Serialization::WriteValue(tree, writer));
        stream.Flush();
    }
    std::fclose(file);
    EXPECT_EQ(TestSupport::ReadFileText(path), Serialization::WriteValueToString(tree));
}

// A number is the shortest text that reads back as it when that needs at most 7 decimals, else it
// is rounded to the nearest 7-decimal text; a number a float holds exactly counts as that float.
TEST(JsonWriter, NumbersAreTheShortestTextOrRoundedToSevenDecimals)
{
    // Traced cases: 0.22f is 0.21999999880… as a double, but "0.22" reads back as the same float,
    // so that text wins. 0.12345678f would need 8 decimals, so it rounds to "0.1234568".
    // 0.99999999 rounds at seven decimals to "1.0". -4e-8 rounds to zero but keeps its sign. 1e21
    // is the first case written in exponent form.
    const struct
    {
        double In;
        const char* Text;
    } cases[] = {
        {0.22f, "0.22"},
        {0.42f, "0.42"},
        {0.055f, "0.055"},
        {-1.5707963f, "-1.5707963"},
        {0.2199999f, "0.2199999"},
        {0.12345678f, "0.1234568"},
        {1.0f / 3.0f, "0.3333333"},
        {123456.789f, "123456.79"},
        {16777216.0f, "16777216.0"},
        {0.1, "0.1"},
        {0.123456789, "0.1234568"},
        {0.99999999, "1.0"},
        {5e-7, "0.0000005"},
        {4e-8, "0.0"},
        {-4e-8, "-0.0"},
        {-0.0, "-0.0"},
        {3.0, "3.0"},
        {1e20, "100000000000000000000.0"},
        {1e21, "1e21"},
        {1.5e30, "1.5e30"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Serialization::NumberText(c.In), c.Text) << c.In;
}

namespace
{
    // The float a level reader makes of a number's text: parsed as levels are, then narrowed.
    float ReadFloat(const std::string& text)
    {
        rapidjson::Document document;
        // These are the same flags levels are read with: comments allowed and the iterative
        // parser.
        document.Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseIterativeFlag>(text.c_str());
        EXPECT_TRUE(document.IsNumber()) << text;
        // Narrowing to float matches how a level stores the number, so the round trip is judged on
        // the float.
        return static_cast<float>(document.GetDouble());
    }

    int Decimals(const std::string& text)
    {
        const std::size_t point = text.find('.');
        // Counts the characters after the point: "100.0" gives 1, and "1e21" gives 0.
        return point == std::string::npos ? 0 : int(text.size() - point - 1);
    }
} // namespace

// Over floats of every magnitude a level holds, and runs of neighbours around values the shipped
// levels use: the text has at most 7 decimals, is the nearest such text when it does not read back
// as the float itself, and a float read from it is written as the same text.
TEST(JsonWriter, AFloatWrittenReadAndWrittenAgainKeepsItsText)
{
    std::vector<float> floats;
    // Stepping the bit pattern by 65521 samples about 65,550 floats across every sign and
    // exponent. This includes NaNs and infinities, which the loop below skips.
    for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 65521)
        floats.push_back(std::bit_cast<float>(std::uint32_t(bits)));
    for (const float start : {0.22f, 0.42f, 0.055f, 1.5707963f, 1.0f, 1e-7f, 123456.0f})
    {
        float f = start;
        // From each start, 4000 consecutive floats are taken stepping away from zero, toward twice
        // the start.
        for (int i = 0; i < 4000; ++i, f = std::nextafter(f, 2.0f * start))
            floats.push_back(f);
    }
    int failures = 0;
    for (const float f : floats)
    {
        // Non-finite values and values of 1e21 or more are skipped, because the latter are written
        // in exponent form where a decimal count does not apply.
        if (!std::isfinite(f) || std::fabs(f) >= 1e21f)
            continue;
        const std::string text = Serialization::NumberText(f);
        const float read = ReadFloat(text);
        // A float passes when its text has at most 7 decimals and re-writing the re-read float
        // gives the same text. It must also either read back as the float itself or lie within
        // half a unit of the seventh decimal (0.5e-7).
        const bool ok = Decimals(text) <= 7 && Serialization::NumberText(read) == text &&
                        (read == f || std::fabs(std::stod(text) - double(f)) <= 0.5e-7);
        // Only the first 10 failures are printed to keep the output short; the count still covers
        // all of them.
        if (!ok && ++failures <= 10)
            ADD_FAILURE() << std::hexfloat << f << " -> " << text << " -> " << read << " -> "
                          << Serialization::NumberText(read);
    }
    EXPECT_EQ(failures, 0);
}
