// The reflection-driven field editors on the headless ImGui harness: entries saturate to the
// stored type, display scales, vectors' element buttons, enumeration and easing combos, strings
// with Browse, materials' defaults and revert, a class's inspect hook; nothing is written while
// only shown.
#include "Editor/Inspector/FieldEditors.h"

#include "Common/Editor/ImGuiHarness.h"
#include "Common/LogCapture.h"
#include "Common/ScopedCurrentPath.h"
#include "Common/TempFolder.h"
#include "Graphics/Materials/Material.h"
#include "Graphics/Particles/RectangleSpawner.h"
#include "Graphics/Rendering/DebugDrawQueue.h"
#include "Graphics/Shaders/Shader.h"
#include "Graphics/Shaders/ShaderLibrary.h"
#include "Platform/Desktop/FileDialogs.h"
#include "Utility/ReflectBuilders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace InspectorTest
{
    // An enumeration stored in one byte, with no enumerators declared in the type itself; its
    // names and values come only from the reflection registration below.
    enum class Wide : std::uint8_t
    {
    };
} // namespace InspectorTest

// "Big" is registered as 300, which a uint8_t cannot hold, so picking it in the combo shows how
// the enum editor saturates: the enum test expects 255 to be stored.
UTILITY_REFLECT_ENUM(InspectorTest::Wide, "Wide", "enum InspectorTest::Wide", {"Small", 1}, {"Big", 300})

namespace
{
    using Inspector::Hints;
    using Utility::TypeInfoOf;

    // Each test draws a single editor inside one fixed window, then reads back two things: how
    // many frames reported a change, and the text the last frame rendered.
    class FieldEditors : public TestSupport::ImGuiHarnessTest
    {
    protected:
        // Draws the editor in the window "Fields" in every frame from now on and runs two frames.
        // Changes counts the frames in which it reported a change; Text is what the last frame
        // showed (every text ImGui rendered in the window).
        void Show(std::function<bool()> edit)
        {
            // The edit callback is copied into a lambda that the harness runs again every frame.
            // Whatever the callback captures by reference, which in these tests is a local of the
            // test body, must therefore outlive every later frame of that test.
            Harness().Draw(
                [this, edit]
                {
                    // A fixed position and size keep each item's rectangle the same from frame to
                    // frame, so a rectangle found in one frame is still where a click lands in the
                    // next. The hook test relies on the size too: its point at 690, 790 lies
                    // inside the window but away from the fields.
                    ImGui::SetNextWindowPos({0, 0});
                    ImGui::SetNextWindowSize({700, 800});
                    ImGui::Begin("Fields");
                    // Text capture starts before the editor draws, and the captured buffer is
                    // copied before LogFinish ends it, so Text holds exactly this frame's output.
                    ImGui::LogToBuffer();
                    if (edit())
                        ++Changes;
                    Text = GImGui->LogBuffer.c_str();
                    ImGui::LogFinish();
                    ImGui::End();
                });
            Harness().Frame(2);
        }

        // Ctrl+click turns a number field into a text field; the text is typed, then Enter.
        void TypeInto(std::string_view item, std::string_view text)
        {
            // Ctrl is held only during the click and released before typing, so the typed
            // characters reach the text field rather than being read with Ctrl held.
            Harness().HoldKey(SDL_SCANCODE_LCTRL);
            ASSERT_TRUE(Harness().ClickItem(item)) << item;
            Harness().ReleaseKey(SDL_SCANCODE_LCTRL);
            Harness().Frame();
            Harness().Type(text);
            Harness().Frame();
            Harness().PressKey(SDL_SCANCODE_RETURN);
            Harness().Frame(2);
        }

        void RightClick(std::string_view item)
        {
            const auto found = Harness().FindItem(item);
            ASSERT_TRUE(found) << item;
            // Button 1 is the right button. It opens the item's context popup, which the revert
            // test uses.
            Harness().Click(found->Rect.GetCenter(), 1);
            Harness().Frame();
        }

        // Show never resets this count. A test that shows several editors in turn has to zero it
        // itself, as the saturation loop does.
        int Changes = 0;
        std::string Text;
    };

    TEST_F(FieldEditors, TypedNumbersSaturateToTheStoredType)
    {
        struct Case
        {
            const char* typed;
            double scale;
            std::int64_t expected;
        };
        // Scale multiplies the stored value for display, and typed text is divided by it before
        // being stored. With scale 1, "300" saturates the u8 to 255 and "-200" saturates the s8 to
        // -128. With scale 2, "-200" becomes -100, which fits, and "9000" becomes 4500, which
        // saturates to 127.
        for (const Case& c :
             {Case{"300", 1.0, 255}, Case{"-200", 1.0, -128}, Case{"-200", 2.0, -100}, Case{"9000", 2.0, 127}})
        {
            SCOPED_TRACE(std::string(c.typed) + " scale " + std::to_string(c.scale));
            std::uint8_t u8 = 5;
            std::int8_t s8 = 5;
            Hints hints;
            hints.Scale[0] = c.scale;
            // Only the case expecting 255 edits the unsigned byte; every other case edits the
            // signed one.
            const bool isUnsigned = c.expected == 255;
            Changes = 0;
            Show(
                [&]
                {
                    return isUnsigned
                               ? Inspector::ImGuiPropsFromReflection("u8", &u8, TypeInfoOf<unsigned char>(), hints)
                               : Inspector::ImGuiPropsFromReflection("s8", &s8, TypeInfoOf<signed char>(), hints);
                });
            // Drawing the field alone must report no change; the single typed edit then accounts
            // for exactly one.
            EXPECT_EQ(Changes, 0);
            TypeInto("", c.typed);
            EXPECT_EQ(isUnsigned ? std::int64_t(u8) : std::int64_t(s8), c.expected);
            EXPECT_EQ(Changes, 1);
        }
    }

    TEST_F(FieldEditors, DisplayScaleShowsRadiansAsDegreesAndShowingWritesNothing)
    {
        Hints hints;
        // This is degrees per radian. The limits below are given in stored units, radians, running
        // from 0 to 2π.
        hints.Scale[0] = 57.295780181884766;
        Hints::SetValues(hints.Minimum, 0, 0, 0, 0);
        Hints::SetValues(hints.Maximum, 6.283185307179586, 0, 0, 0);
        // 7 lies outside the limits: it is shown, not clamped, until the user edits it.
        float turn = 1.5707964f;
        float outside = 7.0f;
        Show(
            [&]
            {
                bool changed = false;
                // Separate ID scopes keep the two editors' widgets apart.
                ImGui::PushID(1);
                changed |= Inspector::ImGuiPropsFromReflection("turn", &turn, TypeInfoOf<float>(), hints);
                ImGui::PopID();
                ImGui::PushID(2);
                changed |= Inspector::ImGuiPropsFromReflection("outside", &outside, TypeInfoOf<float>(), hints);
                ImGui::PopID();
                return changed;
            });
        Harness().Frame(3);
        // The stored values are shown scaled: π/2 displays as 90.000, and 7 rad displays as 7 ×
        // 57.29578 ≈ 401.070. The extra frames check that drawing them writes nothing back.
        EXPECT_NE(Text.find("90.000"), std::string::npos) << Text;
        EXPECT_NE(Text.find("401.070"), std::string::npos) << Text;
        EXPECT_EQ(turn, 1.5707964f);
        EXPECT_EQ(outside, 7.0f);
        EXPECT_EQ(Changes, 0);

        // The empty label finds the first field, "turn". Typed 45 is divided by the scale, giving
        // 45 / 57.29578 ≈ 0.785398 (π/4) as the stored value.
        TypeInto("", "45");
        EXPECT_FLOAT_EQ(turn, 0.78539819f);
        EXPECT_EQ(outside, 7.0f);
    }

    TEST(FieldEditorFormats, PrecisionGivesTheDigitsAfterThePointUpToThirtyOne)
    {
        // The precision is clamped to the range 0 to 31: 40 yields "%1.31f" and -1 yields "%1.0f".
        EXPECT_STREQ(Inspector::GetFloatFormat(3), "%1.3f");
        EXPECT_STREQ(Inspector::GetFloatFormat(5), "%1.5f");
        EXPECT_STREQ(Inspector::GetFloatFormat(40), "%1.31f");
        EXPECT_STREQ(Inspector::GetFloatFormat(-1), "%1.0f");
    }

    TEST_F(FieldEditors, VectorElementsMoveRemoveAndAdd)
    {
        std::vector<int> values{10, 20, 30};
        Show(
            [&]
            {
                // Forcing the node open every frame keeps the element rows, and their buttons,
                // visible for each click.
                ImGui::SetNextItemOpen(true);
                return Inspector::ImGuiPropsFromReflection("Offsets", &values, TypeInfoOf<std::vector<int>>(), Hints());
            });
        EXPECT_NE(Text.find("Offsets - 3 elements"), std::string::npos) << Text;
        // The first element has no "^": the first "^" belongs to element 1.
        ASSERT_TRUE(Harness().ClickItem("^"));
        // The "^" of element 1 swaps it with element 0. The first "v" then belongs to element 0
        // and swaps the pair back, and the first "-" removes element 0.
        EXPECT_EQ(values, (std::vector<int>{20, 10, 30}));
        ASSERT_TRUE(Harness().ClickItem("v"));
        EXPECT_EQ(values, (std::vector<int>{10, 20, 30}));
        ASSERT_TRUE(Harness().ClickItem("-"));
        EXPECT_EQ(values, (std::vector<int>{20, 30}));
        Harness().Frame(); // the frame of the removal still had the removed row's button
        ASSERT_TRUE(Harness().ClickItem("Add Element"));
        // A new element is appended with int's default value, 0.
        EXPECT_EQ(values, (std::vector<int>{20, 30, 0}));
        Harness().Frame();
        EXPECT_NE(Text.find("Offsets - 3 elements"), std::string::npos) << "the node stays open";
        // Four changes are counted: the two moves, the removal and the addition.
        EXPECT_EQ(Changes, 4);
    }

    // A class's inspect hook runs in every frame its fields are shown, told whether the pointer is
    // over them: the rectangle spawner's boxes reach the debug-draw queue, brighter while hovered.
    TEST_F(FieldEditors, TheInspectHookRunsEveryFrameTheFieldsAreShownAndKnowsTheHover)
    {
        Graphics::ParticleComponents::RectangleSpawner spawner;
        spawner.MaxSettings.Size = {30.0f, 40.0f};
        bool shown = true;
        Show(
            [&]
            {
                // When shown is false the editor is never called, because of the short-circuit, so
                // no hook can run in that frame.
                return shown &&
                       Inspector::ClassFieldsEditor(
                           &spawner, Utility::GetClassData<Graphics::ParticleComponents::RectangleSpawner>(), Hints());
            });
        const auto boxes = []
        {
            std::vector<const Graphics::DebugDraw::DebugBox*> found;
            for (const auto& shape : Graphics::DebugDraw::GetQueue())
                if (const auto* box = dynamic_cast<const Graphics::DebugDraw::DebugBox*>(shape.get()))
                    found.push_back(box);
            return found;
        };
        const struct
        {
            bool Shown, OverFields;
            float Alpha;
        } cases[] = {{true, false, 0.5f}, {true, true, 1.0f}, {false, true, 0.0f}};
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "shown " << c.Shown << ", over the fields " << c.OverFields);
            shown = c.Shown;
            // The hidden case comes last: the lookup still finds MaxSettings from the previous
            // frame, in which the fields were drawn.
            const auto member = Harness().FindItem("MaxSettings");
            ASSERT_TRUE(member);
            Harness().MoveMouse(c.OverFields ? member->Rect.GetCenter() : ImVec2(690.0f, 790.0f));
            // One frame lets the hover state follow the mouse. The queue is then cleared, so the
            // next frame's boxes are the only ones counted.
            Harness().Frame();
            Graphics::DebugDraw::ClearQueue();
            Harness().Frame();
            const auto drawn = boxes();
            if (!c.Shown)
            {
                EXPECT_TRUE(drawn.empty());
                continue;
            }
            ASSERT_EQ(drawn.size(), 2u);
            EXPECT_EQ(drawn[0]->Size, glm::vec2(200.0f, 200.0f)) << "MinSettings, twice its half-extents";
            EXPECT_EQ(drawn[0]->Color, glm::vec4(1.0f, 0.5f, 0.5f, c.Alpha));
            // MaxSettings.Size of 30 × 40 is drawn as a 60 × 80 box, twice the size, just as
            // MinSettings is.
            EXPECT_EQ(drawn[1]->Size, glm::vec2(60.0f, 80.0f));
            EXPECT_EQ(drawn[1]->Color, glm::vec4(0.5f, 1.0f, 0.5f, c.Alpha));
        }
        // The debug-draw queue is global; clearing it keeps these boxes out of later tests.
        Graphics::DebugDraw::ClearQueue();
    }

    TEST_F(FieldEditors, EnumValuesSaturateAndUnknownOnesStayUntilPicked)
    {
        auto value = InspectorTest::Wide(7);
        Show([&]
             { return Inspector::ImGuiPropsFromReflection("Size", &value, TypeInfoOf<InspectorTest::Wide>(), {}); });
        // A value with no registered name is shown with its number and the enum's name, and it is
        // left as it is while only shown.
        EXPECT_NE(Text.find("7 (not in Wide)"), std::string::npos) << Text;
        EXPECT_EQ(std::uint8_t(value), 7);

        // Clicking the combo opens it, and the extra frame lets its entries appear before one is
        // picked.
        ASSERT_TRUE(Harness().ClickItem("##PropsFromEnum"));
        Harness().Frame();
        ASSERT_TRUE(Harness().ClickItem("Big"));
        EXPECT_EQ(std::uint8_t(value), 255) << "300 saturates to the byte's range";
        EXPECT_EQ(Changes, 1);
    }

    TEST_F(FieldEditors, EasingComboListsNoneFirstAndKeepsUnknownNamesUntilPicked)
    {
        std::string name = "Wobble";
        Show([&] { return Inspector::EasingCombo(name); });
        ASSERT_TRUE(Harness().ClickItem("##easingEffect"));
        Harness().Frame();
        // The rectangles' top edges give the list order: None comes first, and BounceIn comes
        // before CircleIn.
        const auto none = Harness().FindItem("None");
        const auto bounce = Harness().FindItem("BounceIn");
        const auto circle = Harness().FindItem("CircleIn");
        ASSERT_TRUE(none && bounce && circle);
        EXPECT_LT(none->Rect.Min.y, bounce->Rect.Min.y);
        EXPECT_LT(bounce->Rect.Min.y, circle->Rect.Min.y);
        // Opening the list does not replace an unknown name; only picking an entry does.
        EXPECT_EQ(name, "Wobble");
        ASSERT_TRUE(Harness().ClickItem("None"));
        EXPECT_EQ(name, "None");
    }

    TEST_F(FieldEditors, UnsupportedKindsShowALineAndReturnFalse)
    {
        std::optional<int> maybe = 3;
        Show([&]
             { return Inspector::ImGuiPropsFromReflection("Maybe", &maybe, TypeInfoOf<std::optional<int>>(), {}); });
        // An unsupported type is printed as the label, then the function's name, then "Unsupported
        // type". It reports no change and leaves the value untouched.
        EXPECT_NE(Text.find("Maybe - Inspector::ImGuiPropsFromReflection() - Unsupported type"), std::string::npos)
            << Text;
        EXPECT_EQ(Changes, 0);
        EXPECT_EQ(maybe, 3);
    }

    TEST_F(FieldEditors, BrowseStoresPathsRelativeToTheTexturesFolderInsideTheDataRoot)
    {
        TestSupport::TempFolder root;
        TestSupport::TempFolder elsewhere;
        std::filesystem::create_directories(root.Path() / "Assets" / "textures" / "UI");
        std::filesystem::create_directories(root.Path() / "Assets" / "other");
        std::ofstream(root.Path() / "Assets" / "textures" / "UI" / "button.png") << "png";
        // This makes root the working directory, which the accepted cases treat as the data root:
        // paths inside Assets/textures are stored relative to it.
        TestSupport::ScopedCurrentPath current(root.Path());

        std::string chosen;
        std::vector<std::string> titles;
        // The dialog stub records each title it is asked with and answers with whatever chosen
        // holds at that moment.
        Inspector::SetOpenFileDialog(
            [&](std::string_view, std::string_view, std::string_view, std::string_view title)
            {
                titles.emplace_back(title);
                return chosen;
            });
        Hints hints;
        // ImageBrowse adds the Browse button. Its result is stored at the click itself, without
        // Enter, even though CommitOnEnter is set.
        hints.Flags = Hints::ImageBrowse | Hints::CommitOnEnter;
        std::string path = "old.png";
        Show([&] { return Inspector::ImGuiPropsFromReflection("Image", &path, TypeInfoOf<std::string>(), hints); });

        struct Case
        {
            std::filesystem::path file;
            std::string expected;
        };
        const Case cases[] = {
            {root.Path() / "Assets" / "textures" / "UI" / "button.png", "UI/button.png"},
            {root.Path() / "Assets" / "other" / "x.png", "../other/x.png"},
            {elsewhere.Path() / "y.png", "../other/x.png"}, // outside the data root: refused
            {"", "../other/x.png"},                         // cancelled
        };
        TestSupport::LogCapture log;
        for (const Case& c : cases)
        {
            chosen = c.file.string();
            ASSERT_TRUE(Harness().ClickItem("Browse..."));
            EXPECT_EQ(path, c.expected) << c.file;
        }
        // The dialog was asked all four times, but only the two accepted paths counted as changes.
        EXPECT_EQ(titles.size(), 4u);
        EXPECT_EQ(titles[0], "Browse for Image...");
        EXPECT_EQ(Changes, 2);
        EXPECT_TRUE(log.Contains(2, "outside the data folder"));

        // Without a dialog of its own, Browse asks the editor's desktop dialogs.
        Inspector::SetOpenFileDialog({});
        // With the stub cleared, Browse goes to the desktop dialogs, which here answer from a
        // script. The recorded request shows the title and the one image filter that Browse
        // passed.
        FileDialogs::UseScripted({(root.Path() / "Assets" / "textures" / "UI" / "button.png").string()});
        ASSERT_TRUE(Harness().ClickItem("Browse..."));
        EXPECT_EQ(path, "UI/button.png");
        ASSERT_EQ(FileDialogs::ScriptedRequests().size(), 1u);
        EXPECT_EQ(FileDialogs::ScriptedRequests()[0].Title, "Browse for Image...");
        ASSERT_EQ(FileDialogs::ScriptedRequests()[0].Filters.size(), 1u);
        EXPECT_EQ(FileDialogs::ScriptedRequests()[0].Filters[0].Patterns, "*.png;*.jpg;*.dds;*.tga;*.bmp");
        // This restores the desktop dialogs so that later tests are not answered from the script.
        FileDialogs::ResetChoice();
    }

    TEST_F(FieldEditors, EnterToApplyStoresTheTextOnEnterOnly)
    {
        Hints hints;
        hints.Flags = Hints::CommitOnEnter;
        std::string text = "abc";
        Show([&] { return Inspector::ImGuiPropsFromReflection("Name", &text, TypeInfoOf<std::string>(), hints); });
        // The click puts the caret after "abc", so the typed "de" is appended. Nothing is stored
        // until Enter.
        ASSERT_TRUE(Harness().ClickItem("##"));
        Harness().Type("de");
        Harness().Frame(2);
        EXPECT_EQ(text, "abc");
        Harness().PressKey(SDL_SCANCODE_RETURN);
        Harness().Frame(2);
        EXPECT_EQ(text, "abcde");
        EXPECT_EQ(Changes, 1);
    }

    TEST_F(FieldEditors, EditingADefaultParameterSetsTheSlotAndRevertClearsIt)
    {
        using Graphics::MaterialParams::OverbrightScale;
        // The simple shader's stages with only the parameter under test.
        Graphics::Shader shader(Graphics::GetShaderLibrary().GetSimple().Config);
        // The shader data is replaced so that the material has only this one parameter, which
        // makes it the field that the empty label finds.
        shader.Data = std::make_shared<Graphics::ShaderData>();
        shader.Data->Params = {&OverbrightScale};
        Graphics::Material material(&shader);
        Show(
            [&]
            {
                ImGui::SetNextItemOpen(true);
                return Inspector::ImGuiPropsFromReflection("Material", &material, TypeInfoOf<Graphics::Material>(), {});
            });
        // Merely showing the default value does not set the parameter's slot.
        EXPECT_FALSE(material.IsSet(OverbrightScale));

        TypeInto("", "2.5");
        ASSERT_TRUE(material.IsSet(OverbrightScale));
        EXPECT_EQ(material.GetParam(OverbrightScale), 2.5f);
        // The edit stores the value and records which parameter setter owns the slot.
        EXPECT_EQ(material.GetSlot(OverbrightScale.GetIndex()).m_Setter, &OverbrightScale);

        // The right-click opens the parameter's context menu; "Revert to default" then clears the
        // slot again.
        RightClick("");
        ASSERT_TRUE(Harness().ClickItem("Revert to default"));
        EXPECT_FALSE(material.IsSet(OverbrightScale));
        EXPECT_EQ(Changes, 2);
    }
} // namespace
