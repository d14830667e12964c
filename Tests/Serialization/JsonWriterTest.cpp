// JSON text output of Value trees: writer settings, key order, numbers and failures.
#include "Serialization/JsonWriter.h"

#include "Common/FileText.h"
#include "Common/LogCapture.h"
#include "Common/TempFolder.h"

#include <gtest/gtest.h>
#include <rapidjson/filewritestream.h>
#include <rapidjson/prettywriter.h>

#include <cmath>
#include <cstdio>
#include <limits>

using Serialization::Value;

namespace
{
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
    const Case cases[] = {
        {Object({}), "{}"},
        {Array({}), "[]"},
        {Array({Value(1.5), Value(-2.0)}), "[1.5, -2.0]"},
        {Value(1e-9), "0.0"},
        {Value(2.0), "2.0"},
        {Value(1.25), "1.25"},
        {Value(0.1f), "0.1"},
        {Value(0.123456789), "0.1234567"},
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
    bool ok = true;
    const std::string text = Serialization::WriteValueToString(tree, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(text, "{\n  \"Points\": [1.0, 2.0, null, 4.0],\n  \"Z\": null,\n  \"a\": 1\n}");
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
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    {
        std::vector<char> buffer(65536);
        rapidjson::FileWriteStream stream(file, buffer.data(), buffer.size());
        Serialization::FileJsonWriter writer(stream);
        Serialization::ConfigureJsonWriter(writer);
        EXPECT_TRUE(Serialization::WriteValue(tree, writer));
        stream.Flush();
    }
    std::fclose(file);
    EXPECT_EQ(TestSupport::ReadFileText(path), Serialization::WriteValueToString(tree));
}
