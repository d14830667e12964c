// Conversions of every reflection kind to and from Serialization::Value, with their results and
// messages.
#include "Utility/ReflectBuilders.h"

#include "Common/LogCapture.h"
#include "Utility/Value.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>

using Serialization::Value;
using Utility::ReflectTypeInfo;
using Utility::TypeInfoOf;

namespace ReflectTest
{
    // NONE is -1, so enum conversions must handle a negative underlying value.
    enum class StatsType : int
    {
        NONE = -1,
        DAMAGE_DEALT = 0,
        DEATHS = 1,
        REVIVES = 2,
        KILLS_CRASH = 3,
        KILLS_MINICRASH = 4,
        KILLS_HIHAT = 5,
    };
    // NONE is listed first with the value 99, which is larger than the others, so the order of the
    // entries follows registration and not value.
    enum EnemyTypes : int
    {
        NONE = 99,
        MINICRASH = 0,
        CRASH = 1,
        HIHAT = 2,
    };
    // Unsigned 8-bit underlying type, and no entry with the value 0.
    enum class Shade : std::uint8_t
    {
        Dim = 1,
        Bright = 200,
    };

    // The members are registered below under names that differ from the field names ("Time To
    // Node", "Easing Function X"), and the written keys use those names.
    struct Node
    {
        glm::vec2 Position{0.0f};
        float TimeToNode = 0.0f;
        std::string Easing;
    };

    // Small and Required are the only members registered without Optional. Their defaults (7 and
    // 1) are what the class tests expect after a failed or missing read.
    struct Holder
    {
        std::uint8_t Small = 7;
        std::optional<int> Maybe;
        std::vector<Node> Nodes;
        StatsType Stat = StatsType::DEATHS;
        Utility::PooledString Pooled;
        int Required = 1;
    };

    struct Empty
    {
    };

    // Base is polymorphic, and Derived registers it as its base, so members of both are handled in
    // one object.
    struct Base
    {
        virtual ~Base() = default;
        int BaseValue = 1;
    };
    struct Derived : Base
    {
        float Own = 2.0f;
    };

    // A type whose conversions always fail completely, like a custom serializer that gives up.
    struct Unwritable
    {
        int Data = 0;
    };
    // Serialize writes a value and still returns 2, so the caller sees a failure after out was
    // already touched. The class test expects that member to end up null.
    class UnwritableType final : public ReflectTypeInfo::CustomType
    {
    public:
        int Serialize(const void*, Value& out) const override
        {
            out = "half-written";
            return 2;
        }
        int Deserialize(void*, const Value&) const override { return 2; }
    };
    struct WithUnwritable
    {
        int Before = 1;
        Unwritable Broken;
    };
} // namespace ReflectTest

// The record and the converter are function statics, so every call returns the same record. The
// lambda fills in the common fields and points the Data variant at the custom converter.
template <> const ReflectTypeInfo& Utility::TypeInfoOf<ReflectTest::Unwritable>()
{
    static ReflectTypeInfo record;
    static ReflectTest::UnwritableType type;
    return Utility::ReflectDetail::FilledOnce<ReflectTest::Unwritable>(
        record,
        [](ReflectTypeInfo& r)
        {
            Utility::ReflectDetail::FillCommon<ReflectTest::Unwritable>(r, "struct ReflectTest::Unwritable");
            r.Data.emplace<ReflectTypeInfo::CustomType*>(&type);
        });
}

// Each enum is registered with an external name, a type name and its name/value pairs. The
// external name is the one printed in the log messages the enum tests expect.
UTILITY_REFLECT_ENUM(ReflectTest::StatsType, "Engine::ScoreTracker::StatsType", "enum Engine::ScoreTracker::StatsType",
                     {"NONE", -1}, {"DAMAGE_DEALT", 0}, {"DEATHS", 1}, {"REVIVES", 2}, {"KILLS_CRASH", 3},
                     {"KILLS_MINICRASH", 4}, {"KILLS_HIHAT", 5})
UTILITY_REFLECT_ENUM(ReflectTest::EnemyTypes, "Engine::NodeMap::ENEMYTYPES", "enum Engine::NodeMap::ENEMYTYPES",
                     {"NONE", 99}, {"MINICRASH", 0}, {"CRASH", 1}, {"HIHAT", 2})
UTILITY_REFLECT_ENUM(ReflectTest::Shade, "Shade", "enum ReflectTest::Shade", {"Dim", 1}, {"Bright", 200})

UTILITY_REFLECT_CLASS(ReflectTest::Node, "Movement::Node", "struct ReflectTest::Node")
{
    UTILITY_REFLECT_MEMBER("Position", Position);
    // Min and Flags attach attributes to the member registered on the same line.
    UTILITY_REFLECT_MEMBER("Time To Node", TimeToNode).Min(0);
    UTILITY_REFLECT_MEMBER("Easing Function X", Easing).Flags(ReflectTypeInfo::MemberAttributes::EasingList);
}

UTILITY_REFLECT_CLASS(ReflectTest::Holder, "Holder", "struct ReflectTest::Holder")
{
    // Members are indexed in registration order: Small is Members[0] and Required is Members[5],
    // as the description test checks.
    UTILITY_REFLECT_MEMBER("Small", Small);
    UTILITY_REFLECT_MEMBER("Maybe", Maybe).Optional();
    UTILITY_REFLECT_MEMBER("Nodes", Nodes).Optional();
    UTILITY_REFLECT_MEMBER("Stat", Stat).Optional();
    UTILITY_REFLECT_MEMBER("Pooled", Pooled).Optional();
    UTILITY_REFLECT_MEMBER("Required", Required);
}

UTILITY_REFLECT_CLASS(ReflectTest::Empty, "LoadingScreen", "struct ReflectTest::Empty") {}

UTILITY_REFLECT_CLASS(ReflectTest::Base, "Base", "struct ReflectTest::Base")
{
    UTILITY_REFLECT_MEMBER("BaseValue", BaseValue);
}

UTILITY_REFLECT_CLASS(ReflectTest::Derived, "Derived", "struct ReflectTest::Derived")
{
    // Registering the base makes Derived's description point to Base's, so BaseValue is written
    // and read as part of the Derived object.
    builder.Base<ReflectTest::Base>();
    UTILITY_REFLECT_MEMBER("Own", Own);
}

UTILITY_REFLECT_CLASS(ReflectTest::WithUnwritable, "WithUnwritable", "struct ReflectTest::WithUnwritable")
{
    UTILITY_REFLECT_MEMBER("Before", Before);
    UTILITY_REFLECT_MEMBER("Broken", Broken);
}

namespace
{
    // Both helpers go through the type's record the way generic code does. The returned status is
    // 0 on success, 1 when only part of the value was converted, and 2 on failure, as the tests
    // below show.
    template <class T> int ToValue(const T& object, Value& out)
    {
        return TypeInfoOf<T>().GetTypeData().Serialize(&object, out);
    }
    template <class T> int FromValue(T& object, const Value& in)
    {
        return TypeInfoOf<T>().GetTypeData().Deserialize(&object, in);
    }

    Value Array(std::initializer_list<Value> items) { return Value(Value::Array(items)); }
} // namespace

TEST(ReflectArithmetic, RecordsDescribeTheirNumbers)
{
    // The bool record reports bool, unsigned, not floating, 1 byte, and the float record reports
    // signed, floating, 4 bytes.
    const auto& b = std::get<ReflectTypeInfo::ArithmeticType>(TypeInfoOf<bool>().Data);
    EXPECT_EQ((std::array<int, 4>{b.IsBool, b.IsUnsigned, b.IsFloating, b.ByteCount}),
              (std::array<int, 4>{1, 1, 0, 1}));
    const auto& f = std::get<ReflectTypeInfo::ArithmeticType>(TypeInfoOf<float>().Data);
    EXPECT_EQ((std::array<int, 4>{f.IsBool, f.IsUnsigned, f.IsFloating, f.ByteCount}),
              (std::array<int, 4>{0, 0, 1, 4}));
    // index() is the position of the active alternative in the record's Data variant. The tests
    // expect 1 for int, 5 for std::string, 6 for a vector, 8 for a map and 9 for std::monostate.
    EXPECT_EQ(TypeInfoOf<int>().Data.index(), 1u);
    EXPECT_EQ(TypeInfoOf<int>().Size, 4u);
    EXPECT_EQ(TypeInfoOf<std::string>().Data.index(), 5u);
    EXPECT_EQ(TypeInfoOf<std::vector<int>>().Data.index(), 6u);
    EXPECT_EQ((TypeInfoOf<std::map<std::string, int>>().Data.index()), 8u);
    EXPECT_EQ(TypeInfoOf<std::monostate>().Data.index(), 9u);
    EXPECT_EQ(TypeInfoOf<ReflectTest::Holder>().TypeName, "struct ReflectTest::Holder");
}

TEST(ReflectArithmetic, ReadsSaturateAndTruncate)
{
    struct Case
    {
        Value In;
        std::uint8_t Expected;
    };
    // Reading into uint8_t clamps to 0..255 and drops the fraction: 300 gives 255, -5 gives 0, 3.9
    // gives 3, -3.9 gives 0, 2^63 gives 255, NaN gives 0 and true gives 1. Every case still
    // returns 0.
    const Case cases[] = {{Value(300), 255},       {Value(-5), 0},   {Value(3.9), 3},
                          {Value(true), 1},        {Value(-3.9), 0}, {Value(std::uint64_t(1) << 63), 255},
                          {Value(std::nan("")), 0}};
    for (const Case& c : cases)
    {
        // Every case overwrites the starting 42, so each expected value comes from the conversion
        // itself.
        std::uint8_t v = 42;
        EXPECT_EQ(FromValue(v, c.In), 0);
        EXPECT_EQ(v, c.Expected);
    }

    std::int8_t s = 0;
    // Clamping applies at every width. -300 gives -128 for int8, the uint64 maximum gives INT_MAX,
    // -1e20 gives INT_MIN, 2^63 gives the int64 maximum, and -1.5 gives 0 for uint64.
    FromValue(s, Value(-300));
    EXPECT_EQ(s, -128);
    int i = 0;
    FromValue(i, Value(std::numeric_limits<std::uint64_t>::max()));
    EXPECT_EQ(i, std::numeric_limits<int>::max());
    FromValue(i, Value(-1e20));
    EXPECT_EQ(i, std::numeric_limits<int>::min());
    std::int64_t i64 = 0;
    FromValue(i64, Value(std::uint64_t(1) << 63));
    EXPECT_EQ(i64, std::numeric_limits<std::int64_t>::max());
    std::uint64_t u64 = 5;
    FromValue(u64, Value(-1.5));
    EXPECT_EQ(u64, 0u);
    float f = 0;
    // A float does not clamp: 1e300 overflows to infinity, and a NaN read into a bool yields true.
    FromValue(f, Value(1e300));
    EXPECT_TRUE(std::isinf(f));
    FromValue(f, Value(std::int64_t(3)));
    EXPECT_EQ(f, 3.0f);
    bool b = false;
    FromValue(b, Value(std::nan("")));
    EXPECT_TRUE(b);
}

TEST(ReflectArithmetic, OtherKindsFailAndLeaveTheObject)
{
    // A null, a string, an object and an array each return 2 and leave the value at 9.
    for (const Value& in : {Value(), Value("abc"), Value(Value::Object{}), Array({Value(1)})})
    {
        int v = 9;
        EXPECT_EQ(FromValue(v, in), 2);
        EXPECT_EQ(v, 9);
    }
}

TEST(ReflectArithmetic, WritesByKind)
{
    Value out;
    EXPECT_EQ(ToValue(true, out), 0);
    EXPECT_EQ(out, Value(true));
    ToValue(-4, out);
    // Signed and unsigned integers are written as different Value types, Int and UInt.
    EXPECT_EQ(out.GetType(), Value::Type::Int);
    ToValue(4u, out);
    EXPECT_EQ(out.GetType(), Value::Type::UInt);
    ToValue(0.5f, out);
    // A float is written as a double, and 0.5 is exact in both.
    EXPECT_EQ(out, Value(0.5));
}

TEST(ReflectArithmetic, ImpossibleByteCountIsLoggedAndThrown)
{
    TestSupport::LogCapture log;
    // The arguments follow the fields checked at 418: not bool, unsigned, not floating, 3 bytes.
    // No unsigned integer has 3 bytes, so Visit logs at level 2 and throws with the same text.
    const ReflectTypeInfo::ArithmeticType bad(0, 1, 0, 3);
    int value = 0;
    try
    {
        bad.Visit(&value, [](auto&) {});
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(),
                     "Utility::ReflectTypeInfo::ArithmeticType::Visit(): Invalid unsigned integer byte count 3");
    }
    EXPECT_EQ(log.Texts(2),
              std::vector<std::string>{
                  "Utility::ReflectTypeInfo::ArithmeticType::Visit(): Invalid unsigned integer byte count 3"});
}

TEST(ReflectEnum, WritesNamesAndUnknownValuesAsNumbers)
{
    TestSupport::LogCapture log;
    Value out;
    // Known values are written as their entry names. NONE resolves for each enum on its own: -1
    // for StatsType and 99 for EnemyTypes.
    EXPECT_EQ(ToValue(ReflectTest::StatsType::KILLS_CRASH, out), 0);
    EXPECT_EQ(out, Value("KILLS_CRASH"));
    ToValue(ReflectTest::StatsType::NONE, out);
    EXPECT_EQ(out, Value("NONE"));
    ToValue(ReflectTest::EnemyTypes::NONE, out);
    EXPECT_EQ(out, Value("NONE"));
    ToValue(ReflectTest::EnemyTypes::MINICRASH, out);
    EXPECT_EQ(out, Value("MINICRASH"));
    EXPECT_TRUE(log.Lines().empty());

    // A value with no entry returns 1, is written as its plain number and logs one message at
    // level 2.
    EXPECT_EQ(ToValue(ReflectTest::StatsType(17), out), 1);
    EXPECT_EQ(out, Value(17));
    EXPECT_EQ(log.Texts(2), std::vector<std::string>{"Attempted to serialize unknown enum value 17"});

    // Zero-extended unsigned values; the placeholder entry (value 0) never matches.
    EXPECT_EQ(ToValue(ReflectTest::Shade::Bright, out), 0);
    EXPECT_EQ(out, Value("Bright"));
    // The unknown 0 is written as an unsigned Value, which follows Shade's unsigned 8-bit
    // underlying type.
    EXPECT_EQ(ToValue(ReflectTest::Shade(0), out), 1);
    EXPECT_EQ(out, Value(std::uint64_t(0)));
}

TEST(ReflectEnum, ReadsNamesAndOldNumbers)
{
    TestSupport::LogCapture log;
    ReflectTest::StatsType stat = ReflectTest::StatsType::DEATHS;
    // Names match exactly, and a match logs nothing. The "revives" row below shows that a
    // difference in case is rejected.
    EXPECT_EQ(FromValue(stat, Value("REVIVES")), 0);
    EXPECT_EQ(stat, ReflectTest::StatsType::REVIVES);
    EXPECT_TRUE(log.Lines().empty());

    // An integer is still accepted. -1 maps to NONE, with a level-1 notice that saving again will
    // upgrade the file to names.
    EXPECT_EQ(FromValue(stat, Value(-1)), 0);
    EXPECT_EQ(stat, ReflectTest::StatsType::NONE);
    EXPECT_EQ(log.Texts(1), std::vector<std::string>{
                                "Deserialized enum value Engine::ScoreTracker::StatsType::NONE from an integral value "
                                "(compatibility mode). Deserialized values may be incorrect. Saving and re-opening "
                                "the file will upgrade it to the new string-based system."});
    log.Clear();

    struct Bad
    {
        Value In;
        std::string Message;
    };
    // Each rejected input returns 2, leaves DEATHS in place and logs one level-2 message. An
    // unknown name is appended as ::name, an unknown number in parentheses, and other kinds add
    // nothing to the type name.
    const Bad bad[] = {
        {Value("revives"), "Attempted to deserialize unknown enum value Engine::ScoreTracker::StatsType::revives"},
        {Value(7.0), "Attempted to deserialize unknown enum value Engine::ScoreTracker::StatsType(7)"},
        {Value(true), "Attempted to deserialize unknown enum value Engine::ScoreTracker::StatsType"},
        {Value(), "Attempted to deserialize unknown enum value Engine::ScoreTracker::StatsType"},
    };
    for (const Bad& b : bad)
    {
        log.Clear();
        stat = ReflectTest::StatsType::DEATHS;
        EXPECT_EQ(FromValue(stat, b.In), 2);
        EXPECT_EQ(stat, ReflectTest::StatsType::DEATHS);
        EXPECT_EQ(log.Texts(2), std::vector<std::string>{b.Message});
    }

    ReflectTest::Shade shade = ReflectTest::Shade::Dim;
    // For Shade, 200 maps to Bright by value.
    EXPECT_EQ(FromValue(shade, Value(200)), 0);
    EXPECT_EQ(shade, ReflectTest::Shade::Bright);
}

TEST(ReflectEnum, DescriptionsSkipThePlaceholder)
{
    const Utility::ReflectEnum& stats = Utility::GetReflectEnum<ReflectTest::StatsType>();
    // Count is 7, the number of registered entries. Entries[-1] is a placeholder stored just
    // before the first entry and is not counted.
    EXPECT_EQ(stats.Count, 7u);
    EXPECT_EQ(stats.Entries[0].Name, "NONE");
    EXPECT_EQ(stats.Entries[-1].Name, "DummyEnum_AllowEmptyArray");
    EXPECT_EQ(stats.TypeInfo, &TypeInfoOf<ReflectTest::StatsType>());
    const ReflectTest::EnemyTypes none = ReflectTest::NONE;
    // FindReflectValue returns the matching entry together with its index in registration order.
    // NONE was registered first, so its index is 0 even though its value is 99.
    const auto match =
        Utility::ReflectEnum::FindReflectValue(Utility::GetReflectEnum<ReflectTest::EnemyTypes>(), &none);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->Index, 0u);
}

TEST(ReflectVector, FailedElementsAreLeftOut)
{
    TestSupport::LogCapture log;
    std::vector<int> list{5};
    // A failed element is left out, not defaulted: [1, 2, "x", 4] becomes {1, 2, 4}, returns 1 and
    // logs once. The earlier content 5 is replaced.
    EXPECT_EQ(FromValue(list, Array({Value(1), Value(2), Value("x"), Value(4)})), 1);
    EXPECT_EQ(list, (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(log.Count("Utility::ReflectTypeInfo::VectorType::Deserialize(): Failed to deserialize element of array"),
              1);

    // A value that is not an array returns 2 and also leaves the list empty.
    EXPECT_EQ(FromValue(list, Value(3)), 2);
    EXPECT_TRUE(list.empty());

    log.Clear();
    const std::vector<std::optional<int>> optionals{1, std::nullopt, 3};
    // Writing a vector appends to an existing array. The empty optional fails and is left out, so
    // the result is ["kept", 1, 3] with status 1.
    Value out = Array({Value("kept")});
    EXPECT_EQ(ToValue(optionals, out), 1);
    EXPECT_EQ(out, Array({Value("kept"), Value(1), Value(3)}));
    EXPECT_EQ(log.Count("SerializeArray(): Failed to serialize element of vector"), 1);
}

TEST(ReflectVector, CallbacksReachElements)
{
    const auto& kind = std::get<ReflectTypeInfo::VectorType>(TypeInfoOf<std::vector<ReflectTest::Node>>().Data);
    std::vector<ReflectTest::Node> nodes(2);
    // The vector record works on the object through a void pointer. Element checks the index and
    // throws std::out_of_range for index 2. Append followed by Erase(0) brings the size back to 2.
    EXPECT_EQ(kind.Size(&nodes), 2u);
    EXPECT_EQ(kind.Element(&nodes, 1), &nodes[1]);
    EXPECT_THROW(kind.Element(&nodes, 2), std::out_of_range);
    kind.Append(&nodes);
    kind.Erase(&nodes, 0);
    EXPECT_EQ(nodes.size(), 2u);
    std::vector<ReflectTest::Node> other(5);
    // Swap through the record exchanges the two vectors' whole contents.
    TypeInfoOf<std::vector<ReflectTest::Node>>().Swap(&nodes, &other);
    EXPECT_EQ(nodes.size(), 5u);
    EXPECT_EQ(other.size(), 2u);
}

TEST(ReflectGlmVec, ComponentsByIndex)
{
    const auto& vec3 = std::get<ReflectTypeInfo::GlmVecType>(TypeInfoOf<glm::vec3>().Data);
    EXPECT_EQ(vec3.Count, 3);
    // vec3 has three float components, so component 2 starts at byte offset 8. Asking for
    // component 3 logs at level 2 and returns 0.
    EXPECT_EQ(vec3.GetComponentOffset(2), 8u);
    {
        TestSupport::LogCapture log;
        EXPECT_EQ(vec3.GetComponentOffset(3), 0u);
        EXPECT_EQ(log.Messages(2),
                  std::vector<std::string>{"Utility::ReflectTypeInfo::GlmVecType::GetComponentOffset(): "
                                           "Attempted to access offset for component 3, but this type "
                                           "only has 3 components"});
    }

    glm::vec3 v(9.0f);
    // With only two numbers, x and y are still written and z keeps 9, yet the status is 2. Extra
    // numbers beyond three are ignored with status 0, and a string is rejected with 2.
    EXPECT_EQ(FromValue(v, Array({Value(1), Value(2)})), 2);
    EXPECT_EQ(v, glm::vec3(1, 2, 9));
    EXPECT_EQ(FromValue(v, Array({Value(1), Value(2), Value(3), Value(4)})), 0);
    EXPECT_EQ(v, glm::vec3(1, 2, 3));
    EXPECT_EQ(FromValue(v, Value("1,2,3")), 2);

    // Unlike a vector, writing a vec3 replaces the existing five nulls with exactly three doubles.
    Value out = Array({Value(), Value(), Value(), Value(), Value()});
    EXPECT_EQ(ToValue(glm::vec3(1, 2, 3), out), 0);
    EXPECT_EQ(out, Array({Value(1.0), Value(2.0), Value(3.0)}));
}

TEST(ReflectOptional, EmptyWritesNothingAndFailedReadsEmpty)
{
    std::optional<int> maybe;
    Value out;
    // An empty optional writes nothing and returns 2, so out stays null.
    EXPECT_EQ(ToValue(maybe, out), 2);
    EXPECT_TRUE(out.IsNull());
    EXPECT_EQ(FromValue(maybe, Value(5)), 0);
    EXPECT_EQ(maybe, 5);
    // A failed read resets the optional to empty instead of keeping 5.
    EXPECT_EQ(FromValue(maybe, Value("five")), 2);
    EXPECT_FALSE(maybe.has_value());
}

TEST(ReflectString, TextsAndPooledTexts)
{
    std::string text = "keep";
    Value out;
    EXPECT_EQ(ToValue(text, out), 0);
    EXPECT_EQ(out, Value("keep"));
    // A value of the wrong kind returns 2 and keeps the old text.
    EXPECT_EQ(FromValue(text, Value(3)), 2);
    EXPECT_EQ(text, "keep");
    Utility::PooledString pooled;
    // Reading into a PooledString interns the text, so it compares equal to a freshly pooled
    // "interned".
    EXPECT_EQ(FromValue(pooled, Value("interned")), 0);
    EXPECT_EQ(pooled, Utility::PooledString("interned"));

    TestSupport::LogCapture log;
    // A default-constructed StringType has no getter or setter, so both directions return 2 and
    // log one level-2 message each.
    ReflectTypeInfo::StringType readOnly;
    EXPECT_EQ(readOnly.Serialize(&text, out), 2);
    EXPECT_EQ(readOnly.Deserialize(&text, Value("x")), 2);
    EXPECT_EQ(log.Messages(2),
              (std::vector<std::string>{
                  "Utility::ReflectTypeInfo::StringType::Serialize(): Attempted to serialize string that "
                  "does not support getting value",
                  "Utility::ReflectTypeInfo::StringType::Deserialize(): Attempted to deserialize string "
                  "into value that does not support setting"}));
}

TEST(ReflectMap, WritesObjectsAndNeverReads)
{
    std::map<std::string, int> map{{"b", 2}, {"a", 1}};
    Value out;
    EXPECT_EQ(ToValue(map, out), 0);
    // The keys are written as object members with their values. Reading a map back returns 2 and
    // leaves it with its 2 entries.
    EXPECT_EQ(out, Value(Value::Object{{"a", Value(1)}, {"b", Value(2)}}));
    EXPECT_EQ(FromValue(map, out), 2);
    EXPECT_EQ(map.size(), 2u);

    TestSupport::LogCapture log;
    // The first key holds a quote and a backslash, and the log message escapes both inside quotes.
    // The failed value ends up null while "z" is still written, for status 1.
    const std::map<std::string, std::optional<int>> failing{{"a\"b\\", std::nullopt}, {"z", 1}};
    EXPECT_EQ(ToValue(failing, out), 1);
    EXPECT_TRUE(out.GetObject().at("a\"b\\").IsNull());
    EXPECT_EQ(out.GetObject().at("z"), Value(1));
    EXPECT_EQ(log.Texts(2), std::vector<std::string>{"Utility::ReflectTypeInfo::MapType::SerializePair(): Failed to "
                                                     "serialize map pair \"a\\\"b\\\\\""});
}

TEST(ReflectMap, EnumerationKeysWriteTheirNamesInKeyOrder)
{
    using Shade = ReflectTest::Shade;
    // Enum keys are written by their entry names, each holding its vector as an array.
    std::unordered_map<Shade, std::vector<int>> map{{Shade::Dim, {1}}, {Shade::Bright, {2, 3}}};
    const auto& record = TypeInfoOf<decltype(map)>();
    // Only the first 71 characters of the type name are compared.
    EXPECT_EQ(record.TypeName.substr(0, 71), "class std::unordered_map<enum ReflectTest::Shade,class std::vector<int,");
    Value out;
    EXPECT_EQ(ToValue(map, out), 0);
    EXPECT_EQ(out, Value(Value::Object{{"Bright", Value(Value::Array{Value(2), Value(3)})},
                                       {"Dim", Value(Value::Array{Value(1)})}}));

    // A value without a name keeps its number as the key and is reported.
    map[Shade(7)] = {};
    TestSupport::LogCapture log;
    // The key 7 has no name, yet its array is still written under "7" and the call returns 1.
    EXPECT_EQ(ToValue(map, out), 1);
    EXPECT_TRUE(out.GetObject().at("7").IsArray());
    EXPECT_TRUE(log.Contains(2, "Key 7 is no value of Shade"));

    const auto& kind = std::get<ReflectTypeInfo::MapType>(record.Data);
    // Insert looks up the key by entry name. An unknown name returns nullptr, and a known one
    // returns the address of the mapped value, the same element map[] reaches.
    EXPECT_EQ(kind.Insert(&map, "Nope"), nullptr);
    EXPECT_EQ(kind.Insert(&map, "Dim"), &map[Shade::Dim]);
}

TEST(ReflectClass, WritesMembersAndSkipsEmptyOptionals)
{
    ReflectTest::Holder holder;
    holder.Nodes.push_back({glm::vec2(1, 2), 0.5f, "Linear"});
    holder.Pooled = "p";
    // Writing a class adds members to an existing object, so "Extra" stays. Small is written as an
    // unsigned 7 because it is a uint8_t, and the empty optional Maybe is left out.
    Value out(Value::Object{{"Extra", Value("kept")}});
    EXPECT_EQ(ToValue(holder, out), 0);
    const Value expected(Value::Object{
        {"Extra", Value("kept")},
        {"Small", Value(std::uint64_t(7))},
        {"Nodes", Array({Value(Value::Object{{"Position", Array({Value(1.0), Value(2.0)})},
                                             {"Time To Node", Value(0.5)},
                                             {"Easing Function X", Value("Linear")}})})},
        {"Stat", Value("DEATHS")},
        {"Pooled", Value("p")},
        {"Required", Value(1)},
    });
    EXPECT_EQ(out, expected);
    EXPECT_EQ(out.Find("Maybe"), nullptr);

    ReflectTest::Empty empty;
    Value emptyOut;
    // A class with no members writes an empty object and returns 0.
    EXPECT_EQ(ToValue(empty, emptyOut), 0);
    EXPECT_EQ(emptyOut, Value(Value::Object{}));
}

TEST(ReflectClass, ReadsMembersReportsMissingAndBadOnes)
{
    TestSupport::LogCapture log;
    ReflectTest::Holder holder;
    // Small has the wrong kind, Maybe is valid, Unknown is ignored and Required is missing. The
    // result is status 1: Small and Required keep their defaults, and two level-2 messages appear
    // in member order.
    const Value in(Value::Object{{"Small", Value("abc")}, {"Maybe", Value(3)}, {"Unknown", Value(1)}});
    EXPECT_EQ(FromValue(holder, in), 1);
    EXPECT_EQ(holder.Small, 7);
    EXPECT_EQ(holder.Maybe, 3);
    EXPECT_EQ(holder.Required, 1);
    EXPECT_EQ(log.Texts(2),
              (std::vector<std::string>{
                  "Utility::ReflectTypeInfo::ClassType::DeserializeGeneric(): Failed to deserialize member "
                  "variable Holder::Small",
                  "Utility::ReflectTypeInfo::ClassType::DeserializeGeneric(): Missing non-optional member "
                  "variable Holder::Required"}));

    log.Clear();
    EXPECT_EQ(FromValue(holder, Value(Value::Object{{"Small", Value(1)}, {"Required", Value(2)}})), 0);
    EXPECT_EQ(holder.Small, 1);
    EXPECT_EQ(holder.Required, 2);
    EXPECT_TRUE(log.Lines().empty());
    // A value that is not an object returns 2.
    EXPECT_EQ(FromValue(holder, Array({})), 2);
}

TEST(ReflectClass, FailedMemberBecomesNull)
{
    TestSupport::LogCapture log;
    ReflectTest::WithUnwritable object;
    Value out;
    // Broken's converter returns 2 after writing, so its entry is set to null and the class as a
    // whole reports 1.
    EXPECT_EQ(ToValue(object, out), 1);
    EXPECT_EQ(out, Value(Value::Object{{"Before", Value(1)}, {"Broken", Value()}}));
    EXPECT_EQ(log.Count("Failed to serialize member variable \"Broken\""), 1);
}

TEST(ReflectClass, BaseMembersShareTheObject)
{
    ReflectTest::Derived derived;
    derived.BaseValue = 4;
    Value out;
    EXPECT_EQ(ToValue(derived, out), 0);
    // The base member is written into the same object as Own, and reading that object back
    // restores it.
    EXPECT_EQ(out, Value(Value::Object{{"BaseValue", Value(4)}, {"Own", Value(2.0)}}));
    ReflectTest::Derived read;
    EXPECT_EQ(FromValue(read, out), 0);
    EXPECT_EQ(read.BaseValue, 4);
}

TEST(ReflectClass, DescriptionsAndSwap)
{
    const auto& holder = Utility::GetClassData<ReflectTest::Holder>();
    EXPECT_EQ(holder.Name, "Holder");
    // MemberCount is 6 and does not include Members[-1], a placeholder whose offset is all ones.
    // Real offsets equal offsetof, and Members[0] points back to its owning description.
    EXPECT_EQ(holder.MemberCount, 6u);
    EXPECT_EQ(holder.Members[-1].Name, "dummy_allow_empty_array");
    EXPECT_EQ(holder.Members[-1].Offset, ~std::uint64_t(0));
    EXPECT_EQ(holder.Members[0].Owner, &holder);
    EXPECT_EQ(holder.Members[5].Offset, offsetof(ReflectTest::Holder, Required));
    EXPECT_EQ(Utility::GetClassData<ReflectTest::Empty>().MemberCount, 0u);
    EXPECT_EQ(Utility::GetClassData<ReflectTest::Derived>().Base, &Utility::GetClassData<ReflectTest::Base>());

    ReflectTest::Holder a;
    ReflectTest::Holder b;
    b.Small = 1;
    b.Nodes.resize(3);
    // Swap through the class record exchanges the whole objects, Nodes included.
    TypeInfoOf<ReflectTest::Holder>().Swap(&a, &b);
    EXPECT_EQ(a.Small, 1);
    EXPECT_EQ(a.Nodes.size(), 3u);
    EXPECT_EQ(b.Small, 7);
}

TEST(ReflectCustom, PlaceholderTypeIsNeverConverted)
{
    TestSupport::LogCapture log;
    std::monostate nothing;
    Value out;
    // std::monostate has a record whose converters log at level 2 and return 2 in both directions.
    EXPECT_EQ(ToValue(nothing, out), 2);
    EXPECT_EQ(FromValue(nothing, out), 2);
    EXPECT_EQ(log.Texts(2),
              (std::vector<std::string>{
                  "Utility::InitTypeDataCustom::MonostateType::Serialize(): Should never get here...",
                  "Utility::InitTypeDataCustom::MonostateType::Deserialize(): Should never get here..."}));
}
