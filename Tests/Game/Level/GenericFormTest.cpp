// The generic JSON form of real gameplay components, byte for byte, and the same text read back
// through their reflection records.
//
// The form is built as a Serialization::Value tree and then written, and a Value object keeps its
// members in byte-wise key order: the text lists members by key ("Camera Shake Amount" before
// "Camera Shake Time"), not in the order the class declares them. Readers look members up by key,
// so the order never matters when reading.
#include "Common/GenericJson.h"
#include "Common/LogCapture.h"
#include "Game/Gameplay/Bomb.h"
#include "Game/Gameplay/Follow.h"
#include "Game/Gameplay/ReviveEffect.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    using TestSupport::KeyedGenericText;
    using TestSupport::ReadGenericMember;
} // namespace

TEST(GenericForm, BombWritesItsMembersInKeyOrderAndReadsBack)
{
    TestSupport::LogCapture log;
    Engine::Bomb written(1.5f, 2.0f);
    written.CameraShakeTime = 0.25f;
    written.CameraShakeAmount = 0.1f;
    written.BurningTime = 9.0f; // not reflected: never written
    const std::string text = KeyedGenericText("Bomb", written);
    EXPECT_EQ(text, "{\n"
                    "  \"Bomb\": {\n"
                    "    \"Bulge Size\": 1.5,\n"
                    "    \"Bulge Speed\": 2.0,\n"
                    "    \"Camera Shake Amount\": 0.1,\n"
                    "    \"Camera Shake Time\": 0.25\n"
                    "  }\n"
                    "}");

    Engine::Bomb read;
    EXPECT_EQ(ReadGenericMember(text, "Bomb", read), 0);
    EXPECT_EQ(read.BulgeSize, written.BulgeSize);
    EXPECT_EQ(read.BulgeSpeed, written.BulgeSpeed);
    EXPECT_EQ(read.CameraShakeTime, written.CameraShakeTime);
    EXPECT_EQ(read.CameraShakeAmount, written.CameraShakeAmount);
    EXPECT_EQ(read.BurningTime, 0.0f);
    EXPECT_EQ(KeyedGenericText("Bomb", read), text);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(GenericForm, FollowWritesTextFlagAndVectorAndReadsBack)
{
    TestSupport::LogCapture log;
    Engine::Follow written;
    written.ObjectToFollow = "Band \"Red\"";
    written.UseOffset = true;
    written.FixedOffset = glm::vec3(0.0f, 1.5f, -2.0f);
    const std::string text = KeyedGenericText("Follow", written);
    EXPECT_EQ(text, "{\n"
                    "  \"Follow\": {\n"
                    "    \"FixedOffset\": [0.0, 1.5, -2.0],\n"
                    "    \"Object to Follow\": \"Band \\\"Red\\\"\",\n"
                    "    \"UseOffset\": true\n"
                    "  }\n"
                    "}");

    Engine::Follow read;
    EXPECT_EQ(ReadGenericMember(text, "Follow", read), 0);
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
    const std::string text = KeyedGenericText("ReviveEffect", written);
    EXPECT_EQ(text, "{\n"
                    "  \"ReviveEffect\": {\n"
                    "    \"Timer\": 3.0,\n"
                    "    \"Turn Off Time\": 0.5\n"
                    "  }\n"
                    "}");
    Engine::ReviveEffect read;
    EXPECT_EQ(ReadGenericMember(text, "ReviveEffect", read), 0);
    EXPECT_EQ(read.Timer, 3.0f);
    EXPECT_EQ(read.TurnOffTime, 0.5f);
    EXPECT_TRUE(log.Lines().empty());

    // Both members are required: a text without one is a partial read that keeps its value.
    Engine::ReviveEffect partial;
    partial.TurnOffTime = 7.0f;
    EXPECT_EQ(ReadGenericMember("{\"ReviveEffect\": {\"Timer\": 2}}", "ReviveEffect", partial), 1);
    EXPECT_EQ(partial.Timer, 2.0f);
    EXPECT_EQ(partial.TurnOffTime, 7.0f);
    EXPECT_EQ(log.Count("(): Missing non-optional member variable Engine::ReviveEffect::Turn Off Time"), 1);
}
