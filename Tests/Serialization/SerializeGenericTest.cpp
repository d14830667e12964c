// Generic JSON form of reflected values, byte for byte, through both text targets.
// The reflected types here mirror the shapes of engine components (names and members as the
// components register them) without needing the components themselves.
#include "Serialization/SerializeGeneric.h"

#include "Common/GenericJson.h"
#include "Common/LogCapture.h"
#include "Utility/ReflectBuilders.h"

#include <gtest/gtest.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <functional>

namespace GenericTest
{
    // The golden texts below show these member defaults as written.
    struct UIPath
    {
        std::string Path;
    };
    struct Bomb
    {
        float BulgeSize = 1.5f;
        float BulgeSpeed = 2.0f;
        float CameraShakeTime = 0.25f;
        float CameraShakeAmount = 0.1f;
    };
    // A type with no members is written as an empty object.
    struct LoadingScreen
    {
    };
    // ControlIcon mixes a glm::vec3, written as a three-number array, a nested reflected struct,
    // written as an object, and strings.
    struct ControlIcon
    {
        glm::vec3 LeftPoint{-1.0f, 0.5f, 0.0f};
        float TotalTime = 3.0f;
        UIPath TexturePath{"Root/Icon"};
        std::string EasingFunction = "EaseInOutQuad";
    };
    struct AudioBump
    {
        std::string AudioBus = "bus:/Music";
        std::string Easing = "Linear";
        float EasingAmount = 0.5f;
    };
    struct HealthUIShake
    {
        UIPath PathToShake{"Bar"};
        float ShakeTime = 0.5f;
        float ShakeAmplitude = 2.0f;
    };
    // The values are not contiguous and include a negative one, so names cannot be found by index.
    // 9 has no entry at all.
    enum class StatsType : int
    {
        NONE = -1,
        DAMAGE_DEALT = 0,
        KILLS_CRASH = 3,
    };
    struct Broken
    {
        int Anything = 0;
    };
    // Both methods return 2 whatever they are given. The tests below show this makes serialization
    // fail for Broken.
    class BrokenType final : public Utility::ReflectTypeInfo::CustomType
    {
    public:
        int Serialize(const void*, Serialization::Value&) const override { return 2; }
        int Deserialize(void*, const Serialization::Value&) const override { return 2; }
    };
} // namespace GenericTest

using Attributes = Utility::ReflectTypeInfo::MemberAttributes;

// The second name is the type's full name, which failure messages quote (for example "class
// Engine::Bomb"). The member labels, spaces included, become the JSON keys.
UTILITY_REFLECT_CLASS(GenericTest::UIPath, "UIPath", "struct Utility::UIPath")
{
    UTILITY_REFLECT_MEMBER("Path", Path).Flags(Attributes::CommitOnEnter);
}
UTILITY_REFLECT_CLASS(GenericTest::Bomb, "Engine::Bomb", "class Engine::Bomb")
{
    UTILITY_REFLECT_MEMBER("Bulge Size", BulgeSize);
    UTILITY_REFLECT_MEMBER("Bulge Speed", BulgeSpeed);
    UTILITY_REFLECT_MEMBER("Camera Shake Time", CameraShakeTime);
    UTILITY_REFLECT_MEMBER("Camera Shake Amount", CameraShakeAmount);
}
UTILITY_REFLECT_CLASS(GenericTest::LoadingScreen, "LoadingScreen", "class Engine::LoadingScreen") {}
UTILITY_REFLECT_CLASS(GenericTest::ControlIcon, "Engine::ControlIcon", "class Engine::ControlIcon")
{
    UTILITY_REFLECT_MEMBER("Left Point", LeftPoint);
    UTILITY_REFLECT_MEMBER("Total Time", TotalTime);
    UTILITY_REFLECT_MEMBER("Texture Path", TexturePath);
    UTILITY_REFLECT_MEMBER("Easing Function", EasingFunction).Flags(Attributes::EasingList);
}
UTILITY_REFLECT_CLASS(GenericTest::AudioBump, "Engine::AudioBump", "class Engine::AudioBump")
{
    UTILITY_REFLECT_MEMBER("Audio Bus", AudioBus).Flags(Attributes::CommitOnEnter);
    // The label's trailing space is kept in the written key, as the AudioBump golden text shows.
    UTILITY_REFLECT_MEMBER("Easing ", Easing).Flags(Attributes::EasingList);
    // Range and Speed do not appear in the JSON output.
    UTILITY_REFLECT_MEMBER("Easing Amount", EasingAmount).Range(0, 1).Speed(0.0010000000474974513);
}
UTILITY_REFLECT_CLASS(GenericTest::HealthUIShake, "Health::HealthUIShake", "struct Engine::Health::HealthUIShake")
{
    UTILITY_REFLECT_MEMBER("Path to Shake", PathToShake);
    // Min and Tooltip likewise leave no trace in the written text.
    UTILITY_REFLECT_MEMBER("Shake Time", ShakeTime).Min(0).Tooltip("Amount of seconds to shake the thing.");
    UTILITY_REFLECT_MEMBER("Shake Amplitude", ShakeAmplitude).Min(0).Tooltip("Bigness of the shakiness.");
}
// Each entry maps a name to a number, and a value is written as its entry's name.
UTILITY_REFLECT_ENUM(GenericTest::StatsType, "Engine::ScoreTracker::StatsType", "enum Engine::ScoreTracker::StatsType",
                     {"NONE", -1}, {"DAMAGE_DEALT", 0}, {"KILLS_CRASH", 3})

template <> const Utility::ReflectTypeInfo& Utility::TypeInfoOf<GenericTest::Broken>()
{
    // The record is filled only once through FilledOnce. The custom type object is static too, so
    // the pointer stored in Data stays valid for the rest of the run.
    static ReflectTypeInfo record;
    static GenericTest::BrokenType type;
    return ReflectDetail::FilledOnce<GenericTest::Broken>(record,
                                                          [](ReflectTypeInfo& r)
                                                          {
                                                              // The full name given here is the one the failure
                                                              // messages quote.
                                                              ReflectDetail::FillCommon<GenericTest::Broken>(
                                                                  r, "class Graphics::Material");
                                                              // Storing the CustomType pointer in Data routes this
                                                              // type's serialization through BrokenType.
                                                              r.Data.emplace<ReflectTypeInfo::CustomType*>(&type);
                                                          });
}

namespace
{
    // Short name for the golden texts below.
    template <class T> std::string Keyed(const char* key, const T& value)
    {
        return TestSupport::KeyedGenericText(key, value);
    }

    // The bare value is wrapped in an array so that the writer always produces a complete
    // document. A value that writes nothing therefore gives "[]". The writer is configured exactly
    // like the other text targets.
    template <class T> std::string ValueOnly(const T& value, bool& ok)
    {
        rapidjson::StringBuffer buffer;
        Serialization::MemoryJsonWriter writer(buffer);
        Serialization::ConfigureJsonWriter(writer);
        writer.StartArray();
        ok = Serialization::SerializeGeneric(value, writer);
        writer.EndArray();
        return buffer.GetString();
    }
} // namespace

TEST(SerializeGeneric, KeyedGoldenForms)
{
    // A successful conversion must log nothing.
    TestSupport::LogCapture log;
    // Members come out in byte-wise key order, as every object built through a Value does.
    EXPECT_EQ(Keyed("Bomb", GenericTest::Bomb{}), "{\n"
                                                  "  \"Bomb\": {\n"
                                                  "    \"Bulge Size\": 1.5,\n"
                                                  "    \"Bulge Speed\": 2.0,\n"
                                                  "    \"Camera Shake Amount\": 0.1,\n"
                                                  "    \"Camera Shake Time\": 0.25\n"
                                                  "  }\n"
                                                  "}");
    EXPECT_EQ(Keyed("LoadingScreen", GenericTest::LoadingScreen{}), "{\n  \"LoadingScreen\": {}\n}");
    EXPECT_EQ(Keyed("ControlIcon", GenericTest::ControlIcon{}), "{\n"
                                                                "  \"ControlIcon\": {\n"
                                                                "    \"Easing Function\": \"EaseInOutQuad\",\n"
                                                                "    \"Left Point\": [-1.0, 0.5, 0.0],\n"
                                                                "    \"Texture Path\": {\n"
                                                                "      \"Path\": \"Root/Icon\"\n"
                                                                "    },\n"
                                                                "    \"Total Time\": 3.0\n"
                                                                "  }\n"
                                                                "}");
    EXPECT_EQ(Keyed("AudioBump", GenericTest::AudioBump{}), "{\n"
                                                            "  \"AudioBump\": {\n"
                                                            "    \"Audio Bus\": \"bus:/Music\",\n"
                                                            "    \"Easing \": \"Linear\",\n"
                                                            "    \"Easing Amount\": 0.5\n"
                                                            "  }\n"
                                                            "}");
    EXPECT_TRUE(log.Lines().empty());
}

TEST(SerializeGeneric, ValueOnlyForms)
{
    bool ok = false;
    // Each enumeration value is written as its entry's name, including the negative NONE.
    EXPECT_EQ(ValueOnly(GenericTest::StatsType::KILLS_CRASH, ok), "[\"KILLS_CRASH\"]");
    EXPECT_TRUE(ok);
    EXPECT_EQ(ValueOnly(GenericTest::StatsType::NONE, ok), "[\"NONE\"]");
    // A vector of one default HealthUIShake becomes an array holding one object. It is indented
    // from inside the two arrays: the wrapper and the vector itself.
    const std::vector<GenericTest::HealthUIShake> shakes(1);
    EXPECT_EQ(ValueOnly(shakes, ok), "[[{\n"
                                     "      \"Path to Shake\": {\n"
                                     "        \"Path\": \"Bar\"\n"
                                     "      },\n"
                                     "      \"Shake Amplitude\": 2.0,\n"
                                     "      \"Shake Time\": 0.5\n"
                                     "    }]]");
    EXPECT_TRUE(ok);
}

TEST(SerializeGeneric, PartialAndFailedConversions)
{
    TestSupport::LogCapture log;
    bool ok = false;
    // An enumeration value without entry is written as its number; the conversion is partial.
    EXPECT_EQ(ValueOnly(GenericTest::StatsType(9), ok), "[9]");
    // ok stays true even though the conversion was partial and logged.
    EXPECT_TRUE(ok);
    EXPECT_EQ(log.Texts(2),
              (std::vector<std::string>{"Attempted to serialize unknown enum value 9",
                                        "Serialization::SerializeGeneric(): Value serialization of \"enum "
                                        "Engine::ScoreTracker::StatsType\" failed"}));

    log.Clear();
    // In value form Broken writes nothing and ok is false.
    EXPECT_EQ(ValueOnly(GenericTest::Broken{}, ok), "[]");
    EXPECT_FALSE(ok);
    // The keyed form already wrote the key, so it completes the member with null.
    EXPECT_EQ(Keyed("Material", GenericTest::Broken{}), "{\n  \"Material\": null\n}");
    // Both attempts log a failure naming the full type name, one line each.
    EXPECT_EQ(log.Count("(): Value serialization of \"class Graphics::Material\" failed"), 2);
}

TEST(SerializeGeneric, UnwritableNumbersAreReportedWithTheType)
{
    TestSupport::LogCapture log;
    GenericTest::Bomb bomb;
    // Only the NaN member becomes null while its siblings are written. The failure is logged once
    // under the member's key and once under the type's full name.
    bomb.BulgeSpeed = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Keyed("Bomb", bomb), "{\n"
                                   "  \"Bomb\": {\n"
                                   "    \"Bulge Size\": 1.5,\n"
                                   "    \"Bulge Speed\": null,\n"
                                   "    \"Camera Shake Amount\": 0.1,\n"
                                   "    \"Camera Shake Time\": 0.25\n"
                                   "  }\n"
                                   "}");
    EXPECT_EQ(log.Count("RapidJSON serialization of \"Bulge Speed\" failed"), 1);
    EXPECT_EQ(log.Count("Serialization::SerializeGeneric(): RapidJSON serialization of \"class Engine::Bomb\" failed"),
              1);
}

TEST(SerializeGeneric, TextReadsBackThroughTheSameRecords)
{
    GenericTest::ControlIcon written;
    written.LeftPoint = glm::vec3(0.125f, -3.0f, 7.5f);
    written.TexturePath.Path = "Menu/Icon";
    const std::string text = Keyed("ControlIcon", written);

    GenericTest::ControlIcon read;
    // TotalTime is preset to 0 so that a correct read must restore 3.0 from the text. 0 is the
    // expected return for a read without errors.
    read.TotalTime = 0.0f;
    TestSupport::LogCapture log;
    EXPECT_EQ(TestSupport::ReadGenericMember(text, "ControlIcon", read), 0);
    EXPECT_EQ(read.LeftPoint, written.LeftPoint);
    EXPECT_EQ(read.TotalTime, written.TotalTime);
    EXPECT_EQ(read.TexturePath.Path, "Menu/Icon");
    EXPECT_EQ(read.EasingFunction, written.EasingFunction);
    EXPECT_TRUE(log.Lines().empty());
}
