// Serialization::Value: trees from parsed JSON, the number conversions and object access.
#include "Utility/Value.h"

#include "Common/LogCapture.h"
#include "Common/NestedJson.h"
#include "Utility/ReflectBuilders.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <limits>

using Serialization::Value;

namespace
{
    // A parse error fails the test, but a Value is still built from whatever the document holds.
    Value Parse(const char* text)
    {
        rapidjson::Document document;
        document.Parse(text);
        EXPECT_FALSE(document.HasParseError()) << text;
        return Value(document);
    }
} // namespace

TEST(Value, NumbersTakeTheNarrowestKind)
{
    struct Case
    {
        const char* Json;
        Value::Type Type;
    };
    // Integers fitting int64 read as Int, those from 2^63 to 2^64 - 1 as UInt, larger ones as
    // Double; a decimal point or exponent always gives Double, even for 1.0 or 1e3.
    const Case cases[] = {
        {"5", Value::Type::Int},
        {"-5", Value::Type::Int},
        {"3000000000", Value::Type::Int},
        {"9223372036854775807", Value::Type::Int},
        {"9223372036854775808", Value::Type::UInt},
        {"18446744073709551615", Value::Type::UInt},
        {"18446744073709551616", Value::Type::Double},
        {"1.0", Value::Type::Double},
        {"1e3", Value::Type::Double},
        {"true", Value::Type::Bool},
        {"null", Value::Type::Null},
        {"\"x\"", Value::Type::String},
        {"[]", Value::Type::Array},
        {"{}", Value::Type::Object},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parse(c.Json).GetType(), c.Type) << c.Json;
    EXPECT_EQ(Parse("9223372036854775808").ToUInt64(), 9223372036854775808ull);
}

TEST(Value, TreesFromDocuments)
{
    // Key a appears twice and only the first value, 1, is kept, so the object has two members; the
    // escaped NUL cuts the string down to "t".
    const Value tree = Parse(R"({"a": 1, "b": [true, "t\u0000ail", {"c": null}], "a": 2})");
    ASSERT_TRUE(tree.IsObject());
    EXPECT_EQ(tree.GetObject().size(), 2u);
    EXPECT_EQ(tree.GetRequired("a"), Value(1)); // the first of repeated keys stays
    const Value::Array& b = tree.GetRequired("b").GetArray();
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[1], Value("t")); // cut at the NUL
    EXPECT_TRUE(b[2].GetRequired("c").IsNull());
}

TEST(Value, Conversions)
{
    const std::uint64_t twoPow63 = std::uint64_t(1) << 63;
    constexpr std::int64_t i64Max = std::numeric_limits<std::int64_t>::max();
    constexpr std::uint64_t u64Max = std::numeric_limits<std::uint64_t>::max();

    // ToInt64 saturates: 2^63 clamps to the int64 maximum, doubles truncate toward zero so -1.5
    // gives -1, and plus or minus 1e30 clamp to the ends of the range.
    EXPECT_EQ(Value(twoPow63).ToInt64(), i64Max);
    EXPECT_EQ(Value(twoPow63 - 1).ToInt64(), i64Max);
    EXPECT_EQ(Value(-1.5).ToInt64(), -1);
    EXPECT_EQ(Value(1e30).ToInt64(), i64Max);
    EXPECT_EQ(Value(-1e30).ToInt64(), std::numeric_limits<std::int64_t>::min());
    // 2^63 as a double lies just past the int64 range, so it clamps as well.
    EXPECT_EQ(Value(9223372036854775808.0).ToInt64(), i64Max);
    EXPECT_EQ(Value(true).ToInt64(), 1);

    // ToUInt64 sends negatives and NaN to 0 and clamps at the top: 2^64 as a double gives the
    // uint64 maximum, while 2^63 converts exactly.
    EXPECT_EQ(Value(-1).ToUInt64(), 0u);
    EXPECT_EQ(Value(-1.5).ToUInt64(), 0u);
    EXPECT_EQ(Value(1e30).ToUInt64(), u64Max);
    EXPECT_EQ(Value(18446744073709551616.0).ToUInt64(), u64Max);
    EXPECT_EQ(Value(9223372036854775808.0).ToUInt64(), twoPow63);
    EXPECT_EQ(Value(std::nan("")).ToUInt64(), 0u);

    // Any nonzero value is true, NaN included; both zeros are false.
    EXPECT_TRUE(Value(std::nan("")).ToBool());
    EXPECT_FALSE(Value(0).ToBool());
    EXPECT_FALSE(Value(-0.0).ToBool());
    EXPECT_TRUE(Value(u64Max).ToBool());

    // The uint64 maximum has no exact double and rounds up to 2^64.
    EXPECT_EQ(Value(u64Max).ToDouble(), 18446744073709551616.0);
    EXPECT_EQ(Value(false).ToDouble(), 0.0);
}

TEST(Value, ObjectsAndArrays)
{
    Value value(Value::Object{{"x", Value(1)}});
    // MakeObject keeps the members of a value that is already an object; operator[] on a missing
    // key inserts a null member.
    value.MakeObject();
    EXPECT_EQ(value.GetObject().size(), 1u);
    value["new"];
    EXPECT_TRUE(value.GetRequired("new").IsNull());
    EXPECT_EQ(value.GetObject().size(), 2u);

    Value array(Value::Array{Value(1), Value(2)});
    // On an array MakeObject replaces the contents with an empty object, and MakeArray likewise
    // starts empty.
    array.MakeObject();
    EXPECT_TRUE(array.GetObject().empty());
    array.MakeArray();
    EXPECT_TRUE(array.GetArray().empty());

    Value text;
    // An empty string_view still makes the value a String rather than Null.
    text = std::string_view();
    EXPECT_EQ(text.GetType(), Value::Type::String);
    text = std::string("moved");
    EXPECT_EQ(text, Value("moved"));

    TestSupport::LogCapture log;
    EXPECT_TRUE(value.GetRequired("absent").IsNull());
    // GetRequired on a missing key logs this line and returns null instead of throwing.
    EXPECT_EQ(log.Texts(2), std::vector<std::string>{"Failed to find required key absent"});
}

TEST(Value, TypeIsAReflectedEnumeration)
{
    const Utility::ReflectEnum& type = Utility::GetReflectEnum<Value::Type>();
    EXPECT_EQ(type.Name, "Value::Type");
    // Value::Type has eight entries, each entry's value equals its index, and the enumeration
    // occupies four bytes.
    ASSERT_EQ(type.Count, 8u);
    EXPECT_EQ(type.Entries[3].Name, "UInt");
    EXPECT_EQ(type.Entries[7].Value, 7);
    EXPECT_EQ(Utility::TypeInfoOf<Value::Type>().Size, 4u);
}

TEST(Value, ObjectsStayOrderedByKey)
{
    Value value;
    // MakeObject returns the object, so each key gets its own text as value; the repeated b
    // overwrites with the same text, and iteration comes out sorted.
    for (const char* key : {"m", "b", "z", "a", "b"})
        value.MakeObject()[key] = key;
    std::string keys;
    for (const auto& [key, member] : value.GetObject())
        keys += key;
    EXPECT_EQ(keys, "abmz");

    Value::Object& object = value.GetObject();
    // try_emplace leaves an existing member untouched and reports false.
    EXPECT_FALSE(object.try_emplace("m", Value(1)).second);
    EXPECT_EQ(object.at("m"), Value("m"));
    EXPECT_EQ(object.erase("m"), 1u);
    EXPECT_EQ(object.find("m"), object.end());
    EXPECT_THROW(object.at("m"), std::out_of_range);
    // Byte-wise order: a prefix first, bytes above 127 after ASCII.
    const Value::Object bytes{{"\xC3\xA9", Value(1)}, {"ab", Value(2)}, {"a", Value(3)}, {"a", Value(4)}};
    std::vector<std::string> order;
    for (const auto& member : bytes)
        order.push_back(member.first);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "ab", "\xC3\xA9"}));
    EXPECT_EQ(bytes.at("a"), Value(3)) << "the first of repeated keys stays";
}

TEST(Value, DocumentsNestedBeyondTheLimitReadAsNull)
{
    // The document itself comes from an iterative parse without a limit, as any caller may make.
    for (const std::size_t levels : {std::size_t(Serialization::MaxJsonDepth), std::size_t(100000)})
    {
        SCOPED_TRACE(levels);
        const std::string text = TestSupport::NestedJson(levels);
        rapidjson::Document document;
        // The iterative flag lets rapidjson read 100000 levels without deep recursion.
        document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
        ASSERT_FALSE(document.HasParseError());
        TestSupport::LogCapture log;
        const Value tree(document);
        if (levels == Serialization::MaxJsonDepth)
        {
            EXPECT_TRUE(tree.IsArray());
            EXPECT_TRUE(log.Lines().empty());
        }
        else
        {
            EXPECT_TRUE(tree.IsNull());
            EXPECT_EQ(log.Texts(2), std::vector<std::string>{"Serialization::Value::Value(): JSON value nested "
                                                             "deeper than 512 levels, read as null"});
        }
    }
}

TEST(Value, TreesOfAnyDepthAreDestroyedWithoutRecursion)
{
    // Built by code rather than read, so no limit applies; arrays and objects take turns.
    Value root;
    Value* innermost = &root;
    for (int i = 0; i < 100000; ++i)
    {
        // Even steps append an array element and odd steps add key a; at i = 0, 6, 12 and so on
        // the new element becomes an object with a sibling subtree, which the next odd step keeps
        // because MakeObject keeps existing members.
        if (i % 2 == 0)
            innermost = &innermost->MakeArray().emplace_back(i);
        else
            innermost = &innermost->MakeObject()["a"];
        if (i % 3 == 0 && i % 2 == 0)
            innermost->MakeObject()["sibling"] = Value(Value::Array{Value(1), Value(Value::Object{{"x", Value(2)}})});
    }
    // The whole chain is now owned by moved; replacing it must free 100000 levels without
    // exhausting the stack.
    Value moved = std::move(root);
    moved = Value(); // the assignment destroys the old tree
    EXPECT_TRUE(moved.IsNull());
}
