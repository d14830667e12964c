// The emitter's JSON form: a round trip keeps settings and components, optional members may be
// left out silently, required ones are reported, and an unknown component name is reported while
// the rest is read.
#include "Common/LogCapture.h"
#include "Common/ParticleFixture.h"
#include "Graphics/Particles/ColorKeyframes.h"
#include "Graphics/Particles/Movement.h"
#include "Graphics/Particles/ParticleEmitter.h"
#include "Graphics/Particles/SineMovement.h"
#include "Graphics/Particles/SizeOverLifetime.h"
#include "Graphics/Particles/TextureAnimation.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonWriter.h"
#include "Utility/ReflectBuilders.h"
#include "Utility/Value.h"

#include <gtest/gtest.h>

namespace
{
    using Graphics::ParticleEmitter;
    using namespace Graphics::ParticleComponents;
    using Serialization::Value;

    // Serializes through ParticleEmitter's reflected type data. In these tests 0 means success.
    int Write(const ParticleEmitter& emitter, Value& out)
    {
        return Utility::TypeInfoOf<ParticleEmitter>().GetTypeData().Serialize(&emitter, out);
    }

    // Parses the text into a Value tree, expecting the parse to succeed, then deserializes the
    // tree into the given emitter and returns the deserializer's result.
    int Read(ParticleEmitter& emitter, const std::string& text)
    {
        Value tree;
        EXPECT_TRUE(Serialization::ReadValueFromString(text, tree, "test"));
        return Utility::TypeInfoOf<ParticleEmitter>().GetTypeData().Deserialize(&emitter, tree);
    }

    // A shared members fragment without braces or Components, which the cases splice in.
    // MaxParticleSettings leaves out Rotation, and the first case below shows that this passes
    // silently.
    const std::string Settings = R"("MinParticleSettings": {"Lifetime": 2, "Scale": [3, 4], "Rotation": 0.5},
        "MaxParticleSettings": {"Lifetime": 3, "Scale": [5, 6]}, "MinInterval": 0.05, "MaxInterval": 0.1,
        "MaxParticles": 100, "Material": {"__Shader": "Simple"})";

    // Sets non-default values across the emitter's settings and four components, then checks that
    // writing, reading back and writing again gives identical text with nothing logged.
    TEST(ParticleSerializeFns, RoundTripKeepsSettingsAndComponents)
    {
        ParticleEmitter emitter;
        emitter.MinInterval = 0.25f;
        emitter.MaxParticles = 77;
        emitter.AutoRemove = false;
        emitter.ParticleSpawnsMax = 9;
        emitter.Sort = ParticleEmitter::SortMode::ByLifetimeReversed;
        emitter.MaxParticleSettings.Rotation = 1.5f;
        emitter.Material.SetColorScalar({0.5f, 0.25f, 1.0f, 1.0f});
        TestSupport::AddParticleComponent<Movement>(emitter).MaxSettings.VelocityAngle = 1.25f;
        TestSupport::AddParticleComponent<ColorKeyframes>(emitter).Stops.push_back({0.5f, {0, 1, 0, 1}});
        auto& sine = TestSupport::AddParticleComponent<SineMovement>(emitter);
        sine.EvenlySpaceParticles = {true, false, true};
        sine.FrequencyLink = {0, 0, 2};
        // The writer keeps 7 decimals, which does not round-trip every float (pi/2 comes back one
        // step lower), so the test uses values it does keep.
        sine.MinSettings.AngleBase = sine.MaxSettings.AngleBase = 1.5f;
        TestSupport::AddParticleComponent<TextureAnimation>(emitter).Mode = TextureAnimation::AnimateMode::OverLifetime;

        Value written;
        TestSupport::LogCapture log;
        ASSERT_EQ(Write(emitter, written), 0);
        ASSERT_TRUE(written.Find("Components"));
        // Components is written as an object with one entry per component, and SortMode by its
        // name.
        EXPECT_EQ(written.GetRequired("Components").GetObject().size(), 4u);
        EXPECT_EQ(written.GetRequired("SortMode").GetString(), "ByLifetimeReversed");

        ParticleEmitter read;
        Value tree;
        // The round trip goes through text, not just the tree, so the writer's decimal formatting
        // is exercised too.
        ASSERT_TRUE(Serialization::ReadValueFromString(Serialization::WriteValueToString(written), tree, "test"));
        EXPECT_EQ(Utility::TypeInfoOf<ParticleEmitter>().GetTypeData().Deserialize(&read, tree), 0);
        Value again;
        ASSERT_EQ(Write(read, again), 0);
        // Equal output from the second write shows that every written member was read back.
        EXPECT_EQ(Serialization::WriteValueToString(again), Serialization::WriteValueToString(written));
        EXPECT_TRUE(log.Lines().empty()) << log.All();
        const auto* readSine = static_cast<const SineMovement*>(read.GetComponent(SineMovement::TypeIndex));
        ASSERT_NE(readSine, nullptr);
        EXPECT_EQ(readSine->EvenlySpaceParticles, glm::bvec3(true, false, true));
    }

    // Each case gives the input text, the expected result, the one expected log line (empty means
    // none) and the MinParticleSettings lifetime afterwards.
    TEST(ParticleSerializeFns, OptionalMembersAreSilentRequiredOnesReported)
    {
        const struct
        {
            std::string Text;
            int Result;
            std::string_view Message;
            float Lifetime; // of MinParticleSettings afterwards
        } cases[] = {
            {"{" + Settings + R"(, "Components": {}})", 0, "", 2.0f},
            {R"({"MinParticleSettings": {"Scale": [1, 1]}, "MaxParticleSettings": {"Lifetime": 5, "Scale": [1, 1]},
                "MinInterval": 0.05, "MaxInterval": 0.1, "MaxParticles": 100, "Material": {}, "Components": {}})",
             1, "Missing non-optional member variable ParticleEmitter::BaseParticleSettings::Lifetime", 5.0f},
            {"{" + Settings + "}", 1, "Failed to find required key Components", 2.0f},
            {"{" + Settings + R"(, "Components": [1]})", 1, "\"Components\" is not an object", 2.0f},
            {"[1]", 2, "Failed to auto-deserialize simple class members of particle emitter", 5.0f},
        };
        // In every case, AutoRemove, ParticleSpawnsMax and Sort are left out of the text and must
        // keep their defaults: true, all-ones and Disabled.
        for (const auto& c : cases)
        {
            ParticleEmitter emitter;
            TestSupport::LogCapture log;
            // A missing Lifetime, a missing Components or a Components that is not an object each
            // return 1. The missing Lifetime leaves the default of 5. A top-level array returns 2,
            // and nothing is read.
            EXPECT_EQ(Read(emitter, c.Text), c.Result) << c.Text;
            if (c.Message.empty())
                EXPECT_TRUE(log.Lines().empty()) << log.All();
            else
                EXPECT_EQ(log.Count(c.Message), 1) << log.All();
            EXPECT_TRUE(emitter.AutoRemove);
            EXPECT_EQ(emitter.ParticleSpawnsMax, ~std::uint64_t(0));
            EXPECT_EQ(emitter.Sort, ParticleEmitter::SortMode::Disabled);
            EXPECT_EQ(emitter.MinParticleSettings.Lifetime, c.Lifetime);
        }
    }

    TEST(ParticleSerializeFns, UnknownComponentIsReportedTwiceAndTheRestIsRead)
    {
        // "Sparkle" names no component. It is reported once by name and once more as the all-ones
        // type index that the failed lookup yields, and the result is 1.
        ParticleEmitter emitter;
        TestSupport::LogCapture log;
        EXPECT_EQ(Read(emitter, "{" + Settings + R"(, "Components": {"Movement": {"MinSettings": {"Velocity Amount": 3},
            "MaxSettings": {"Velocity Amount": 4}}, "Sparkle": {}, "SizeOverLifetime": {"MinSettings": {"EndScalar":
            [1, 1], "EndAdd": [0, 0]}, "MaxSettings": {"EndScalar": [1, 1], "EndAdd": [0, 0]}, "EaseX": "QuadIn",
            "EaseY": "None"}}})"),
                  1);
        EXPECT_EQ(log.Count("Unable to find particle component named \"Sparkle\""), 1);
        EXPECT_EQ(log.Count("Attempted to create particle component with type index 18446744073709551615"), 1);
        // Movement is still read, with its JSON key spelled "Velocity Amount".
        const auto* movement = static_cast<const Movement*>(emitter.GetComponent(Movement::TypeIndex));
        ASSERT_NE(movement, nullptr);
        EXPECT_EQ(movement->MaxSettings.VelocityAmount, 4.0f);
        // Missing members of the settings are reported and keep their defaults.
        EXPECT_GE(log.Count("Missing non-optional member variable Movement::MinMaxSettings::"), 5);
        // The emitter's own members from Settings are still read despite the bad component.
        EXPECT_EQ(emitter.MinParticleSettings.Scale, glm::vec2(3.0f, 4.0f));

        // The easing names read from the file are in use from the first update on.
        ASSERT_NE(emitter.GetComponent(SizeOverLifetime::TypeIndex), nullptr);
        // Removing Movement leaves SizeOverLifetime as the only component acting. The huge
        // interval keeps the first spawn as the only particle.
        emitter.RemoveComponent(Movement::TypeIndex);
        emitter.MinInterval = emitter.MaxInterval = 1.0e6f;
        // Gives a 4 s lifetime and a 10 by 10 scale, so the 2 s update below lands at half of the
        // life.
        emitter.MinParticleSettings = emitter.MaxParticleSettings = {4.0f, {10.0f, 10.0f}, 0.0f};
        static_cast<SizeOverLifetime*>(emitter.GetComponent(SizeOverLifetime::TypeIndex))->MaxSettings.EndScalar = {3,
                                                                                                                    3};
        static_cast<SizeOverLifetime*>(emitter.GetComponent(SizeOverLifetime::TypeIndex))->MinSettings.EndScalar = {3,
                                                                                                                    3};
        // End scalar 3 takes the size from 10 to 30, a change of 20. QuadIn at t = 0.5 gives 0.25,
        // so x becomes 10 + 5 = 15.
        emitter.Update(2.0f, glm::vec3(0.0f));
        const Graphics::Particle& p = TestSupport::FirstLive(emitter);
        EXPECT_FLOAT_EQ(p.Scale.x, 10.0f + 0.25f * 20.0f); // QuadIn at half of the life
        EXPECT_FLOAT_EQ(p.Scale.y, 10.0f);                 // "None" never changes the size
    }
} // namespace
