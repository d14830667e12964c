// Text straight into Value trees: the same trees as through a document, errors and depth.
#include "Serialization/JsonReader.h"

#include "Common/LogCapture.h"
#include "Common/NestedJson.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

using Serialization::Value;

TEST(JsonReader, GivesTheTreeOfTheDocumentPath)
{
    // These texts cover duplicate and empty keys, an escaped NUL inside a string, integers at and
    // one past the int64 and uint64 limits, -0.0, empty containers, and a bare string and a bare
    // number at the top level.
    const char* texts[] = {
        R"({"b": [true, false, null, "t\u0000ail", {"z": 1, "a": 2}], "a": 1, "a": 2, "": {}})",
        R"([5, -5, 3000000000, 9223372036854775807, 9223372036854775808, 18446744073709551615,
            18446744073709551616, 1.0, 1e3, -0.0, "", [], {}])",
        R"("just text")",
        "42",
    };
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        rapidjson::Document document;
        document.Parse(text);
        ASSERT_FALSE(document.HasParseError());
        Value fromText;
        TestSupport::LogCapture log;
        EXPECT_TRUE(Serialization::ReadValueFromString(text, fromText, "test text"));
        // The direct reader must give exactly the Value tree that conversion from a rapidjson
        // Document gives, and it must log nothing.
        EXPECT_EQ(fromText, Value(document));
        EXPECT_TRUE(log.Lines().empty());
    }

    Value tree;
    ASSERT_TRUE(Serialization::ReadValueFromString(R"({"b": 1, "a": [1, 2], "b": 2, "c": null})", tree, "keys"));
    std::string keys;
    // The keys come out in byte order "abc", not in the text's order "b a b c", and the repeated
    // key "b" appears only once.
    for (const auto& [key, member] : tree.GetObject())
        keys += key;
    EXPECT_EQ(keys, "abc");
    EXPECT_EQ(tree.GetRequired("b"), Value(1)) << "the first of repeated keys stays";
}

TEST(JsonReader, CommentsAndErrors)
{
    Value tree;
    // Line comments and block comments must both be accepted.
    EXPECT_TRUE(Serialization::ReadValueFromString("// copied\n{ /* x */ \"x\": 1 }", tree, "the clipboard"));
    EXPECT_EQ(tree.GetRequired("x"), Value(1));

    TestSupport::LogCapture log;
    EXPECT_FALSE(Serialization::ReadValueFromString("{\"a\": 1,, }", tree, "the clipboard"));
    // A failed parse leaves the output Null instead of keeping the earlier {"x": 1}. Byte offset 8
    // is the second comma.
    EXPECT_TRUE(tree.IsNull());
    EXPECT_EQ(log.Texts(1),
              std::vector<std::string>{"Serialization::ReadValueFromString(): Failed to parse the "
                                       "clipboard: Missing a name for object member. (at byte offset 8)"});
    // An empty text is a parse failure, not an empty tree.
    EXPECT_FALSE(Serialization::ReadValueFromString("", tree, "an empty text"));
}

TEST(JsonReader, NestingBeyondTheLimitIsRefusedAtAnyDepth)
{
    Value tree;
    // Exactly MaxJsonDepth levels is still accepted.
    ASSERT_TRUE(Serialization::ReadValueFromString(TestSupport::NestedJson(Serialization::MaxJsonDepth), tree, "x"));
    const Value copy = tree; // copying and comparing recurse, within the limit
    EXPECT_EQ(copy, tree);

    // One level over the limit and 100000 levels give the same message with the same offset. That
    // offset is where the first level past the limit starts, so the reader stops there instead of
    // descending further.
    for (const std::size_t levels : {std::size_t(Serialization::MaxJsonDepth) + 1, std::size_t(100000)})
    {
        SCOPED_TRACE(levels);
        TestSupport::LogCapture log;
        EXPECT_FALSE(Serialization::ReadValueFromString(TestSupport::NestedJson(levels), tree, "deep.json"));
        EXPECT_TRUE(tree.IsNull());
        EXPECT_EQ(log.Texts(1),
                  std::vector<std::string>{
                      "Serialization::ReadValueFromString(): Failed to parse deep.json: objects and arrays nested "
                      "deeper than 512 levels (at byte offset " +
                      std::to_string(TestSupport::NestedJsonOffset(Serialization::MaxJsonDepth)) + ")"});
    }
}
