// The game-object form: its key order and every component's form (one golden text), the round
// trip of every component type, reading by key, and the malformed objects a reader must survive.
#include "JsonFormFixture.h"

#include "Common/LogCapture.h"
#include "Engine/Transform.h"
#include "Game/Audio/Listener.h"
#include "Game/Audio/Speaker.h"
#include "Game/Gameplay/Follow.h"
#include "Game/Gameplay/Health.h"
#include "Game/Gameplay/Hitstop.h"
#include "Game/UI/UIComponent.h"
#include "Game/World/CameraTarget.h"
#include "Game/World/Light.h"
#include "Game/World/Renderable.h"

#include <gtest/gtest.h>
#include <rapidjson/filewritestream.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cstdio>

namespace
{
    using TestSupport::JsonFormTest;
    using TestSupport::LogCapture;

    // The golden text is included as a string literal, so the writer's output is compared byte for
    // byte; any change to key order, indentation or number text must be matched in that file.
    const std::string EveryComponentGolden =
#include "EveryComponent.golden"
        ;

    // Returns the component of type T on the object with that id; the tests compare it with
    // nullptr to check that a read refused or dropped that component.
    template <class T> T* Get(std::uint64_t id) { return Engine::GetGameObject(id).GetComponent<T>(); }
} // namespace

TEST_F(JsonFormTest, EveryComponentIsWrittenInOrderAndReadBackToTheSameText)
{
    // Capture starts before the object is made, so reports from both creating and reading are
    // collected for the filter below.
    LogCapture log;
    const std::uint64_t id = MakeEveryComponent("Everything");
    // This is an assertion rather than an expectation, so a wrong component count stops the test
    // here instead of ending in a long golden-text diff.
    ASSERT_EQ(Engine::GetGameObject(id).GetComponentCount(), 42u);
    EXPECT_EQ(Write(id), EveryComponentGolden);

    // The read starts from an empty world, so the second write shows only what came back out of
    // the text.
    Engine::ClearGameObjects();
    const std::vector<std::uint64_t> ids = Read(EveryComponentGolden);
    ASSERT_EQ(ids.size(), 1u);
    const std::uint64_t read = ids.front();
    EXPECT_EQ(Engine::GetGameObject(read).GetComponentCount(), 42u);
    // Writing the read object back to the golden text proves that the read kept every member the
    // writer emits; comparing component counts alone would miss a member that fell back to its
    // default.
    EXPECT_EQ(Write(read), EveryComponentGolden);
    // The animator's and the splash's files are not in the test's data root: their loads fail and
    // say so.
    std::vector<std::string> errors;
    // Only the captured lines at level 2, the level the other tests check for errors, are looked
    // at; the two expected load failures are dropped and anything left is an unexpected error.
    for (std::string& line : log.Texts(2))
        if (line != "Failed to create spAtlas from hero.atlas" &&
            !line.starts_with("Engine::SplashScreenAnimator::LoadFrameDurations(): Failed to load frametimes file"))
            errors.push_back(std::move(line));
    // Comparing with an empty vector makes a failure print the unexpected lines themselves.
    EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(JsonFormTest, FileTargetWritesTheSameTextAsTheMemoryTarget)
{
    const std::uint64_t id = MakeEveryComponent("Everything");
    rapidjson::StringBuffer memory;
    // The memory writer and the file writer below get the same configuration, so any difference in
    // their output comes from the target alone.
    Serialization::MemoryJsonWriter memoryWriter(memory);
    Serialization::ConfigureJsonWriter(memoryWriter);
    Serialization::SerializeGameObject("Everything", id, memoryWriter);

    // tmpfile gives an anonymous file that is removed when it is closed.
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    char buffer[4096];
    // The stream buffers through the 4096-byte array, and the file may hold only part of the text
    // until Flush runs, so Flush must come before ftell measures the size.
    rapidjson::FileWriteStream stream(file, buffer, sizeof(buffer));
    Serialization::FileJsonWriter fileWriter(stream);
    Serialization::ConfigureJsonWriter(fileWriter);
    Serialization::SerializeGameObject("Everything", id, fileWriter);
    stream.Flush();
    // Writing started at offset 0, so ftell after the flush is the written length; rewind then
    // moves back to read the whole text.
    std::string written(std::size_t(std::ftell(file)), '\0');
    std::rewind(file);
    // fread must return the full size, or the comparison would run on a string whose tail is still
    // zeros.
    ASSERT_EQ(std::fread(written.data(), 1, written.size(), file), written.size());
    std::fclose(file);
    EXPECT_EQ(written, std::string(memory.GetString(), memory.GetSize()));
}

namespace
{
    // Floats whose nearest text of 7 decimals lies below them (a cut instead of a rounding moves
    // them on every save), a few that need more than 7 decimals, and larger magnitudes.
    constexpr float AwkwardFloats[] = {0.22f,        0.42f, 0.055f,     -1.5707963f, 0.7f,   2.2f, 0.3333333f,
                                       0.12345678f,  -0.1f, 0.0000001f, 4.4e-8f,     1.1f,   9.9f, 123456.79f,
                                       -3.14159265f, 0.29f, 1e-6f,      6.02e5f,     -0.42f, 0.6f, 1.0f / 3.0f};

    // The text with every real number outside strings (a number with a point: every float member
    // is written with one) replaced by value(n) for the n-th of them.
    template <class Pick> std::string ReplaceReals(const std::string& text, Pick value)
    {
        // n counts the real numbers replaced so far, so value is called with 0, 1, 2 and so on in
        // text order.
        std::string out;
        std::size_t n = 0;
        for (std::size_t i = 0; i < text.size();)
        {
            const char c = text[i];
            // A string is copied whole, so digits or a minus inside a name or a file path are
            // never taken for a number; the scan runs until a closing quote, so every string in
            // the text must be closed, as writer output is.
            if (c == '"')
            {
                std::size_t end = i + 1;
                while (text[end] != '"')
                    end += text[end] == '\\' ? 2 : 1;
                out.append(text, i, end + 1 - i);
                i = end + 1;
            }
            else if (c == '-' || (c >= '0' && c <= '9'))
            {
                // The number runs over digits, point, exponent and signs, so "-1.5e-3," yields
                // "-1.5e-3" and stops at the comma.
                std::size_t end = i + 1;
                while (end < text.size() &&
                       std::string_view("0123456789.e-+").find(text[end]) != std::string_view::npos)
                    ++end;
                const std::string number = text.substr(i, end - i);
                // Only numbers with a point are replaced; integer members, written without one,
                // keep their text. Each replaced number takes value(n), and n moves on to the next
                // one.
                out += number.find('.') == std::string::npos ? number : Serialization::NumberText(value(n++));
                i = end;
            }
            else
                out += text[i++];
        }
        return out;
    }
} // namespace

// Every float member of every component form, given values that a write cutting its decimals
// would drift: read and written, then read and written again, the text stays the same.
TEST_F(JsonFormTest, EveryFloatMemberIsWrittenTheSameAfterAReadBack)
{
    LogCapture quiet; // some values are out of a member's range and are reported
    // The base text comes from the every-component object, so every float member of every form is
    // there to be replaced.
    const std::string every = Write(MakeEveryComponent("Everything"));
    const std::size_t count = std::size(AwkwardFloats);
    for (std::size_t round = 0; round < count; ++round)
    {
        SCOPED_TRACE(round);
        const std::string input =
            ReplaceReals(every, [&](std::size_t n) { return AwkwardFloats[(n + round) % count]; });
        // At least one real number must have been found and given a different text, or the round
        // would only compare the golden text with itself.
        ASSERT_NE(input, every);
        Engine::ClearGameObjects();
        // The first read may change values that are out of a member's range, so the input is not
        // compared with the first write; only the second write must equal the first.
        const std::vector<std::uint64_t> first = Read(input);
        ASSERT_EQ(first.size(), 1u);
        const std::string written = Write(first.front());
        Engine::ClearGameObjects();
        const std::vector<std::uint64_t> second = Read(written);
        ASSERT_EQ(second.size(), 1u);
        EXPECT_EQ(Write(second.front()), written);
    }
}

TEST_F(JsonFormTest, ObjectWithoutComponentsIsItsNameAndEmptyProperties)
{
    const std::uint64_t id = Engine::CreateGameObject();
    Engine::GetGameObject(id).SetName("Lonely");
    // Even with no components, the writer emits the name and an empty Properties object in the
    // two-space indented layout.
    EXPECT_EQ(Write(id), "{\n"
                         "  \"GameObjects\": [{\n"
                         "      \"Name\": \"Lonely\",\n"
                         "      \"Properties\": {}\n"
                         "    }]\n"
                         "}");
}

TEST_F(JsonFormTest, ComponentsAreWrittenInTheFormsOrderWhateverTheOrderTheyWereAdded)
{
    const std::uint64_t id = Engine::CreateGameObject();
    // The components are attached in the reverse of the form's order; the offset checks below show
    // the writer takes its order from the form, not from attachment.
    Attach<Engine::Listener>(id, false);
    Attach<Engine::Speaker>(id);
    Attach<Engine::Transform>(id, glm::vec3(0.0f), glm::vec2(1.0f));
    const std::string text = Write(id);
    EXPECT_LT(text.find("\"Transform\""), text.find("\"Speaker\""));
    EXPECT_LT(text.find("\"Speaker\""), text.find("\"Listener\""));
}

TEST_F(JsonFormTest, ComponentWithoutAFormIsLeftOutAndReported)
{
    LogCapture log;
    const std::uint64_t id = MakeObjectAt(glm::vec3(0.0f));
    // Hitstop has no form, so it is left out of the text. The object is still written with its
    // Transform, and the skip is reported at level 2.
    Attach<Engine::Hitstop>(id, 0.5f);
    const std::string text = Write(id);
    EXPECT_EQ(text.find("Hitstop"), std::string::npos);
    EXPECT_NE(text.find("\"Transform\""), std::string::npos);
    EXPECT_TRUE(log.Contains(2, "ERROR: GameObject Failed to Serialize\n"));
}

TEST_F(JsonFormTest, NonFiniteNumbersAreWrittenAsNullAndNamed)
{
    LogCapture log;
    const std::uint64_t id = MakeObjectAt(glm::vec3(0.0f));
    Engine::GetGameObject(id).SetName("Broken");
    // A NaN rotation checks that the writer keeps the member with null, so the output stays JSON,
    // and that it names the member, the component and the object.
    Get<Engine::Transform>(id)->Rotation = std::numeric_limits<float>::quiet_NaN();
    const std::string text = Write(id);
    EXPECT_NE(text.find("\"Rotation\": null"), std::string::npos);
    EXPECT_TRUE(log.Contains(2, "Cannot write NaN, wrote null instead in member \"Rotation\" of \"Transform\" on "
                                "GameObject \"Broken\""))
        << log.All();
    // The text stays JSON: the object reads back (the null rotation is refused with the Transform).
    Read(text);
}

TEST_F(JsonFormTest, MembersAreFoundByKeyWhereverTheyStand)
{
    // Name comes after Transform, and Properties after that, so the reader must look members up by
    // key. Rotation is missing yet the Transform is made, so that member is optional; the
    // malformed cases below show that Position is not.
    const std::uint64_t id = ReadOne(R"({"Transform": {"Position": [1, 2, 3], "Scale": [4, 5]}, "Name": "Late",
                                         "Properties": {}, "Listener": {"VelocityOn": true}})");
    EXPECT_EQ(Engine::GetGameObject(id).GetName(), "Late");
    ASSERT_NE(Get<Engine::Transform>(id), nullptr);
    EXPECT_EQ(Get<Engine::Transform>(id)->Position, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(Get<Engine::Listener>(id)->VelocityOn);
}

TEST_F(JsonFormTest, MaterialsAreReadIntoTheirMembersAndOlderRenderablesKeepTheDefault)
{
    LogCapture log;
    // The material lies inside the Renderable. ColorScalar is read into its parameter, the unknown
    // key is reported, and the Renderable is still made.
    const std::uint64_t id = ReadOne(R"({"Name": "M", "Renderable": {"AnimationTimescale": 2,
        "Material": {"__Shader": "Simple", "ColorScalar": [0.5, 0.25, 1, 1], "NoSuchParameter": 1}}})");
    ASSERT_NE(Get<Engine::Renderable>(id), nullptr);
    EXPECT_EQ(Get<Engine::Renderable>(id)->Material.GetParam(Graphics::MaterialParams::ColorScalar),
              glm::vec4(0.5f, 0.25f, 1.0f, 1.0f));
    // An unknown parameter is reported by the material reader and skipped; the component stays.
    EXPECT_TRUE(log.Contains(2, "NoSuchParameter"));

    // Renderables saved before materials were stored have no "Material".
    log.Clear();
    // A Renderable with no Material member reads without any level 2 line and leaves ColorScalar
    // unset.
    const std::uint64_t old = ReadOne(R"({"Name": "Old", "Renderable": {"AnimationTimescale": 1}})");
    ASSERT_NE(Get<Engine::Renderable>(old), nullptr);
    EXPECT_FALSE(Get<Engine::Renderable>(old)->Material.IsSet(Graphics::MaterialParams::ColorScalar));
    EXPECT_TRUE(log.Texts(2).empty()) << log.All();
}

// Objects of one read whose materials have the same text get their material made once: each
// object still gets the material (and the reports) it gets when read alone, and its own copy.
TEST_F(JsonFormTest, MaterialsOfOneReadComeOutAsEachWouldAlone)
{
    // Entries 0 and 1 differ only in key order, 2 differs in one number, and 3 writes 1 as 1.0 and
    // adds a member. Entries 4 and 5 repeat a key in opposite orders, and 6 and 7 carry values the
    // reader reports. Whatever is shared between equal texts, each must still give the result its
    // own text gives.
    const std::vector<std::string> materials = {
        R"({"__Shader": "Simple", "ColorScalar": [0.5, 0.25, 1, 1]})",
        R"({"ColorScalar": [0.5, 0.25, 1, 1], "__Shader": "Simple"})",
        R"({"__Shader": "Simple", "ColorScalar": [0.5, 0.25, 1, 2]})",
        R"({"__Shader": "Simple", "ColorScalar": [0.5, 0.25, 1, 1.0], "DepthTest": false})",
        R"({"ColorScalar": [1, 0, 0, 1], "ColorScalar": [0, 1, 0, 1]})",
        R"({"ColorScalar": [0, 1, 0, 1], "ColorScalar": [1, 0, 0, 1]})",
        R"({"DepthTest": 2, "TextureScale": [2, 3, 4]})",
        R"({"BaseTexture": "a.png", "NoSuchParameter": 1})",
    };
    // Builds one object's form named by its index; for i = 2 the name is "M2" and the Renderable
    // holds materials[2].
    const auto objectForm = [&](std::size_t i)
    { return R"({"Name": "M)" + std::to_string(i) + R"(", "Renderable": {"Material": )" + materials[i] + "}}"; };
    // The reports of the reads; a slow read on a busy machine adds a timing line of its own.
    const auto lines = [](const LogCapture& log)
    {
        // The level is put in front of each text, so a report that changes level between the two
        // reads also shows up as a difference.
        std::vector<std::string> texts;
        for (const LogCapture::Line& line : log.Lines())
            if (!line.text.ends_with("s: Serialization::DeserializeGameObject\n"))
                texts.push_back(std::to_string(line.level) + line.text);
        return texts;
    };

    std::vector<std::string> alone;
    std::vector<std::string> aloneLines;
    // Each material is read alone in a fresh capture and its form written back.
    for (std::size_t i = 0; i < materials.size(); ++i)
    {
        LogCapture log;
        alone.push_back(Write(ReadOne(objectForm(i))));
        Engine::ClearGameObjects();
        // Its lines are kept twice because the combined document holds each object twice, so each
        // copy must still produce its own reports, in object order.
        for (int twice = 0; twice < 2; ++twice)
            for (std::string& line : lines(log))
                aloneLines.push_back(line);
    }

    // The objects come in pairs; with two materials the array would be M0, M0, M1, M1, so ids[2*i]
    // and ids[2*i+1] both come from materials[i].
    std::string document = R"({"GameObjects": [)";
    for (std::size_t i = 0; i < materials.size(); ++i)
        document += (i ? ", " : "") + objectForm(i) + ", " + objectForm(i);
    document += "]}";
    LogCapture log;
    const std::vector<std::uint64_t> ids = Read(document, 2 * materials.size());
    ASSERT_EQ(ids.size(), 2 * materials.size());
    // Equal lines show that making a material once for equal texts drops no report and adds none.
    EXPECT_EQ(lines(log), aloneLines);
    for (std::size_t i = 0; i < materials.size(); ++i)
    {
        EXPECT_EQ(Write(ids[2 * i]), alone[i]) << materials[i];
        EXPECT_EQ(Write(ids[2 * i + 1]), alone[i]) << materials[i];
    }

    // Changing the first object's material leaves the second one's ColorScalar as read, so the two
    // copies share no material state.
    Get<Engine::Renderable>(ids[0])->Material.SetColorScalar(glm::vec4(0.0f));
    EXPECT_EQ(Get<Engine::Renderable>(ids[1])->Material.GetParam(Graphics::MaterialParams::ColorScalar),
              glm::vec4(0.5f, 0.25f, 1.0f, 1.0f));
}

TEST_F(JsonFormTest, UnknownOrMiscasedComponentIsOneErrorAndTheRestIsRead)
{
    LogCapture log;
    // "light" differs from "Light" only in case and "Wobble" is no component; each gives exactly
    // one error naming it. The CameraTarget's unknown "ignored" member raises nothing, so two
    // components are made.
    const std::uint64_t id =
        ReadOne(R"({"Name": "A", "light": {}, "Wobble": {}, "Listener": {}, "CameraTarget": {"ignored": 1}})");
    EXPECT_EQ(log.Texts(2), (std::vector<std::string>{"ERROR: Component cannot be Deserialized! - light",
                                                      "ERROR: Component cannot be Deserialized! - Wobble"}));
    EXPECT_EQ(Engine::GetGameObject(id).GetComponentCount(), 2u);
    EXPECT_NE(Get<Engine::CameraTarget>(id), nullptr);
}

// An on-death action the game has no action for is named when the level is read, and kept.
TEST_F(JsonFormTest, UnknownOnDeathActionIsAWarningAndKept)
{
    LogCapture log;
    // "Load Level" is a known action and "Lod Level" is not. Only the unknown one is named, with
    // its object and component, and both entries are kept.
    const std::uint64_t id =
        ReadOne(R"({"Name": "Door", "Health": {"DeadBehaviors": [)"
                R"({"HandlerName": "Load Level", "HandlerData": "a.json", "CallEveryFrame": false},)"
                R"({"HandlerName": "Lod Level", "HandlerData": "b.json", "CallEveryFrame": false}]}})");
    const std::string all = log.All();
    EXPECT_NE(all.find("GameObject \"Door\", component \"Health\": unknown on-death action \"Lod Level\""),
              std::string::npos)
        << all;
    EXPECT_EQ(all.find("\"Load Level\""), std::string::npos) << all;
    ASSERT_NE(Get<Engine::Health>(id), nullptr);
    EXPECT_EQ(Get<Engine::Health>(id)->DeadBehaviors.size(), 2u);
}

TEST_F(JsonFormTest, RepeatedComponentReplacesTheEarlierOne)
{
    // Two Follow members: the later one wins, and one live component overall shows that the first
    // Follow was not left behind in its pool.
    const std::uint64_t id =
        ReadOne(R"({"Name": "A", "Follow": {"Object to Follow": "First", "UseOffset": false, "FixedOffset": [0,0,0]},
                    "Follow": {"Object to Follow": "Second", "UseOffset": true, "FixedOffset": [1,2,3]}})");
    ASSERT_NE(Get<Engine::Follow>(id), nullptr);
    EXPECT_EQ(Get<Engine::Follow>(id)->ObjectToFollow, "Second");
    EXPECT_EQ(LiveComponents(), 1u);
}

TEST_F(JsonFormTest, FailedGenericReadRemovesTheEarlierComponentOfItsType)
{
    LogCapture log;
    // The second Follow is an array, which the generic reader refuses; the earlier Follow is
    // removed too, so no Follow stays on the object or alive.
    const std::uint64_t id = ReadOne(
        R"({"Name": "A", "Follow": {"Object to Follow": "First", "UseOffset": false, "FixedOffset": [0,0,0]},
            "Follow": [1, 2]})");
    EXPECT_EQ(Get<Engine::Follow>(id), nullptr);
    EXPECT_TRUE(log.Contains(2, "Failure in Serialization::DeserializeGeneric()"));
    EXPECT_EQ(LiveComponents(), 0u);
}

TEST_F(JsonFormTest, CameraTargetUnderPropertiesComesFirstAndATopLevelOneReplacesIt)
{
    // A CameraTarget may be nested under Properties. For B, two live components in all mean B
    // holds just one, the top-level one replacing the nested one.
    const std::uint64_t nested = ReadOne(R"({"Name": "A", "Properties": {"CameraTarget": {}}})");
    EXPECT_NE(Get<Engine::CameraTarget>(nested), nullptr);
    const std::uint64_t both = ReadOne(R"({"Name": "B", "Properties": {"CameraTarget": {}}, "CameraTarget": {}})");
    EXPECT_NE(Get<Engine::CameraTarget>(both), nullptr);
    EXPECT_EQ(LiveComponents(), 2u);
    // Other keys under Properties make no component.
    const std::uint64_t other = ReadOne(R"({"Name": "C", "Properties": {"Other": 1}})");
    EXPECT_EQ(Engine::GetGameObject(other).GetComponentCount(), 0u);
}

// Each entry must give at least one error line, create no component of the broken member, keep
// the good "Listener" member of the same object, and leave nothing half-made in any pool.
TEST_F(JsonFormTest, MalformedComponentsAreReportedAndSkippedWithoutLeaks)
{
    // Cases include wrong array lengths such as a two-number Position, wrong types such as "here"
    // or "fast", missing required members, 1e300 beyond float range, non-integer or oversized
    // integer values, malformed nested materials, and whole members that are not objects.
    const char* const broken[] = {
        R"("Transform": {"Position": [1, 2], "Scale": [1, 1]})",
        R"("Transform": {"Position": "here", "Scale": [1, 1]})",
        R"("Transform": {"Scale": [1, 1]})",
        R"("Transform": {"Position": [1, 2, 3], "Scale": [1, "x"]})",
        R"("Transform": {"Position": [1, 2, 3], "Scale": [1, 1], "Rotation": "fast"})",
        R"("Transform": {"Position": [1, 2, 3], "Scale": [1, 1], "Rotation": 1e300})",
        R"("Transform": [1, 2, 3])",
        R"("RigidBody": {"IsDynamic": true, "InverseMass": null})",
        R"("ColliderCircle": {"Radius": 1})",
        R"("ColliderCircle": {"Radius": 1, "Offset": [0, 0], "ColliderGroup": 4.0})",
        R"("ColliderCircle": {"Radius": 1, "Offset": [0, 0], "ColliderGroup": 99999999999})",
        R"("ColliderPolygon": {"PointOffsets": [[0, 0], [1, 0]], "ColliderGroup": 1})",
        R"("ColliderPolygon": {"PointOffsets": {"a": 1}})",
        R"("ColliderLine": {"LeftPoint": [0, 0]})",
        R"("CameraPathController": {"Nodes": [{"TimeAtNode": 1}]})",
        R"("CameraPathController": {"Nodes": [5]})",
        R"("Speaker": {"Sounds": [1, 2]})",
        R"("Health": {"MaxHealth": "lots"})",
        R"("Health": {"Team": 7})",
        R"("Health": {"HeavySFX": "boom"})",
        R"("Health": {"OnDeathStat": "KILLS_EVERYONE", "OnReviveStat": "NONE", "OnTakeDamageStat": "NONE"})",
        R"("Health": {"DeadBehaviors": [{"HandlerName": "Load Level"}]})",
        R"("Health": {"Death Controller Rumble Time": -5})",
        R"("AI": {"Type": 5, "Offset": [0, 0]})",
        R"("AI": {"Type": 0})",
        R"("MonkeyAI": {"MarkovMachine": {"States": [{"Type": 9, "Paths": [{"Destination": 1, "Percentage": 5}]}]}})",
        R"("MonkeyAI": {"Model": 4})",
        R"("NodeMap": {"Nodes": [{"Position": [0, 0], "Connections": [{"EndPoint": [1, 1]}]}]})",
        R"("NodeMap": {"Type": 7})",
        R"("Spawner": {"PMiniCrash": "a.json", "PCrash": "b.json"})",
        R"("Spawner": {"SpawnSessions": [{"Time": "soon"}]})",
        R"("CharacterMovementController": {"MoveSFX": "step"})",
        R"("CharacterMovementController": {"MaxJumps": 2.5})",
        R"("Laser": {"StartPos": [0, 0], "EndPos": [1, 1]})",
        R"("Combat": {"Combos": {"Punch": {"not": "an array"}}})",
        R"("Combat": {"Combos": {"Punch": [{"ComboWindow": 1}]}})",
        R"("Combat": {"Combos": {"Punch": [{"Animation": "a", "KeyFrames": [{"Duration": 1}]}]}})",
        R"("Combat": {"Combos": {"Punch": [{"Animation": "a", "KeyFrames": [{"SoundEffect": "", "AltEffect": "BoomboxLure", "AltEffectSettings": {"MaxEnemies": 1.5}}]}]}})",
        R"("Combat": {"Combos": {"Punch": [{"Animation": "a", "KeyFrames": [{"SoundEffect": "", "Hitboxes": [{"HalfSize": [1, 1]}]}]}]}})",
        R"("UIComponent": {"Offset": [0, 0]})",
        R"("UIComponent": {"Scale": [1, 1], "Children": {"A": {"Type": "Image", "Position": [0, 0, 0]}}})",
        R"("VFXEmitter": {"Type": 16})",
        R"("VFXEmitter": {"Type": 1, "RunOffset": [0, 0, 0]})",
        R"("MotionBlurEffect": {"Resolution": [4, 4]})",
        R"("MotionBlurEffect": {"Clear Color": [0, 0, 0, 1], "Resolution": [4]})",
        R"("MotionBlurEffect": {"Clear Color": [0, 0, 0, 1], "Resolution": [-4, 4]})",
        R"("Parallax": {"Movement Timescale": [1, 1]})",
        R"("SpineAnimator": {"AtlasFile": "a.atlas"})",
        R"("Movement": {"EasingFunctionX": "Linear"})",
        R"("Movement": {"EasingFunctionX": "Linear", "EasingFunctionY": "Linear", "TargetPoints": [[1]]})",
        R"("Light": [])",
        R"("Renderable": {"Material": 5})",
        R"("Renderable": {"Material": null})",
        R"("Health": {"Status Icons": [{"Threshold": 1}]})",
        R"("SpineAnimator": {"AtlasFile": "a.atlas", "SkeletonFile": "a.json", "IdleAnimationName": "idle", "Material": []})",
        R"("UIComponent": {"Scale": [1, 1], "Children": {"A": {"Type": "Image", "Position": [0, 0, 0], "Scale": [1, 1], "Material": 3}}})",
        R"("VFXEmitter": {"Type": 1, "RunOffset": [0, 0, 0], "RunScale": [1, 1], "RunMaterial": {"Material": "red"}, "JumpOffset": [0, 0, 0], "JumpScale": [1, 1], "JumpMaterial": {"Material": {}}, "LandOffset": [0, 0, 0], "LandScale": [1, 1], "LandMaterial": {"Material": {}}, "HitScale": [1, 1], "HitMaterial": {"Material": {}}})",
        R"("CharacterInput": "keys")",
        R"("Bomb": 12)",
    };
    for (const char* member : broken)
    {
        SCOPED_TRACE(member);
        LogCapture log;
        // The broken member stands between Name and a good Listener, so the reader must go on past
        // the failure to the next member.
        const std::uint64_t id =
            ReadOne(std::string(R"({"Name": "Broken", )") + member + R"(, "Listener": {"VelocityOn": true}})");
        ASSERT_NE(id, 0u);
        EXPECT_FALSE(log.Texts(2).empty());
        const Engine::GameObject& object = Engine::GetGameObject(id);
        // Only the Listener is on the object: the broken member left nothing on it.
        EXPECT_EQ(object.GetComponentCount(), 1u);
        ASSERT_NE(object.GetComponent<Engine::Listener>(), nullptr);
        // One live component means anything begun for the broken member was given back to its
        // pool.
        EXPECT_EQ(LiveComponents(), 1u);
        // Clearing after each entry keeps the live count and the component count for each case
        // separate.
        Engine::ClearGameObjects();
    }
}

// An alignment the UI transform cannot anchor is reported and read as 0; the component and its
// elements stay.
TEST_F(JsonFormTest, AnAlignmentThatAnchorsNothingIsReportedAndReadAsZero)
{
    // Each of these alignments anchors nothing. The value must be reported exactly once, the
    // anchor flags must read 0, and child "A" must still be in the tree.
    for (const int alignment : {3, 7, 15, 19, -1})
    {
        SCOPED_TRACE(alignment);
        LogCapture log;
        const std::uint64_t id =
            ReadOne(R"({"Name": "Menu", "UIComponent": {"Alignment": )" + std::to_string(alignment) +
                    R"(, "Scale": [1, 1], "Children": {"A": {"Type": "Image",
                                         "Position": [0, 0, 0], "Scale": [1, 1]}}}})");
        ASSERT_NE(id, 0u);
        const auto* ui = Engine::GetGameObject(id).GetComponent<Engine::UI::UIComponent>();
        ASSERT_NE(ui, nullptr);
        EXPECT_EQ(ui->GetAnchorFlags(), 0u);
        EXPECT_NE(ui->GetRoot().FindChild("A"), nullptr);
        EXPECT_EQ(log.Count("\"Alignment\" " + std::to_string(alignment) + " anchors nothing"), 1) << log.All();
        Engine::ClearGameObjects();
    }
    // An alignment that anchors something is kept as it was written, so 49 reads back as 49.
    const std::uint64_t id = ReadOne(R"({"Name": "Menu", "UIComponent": {"Alignment": 49, "Scale": [1, 1]}})");
    EXPECT_EQ(Engine::GetGameObject(id).GetComponent<Engine::UI::UIComponent>()->GetAnchorFlags(), 49u);
}

TEST_F(JsonFormTest, EntriesThatAreNotObjectsOrHaveNoNameAreReported)
{
    LogCapture log;
    // The number entry, the entry with no Name and the entry whose Name is not a string each give
    // one report. Only the two object entries become objects, both with the name "GameObject".
    const std::vector<std::uint64_t> ids = Read(R"({"GameObjects": [5, {"Listener": {}}, {"Name": 3}]})", 2);
    EXPECT_EQ(log.Texts(2).size(), 3u);
    for (const std::uint64_t id : ids)
        EXPECT_EQ(Engine::GetGameObject(id).GetName(), "GameObject");
    // Text that is not JSON, a document without "GameObjects", and a "GameObjects" that is not an
    // array each give no objects.
    Read("not json", 0);
    Read(R"({"Objects": []})", 0);
    Read(R"({"GameObjects": {}})", 0);
}

TEST_F(JsonFormTest, DeeplyNestedMembersAreRefusedWithoutExhaustingTheStack)
{
    LogCapture log;
    const std::size_t depth = 100000;
    // 100000 nested arrays are placed under Follow and under a Bomb member, and a 300-level chain
    // of UI children under the UIComponent.
    const std::string arrays = std::string(depth, '[') + std::string(depth, ']');
    std::string tree = "{}";
    for (int i = 0; i < 300; ++i)
        tree = R"({"Type": "Image", "Position": [0, 0, 0], "Scale": [1, 1], "Children": {"C": )" + tree + "}}";
    const std::vector<std::uint64_t> ids =
        Read(R"({"GameObjects": [{"Name": "Deep", "Follow": )" + arrays + R"(, "Bomb": {"Bulge Size": )" + arrays +
             R"(}, "UIComponent": {"Scale": [1, 1], "Children": {"Top": )" + tree +
             R"(}}, "Listener": {"VelocityOn": true}}]})");
    // The read must return with the one object, its Listener kept and its Follow refused with a
    // report; what comes of the UIComponent is not checked.
    ASSERT_EQ(ids.size(), 1u);
    const Engine::GameObject& object = Engine::GetGameObject(ids.front());
    EXPECT_NE(object.GetComponent<Engine::Listener>(), nullptr);
    EXPECT_EQ(object.GetComponent<Engine::Follow>(), nullptr);
    EXPECT_FALSE(log.Texts(2).empty());
}
