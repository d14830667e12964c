// The hand-written component forms: what absent keys read as, the rules on flags, vectors and
// enums, and the special cases each form lists.
#include "JsonFormFixture.h"

#include "Common/LogCapture.h"
#include "Engine/Transform.h"
#include "Game/Audio/Listener.h"
#include "Game/Audio/Speaker.h"
#include "Game/Gameplay/AI.h"
#include "Game/Gameplay/AltEffects/AltEffectSettings.h"
#include "Game/Gameplay/CharacterInput.h"
#include "Game/Gameplay/CharacterMovementController.h"
#include "Game/Gameplay/Combat.h"
#include "Game/Gameplay/Health.h"
#include "Game/Gameplay/MonkeyAI.h"
#include "Game/Gameplay/MovementC.h"
#include "Game/Gameplay/NodeMap.h"
#include "Game/Gameplay/Spawner.h"
#include "Game/UI/Button.h"
#include "Game/UI/Slider.h"
#include "Game/UI/Text.h"
#include "Game/UI/UIComponent.h"
#include "Game/World/CameraPathController.h"
#include "Game/World/MotionBlurEffect.h"
#include "Game/World/ParticleSystem.h"
#include "Game/World/VFXEmitter.h"
#include "Graphics/Particles/Movement.h"
#include "Physics/ColliderCircle.h"
#include "Physics/ColliderPolygon.h"
#include "Physics/RigidBody.h"

#include <gtest/gtest.h>

namespace
{
    using TestSupport::JsonFormTest;
    using TestSupport::LogCapture;

    // The component T read from one member ("Key": value) of an otherwise empty object.
    template <class T> T* ReadMember(std::string_view key, std::string_view value)
    {
        // Reads the text {"Name": "T", "<key>": <value>} as one object. An id of 0 means nothing
        // was read, and null is returned; null also comes back when the object has no T.
        const std::uint64_t id =
            JsonFormTest::ReadOneForTest("{\"Name\": \"T\", \"" + std::string(key) + "\": " + std::string(value) + "}");
        return id ? Engine::GetGameObject(id).GetComponent<T>() : nullptr;
    }
} // namespace

TEST_F(JsonFormTest, TransformAndRigidBodyTakeTheFormsDefaultsForAbsentKeys)
{
    LogCapture log;
    // Only Position and Scale are given. The rest must come from the form's defaults: CenterPoint
    // (0.5, 0.5) and Rotation 0.
    const auto* transform = ReadMember<Engine::Transform>("Transform", R"({"Position": [1, 2, 3], "Scale": [4, 5]})");
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->CenterPoint, glm::vec2(0.5f));
    EXPECT_EQ(transform->Rotation, 0.0f);

    // For an empty RigidBody form the test expects gravity scale 1, terminal velocity 0, inverse
    // mass 0, not dynamic, and exactly one warning that the body cannot move.
    const auto* body = ReadMember<Physics::RigidBody>("RigidBody", "{}");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GravityScalar, 1.0f);
    EXPECT_EQ(body->TerminalVelocity, 0.0f); // not the constructor's -1
    EXPECT_EQ(body->InverseMass, 0.0f);
    EXPECT_FALSE(body->IsDynamic);
    EXPECT_EQ(log.Count("inverse mass 0 makes the body immovable"), 1);
}

TEST_F(JsonFormTest, OnlyTheLiteralTrueIsTrue)
{
    // The number 1, the string "true", null and an object each read as false for three unrelated
    // flags. Only the JSON literal true, checked last, sets a flag.
    for (const char* flag : {"1", "\"true\"", "null", "{}"})
    {
        SCOPED_TRACE(flag);
        const std::string value = flag;
        EXPECT_FALSE(ReadMember<Physics::RigidBody>("RigidBody", "{\"IsDynamic\": " + value + "}")->IsDynamic);
        EXPECT_FALSE(ReadMember<Engine::Listener>("Listener", "{\"VelocityOn\": " + value + "}")->VelocityOn);
        // Every UIComponent form in this file supplies Scale alongside the keys under test.
        auto* ui =
            ReadMember<Engine::UI::UIComponent>("UIComponent", "{\"Scale\": [1, 1], \"InWorldSpace\": " + value + "}");
        EXPECT_FALSE(ui->InWorldSpace);
    }
    EXPECT_TRUE(ReadMember<Physics::RigidBody>("RigidBody", R"({"IsDynamic": true})")->IsDynamic);
}

TEST_F(JsonFormTest, CollidersWithoutGroupAreInGroupZeroWithOneWarning)
{
    LogCapture log;
    // An Offset of three numbers keeps only the first two. With no ColliderGroup the circle is in
    // group 0, with one warning.
    const auto* circle = ReadMember<Physics::ColliderCircle>("ColliderCircle", R"({"Offset": [1, 2, 3]})");
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->ColliderGroup, 0);
    EXPECT_EQ(circle->Offset, glm::vec2(1.0f, 2.0f)); // extra elements are ignored
    EXPECT_EQ(log.Count("group 0 collides with nothing"), 1);
    // Each polygon point keeps its first two numbers, so [1, 2, 3] becomes (1, 2) while the other
    // points read as given.
    const auto* polygon = ReadMember<Physics::ColliderPolygon>(
        "ColliderPolygon", R"({"PointOffsets": [[0, 0], [1, 2, 3], [4, 0]], "ColliderGroup": 8})");
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(polygon->PointOffsets, (std::vector<glm::vec2>{{0, 0}, {1, 2}, {4, 0}}));
}

TEST_F(JsonFormTest, CameraPathReadsWithoutDestroyWhenCompleteAsFalse)
{
    // A node without TimeAtNode reads 0, and the absent DestroyWhenComplete reads false.
    const auto* path = ReadMember<Engine::CameraPathController>(
        "CameraPathController", R"({"Nodes": [{"Position": [1, 2, 3]}, {"Position": [4, 5, 6], "TimeAtNode": 2}]})");
    ASSERT_NE(path, nullptr);
    EXPECT_FALSE(path->DestroyWhenComplete);
    ASSERT_EQ(path->Nodes.size(), 2u);
    EXPECT_EQ(path->Nodes[0].TimeAtNode, 0.0f);
    EXPECT_EQ(path->Nodes[1].Position, glm::vec3(4.0f, 5.0f, 6.0f));
}

TEST_F(JsonFormTest, UIComponentOffsetTakesTwoOrThreeNumbers)
{
    // Offsets of two numbers get z = 0, and three numbers are taken as given. One number or four
    // numbers give the zero vector.
    const struct
    {
        const char* offset;
        glm::vec3 expected;
    } cases[] = {{"[5, 7]", {5, 7, 0}}, {"[5, 7, 9]", {5, 7, 9}}, {"[5]", {0, 0, 0}}, {"[1, 2, 3, 4]", {0, 0, 0}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.offset);
        const auto* ui = ReadMember<Engine::UI::UIComponent>(
            "UIComponent", std::string(R"({"Scale": [1, 1], "Offset": )") + c.offset + "}");
        ASSERT_NE(ui, nullptr);
        EXPECT_EQ(ui->GetOffset(), c.expected);
    }
    // Children is a JSON object. The checks expect the children in the order they are written (B
    // before A) and expect UIPath::Resolve to find "A" as that same element.
    const auto* ui = ReadMember<Engine::UI::UIComponent>(
        "UIComponent", R"({"Scale": [1, 1], "Children": {"B": {"Type": "Image", "Position": [0, 0, 0], "Scale": [1, 1]},
                                                         "A": {"Type": "Image", "Position": [0, 0, 0], "Scale": [1, 1],
                                                               "ShouldDraw": false}}})");
    ASSERT_EQ(ui->GetRoot().GetChildren().size(), 2u);
    EXPECT_EQ(ui->GetRoot().GetChildren()[0].Name, "B");                      // file order, not key order
    EXPECT_EQ(ui->GetRoot().GetChildren()[1].Element->ShakeAmplitude, 10.0f); // no "ShakeTime": 0, 10, 0.017
    EXPECT_EQ(Utility::UIPath::Resolve("A", *ui), ui->GetRoot().GetChildren()[1].Element.get());
}

TEST_F(JsonFormTest, UIElementOfAKindThatCannotBeMadeIsSkippedAlone)
{
    LogCapture log;
    // The unknown type "Gauge" is dropped with a level-2 line, while its sibling "Pic" is still
    // read, leaving one child.
    const auto* ui = ReadMember<Engine::UI::UIComponent>(
        "UIComponent",
        R"({"Scale": [1, 1], "Children": {"Go": {"Type": "Gauge", "Position": [0, 0, 0], "Scale": [1, 1]},
                                                         "Pic": {"Type": "Image", "Position": [0, 0, 0], "Scale": [1, 1]}}})");
    ASSERT_NE(ui, nullptr);
    ASSERT_EQ(ui->GetRoot().GetChildren().size(), 1u);
    EXPECT_EQ(ui->GetRoot().GetChildren()[0].Name, "Pic");
    EXPECT_TRUE(log.Contains(2, "UI element type \"Gauge\" cannot be read"));
}

namespace
{
    // The one element of a UI component read from `element`'s form, or null.
    template <class Kind> const Kind* ReadElement(std::string_view element)
    {
        // Wraps the element's form as the only child "E". Null comes back if the component was not
        // read or has a different number of children, and dynamic_cast also gives null when the
        // element is another kind.
        const auto* ui = ReadMember<Engine::UI::UIComponent>("UIComponent", R"({"Scale": [1, 1], "Children": {"E": )" +
                                                                                std::string(element) + "}}");
        if (!ui || ui->GetRoot().GetChildren().size() != 1)
            return nullptr;
        return dynamic_cast<const Kind*>(ui->GetRoot().GetChildren()[0].Element.get());
    }
} // namespace

TEST_F(JsonFormTest, ButtonFormDefaultsAndOlderActionPair)
{
    using Engine::UI::Button;
    // The keys every button form in this test carries.
    const std::string common = R"("Type": "Button", "Position": [0, 0, 0], "Scale": [1, 1])";
    // A bare button reads as Inactive, with one action whose handler name is empty. Its shake
    // defaults are 10 and 0.017, and its down sound is "on_down".
    const Button* bare = ReadElement<Button>("{" + common + "}");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetState(), Button::Inactive) << "no \"IsActive\" reads as inactive";
    ASSERT_EQ(bare->Functions.size(), 1u) << "no \"Functions\": the older pair, empty";
    EXPECT_EQ(bare->Functions[0].HandlerName, "");
    EXPECT_EQ(bare->ShakeAmplitude, 10.0f);
    EXPECT_EQ(bare->ShakeFrequency, 0.017f);
    EXPECT_EQ(bare->GetOnDownSound(), "on_down");

    // The older single "Function"/"Data" pair becomes the one entry of Functions, with "Data" as
    // its HandlerData. "IsActive": true gives Active.
    const Button* older =
        ReadElement<Button>("{" + common + R"(, "Function": "Load Level", "Data": "a.json", "IsActive": true})");
    ASSERT_NE(older, nullptr);
    ASSERT_EQ(older->Functions.size(), 1u);
    EXPECT_EQ(older->Functions[0].HandlerData, "a.json");
    EXPECT_EQ(older->GetState(), Button::Active);

    // An empty "Functions" list stays empty; no older pair is added. Blends supply colours 0 and
    // 1, and colour 5, past the given ones, reads as white. IsPressed together with IsActive gives
    // Pressed.
    const Button* listed = ReadElement<Button>(
        "{" + common +
        R"(, "Functions": [], "IsActive": true, "Blends": [[1, 0, 0, 1], [0, 1, 0, 1]], "IsPressed": true})");
    ASSERT_NE(listed, nullptr);
    EXPECT_TRUE(listed->Functions.empty());
    EXPECT_EQ(listed->GetColors()[0], glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(listed->GetColors()[1], glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(listed->GetColors()[5], glm::vec4(1.0f));
    EXPECT_EQ(listed->GetState(), Button::Pressed);
}

// A button action the game does not have is named when the level is read, and kept; known names
// and the empty name of a button without actions are not reported.
TEST_F(JsonFormTest, UnknownButtonActionIsAWarningAndKept)
{
    using Engine::UI::Button;
    // "Open Pause" is a known action and "Open Pase" is not. The unknown name is kept as written,
    // and it alone draws a warning.
    TestSupport::LogCapture log;
    const Button* button = ReadElement<Button>(
        R"({"Type": "Button", "Position": [0, 0, 0], "Scale": [1, 1], "Functions": [)"
        R"({"HandlerName": "Open Pause", "HandlerData": ""}, {"HandlerName": "Open Pase", "HandlerData": "x"}]})");
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->Functions.size(), 2u);
    EXPECT_EQ(button->Functions[1].HandlerName, "Open Pase");
    // Only the unknown name is reported (a slow read on a busy machine adds its own timing line).
    EXPECT_TRUE(log.Contains(Utility::LogLevelWarning, "Serialization::DeserializeUIElement(): A Button's action "
                                                       "\"Open Pase\" is not an action the game has; it does nothing"))
        << log.All();
    EXPECT_EQ(log.Count("is not an action the game has"), 1) << log.All();

    // After clearing the log, a button with no Functions (one action with an empty name) must draw
    // no unknown-action warning.
    log.Clear();
    ASSERT_NE(ReadElement<Button>(R"({"Type": "Button", "Position": [0, 0, 0], "Scale": [1, 1]})"), nullptr);
    EXPECT_EQ(log.Count("is not an action the game has"), 0) << log.All();
}

TEST_F(JsonFormTest, InactiveButtonStaysInactiveThroughSaveAndLoad)
{
    using Engine::UI::Button;
    // Builds in code a button that is not active but is pressed, and writes it out. The text must
    // show "IsActive": false.
    const std::uint64_t id = Engine::CreateGameObject();
    auto& ui = Attach<Engine::UI::UIComponent>(id, 0, glm::vec3(0.0f), glm::vec2(1.0f), 0.0f);
    auto button = std::make_unique<Button>(glm::vec3(0.0f), glm::vec2(10.0f), std::vector<Engine::UI::ButtonFunction>{},
                                           false, std::vector<glm::vec4>{});
    button->IsPressed = true;
    ui.GetRoot().AddChild("Off", std::move(button));
    const std::string text = Write(id);
    EXPECT_NE(text.find("\"IsActive\": false"), std::string::npos);

    Engine::ClearGameObjects();
    // Passes ReadOne the text between the first '[' and the last ']'. Reading back must give
    // Inactive, keep IsPressed, and write the same text again.
    const std::uint64_t read = ReadOne(text.substr(text.find('[') + 1, text.rfind(']') - text.find('[') - 1));
    const auto* readUI = Engine::GetGameObject(read).GetComponent<Engine::UI::UIComponent>();
    ASSERT_NE(readUI, nullptr);
    const auto* off = dynamic_cast<const Button*>(readUI->GetRoot().FindChild("Off"));
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(off->GetState(), Button::Inactive);
    EXPECT_TRUE(off->IsPressed);
    EXPECT_EQ(Write(read), text);
}

TEST_F(JsonFormTest, SliderAndTextFormDefaults)
{
    using Engine::UI::Slider;
    // The test expects Step -0.5 to read as 0.5 and CurrentValue 5 to be clamped to MaxValue 2. A
    // numeric OptionalKnob gives no knob, and OptionalFrontMaterial, which is not an object,
    // leaves FrontMaterials empty even though a list is given.
    const Slider* slider = ReadElement<Slider>(
        R"({"Type": "Slider", "Position": [0, 0, 0], "Scale": [1, 1], "Step": -0.5, "MaxValue": 2,
            "CurrentValue": 5, "FrontColor": [1, 1, 1, 1], "BackColor": [0, 0, 0, 1], "OptionalKnob": 3,
            "OptionalFrontMaterial": 7, "FrontMaterials": [{}]})");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->Step, 0.5f);
    EXPECT_EQ(slider->GetEventData(), "bus:/");
    EXPECT_EQ(slider->CurrentValue, 2.0f) << "clamped to the limits";
    EXPECT_FALSE(slider->GetKnob().has_value()) << "a knob that is not an object is none";
    EXPECT_TRUE(slider->FrontMaterials.empty()) << "the older member wins, and it is not an object";

    LogCapture log;
    // Without FrontColor and BackColor the slider is not read at all, so ReadElement returns null.
    EXPECT_EQ(ReadElement<Slider>(R"({"Type": "Slider", "Position": [0, 0, 0], "Scale": [1, 1]})"), nullptr)
        << "colours are required";

    // The missing font gets a level-0 line naming its path under Assets/Font, and font slot 0 is
    // left invalid, but the text "Hi" is still read.
    const auto* text = ReadElement<Engine::UI::Text>(
        R"({"Type": "Text", "Position": [0, 0, 0], "Scale": [100, 20], "FontName": "NoSuchFont.ttf",
            "Text": "Hi", "Material": {}})");
    ASSERT_NE(text, nullptr) << "a missing font is reported, the text is still read";
    EXPECT_EQ(text->GetTextUtf8(), "Hi");
    EXPECT_FALSE(text->GetFontSlot(0).Valid());
    EXPECT_TRUE(log.Contains(0, "Font file Assets/Font/NoSuchFont.ttf failed to open!"));
}

TEST_F(JsonFormTest, SpeakerKeepsSoundsTheAudioEngineDoesNotKnow)
{
    LogCapture log;
    // Both sound names are unknown to the audio engine. Each draws one line, and both are kept in
    // order.
    const auto* speaker = ReadMember<Engine::Speaker>("Speaker", R"({"Sounds": ["hum", "zap"], "VelocityOn": true})");
    ASSERT_NE(speaker, nullptr);
    EXPECT_EQ(speaker->Sounds, (std::vector<std::string>{"hum", "zap"}));
    EXPECT_TRUE(speaker->VelocityOn);
    EXPECT_EQ(log.Count("is not known to the audio engine"), 2);
    // An empty Speaker form has no sounds and VelocityOn false.
    const auto* empty = ReadMember<Engine::Speaker>("Speaker", "{}");
    EXPECT_TRUE(empty->Sounds.empty());
    EXPECT_FALSE(empty->VelocityOn);
}

TEST_F(JsonFormTest, ParticleSystemKeepsReadableEmittersAndSkipsUnreadableOnes)
{
    LogCapture log;
    // Three entries are given. The first is complete; the second has an array for Emitter and is
    // dropped with one failure line; the third has an empty Emitter and is kept with defaults.
    // This leaves two entries, and the third's MaxParticles is ~0u, every bit set.
    const auto* system = ReadMember<Engine::ParticleSystem>(
        "ParticleSystem", R"({"Emitters": [{"Offset": [1, 2], "Emitter": {"MinParticleSettings": {"Lifetime": 1,
        "Scale": [2, 2]}, "MaxParticleSettings": {"Lifetime": 3, "Scale": [4, 4]}, "MinInterval": 0.5,
        "MaxInterval": 0.5, "MaxParticles": 7, "Material": {}, "Components": {"Movement": {"MinSettings": {},
        "MaxSettings": {}}}}}, {"Offset": [0, 0], "Emitter": []}, {"Offset": [3, 4], "Emitter": {}}]})");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(log.Count("Failed to deserialize particle emitter"), 1);
    ASSERT_EQ(system->GetEmitters().size(), 2u);
    const Engine::ParticleSystem::Entry& first = system->GetEmitters()[0];
    EXPECT_EQ(first.Offset, glm::vec2(1.0f, 2.0f));
    EXPECT_EQ(first.Emitter->MaxParticles, 7u);
    EXPECT_NE(first.Emitter->GetComponent(Graphics::ParticleComponents::Movement::TypeIndex), nullptr);
    // Read only in part (every member missing): reported, kept with its defaults.
    EXPECT_EQ(system->GetEmitters()[1].Offset, glm::vec2(3.0f, 4.0f));
    EXPECT_EQ(system->GetEmitters()[1].Emitter->MaxParticles, ~0u);

    // Written back: "Offset" then "Emitter" per entry, the emitter in its own form.
    const std::vector<std::uint64_t> copy = Read(Write(system->GetOwner()));
    ASSERT_EQ(copy.size(), 1u);
    log.Clear();
    const std::vector<std::uint64_t> twice = Read(Write(copy));
    ASSERT_EQ(twice.size(), 1u);
    const auto* again = Engine::GetGameObject(twice[0]).GetComponent<Engine::ParticleSystem>();
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->GetEmitters().size(), 2u);
    EXPECT_EQ(again->GetEmitters()[0].Emitter->MinInterval, 0.5f);
    EXPECT_EQ(log.Count("particle"), 0) << log.All();
}

TEST_F(JsonFormTest, HealthGroupsAreReadOnlyWithTheirHeadKey)
{
    // HeavySFX is present, so the thresholds and StunTime are read as given; DeathTimer, not
    // given, is 1.
    const auto* with = ReadMember<Engine::Health>(
        "Health", R"({"HeavySFX": "h", "MediumSFX": "m", "LightSFX": "l", "HeavyThreshold": 30,
                      "MediumThreshold": 20, "LightThreshold": 10, "StunTime": 0.5})");
    ASSERT_NE(with, nullptr);
    EXPECT_EQ(with->HeavyThreshold, 30.0f);
    EXPECT_EQ(with->MediumThreshold, 20.0f);
    EXPECT_EQ(with->LightThreshold, 10.0f);
    EXPECT_EQ(with->StunTime, 0.5f);
    EXPECT_EQ(with->DeathTimer, 1.0f);

    // Without HeavySFX the given HeavyThreshold of 30 is not read and stays 0. StunTime, the
    // health bar path, the stats and the behaviours all take their defaults.
    const auto* without = ReadMember<Engine::Health>("Health", R"({"HeavyThreshold": 30, "DeadBehaviors": {}})");
    ASSERT_NE(without, nullptr);
    EXPECT_EQ(without->HeavyThreshold, 0.0f);
    EXPECT_EQ(without->HeavySFX, "");
    EXPECT_EQ(without->StunTime, 4.0f);
    EXPECT_EQ(without->DeathTimer, 1.0f);
    EXPECT_EQ(without->HealthBarPath, "HealthBar");
    EXPECT_EQ(without->OnDeathStat, Engine::ScoreTracker::NONE);
    EXPECT_EQ(without->OnTakeDamageStat, Engine::ScoreTracker::NONE);
    EXPECT_TRUE(without->DeadBehaviors.empty());
}

TEST_F(JsonFormTest, AIClampsClusterAndActionTimeSetsTheTimer)
{
    // Cluster is clamped to [0, 1]: 3 gives 1, -0.5 gives 0, and absent gives 0. The ActionTimer's
    // duration follows ActionTime, and is 1 when ActionTime is absent.
    const char* const base = R"({"Offset": [0, 0], "Type": 1)";
    EXPECT_EQ(ReadMember<Engine::AI>("AI", std::string(base) + R"(, "Cluster": 3})")->Cluster, 1.0f);
    EXPECT_EQ(ReadMember<Engine::AI>("AI", std::string(base) + R"(, "Cluster": -0.5})")->Cluster, 0.0f);
    const auto* plain = ReadMember<Engine::AI>("AI", std::string(base) + "}");
    EXPECT_EQ(plain->Cluster, 0.0f);
    EXPECT_EQ(plain->ActionTimer.Duration, 1.0f);
    const auto* timed = ReadMember<Engine::AI>("AI", std::string(base) + R"(, "ActionTime": 2.5})");
    EXPECT_EQ(timed->ActionTime, 2.5f);
    EXPECT_EQ(timed->ActionTimer.Duration, 2.5f);
}

TEST_F(JsonFormTest, MonkeyMachineRescalesAStateOnceItsSharesReachAHundred)
{
    // The expected values fit six states stored at index Type - 1, with Type 99 left out. Both
    // Type 3 states land at index 2, and their shares 50 + 30 + 40 = 120 are rescaled to 100:
    // 41.67, 25, 33.33. The Type 5 shares at index 4 sum to 50 and stay as given.
    const auto* monkey = ReadMember<Engine::MonkeyAI>("MonkeyAI", R"({"Model": 2, "MarkovMachine": {"CurrentState": 4,
        "States": [{"Type": 3, "Paths": [{"Destination": 1, "Percentage": 50}, {"Destination": 2, "Percentage": 30}]},
                   {"Type": 3, "Paths": [{"Destination": 4, "Percentage": 40}]},
                   {"Type": 5, "Paths": [{"Destination": 1, "Percentage": 20}, {"Destination": 2, "Percentage": 30}]},
                   {"Type": 99, "Paths": []}]}})");
    ASSERT_NE(monkey, nullptr);
    ASSERT_TRUE(monkey->Machine.has_value());
    const auto& states = monkey->Machine->States;
    ASSERT_EQ(states.size(), 6u);
    EXPECT_EQ(monkey->Machine->CurrentState, 1); // written, never read
    ASSERT_EQ(states[2].Paths.size(), 3u);
    EXPECT_NEAR(states[2].Paths[0].Percentage, 41.67f, 0.01f);
    EXPECT_NEAR(states[2].Paths[1].Percentage, 25.0f, 0.01f);
    EXPECT_NEAR(states[2].Paths[2].Percentage, 33.33f, 0.01f);
    EXPECT_EQ(states[4].Paths[0].Percentage, 20.0f);
    EXPECT_EQ(states[4].Paths[1].Percentage, 30.0f);

    // Two shares of 60 reach 100 together and are stored as 50 and 50.
    const auto* even = ReadMember<Engine::MonkeyAI>("MonkeyAI", R"({"MarkovMachine": {"States": [{"Type": 1,
        "Paths": [{"Destination": 5, "Percentage": 60}, {"Destination": 2, "Percentage": 60}]}]}})");
    ASSERT_EQ(even->Machine->States[0].Paths.size(), 2u);
    EXPECT_FLOAT_EQ(even->Machine->States[0].Paths[0].Percentage, 50.0f);
    EXPECT_FLOAT_EQ(even->Machine->States[0].Paths[1].Percentage, 50.0f);

    // An empty MarkovMachine object still gives six states. Without the MarkovMachine key there is
    // no machine at all.
    const auto* fresh = ReadMember<Engine::MonkeyAI>("MonkeyAI", R"({"MarkovMachine": {}})");
    ASSERT_TRUE(fresh->Machine.has_value());
    EXPECT_EQ(fresh->Machine->States.size(), 6u);
    EXPECT_FALSE(ReadMember<Engine::MonkeyAI>("MonkeyAI", "{}")->Machine.has_value());
}

TEST_F(JsonFormTest, NodeMapTypeMustBeAnInteger)
{
    // An absent Type, the string "CRASH" and the non-integer 1.0 all read as NONE; only the
    // integer 1 gives CRASH. The given DebugSize of 40 is expected to read as 100.
    EXPECT_EQ(ReadMember<Engine::NodeMap>("NodeMap", "{}")->Type, Engine::NodeMap::NONE);
    EXPECT_EQ(ReadMember<Engine::NodeMap>("NodeMap", R"({"Type": "CRASH"})")->Type, Engine::NodeMap::NONE);
    EXPECT_EQ(ReadMember<Engine::NodeMap>("NodeMap", R"({"Type": 1.0})")->Type, Engine::NodeMap::NONE);
    const auto* map = ReadMember<Engine::NodeMap>("NodeMap", R"({"Type": 1, "DebugSize": 40})");
    EXPECT_EQ(map->Type, Engine::NodeMap::CRASH);
    EXPECT_EQ(map->DebugSize, 100.0f);
}

TEST_F(JsonFormTest, SpawnerMaxEnemiesWinsAndPrefabsNeedTheirHeadKey)
{
    // MaxEnemies 4 sets all three maxima, overriding the MaxHiHat of 9. PCrash "other.json" is not
    // read without its head key, so the default name stays and SpawnEnemies is true.
    const auto* spawner =
        ReadMember<Engine::Spawner>("Spawner", R"({"MaxEnemies": 4, "MaxHiHat": 9, "PCrash": "other.json"})");
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->MaxHiHat, 4);
    EXPECT_EQ(spawner->MaxCrash, 4);
    EXPECT_EQ(spawner->MaxMiniCrash, 4);
    EXPECT_EQ(spawner->PCrash, "Prefab_EnemyCrash.json");
    EXPECT_TRUE(spawner->SpawnEnemies);
}

TEST_F(JsonFormTest, CharacterMovementControllerKeepsMagnitudesAndFacesZeroWithoutFacing)
{
    // A negative speed is kept as its magnitude, 300. With no Facing key, Facing is 0.
    const auto* controller =
        ReadMember<CharacterMovementController>("CharacterMovementController", R"({"MovementSpeed": -300})");
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->MovementSpeed, 300.0f);
    EXPECT_EQ(controller->Facing, 0);
}

TEST_F(JsonFormTest, SingleCycleMovementMakesOneCycleThatNeverEnds)
{
    // The single-cycle form gives one cycle whose TimeInCycle is -1. Each of its three points
    // takes the shared times (2 and 3) and the shared easing.
    const auto* movement = ReadMember<Engine::MovementC>(
        "Movement", R"({"EasingFunctionX": "Linear", "EasingFunctionY": "SinIn", "TimeToPoints": 2,
                        "TimeAtPoints": 3, "TargetPoints": [[0, 0], [10, 0], [10, 10]]})");
    ASSERT_NE(movement, nullptr);
    ASSERT_EQ(movement->Cycles.size(), 1u);
    EXPECT_EQ(movement->Cycles[0].TimeInCycle, -1.0f);
    ASSERT_EQ(movement->Cycles[0].TargetPoints.size(), 3u);
    for (const auto& node : movement->Cycles[0].TargetPoints)
    {
        EXPECT_EQ(node.TimeToNode, 2.0f);
        EXPECT_EQ(node.TimeAtNode, 3.0f);
        EXPECT_EQ(node.EasingFunctionY, "SinIn");
    }
    // With no TargetPoints there is still one cycle, and its list is empty.
    const auto* empty =
        ReadMember<Engine::MovementC>("Movement", R"({"EasingFunctionX": "Linear", "EasingFunctionY": "Linear"})");
    ASSERT_EQ(empty->Cycles.size(), 1u);
    EXPECT_TRUE(empty->Cycles[0].TargetPoints.empty());
}

TEST_F(JsonFormTest, CharacterInputListsReplaceTheDefaults)
{
    // The three mapping lists are given empty and the computer-key list is left out. The test
    // expects that list empty rather than filled with defaults.
    const auto* input = ReadMember<Engine::CharacterInput>(
        "CharacterInput", R"({"AnalogMappings": [], "AnalogToDigitalMappings": [], "JoystickDigitalMappings": []})");
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(input->ComputerKeyDigitalMappings.empty());
}

TEST_F(JsonFormTest, VFXEmitterAbsentKeysReadAsTheFormSays)
{
    // Type 5 must read as the Run and Jump flags together. RunLifeTime is 0.3, while RunAniScale
    // and JumpLifeTime are 0. RunMaterial takes AddColor from its nested Material, and HitMaterial
    // has no blend mode set.
    const auto* vfx = ReadMember<Engine::VFXEmitter>(
        "VFXEmitter", R"({"Type": 5, "RunOffset": [0, 0, 0], "RunScale": [1, 1], "JumpOffset": [0, 0, 0],
                          "JumpScale": [1, 1], "LandOffset": [0, 0, 0], "LandScale": [1, 1], "HitScale": [1, 1],
                          "HitDamageScale": 2, "RunMaterial": {"Material": {"BlendMode": "AddColor"}},
                          "JumpMaterial": {"Material": {}}, "LandMaterial": {"Material": {}},
                          "HitMaterial": {"Material": {}}})");
    ASSERT_NE(vfx, nullptr);
    EXPECT_EQ(vfx->Type, Engine::VFXEmitter::Run | Engine::VFXEmitter::Jump);
    EXPECT_EQ(vfx->RunLifeTime, 0.3f);
    EXPECT_EQ(vfx->RunAniScale, 0.0f); // not the constructor's 30
    EXPECT_EQ(vfx->JumpLifeTime, 0.0f);
    EXPECT_EQ(vfx->HitDamageScale, 0.0f); // read only with "HitOffset"
    EXPECT_EQ(vfx->RunMaterial.GetEnumParam(Graphics::MaterialParams::BlendMode), Graphics::BlendMode::AddColor);
    EXPECT_FALSE(vfx->HitMaterial.IsSet(Graphics::MaterialParams::BlendMode));
}

TEST_F(JsonFormTest, MotionBlurEffectRefusesUnusableResolutionsButKeepsTheEffect)
{
    LogCapture log;
    // A resolution with a zero side is replaced by (1, 1) with a level-2 line, and the effect is
    // kept. A palette entry without Probability reads 0; ColorSwitchFrequency defaults to 0 and
    // TraversalTime to 1.
    const auto* effect = ReadMember<Engine::MotionBlurEffect>(
        "MotionBlurEffect",
        R"({"Clear Color": [0, 0, 0, 1], "Resolution": [0, 64], "Color Palette": [{"Color": [1, 0, 0, 1]}]})");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->Resolution, glm::uvec2(1u));
    EXPECT_TRUE(log.Contains(2, "is not a usable texture size"));
    EXPECT_EQ(effect->ColorSwitchFrequency, 0.0f);
    EXPECT_EQ(effect->TraversalTime, 1.0f);
    ASSERT_EQ(effect->ColorPalette.size(), 1u);
    EXPECT_EQ(effect->ColorPalette[0].Probability, 0u);
    // A resolution of 4,000,000 on each side is also replaced by (1, 1).
    const auto* huge = ReadMember<Engine::MotionBlurEffect>(
        "MotionBlurEffect", R"({"Clear Color": [0, 0, 0, 1], "Resolution": [4000000, 4000000]})");
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(huge->Resolution, glm::uvec2(1u));
}

TEST_F(JsonFormTest, CombatAttacksKeyFramesAndHitboxesTakeTheirDefaults)
{
    const auto* combat = ReadMember<Engine::Combat>(
        "Combat", R"({"Combos": {"Jab": [{"Animation": "jab", "KeyFrames": [{"SoundEffect": "",
              "AltEffect": "AdvanceCombo", "AltEffectSettings": {},
              "Hitboxes": [{"OffsetCenter": [0, 0], "HalfSize": [1, 1], "Knockback": [0, 0],
                            "Invulnerability Time": 9, "Knock Down": true, "Camera Shake Strength": 2}]}]}],
              "Jab": [{"Animation": "second", "KeyFrames": []}]}})");
    ASSERT_NE(combat, nullptr);
    // A repeated combo name empties the combo: the last occurrence is kept.
    ASSERT_EQ(combat->Combos.at("Jab").size(), 1u);
    EXPECT_EQ(combat->Combos.at("Jab")[0].Animation, "second");

    // The same combo without the repeated key, used to check the attack, keyframe and hitbox
    // defaults.
    const auto* first = ReadMember<Engine::Combat>(
        "Combat", R"({"Combos": {"Jab": [{"Animation": "jab", "KeyFrames": [{"SoundEffect": "",
              "AltEffect": "AdvanceCombo", "AltEffectSettings": {},
              "Hitboxes": [{"OffsetCenter": [0, 0], "HalfSize": [1, 1], "Knockback": [0, 0],
                            "Invulnerability Time": 9, "Knock Down": true, "Camera Shake Strength": 2}]}]}]}})");
    // Absent flags read AllowMovement and AllowInput as true, and the animation timescale as 1.
    const auto& attack = first->Combos.at("Jab")[0];
    EXPECT_TRUE(attack.AllowMovement);
    EXPECT_TRUE(attack.AllowInput);
    EXPECT_EQ(attack.AnimationTimescale, 1.0f);
    const auto& frame = attack.KeyFrames[0];
    EXPECT_EQ(frame.Settings, nullptr); // "AdvanceCombo" reads no settings
    // "Knock Down": true is given, yet the test expects false. The given shake strength of 2 is
    // kept, and shake time defaults to 0.
    const auto& box = frame.Hitboxes[0];
    EXPECT_EQ(box.InvulnerabilityTime, 0.75f); // read only with "Stun Time"
    EXPECT_EQ(box.StunTime, 0.5f);
    EXPECT_FALSE(box.KnockDown);
    EXPECT_EQ(box.CameraShakeStrength, 2.0f);
    EXPECT_EQ(box.CameraShakeTime, 0.0f);
}

// One implementation writes and reads the effect settings; each kind's keys come in the order
// of its table, and every member with a key survives the round trip.
TEST_F(JsonFormTest, EffectSettingsKeepTheirKeyOrderAndRoundTrip)
{
    namespace FX = Engine::AltEffects;
    // Each member is set to a distinct value, so any member lost or swapped on the round trip
    // changes the written text.
    auto taser = std::make_unique<FX::UrbanTaserSettings>();
    taser->Time = 1;
    taser->ChainRadius = 2;
    taser->ChainDecay = 3;
    taser->MaxDistance = 4;
    taser->DamagePerSecond = 5;
    taser->MaxEnemiesAffected = 6;
    taser->Center = {7, 8};
    auto stomp = std::make_unique<FX::BoomboxStompSettings>();
    stomp->Facing = -1;
    stomp->EasingFunction = "SinIn";
    stomp->Spawned = true;
    auto spawn = std::make_unique<FX::SpawnObjectSettings>();
    spawn->Name = "Rock";
    spawn->IsLaser = true;
    auto move = std::make_unique<FX::ForcedMoveSettings>();
    move->Sliding = true;
    auto lure = std::make_unique<FX::BoomboxLureSettings>();
    lure->MaxEnemies = -1;
    const struct
    {
        const char* effect;
        std::unique_ptr<FX::AltEffectSettings> settings;
        std::vector<std::string> keys;
    } cases[] = {
        {"ForcedMove", std::move(move), {"SpeedPercentage", "Sliding"}},
        {"ForcedJump", std::make_unique<FX::ForcedJumpSettings>(), {"JumpForce"}},
        {"SpawnObject", std::move(spawn), {"Offset", "Name", "Prefab", "Velocity", "TargetBand", "IsLaser"}},
        {"UrbanQuickAttack", std::make_unique<FX::UrbanQuickAttackSettings>(), {"TopSpeed", "EasingFunction"}},
        {"UrbanElectrify",
         std::make_unique<FX::UrbanElectrifySettings>(),
         {"Time", "Damage Multiplier", "Knockback Multiplier", "Speed Multiplier", "Health Regain", "VFX Offset"}},
        {"UrbanTaser",
         std::move(taser),
         {"Time", "Chain Radius", "Chain Decay", "Damage Per Second", "Max Distance", "Center",
          "Max Enemies Affected"}},
        {"BoomboxLure", std::move(lure), {"Radius", "MaxEnemies"}},
        {"BoomboxStomp",
         std::move(stomp),
         {"Facing", "TopSpeed", "LifeTime", "Damage", "Knockback", "Offset", "HalfSize", "EasingFunction",
          "SoundEffect"}},
        {"None", nullptr, {"None"}},
    };
    // For each kind, builds one combo "C" with one attack whose keyframe holds a clone of the
    // settings (null for "None"). Writes the object, checks the key order, then reads the text
    // back and expects the same text on rewriting.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.effect);
        const std::uint64_t id = Engine::CreateGameObject();
        auto& combat = Attach<Engine::Combat>(id);
        combat.AddCombo("C");
        Engine::Combat::Attack attack(0.1f, "a", false, true, true);
        attack.AddKeyFrame(Engine::Combat::Attack::KeyFrame(0.2f, "", false, false, false, c.effect,
                                                            c.settings ? c.settings->Clone() : nullptr, 0));
        combat.AddAttack("C", attack);
        const std::string text = Write(id);
        // The keys inside "AltEffectSettings", in writing order.
        const std::size_t open = text.find('{', text.find("\"AltEffectSettings\""));
        const std::string block = text.substr(open, text.find('}', open) - open);
        std::vector<std::string> keys;
        // For each newline in the block, a quote before the following newline starts a key, and
        // the key runs to the next quote.
        for (std::size_t at = block.find("\n"); at != std::string::npos; at = block.find("\n", at + 1))
        {
            const std::size_t quote = block.find('"', at);
            if (quote != std::string::npos && quote < block.find("\n", at + 1))
                keys.push_back(block.substr(quote + 1, block.find('"', quote + 1) - quote - 1));
        }
        EXPECT_EQ(keys, c.keys);
        Engine::ClearGameObjects();
        // The objects are cleared first, so the read-back object is the only one present.
        const std::uint64_t read = Read(text).front();
        EXPECT_EQ(Write(read), text);
    }
}

TEST_F(JsonFormTest, TaserWithoutMaxEnemiesChainsWithoutLimit)
{
    // The Taser settings carry only Time and Center. The test expects MaxEnemiesAffected to read
    // as -1, which the test name takes as no chain limit.
    const auto* combat = ReadMember<Engine::Combat>(
        "Combat", R"({"Combos": {"Zap": [{"Animation": "zap", "KeyFrames": [{"SoundEffect": "",
              "AltEffect": "UrbanTaser", "AltEffectSettings": {"Time": 1, "Center": [0, 0]}}]}]}})");
    ASSERT_NE(combat, nullptr);
    const auto* taser = dynamic_cast<const Engine::AltEffects::UrbanTaserSettings*>(
        combat->Combos.at("Zap")[0].KeyFrames[0].Settings.get());
    ASSERT_NE(taser, nullptr);
    EXPECT_EQ(taser->MaxEnemiesAffected, -1);
}
