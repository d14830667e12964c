// The "UI Component" panel on the headless harness: the child list (last first, layers, rename,
// remove, Add Child), the layout update while the editor is not playing, the crash-head
// generator, and the type panels of buttons, sliders, images and texts.
#include "Editor/Inspector/UIElementEditor.h"

#include "Common/ComponentFixture.h"
#include "Common/Editor/ImGuiHarness.h"
#include "Common/LogCapture.h"
#include "Common/ScopedCurrentPath.h"
#include "Editor/PlayControls.h"
#include "Engine/GameObjectStore.h"
#include "Game/Gameplay/Health.h"
#include "Game/Gameplay/Spawner.h"
#include "Game/UI/Button.h"
#include "Game/UI/Image.h"
#include "Game/UI/Slider.h"
#include "Game/UI/Text.h"
#include "Game/UI/UIComponent.h"
#include "Utility/ConVar.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <set>

namespace
{
    using Engine::UI::UIComponent;
    using Engine::UI::UIElement;

    // The fixture forces Editor::PlayState to Stopped before and after each test. The state is
    // global, and TheLayoutIsUpdatedEachFrameOnlyWhileNotPlaying and the player tests change it.
    class UIPanels : public TestSupport::ComponentFixtureOn<TestSupport::ImGuiHarnessTest>
    {
    protected:
        void SetUp() override
        {
            ComponentFixtureOn::SetUp();
            Editor::PlayState = Editor::Stopped;
        }
        void TearDown() override
        {
            Editor::PlayState = Editor::Stopped;
            ComponentFixtureOn::TearDown();
        }

        // The new object's id is kept in Owner so that CrashHeads can attach a Health to the same
        // object.
        UIComponent& MakeComponent()
        {
            Owner = Engine::CreateGameObject();
            return Attach<UIComponent>(Owner);
        }

        // The panel of the component in the window "Panel" in every frame from now on, with every
        // tree node open (three rounds, so nodes inside opened ones open too).
        void Show(UIComponent& component, bool openAll = true)
        {
            // The lambda holds the component by reference. The component must stay attached as
            // long as this hook draws.
            Harness().Draw(
                [&component]
                {
                    ImGui::SetNextWindowPos({0, 0});
                    // The window is 900 by 6000, large enough that rows of a deep tree still lie
                    // inside it.
                    ImGui::SetNextWindowSize({900, 6000});
                    ImGui::Begin("Panel");
                    Inspector::UIEditComponent(component);
                    ImGui::End();
                });
            Harness().Frame();
            // Each round marks every recorded item of "Panel" as open and runs a frame. Nodes
            // revealed in one round are recorded there and opened in the next, so three rounds
            // reach three levels below the first open level.
            for (int round = 0; openAll && round < 3; ++round)
            {
                ImGuiWindow* window = ImGui::FindWindowByName("Panel");
                ASSERT_TRUE(window);
                for (const auto& item : Harness().Items())
                    if (item.Window == "Panel")
                        window->StateStorage.SetInt(item.Id, 1);
                Harness().Frame();
            }
        }

        // A missing item yields -1 after a failed expectation, so the comparisons that use it fail
        // instead of crashing.
        float Top(std::string_view label)
        {
            const auto item = Harness().FindItem(label, "Panel");
            EXPECT_TRUE(item) << label;
            return item ? item->Rect.Min.y : -1.0f;
        }

        // Names are read in storage order, which is the reverse of the order the panel draws them
        // in.
        static std::vector<std::string> Names(const UIElement& element)
        {
            std::vector<std::string> names;
            for (const auto& child : element.GetChildren())
                names.push_back(child.Name);
            return names;
        }

        // Ctrl+click turns a number field into a text field; the text is typed, then Enter.
        void TypeIntoNumber(std::string_view item, std::string_view text)
        {
            // The Ctrl key is held only across the click that turns the field into text entry.
            Harness().HoldKey(SDL_SCANCODE_LCTRL);
            ASSERT_TRUE(Harness().ClickItem(item, "Panel")) << item;
            Harness().ReleaseKey(SDL_SCANCODE_LCTRL);
            Harness().Frame();
            Enter(text);
        }

        void TypeIntoText(std::string_view item, std::string_view text)
        {
            ASSERT_TRUE(Harness().ClickItem(item, "Panel")) << item;
            Harness().Frame();
            Enter(text);
        }

        // With empty text, the typing frame is skipped and Enter alone commits the empty field.
        // Two frames follow Enter before values are read back.
        void Enter(std::string_view text)
        {
            if (!text.empty())
            {
                Harness().Type(text);
                Harness().Frame();
            }
            Harness().PressKey(SDL_SCANCODE_RETURN);
            Harness().Frame(2);
        }

        // Clicks an item of the innermost open popup; a menu item pushes its label as an ID, so it
        // is also matched by the ID its label gets at the popup's root.
        void ClickInPopup(std::string_view item)
        {
            // A popup must already be open, and its window is the last one on ImGui's open-popup
            // stack.
            ASSERT_FALSE(GImGui->OpenPopupStack.empty());
            const ImGuiWindow* popup = GImGui->OpenPopupStack.back().Window;
            ASSERT_TRUE(popup);
            if (Harness().ClickItem(item, popup->Name))
                return;
            // Hashing the label with the popup window's ID as the seed gives the ID that the label
            // receives when pushed at the popup's root. It is looked up among the recorded items
            // of that window.
            const ImGuiID id = ImHashStr(item.data(), item.size(), popup->ID);
            for (const auto& recorded : Harness().Items())
                if (recorded.Window == popup->Name && recorded.Id == id)
                {
                    Harness().Click(recorded.Rect.GetCenter());
                    return;
                }
            FAIL() << item << " is not in " << popup->Name;
        }

        // The item submitted right after the one of that label.
        std::optional<TestSupport::ImGuiHarness::Item> ItemAfter(std::string_view label)
        {
            // Only a label found in "Panel" is used. The next item is taken from the harness's
            // recorded submission order.
            const auto found = Harness().FindItem(label, "Panel");
            if (!found)
                return std::nullopt;
            const auto items = Harness().Items();
            for (std::size_t i = 0; i + 1 < items.size(); ++i)
                if (items[i].Id == found->Id)
                    return items[i + 1];
            return std::nullopt;
        }

        // Button 1 is the right button. The frame after the click lets the item's context popup
        // open.
        void RightClick(std::string_view item)
        {
            const auto found = Harness().FindItem(item, "Panel");
            ASSERT_TRUE(found) << item;
            Harness().Click(found->Rect.GetCenter(), 1);
            Harness().Frame();
        }

        std::uint64_t Owner = 0;
    };

    // ---- the child list ----

    TEST_F(UIPanels, ChildrenShowLastFirstAndMoveLayerUpSwapsWithTheNextOne)
    {
        UIComponent& ui = MakeComponent();
        // The children are stored as first, second, third; the panel draws them bottom-up from
        // third.
        for (const char* name : {"first", "second", "third"})
            ui.GetRoot().AddChild(name, Engine::UI::CreateDefaultImage());
        Show(ui);
        EXPECT_LT(Top("third"), Top("second"));
        EXPECT_LT(Top("second"), Top("first"));

        // The last child has no "Move Layer Up": the first such button belongs to "second".
        const auto up = Harness().FindItem("Move Layer Up", "Panel");
        ASSERT_TRUE(up);
        EXPECT_GT(up->Rect.Min.y, Top("second"));
        EXPECT_LT(up->Rect.Min.y, Top("first"));
        // Clicking second's "Move Layer Up" swaps it with third, the next child in storage, so the
        // order becomes first, third, second.
        Harness().Click(up->Rect.GetCenter());
        Harness().Frame();
        EXPECT_EQ(Names(ui.GetRoot()), (std::vector<std::string>{"first", "third", "second"}));
        EXPECT_LT(Top("second"), Top("third")) << "drawn again from the top";
    }

    TEST_F(UIPanels, ASingleChildHasNoLayerButtons)
    {
        UIComponent& ui = MakeComponent();
        // With a single child there is nothing to swap in either direction.
        ui.GetRoot().AddChild("only", Engine::UI::CreateDefaultImage());
        Show(ui);
        EXPECT_TRUE(Harness().FindItem("only", "Panel"));
        EXPECT_FALSE(Harness().FindItem("Move Layer Up", "Panel"));
        EXPECT_FALSE(Harness().FindItem("Move Layer Down", "Panel"));
    }

    TEST_F(UIPanels, RenameTakesAnyNameButOneASiblingHas)
    {
        UIComponent& ui = MakeComponent();
        ui.GetRoot().AddChild("a", Engine::UI::CreateDefaultImage());
        ui.GetRoot().AddChild("b", Engine::UI::CreateDefaultImage());
        Show(ui);
        TestSupport::LogCapture log;
        // Typing "a" into the field of child "b" collides with the sibling "a". The rename is
        // refused and the refusal is logged exactly once.
        TypeIntoText("##nameb", "a");
        EXPECT_EQ(Names(ui.GetRoot()), (std::vector<std::string>{"a", "b"})) << "a sibling's name is refused";
        EXPECT_EQ(log.Count("another child is already named \"a\""), 1) << log.All();

        // An empty name collides with no sibling, so Enter on an empty field renames "b" to "".
        TypeIntoText("##nameb", "");
        EXPECT_EQ(Names(ui.GetRoot()), (std::vector<std::string>{"a", ""})) << "Enter in the empty field";
    }

    TEST_F(UIPanels, AddChildRefusesASecondChildOfTheSameName)
    {
        UIComponent& ui = MakeComponent();
        Show(ui);
        // Each call opens the "Add Child" popup and picks "Image". The second call finds a child
        // already named "Image" and adds nothing. After the rename to "Backdrop", the third call
        // appends a new "Image".
        const auto addImage = [this]
        {
            ASSERT_TRUE(Harness().ClickItem("Add Child", "Panel"));
            Harness().Frame();
            ClickInPopup("Image");
            Harness().Frame();
        };
        addImage();
        addImage();
        ASSERT_EQ(Names(ui.GetRoot()), std::vector<std::string>{"Image"});
        // The rename goes through the element's API directly. The frame that follows redraws the
        // list under the new name.
        ui.GetRoot().RenameChild(0, "Backdrop");
        Harness().Frame();
        addImage();
        EXPECT_EQ(Names(ui.GetRoot()), (std::vector<std::string>{"Backdrop", "Image"}));
        EXPECT_NE(dynamic_cast<Engine::UI::Image*>(ui.GetRoot().GetChildren()[1].Element.get()), nullptr);
    }

    TEST_F(UIPanels, RemoveChildFromTheClosedNodeDestroysItsSubtree)
    {
        UIComponent& ui = MakeComponent();
        UIElement* group = ui.GetRoot().AddChild("group", Engine::UI::CreateDefaultImage());
        group->AddChild("inner", Engine::UI::CreateDefaultImage());
        ui.GetRoot().AddChild("kept", Engine::UI::CreateDefaultImage());
        // The tree stays closed. Clicking "Children" opens only the list, so "group" is
        // right-clicked while its own node is still shut.
        Show(ui, false);
        ASSERT_TRUE(Harness().ClickItem("Children", "Panel"));
        Harness().Frame();
        RightClick("group");
        ClickInPopup("Remove Child");
        Harness().Frame();
        // "group" and its child "inner" are both gone; only "kept" remains.
        EXPECT_EQ(Names(ui.GetRoot()), std::vector<std::string>{"kept"});
    }

    // ---- the component's transform and its update ----

    TEST_F(UIPanels, TheLayoutIsUpdatedEachFrameOnlyWhileNotPlaying)
    {
        UIComponent& ui = MakeComponent();
        Show(ui, false);
        // In every state except Playing, the panel's per-frame layout update clears the dirty
        // anchor that SetOffset leaves. Under Playing the flag is still set after the frame.
        struct Case
        {
            std::int32_t State;
            bool DirtyAfter;
        };
        for (const Case c : {Case{Editor::Stopped, false}, Case{Editor::PausedWhileStopped, false},
                             Case{Editor::PausedWhilePlaying, false}, Case{Editor::Playing, true}})
        {
            Editor::PlayState = c.State;
            ui.SetOffset({10.0f, 20.0f, 1.0f});
            Harness().Frame();
            EXPECT_EQ(ui.IsAnchorDirty(), c.DirtyAfter) << c.State;
        }
    }

    TEST_F(UIPanels, ShowingWritesNothingAndRotationShowsAsNegatedDegrees)
    {
        UIComponent& ui = MakeComponent();
        // 1.5707964 radians is about pi/2, which the panel shows negated as -90.000 degrees.
        ui.SetRotation(1.5707964f);
        std::string text;
        Harness().Draw(
            [&]
            {
                ImGui::SetNextWindowPos({0, 0});
                ImGui::SetNextWindowSize({900, 900});
                ImGui::Begin("Panel");
                // The panel's text is logged into GImGui->LogBuffer and copied out before
                // LogFinish ends the capture.
                ImGui::LogToBuffer();
                Inspector::UIEditComponent(ui);
                text = GImGui->LogBuffer.c_str();
                ImGui::LogFinish();
                ImGui::End();
            });
        Harness().Frame(2);
        EXPECT_NE(text.find("-90.000"), std::string::npos) << text;
        // Showing must leave the rotation, the anchor flags and the offset as they were.
        EXPECT_EQ(ui.GetTransform().Rotation, 1.5707964f);
        EXPECT_EQ(ui.GetAnchorFlags(), 0u);
        EXPECT_EQ(ui.GetOffset(), glm::vec3(0.0f));

        // A rotation of 0 negated must not print as "-0.000".
        ui.SetRotation(0.0f);
        Harness().Frame();
        EXPECT_EQ(text.find("-0.000"), std::string::npos) << text;
    }

    TEST_F(UIPanels, AnchorAndAlignmentReplaceOnlyTheirOwnBits)
    {
        UIComponent& ui = MakeComponent();
        // With the Both alignment set first, choosing "Bottom Right" must keep the alignment's
        // bits. The expected value ORs them with the anchor's bits.
        ui.SetAlignment(Engine::UI::UITransform::Both);
        Show(ui, false);
        ASSERT_TRUE(Harness().ClickItem("##combo", "Panel")); // the anchor's combo comes first
        Harness().Frame();
        ClickInPopup("Bottom Right");
        Harness().Frame();
        EXPECT_EQ(ui.GetAnchorFlags(), 8u | 48u);
    }

    // ---- crash heads ----

    TEST_F(UIPanels, CrashHeadKindTakesTheStrictMajorityTiesFallingToTheLaterKind)
    {
        using Inspector::CrashHeadKind;
        // The strictest count wins, and ties go to the later kind in the order Crash, MiniCrash,
        // HiHat. For example, {2, 2, 1} ties Crash with MiniCrash and gives MiniCrash. {0, 0, 0}
        // ties all three and gives HiHat.
        const struct
        {
            int Big, Mini, HiHat;
            CrashHeadKind Kind;
        } cases[] = {
            {3, 1, 1, CrashHeadKind::Crash},     {2, 2, 1, CrashHeadKind::MiniCrash}, {1, 1, 1, CrashHeadKind::HiHat},
            {0, 2, 2, CrashHeadKind::HiHat},     {2, 0, 2, CrashHeadKind::HiHat},     {0, 0, 0, CrashHeadKind::HiHat},
            {0, 1, 0, CrashHeadKind::MiniCrash},
        };
        for (const auto& c : cases)
            EXPECT_EQ(Inspector::CrashHeadKindOf(c.Big, c.Mini, c.HiHat), c.Kind)
                << c.Big << " " << c.Mini << " " << c.HiHat;
    }

    class CrashHeads : public UIPanels
    {
    protected:
        // HealthRegain is -100 / songSeconds, so |100 / regain| equals songSeconds. For example,
        // 10 gives a regain of -10 and a song of 10 s.
        UIComponent& Board(float songSeconds)
        {
            UIComponent& ui = MakeComponent();
            // Song length = |MaxHealth / HealthRegain|.
            Attach<Engine::Health>(Owner, 100.0f, 0, 1.0f, 1.0f, -100.0f / songSeconds);
            // The parent is 400 wide by 100 high, and the heads' widths are derived from that
            // ratio.
            Parent = ui.GetRoot().AddChild("Progress", Engine::UI::CreateDefaultImage());
            Parent->Local.Scale = {400.0f, 100.0f};
            // GetCrashHeadSettings returns a reference, so these heights (3, 2 and 1 per kind) are
            // what GenerateCrashHeads reads.
            auto& settings = Inspector::GetCrashHeadSettings();
            settings.CrashScale = 3.0f;
            settings.MiniCrashScale = 2.0f;
            settings.HiHatScale = 1.0f;
            return ui;
        }

        void AddSpawner(bool spawnEnemies, std::vector<Engine::Spawner::SpawnSession> sessions)
        {
            const std::uint64_t id = Engine::CreateGameObject();
            // SpawnEnemies decides whether the spawner claims a row on the board.
            Attach<Engine::Spawner>(id, 1, 1, 1, std::move(sessions)).SpawnEnemies = spawnEnemies;
        }

        UIElement* Parent = nullptr;
    };

    TEST_F(CrashHeads, OneSpawnerPutsEveryHeadOnTheMiddleRowAtItsTime)
    {
        UIComponent& ui = Board(100.0f);
        // On a 100 s song, sessions at 0, 50 and 100 s land at x = time / length - 0.5, which
        // gives -0.5, 0 and 0.5. With one spawner, every head sits on row y = 0.
        AddSpawner(true, {{0.0f, 2, 1, 0}, {50.0f, 0, 0, 5}, {100.0f, 1, 1, 1}});
        ASSERT_TRUE(Inspector::GenerateCrashHeads(*Parent, ui, "c.png", "m.png", "h.png"));
        ASSERT_EQ(Names(*Parent), (std::vector<std::string>{"CrashHead0", "CrashHead1", "CrashHead2"}));
        const struct
        {
            float X;
            float Height;
            const char* Texture;
        } expected[] = {{-0.5f, 2.0f, "m.png"}, {0.0f, 3.0f, "c.png"}, {0.5f, 1.0f, "h.png"}};
        for (std::size_t i = 0; i < 3; ++i)
        {
            const auto& head = static_cast<const Engine::UI::Image&>(*Parent->GetChildren()[i].Element);
            EXPECT_FLOAT_EQ(head.Local.Position.x, expected[i].X) << i;
            EXPECT_FLOAT_EQ(head.Local.Position.y, 0.0f) << i;
            EXPECT_FLOAT_EQ(head.Local.Scale.y, expected[i].Height) << i;
            // The width is the height times the parent's 100 / 400, so a head of height 2 is 0.5
            // wide and looks square on screen.
            EXPECT_FLOAT_EQ(head.Local.Scale.x, expected[i].Height * 100.0f / 400.0f) << "square on screen";
            ASSERT_TRUE(head.Material);
            const auto& texture = head.Material->GetParam(Graphics::MaterialParams::BaseTexture.m_Texture);
            ASSERT_TRUE(texture.GetSharedData());
            EXPECT_EQ(texture.GetSharedData()->GetName().View(), expected[i].Texture);
        }

        // Pressed again without "Remove All": every name exists, nothing is added.
        ASSERT_TRUE(Inspector::GenerateCrashHeads(*Parent, ui, "c.png", "m.png", "h.png"));
        // CrashHead0 to CrashHead2 already exist, so a second run adds none and the count stays 3.
        EXPECT_EQ(Parent->GetChildren().size(), 3u);
    }

    TEST_F(CrashHeads, SpawnersTakeRowsAndOneThatSpawnsNothingGivesItsRowAway)
    {
        // The middle spawner spawns no enemies and takes no row. The other two share rows -0.5 and
        // 0, a step of 0.5.
        UIComponent& ui = Board(10.0f);
        AddSpawner(true, {{1.0f, 1, 0, 0}});
        AddSpawner(false, {{1.0f, 1, 0, 0}});
        AddSpawner(true, {{1.0f, 1, 0, 0}});
        ASSERT_TRUE(Inspector::GenerateCrashHeads(*Parent, ui, "c.png", "m.png", "h.png"));
        std::set<float> rows;
        for (const auto& child : Parent->GetChildren())
        {
            rows.insert(child.Element->Local.Position.y);
            EXPECT_FLOAT_EQ(child.Element->Local.Scale.y, 2.0f * 0.5f) << "scale times the row step";
        }
        EXPECT_EQ(rows, (std::set<float>{-0.5f, 0.0f}));
    }

    TEST_F(CrashHeads, WithoutAFiniteSongLengthNothingIsMade)
    {
        // A regain of 0 makes the song length infinite, and NaN makes it NaN. Neither is finite,
        // so nothing is made and "song length" is logged once.
        const float regains[] = {0.0f, std::numeric_limits<float>::quiet_NaN()};
        for (const float regain : regains)
        {
            UIComponent& ui = MakeComponent();
            Attach<Engine::Health>(Owner, 100.0f, 0, 1.0f, 1.0f, regain);
            AddSpawner(true, {{1.0f, 1, 0, 0}});
            TestSupport::LogCapture log;
            EXPECT_FALSE(Inspector::GenerateCrashHeads(ui.GetRoot(), ui, "c.png", "m.png", "h.png"));
            EXPECT_TRUE(ui.GetRoot().GetChildren().empty());
            EXPECT_EQ(log.Count("song length"), 1) << log.All();
        }
        // Without any Health component there is no song length, and generation fails the same way.
        UIComponent& noHealth = MakeComponent();
        TestSupport::LogCapture log;
        EXPECT_FALSE(Inspector::GenerateCrashHeads(noHealth.GetRoot(), noHealth, "c.png", "m.png", "h.png"));
        EXPECT_TRUE(noHealth.GetRoot().GetChildren().empty());
    }

    TEST_F(CrashHeads, GenerateAndRemoveAllThroughThePanel)
    {
        UIComponent& ui = Board(10.0f);
        AddSpawner(true, {{1.0f, 0, 0, 1}, {2.0f, 0, 0, 1}});
        Parent->AddChild("MyCrashHead", Engine::UI::CreateDefaultImage());
        Show(ui);
        // The click is handled inside ClickItem's frame, so the names can be checked with no extra
        // frame. The generated heads are appended after the hand-made child.
        ASSERT_TRUE(Harness().ClickItem("Generate!", "Panel"));
        EXPECT_EQ(Names(*Parent), (std::vector<std::string>{"MyCrashHead", "CrashHead0", "CrashHead1"}));
        Harness().Frame();
        ASSERT_TRUE(Harness().ClickItem("Remove All", "Panel"));
        // "Remove All" removes the generated heads and keeps "MyCrashHead".
        EXPECT_EQ(Names(*Parent), std::vector<std::string>{"MyCrashHead"});
    }

    // ---- the type panels ----

    TEST_F(UIPanels, ANewFunctionLoadsALevelAndQuitGameHidesTheDataField)
    {
        UIComponent& ui = MakeComponent();
        // The default button starts with no functions; "Add Function" appends one with the "Load
        // Level" handler and empty data.
        auto* button =
            static_cast<Engine::UI::Button*>(ui.GetRoot().AddChild("Button", Engine::UI::CreateDefaultButton()));
        Show(ui);
        ASSERT_TRUE(Harness().ClickItem("Add Function", "Panel"));
        ASSERT_EQ(button->Functions.size(), 1u);
        EXPECT_EQ(button->Functions[0].HandlerName, "Load Level");
        EXPECT_EQ(button->Functions[0].HandlerData, "");
        EXPECT_NE(Inspector::ButtonHandlerHelp("Load Level").find("name of .json to load"), std::string::npos);

        // Calling Show again reruns the opening rounds, so the new function's node and its data
        // field appear.
        Show(ui); // opens the new function's node
        ASSERT_TRUE(Harness().FindItem("##handlerData", "Panel"));
        TypeIntoText("##handlerData", "cat.json");
        EXPECT_EQ(button->Functions[0].HandlerData, "cat.json");

        const auto combo = ItemAfter("1"); // the handler combo follows the function's node
        ASSERT_TRUE(combo);
        // Clicking the handler combo opens its popup for the next frame.
        Harness().Click(combo->Rect.GetCenter());
        Harness().Frame();
        ClickInPopup("Quit Game");
        Harness().Frame();
        EXPECT_EQ(button->Functions[0].HandlerName, "Quit Game");
        EXPECT_FALSE(Harness().FindItem("##handlerData", "Panel"));
        // "Quit Game" hides the data field, yet the stored data stays "cat.json".
        EXPECT_EQ(button->Functions[0].HandlerData, "cat.json");
    }

    TEST_F(UIPanels, HandlerHelpFollowsTheTable)
    {
        // "Quit Game" and "Close Pause" have empty help, and names without help text give "No
        // tooltip available.". Searching for "" matches at 0 in any string, so the fragment check
        // passes on empty help too.
        const struct
        {
            const char* Name;
            bool Empty;
            const char* Fragment;
        } cases[] = {
            {"Open Confirm", false, "The first character\nin the string is the delimiter"},
            {"Quit Game", true, ""},
            {"Close Pause", true, ""},
            {"Next Level", false, "No tooltip available."},
            {"Not An Action", false, "No tooltip available."},
        };
        for (const auto& c : cases)
        {
            const std::string_view help = Inspector::ButtonHandlerHelp(c.Name);
            EXPECT_EQ(help.empty(), c.Empty) << c.Name;
            EXPECT_NE(help.find(c.Fragment), std::string_view::npos) << c.Name;
        }
        const std::vector<std::string> names = Inspector::ButtonHandlerNames();
        // The handler list has 21 names, sorted.
        EXPECT_EQ(names.size(), 21u);
        EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    }

    TEST_F(UIPanels, ActiveSwitchesBetweenTheActiveAndInactiveStatesAndAppliesTheColour)
    {
        UIComponent& ui = MakeComponent();
        auto* button =
            static_cast<Engine::UI::Button*>(ui.GetRoot().AddChild("Button", Engine::UI::CreateDefaultButton()));
        // The face image is given a material so that the button's colour has somewhere to be
        // written.
        auto face = Engine::UI::CreateDefaultImage();
        face->Material.emplace();
        auto* image = static_cast<Engine::UI::Image*>(button->AddChild("Face", std::move(face)));
        button->ForceState(Engine::UI::Button::ActiveHover);
        // The tree is opened by clicks: first "Children", then the "Button" node.
        Show(ui, false);
        ASSERT_TRUE(Harness().ClickItem("Children", "Panel"));
        Harness().Frame();
        ASSERT_TRUE(Harness().ClickItem("Button", "Panel"));
        Harness().Frame();

        // From ActiveHover, the first click on the Active checkbox gives Inactive and greys the
        // face to 0.5. The second click gives Active and white.
        ASSERT_TRUE(Harness().ClickItem("##Active", "Panel"));
        EXPECT_EQ(button->GetState(), Engine::UI::Button::Inactive);
        EXPECT_EQ(image->Material->GetParam(Graphics::MaterialParams::ColorScalar), glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
        Harness().Frame();
        ASSERT_TRUE(Harness().ClickItem("##Active", "Panel"));
        EXPECT_EQ(button->GetState(), Engine::UI::Button::Active);
        EXPECT_EQ(image->Material->GetParam(Graphics::MaterialParams::ColorScalar), glm::vec4(1.0f));
    }

    TEST_F(UIPanels, SliderRangeClampsTheValueAgainstTheOldMaximumThenTheNewOne)
    {
        // Each row lists the old maximum, the value, the new minimum and maximum, and the value
        // SetSliderRange must leave. In the third row, the minimum 3 is above the maximum 2, and
        // the value ends at 2.
        const struct
        {
            float OldMax, Value, Min, Max, Expected;
        } cases[] = {
            {1.0f, 0.5f, 2.0f, 5.0f, 2.0f},  // (0, 1) -> (2, 5)
            {5.0f, 2.0f, 0.0f, 1.0f, 1.0f},  // and back
            {1.0f, 0.5f, 3.0f, 2.0f, 2.0f},  // the minimum may exceed the maximum
            {1.0f, 0.5f, -1.0f, 9.0f, 0.5f}, // inside both ranges
        };
        for (const auto& c : cases)
        {
            auto slider = Engine::UI::CreateDefaultSlider();
            slider->MaxValue = c.OldMax;
            slider->CurrentValue = c.Value;
            // Both bounds are stored exactly as given, even when the minimum exceeds the maximum.
            Inspector::SetSliderRange(*slider, c.Min, c.Max);
            EXPECT_EQ(slider->MinValue, c.Min);
            EXPECT_EQ(slider->MaxValue, c.Max);
            EXPECT_FLOAT_EQ(slider->CurrentValue, c.Expected) << c.Min << " " << c.Max;
        }
    }

    TEST_F(UIPanels, StepIsStoredAsItsAbsoluteValueAndHasKnobGivesTheDefaultKnob)
    {
        UIComponent& ui = MakeComponent();
        auto* slider =
            static_cast<Engine::UI::Slider*>(ui.GetRoot().AddChild("Slider", Engine::UI::CreateDefaultSlider()));
        Show(ui);
        // -0.25 typed into Step is stored as 0.25.
        TypeIntoNumber("##Step", "-0.25");
        EXPECT_FLOAT_EQ(slider->Step, 0.25f);

        // Ticking "Has Knob" creates a knob of scale 2 with no selected material. After one frame,
        // unticking removes it.
        ASSERT_TRUE(Harness().ClickItem("##Has Knob", "Panel"));
        ASSERT_TRUE(slider->GetKnob());
        EXPECT_FLOAT_EQ(slider->GetKnob()->Scale, 2.0f);
        EXPECT_FALSE(slider->GetKnob()->SelectedMaterial);
        Harness().Frame();
        ASSERT_TRUE(Harness().ClickItem("##Has Knob", "Panel"));
        EXPECT_FALSE(slider->GetKnob());
    }

    TEST_F(UIPanels, AnImageThatDoesNotDrawShowsOnlyItsSwitch)
    {
        UIComponent& ui = MakeComponent();
        auto* image = static_cast<Engine::UI::Image*>(ui.GetRoot().AddChild("Image", Engine::UI::CreateDefaultImage()));
        Show(ui);
        EXPECT_TRUE(Harness().FindItem("##hasmat", "Panel"));
        // Once ShouldDraw is false, the next frame shows only the ShouldDraw switch and drops the
        // material checkbox.
        image->ShouldDraw = false;
        Harness().Frame();
        EXPECT_TRUE(Harness().FindItem("##ShouldDraw", "Panel"));
        EXPECT_FALSE(Harness().FindItem("##hasmat", "Panel"));
    }

    TEST_F(UIPanels, TheOutlineFontTakesItsFillFontForMetricsAndEnterSetsTheText)
    {
        // Fonts are read relative to the sample data directory for the test's duration.
        const TestSupport::ScopedCurrentPath data(RC_SAMPLE_DATA); // the fonts
        UIComponent& ui = MakeComponent();
        auto* text = static_cast<Engine::UI::Text*>(ui.GetRoot().AddChild("Text", Engine::UI::CreateDefaultText()));
        Show(ui);
        // After the outline font is entered, slot 0 holds the outline font and slot 1 holds the
        // fill font, which supplies the metrics.
        TypeIntoText("##fontName", std::string(Engine::UI::Text::OutlineFontName));
        EXPECT_EQ(text->GetFontName(), Engine::UI::Text::OutlineFontName);
        // Texts built on each font alone give the slot infos to compare against. The fill and
        // outline fonts must differ, or the slot checks would prove nothing.
        const Engine::UI::Text fill(std::string(Engine::UI::Text::FillFontName), "x", {}, glm::vec2(1.0f), 0.0f);
        const Engine::UI::Text outline(std::string(Engine::UI::Text::OutlineFontName), "x", {}, glm::vec2(1.0f), 0.0f);
        ASSERT_TRUE(fill.GetFontSlot(0).Valid());
        EXPECT_EQ(text->GetFontSlot(1).Info, fill.GetFontSlot(0).Info);
        EXPECT_EQ(text->GetFontSlot(0).Info, outline.GetFontSlot(0).Info);
        EXPECT_NE(fill.GetFontSlot(0).Info, outline.GetFontSlot(0).Info);

        // Enter in the emptied text field sets the text to an empty UTF-16 string.
        TypeIntoText("##text", "");
        EXPECT_EQ(text->GetText(), u"");
    }
} // namespace
