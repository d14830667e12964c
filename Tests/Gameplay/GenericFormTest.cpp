// The generic JSON form of real gameplay components, byte for byte, and the same text read back
// through their reflection records.
//
// The form is built as a Serialization::Value tree and then written, and a Value object keeps its
// members in byte-wise key order: the text lists members by key ("Camera Shake Amount" before
// "Camera Shake Time"), not in the order the class declares them. Readers look members up by key,
// so the order never matters when reading.
#include "Engine/Components/Bomb.h"
#include "Engine/Components/Follow.h"
#include "Engine/Components/ReviveEffect.h"
#include "Common/LogCapture.h"
#include "Serialization/SerializeGeneric.h"
#include "Utility/ReflectBuilders.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <string>

namespace
{
    // {"<key>": <generic form>} through the in-memory target, as the object writer nests it.
    template <class T>
    std::string Keyed(const char* key, const T& value)
    {
        rapidjson::StringBuffer buffer;
        Serialization::MemoryJsonWriter writer(buffer);
        Serialization::ConfigureJsonWriter(writer);
        writer.StartObject();
        Serialization::SerializeGeneric(key, value, writer);
        writer.EndObject();
        return buffer.GetString();
    }

    // Reads the member under key of the text into target through T's record; returns the result.
    template <class T>
    int ReadBack(const std::string& text, const char* key, T& target)
    {
        rapidjson::Document document;
        document.Parse(text.c_str());
        if (document.HasParseError())
            return -1;
        const Serialization::Value tree(document);
        return Utility::TypeInfoOf<T>().GetTypeData().Deserialize(&target, tree.GetRequired(key));
    }
} // namespace

TEST(GenericForm, BombWritesItsMembersInKeyOrderAndReadsBack)
{
    TestSupport::LogCapture log;
    Engine::Bomb written(1.5f, 2.0f);
    written.CameraShakeTime = 0.25f;
    written.CameraShakeAmount = 0.1f;
    written.BurningTime = 9.0f; // not reflected: never written
    const std::string text = Keyed("Bomb", written);
    EXPECT_EQ(text, "{\n"
                    "  \"Bomb\": {\n"
                    "    \"Bulge Size\": 1.5,\n"
                    "    \"Bulge Speed\": 2.0,\n"
                    "    \"Camera Shake Amount\": 0.1,\n"
                    "    \"Camera Shake Time\": 0.25\n"
                    "  }\n"
                    "}");

    Engine::Bomb read;
    EXPECT_EQ(ReadBack(text, "Bomb", read), 0);
    EXPECT_EQ(read.BulgeSize, written.BulgeSize);
    EXPECT_EQ(read.BulgeSpeed, written.BulgeSpeed);
    EXPECT_EQ(read.CameraShakeTime, written.CameraShakeTime);
    EXPECT_EQ(read.CameraShakeAmount, written.CameraShakeAmount);
    EXPECT_EQ(read.BurningTime, 0.0f);
    EXPECT_EQ(Keyed("Bomb", read), text);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(GenericForm, FollowWritesTextFlagAndVectorAndReadsBack)
{
    TestSupport::LogCapture log;
    Engine::Follow written;
    written.ObjectToFollow = "Band \"Red\"";
    written.UseOffset = true;
    written.FixedOffset = glm::vec3(0.0f, 1.5f, -2.0f);
    const std::string text = Keyed("Follow", written);
    EXPECT_EQ(text, "{\n"
                    "  \"Follow\": {\n"
                    "    \"FixedOffset\": [0.0, 1.5, -2.0],\n"
                    "    \"Object to Follow\": \"Band \\\"Red\\\"\",\n"
                    "    \"UseOffset\": true\n"
                    "  }\n"
                    "}");

    Engine::Follow read;
    EXPECT_EQ(ReadBack(text, "Follow", read), 0);
    EXPECT_EQ(read.ObjectToFollow, written.ObjectToFollow);
    EXPECT_TRUE(read.UseOffset);
    EXPECT_EQ(read.FixedOffset, written.FixedOffset);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(GenericForm, ReviveEffectReadsBackAndReportsAMissingMember)
{
    TestSupport::LogCapture log;
    Engine::ReviveEffect written;
    written.Timer = 3.0f;
    written.TurnOffTime = 0.5f;
    const std::string text = Keyed("ReviveEffect", written);
    EXPECT_EQ(text, "{\n"
                    "  \"ReviveEffect\": {\n"
                    "    \"Timer\": 3.0,\n"
                    "    \"Turn Off Time\": 0.5\n"
                    "  }\n"
                    "}");
    Engine::ReviveEffect read;
    EXPECT_EQ(ReadBack(text, "ReviveEffect", read), 0);
    EXPECT_EQ(read.Timer, 3.0f);
    EXPECT_EQ(read.TurnOffTime, 0.5f);
    EXPECT_TRUE(log.Lines().empty());

    // Both members are required: a text without one is a partial read that keeps its value.
    Engine::ReviveEffect partial;
    partial.TurnOffTime = 7.0f;
    EXPECT_EQ(ReadBack("{\"ReviveEffect\": {\"Timer\": 2}}", "ReviveEffect", partial), 1);
    EXPECT_EQ(partial.Timer, 2.0f);
    EXPECT_EQ(partial.TurnOffTime, 7.0f);
    EXPECT_EQ(log.Count("(): Missing non-optional member variable Engine::ReviveEffect::Turn Off Time"), 1);
}
