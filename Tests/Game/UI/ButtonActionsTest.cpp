// The button actions: delimited data, overlays that never stack, the pausable flag's restore
// rule, the colour-filter wrap, the camera variables, deferred level switches that never become
// console text, and timed destruction. Overlay levels are small files of a temporary data root.
#include "UIFixture.h"

#include "Common/LogCapture.h"
#include "Common/TempFolder.h"
#include "Engine/GameObject.h"
#include "Engine/GameState.h"
#include "Game/Gameplay/Health.h"
#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelSettings.h"
#include "Game/UI/Button.h"
#include "Game/UI/ButtonActions.h"
#include "Game/UI/Text.h"
#include "Game/UI/UIComponent.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace Engine::UI;

namespace
{
    namespace fs = std::filesystem;

    // A UI object named `name` whose component holds `children` (element forms).
    std::string UIObject(const std::string& name, const std::string& children)
    {
        // Builds one level object as JSON text; children are spliced inside the Children braces,
        // so they must be comma-joined "name": element pairs.
        return R"({"Name": ")" + name + R"(", "UIComponent": {"Scale": [1, 1], "InWorldSpace": true, "Children": {)" +
               children + "}}}";
    }
    // Minimal button element with no Functions, so any handler found later was added by an action,
    // not read from file.
    const std::string Button = R"({"Type": "Button", "Position": [0, 0, 0], "Scale": [1, 1], "IsActive": true})";
    // Text element with empty text, so any text shown later was written by an action.
    const std::string Text = R"({"Type": "Text", "Position": [0, 0, 0], "Scale": [1, 1], "FontName": "none.ttf",
                                "Text": "", "Material": {}})";

    class ButtonActionsTest : public TestSupport::UIFixture
    {
    protected:
        // Overlay files are written into a temporary folder made current, so the actions'
        // "levels/…" paths resolve there and not in the game's own data.
        void SetUp() override
        {
            UIFixture::SetUp();
            // Saved before the folder changes, so TearDown can return to it.
            m_Previous = fs::current_path();
            fs::current_path(m_Data.Path());
            fs::create_directories("levels");
            // The pause overlay is two objects, which is why a close is checked to remove both the
            // menu and its grey background.
            Write("pausemenu.json", {UIObject("Pause_PauseMenu", ""), UIObject("Pause_GreyBackground", "")});
            // The confirm dialogue nests Confirm Text and Yes Button under the paths the open
            // action resolves: "Confirm Canvas/Confirm Text" and "Confirm Canvas/Buttons/Yes
            // Button".
            Write("confirm.json",
                  {UIObject("Pause_ConfirmDialogue", R"("Confirm Canvas": {"Type": "Image", "Position": [0, 0, 0],
                     "Scale": [1, 1], "Children": {"Confirm Text": )" +
                                                         Text +
                                                         R"(, "Buttons": {"Type": "Image", "Position": [0, 0, 0],
                     "Scale": [1, 1], "Children": {"Yes Button": )" +
                                                         Button + "}}}}")});
            Write("mm_greybackground.json", {UIObject("GreyBackground", "")});
            Write("mm_optionsmenu.json",
                  {UIObject("Pause_OptionsMenu", R"("Back Button": )" + Button + R"(, "Color Text": )" + Text)});
            // Two props at different positions, so placing both at one transform shows every new
            // object is moved, not only the first.
            Write("prop.json", {R"({"Name": "Prop", "Transform": {"Position": [5, 5, 5], "Scale": [1, 1]}})",
                                R"({"Name": "Prop2", "Transform": {"Position": [-5, 0, 0], "Scale": [1, 1]}})"});
            // The pause flags and the filter index are global, so each test starts unpaused,
            // pausable and at filter 0.
            Engine::SetPaused(false);
            Engine::SetPausable(true);
            ColorFilterIndex = 0;
        }
        void TearDown() override
        {
            Engine::SetPaused(false);
            Engine::SetPausable(false);
            Serialization::ClearQueuedLoads();
            // Drains every queued switch so none runs in a later test against another folder.
            while (PendingLevelLoadCount() > 0)
                RunPendingLevelLoads();
            // Returns to the previous folder before the base teardown, while the temporary folder
            // still exists.
            fs::current_path(m_Previous);
            UIFixture::TearDown();
        }

        // Writes a level file of the given objects under levels/; an empty list gives an empty
        // GameObjects array.
        static void Write(const std::string& file, const std::vector<std::string>& objects)
        {
            std::string text = R"({"GameObjects": [)";
            for (std::size_t i = 0; i < objects.size(); ++i)
                text += (i ? ", " : "") + objects[i];
            std::ofstream("levels/" + file) << text << "]}";
        }
        // Counts live objects of that name; objects flagged for destruction are skipped, so a
        // close counts as done before the objects are removed.
        static std::size_t Count(std::string_view name)
        {
            std::size_t n = 0;
            for (std::uint64_t id : Engine::GetAllGameObjects())
                n += Engine::GetGameObject(id).GetName() == name && !Engine::GetGameObject(id).GetDestroyFlag();
            return n;
        }
        // Returns null when no object has that name, as FindGameObjectByName gives 0 for none.
        static UIComponent* UIOf(std::string_view name)
        {
            const std::uint64_t id = Engine::FindGameObjectByName(name);
            return id ? Engine::GetGameObject(id).GetComponent<UIComponent>() : nullptr;
        }
        // Every call here expects the action to be found and run; unknown names are tested apart.
        static void Run(std::string_view name, const std::string& data = {})
        {
            EXPECT_TRUE(RunButtonAction(name, data));
        }

        TestSupport::TempFolder m_Data;
        fs::path m_Previous;
    };

    // The first character is the delimiter. A missing second field copies the first ("|Really?"
    // gives Really? twice); without a third field the rest stays in the second ("#a#b#c" gives
    // "b#c"); empty input gives three empty fields.
    TEST(ButtonActionData, DelimitedTextSplitsOnItsFirstCharacter)
    {
        const struct
        {
            const char* data;
            bool third;
            const char *first, *second, *rest;
        } cases[] = {
            {"|Quit to menu?|Load Level|mainmenu.json", true, "Quit to menu?", "Load Level", "mainmenu.json"},
            {"|Really?|Quit Game", true, "Really?", "Quit Game", ""},
            {"|Really?", true, "Really?", "Really?", ""},
            {"#a.json#b.json", false, "a.json", "b.json", ""},
            {"#a.json", false, "a.json", "a.json", ""},
            {"#a#b#c", false, "a", "b#c", ""},
            {"#", false, "", "", ""},
            {"", true, "", "", ""},
        };
        for (const auto& c : cases)
        {
            const DelimitedData parts = SplitDelimited(c.data, c.third);
            EXPECT_EQ(parts.First, c.first) << c.data;
            EXPECT_EQ(parts.Second, c.second) << c.data;
            EXPECT_EQ(parts.Third, c.rest) << c.data;
        }
    }

    // Names are matched exactly: "load level" differs from "Load Level" only in case and is still
    // not found, queues no load and adds no entry to the table.
    TEST_F(ButtonActionsTest, TableHasTheTwentyOneActionsAndUnknownNamesRunNothing)
    {
        EXPECT_EQ(ButtonActions().size(), 21u);
        TestSupport::LogCapture log;
        EXPECT_FALSE(RunButtonAction("load level", "x.json"));
        EXPECT_EQ(PendingLevelLoadCount(), 0u);
        EXPECT_TRUE(log.Contains(1, "No button action named \"load level\""));
        EXPECT_EQ(ButtonActions().size(), 21u);
    }

    // A second open while the dialogue exists neither adds a dialogue nor rewrites it, so the text
    // and yes button keep the first call's data.
    TEST_F(ButtonActionsTest, ConfirmDialogueFillsItsQuestionAndYesButtonOnce)
    {
        Run("Open Confirm", "|Quit to menu?|Load Level|mainmenu.json");
        Run("Open Confirm", "|Other?|Quit Game");
        ASSERT_EQ(Count("Pause_ConfirmDialogue"), 1u) << "a second open stacks nothing";
        UIComponent* dialogue = UIOf("Pause_ConfirmDialogue");
        ASSERT_NE(dialogue, nullptr);
        const auto* text =
            dynamic_cast<Engine::UI::Text*>(Utility::UIPath::Resolve("Confirm Canvas/Confirm Text", *dialogue));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetTextUtf8(), "Quit to menu?");
        const auto* yes =
            dynamic_cast<Engine::UI::Button*>(Utility::UIPath::Resolve("Confirm Canvas/Buttons/Yes Button", *dialogue));
        ASSERT_NE(yes, nullptr);
        // The yes button gets exactly one handler, built from the second and third delimited
        // fields.
        ASSERT_EQ(yes->Functions.size(), 1u);
        EXPECT_EQ(yes->Functions[0].HandlerName, "Load Level");
        EXPECT_EQ(yes->Functions[0].HandlerData, "mainmenu.json");
        // Opening the dialogue turns pausing off so the pause menu cannot open over it.
        EXPECT_FALSE(Engine::IsPausable());

        // Closed while not paused: pausable stays off until the next level load.
        Run("Close Confirm");
        EXPECT_EQ(Count("Pause_ConfirmDialogue"), 0u);
        EXPECT_FALSE(Engine::IsPausable());
        // Empty data splits into empty fields and the action loads no dialogue.
        Run("Open Confirm", "");
        EXPECT_EQ(Count("Pause_ConfirmDialogue"), 0u) << "empty data reads nothing";
    }

    // Pause and options overlays never stack; options turns pausing off and closing it turns
    // pausing back on only because the game is paused underneath.
    TEST_F(ButtonActionsTest, MenusOverThePauseRestorePausableOnlyWhenPaused)
    {
        Run("Open Pause");
        Run("Open Pause");
        EXPECT_EQ(Count("Pause_PauseMenu"), 1u);
        EXPECT_TRUE(Engine::IsPaused());

        Run("Open Options");
        Run("Open Options");
        EXPECT_EQ(Count("Pause_OptionsMenu"), 1u);
        EXPECT_EQ(Count("GreyBackground"), 1u);
        EXPECT_FALSE(Engine::IsPausable());
        UIComponent* options = UIOf("Pause_OptionsMenu");
        ASSERT_NE(options, nullptr);
        // The file sets InWorldSpace true, so false here shows the open action moves the menu to
        // screen space.
        EXPECT_FALSE(options->InWorldSpace) << "menus draw in screen space";
        const auto* back = dynamic_cast<Engine::UI::Button*>(options->GetRoot().FindChild("Back Button"));
        ASSERT_NE(back, nullptr);
        // The back button's handler was added by the open action, since the file's button has no
        // Functions.
        ASSERT_EQ(back->Functions.size(), 1u);
        EXPECT_EQ(back->Functions[0].HandlerName, "Close Options");
        const auto* color = dynamic_cast<Engine::UI::Text*>(options->GetRoot().FindChild("Color Text"));
        ASSERT_NE(color, nullptr);
        EXPECT_EQ(color->GetTextUtf8(), "Default");

        Run("Close Options");
        EXPECT_EQ(Count("Pause_OptionsMenu"), 0u);
        EXPECT_EQ(Count("GreyBackground"), 0u);
        EXPECT_TRUE(Engine::IsPausable()) << "closed over the pause menu";

        // A second close with nothing open must still succeed and leave the game unpaused.
        Run("Close Pause");
        Run("Close Pause");
        EXPECT_EQ(Count("Pause_PauseMenu"), 0u);
        EXPECT_EQ(Count("Pause_GreyBackground"), 0u);
        EXPECT_FALSE(Engine::IsPaused());
    }

    // A missing overlay file is logged at level 0, but the pause is set before the load and stays.
    TEST_F(ButtonActionsTest, MissingOverlayIsReportedAndThePauseStillHolds)
    {
        fs::remove("levels/pausemenu.json");
        TestSupport::LogCapture log;
        Run("Open Pause");
        EXPECT_TRUE(log.Contains(0, "File couldn't be opened! - levels/pausemenu.json"));
        EXPECT_TRUE(Engine::IsPaused());
    }

    // Stepping left from index 0 wraps to 7 and right from 7 wraps to 0; the index is also written
    // to lut_user as text.
    TEST_F(ButtonActionsTest, ColorFilterWrapsAndShowsItsName)
    {
        Run("Open Options");
        const auto shown = [&] {
            return static_cast<Engine::UI::Text*>(UIOf("Pause_OptionsMenu")->GetRoot().FindChild("Color Text"))
                ->GetTextUtf8();
        };
        Run("Change Color Filter", "l");
        EXPECT_EQ(ColorFilterIndex, 7);
        EXPECT_EQ(Utility::FindConVar("lut_user")->GetValue(), "7");
        EXPECT_EQ(shown(), "Monochrome");
        Run("Change Color Filter", "r");
        EXPECT_EQ(ColorFilterIndex, 0);
        EXPECT_EQ(shown(), "Default");
        Run("Change Color Filter", "r");
        // Changing lut_user from outside does not move the index: data other than "l" or "r"
        // changes nothing, so index 1 ("Inverted") stays.
        Utility::FindConVar("lut_user")->Set("5");
        Run("Change Color Filter", "");
        EXPECT_EQ(ColorFilterIndex, 1) << "the index is the action's own";
        EXPECT_EQ(shown(), "Inverted");
    }

    // The data is parsed as two numbers into cam_force_center, and cam_force_zoom is forced to 1.
    TEST_F(ButtonActionsTest, MoveCameraForcesCentreAndZoom)
    {
        Run("Move Camera", "300 -120");
        EXPECT_EQ(Utility::FindConVar("cam_force_center")->GetValue(), "300 -120");
        EXPECT_EQ(Utility::FindConVar("cam_force_center")->GetValues(), glm::vec4(300, -120, 0, 0));
        EXPECT_EQ(Utility::FindConVar("cam_force_zoom")->GetValues(), glm::vec4(1, 0, 0, 0));
        // A component that does not parse as a number is stored as 0, so "100 x" becomes "100 0".
        Run("Move Camera", "100 x");
        EXPECT_EQ(Utility::FindConVar("cam_force_center")->GetValue(), "100 0");
    }

    // A level switch unpauses at once but only queues the load until RunPendingLevelLoads, and
    // never goes through the deferred console event queue.
    TEST_F(ButtonActionsTest, LevelSwitchesWaitAndNeverBecomeConsoleText)
    {
        Engine::SetPaused(true);
        Run("Close Pause");
        Run("Load Level", "mainmenu.json");
        EXPECT_FALSE(Engine::IsPaused()) << "resumed at once";
        EXPECT_EQ(PendingLevelLoadCount(), 1u) << "the switch waits for the frame's end";
        EXPECT_EQ(Engine::GetDeferredEventCount(), 0u) << "no console line queued";

        TestSupport::LogCapture log;
        RunPendingLevelLoads();
        // A name that climbs out of the data root is refused and logged at level 2.
        Run("Load Level", "../../outside.json");
        // Console syntax in the level name is kept as part of a file name and never run as a
        // command.
        Run("Go To Char Select", "#a.json#save x; quit");
        RunPendingLevelLoads();
        EXPECT_EQ(PendingLevelLoadCount(), 0u);
        EXPECT_TRUE(log.Contains(2, "refused")) << "a name may not leave the data root";
        EXPECT_TRUE(Serialization::CurrentLevelPath().empty());
    }

    // A level switch that data asks for stays in "levels/", as the on-death actions' do: a name
    // that climbs out of it is refused even when it stays inside the data root.
    TEST_F(ButtonActionsTest, LevelSwitchesFromDataStayInTheLevelsFolder)
    {
        // Each case climbs out of levels/ while staying inside the data root; "Next Level" reads
        // its target from the NextLevel setting set below.
        const struct
        {
            const char* Action;
            std::string Data;
        } cases[] = {
            {"Load Level", "../Prefab/Prefab_Explosion.json"},
            {"Load Level", "sub/../../x.json"},
            {"Go To Char Select", "#Player#../Prefab/P.json"},
            {"Next Level", ""},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.Action);
            // Set before every case, since only Next Level reads it and the setting must hold an
            // escaping path when it runs.
            Serialization::CurrentLevelSettings().Set("NextLevel", "../Prefab/Prefab_Explosion.json");
            TestSupport::LogCapture log;
            Run(c.Action, c.Data);
            EXPECT_EQ(PendingLevelLoadCount(), 0u);
            // Exactly one refusal per action: it is not logged twice and not queued to fail later.
            EXPECT_EQ(log.Count("refused: it leaves"), 1) << log.All();
        }
        // Resets the settings so the escaping NextLevel does not leak into the valid switch below
        // or later tests.
        Serialization::CurrentLevelSettings() = Serialization::LevelSettings();
        Run("Go To Char Select", "#Player#Level_CharacterSelect.json");
        EXPECT_EQ(PendingLevelLoadCount(), 1u);
        RunPendingLevelLoads();
    }

    // Both props start elsewhere (5,5,5 and -5,0,0) and both end at exactly (10, 20, 0), so the
    // transform places objects rather than offsetting them.
    TEST_F(ButtonActionsTest, AddLevelAtTransformPlacesEveryNewObject)
    {
        Run("Add Level At Transform", "prop.json 10 20 0");
        for (const char* name : {"Prop", "Prop2"})
        {
            const std::uint64_t id = Engine::FindGameObjectByName(name);
            ASSERT_NE(id, 0u) << name;
            EXPECT_EQ(Engine::GetGameObject(id).GetComponent<Engine::Transform>()->GetCombinedValues().Position,
                      glm::vec3(10, 20, 0));
        }
    }

    // The action gives the named object a Health of the given seconds with a regain of -1 and a
    // single Destroy Object on death; a time of 0 flags it for destruction at once.
    TEST_F(ButtonActionsTest, TimedDestructionUsesAHealthThatDrainsOrDestroysAtOnce)
    {
        const std::uint64_t crate = Engine::CreateGameObject();
        Engine::GetGameObject(crate).SetName("Crate");
        Run("Destroy Object After Time", "Crate 2.5");
        const auto* health = Engine::GetGameObject(crate).GetComponent<Engine::Health>();
        ASSERT_NE(health, nullptr);
        EXPECT_EQ(health->CurrentHealth, 2.5f);
        EXPECT_EQ(health->HealthRegain, -1.0f);
        ASSERT_EQ(health->DeadBehaviors.size(), 1u);
        EXPECT_EQ(health->DeadBehaviors[0].HandlerName, "Destroy Object");
        EXPECT_FALSE(Engine::GetGameObject(crate).GetDestroyFlag());

        Run("Destroy Object After Time", "Crate 0");
        EXPECT_TRUE(Engine::GetGameObject(crate).GetDestroyFlag());
        // An unknown object name still counts as a run action: Run expects true.
        Run("Destroy Object After Time", "Nobody 1");
    }

    // Only the z components are exchanged: A's 3 and B's 6 trade places while x and y stay.
    TEST_F(ButtonActionsTest, SwapUIZValueExchangesLayers)
    {
        Write("two.json", {R"({"Name": "A", "UIComponent": {"Scale": [1, 1], "Offset": [1, 2, 3]}})",
                           R"({"Name": "B", "UIComponent": {"Scale": [1, 1], "Offset": [4, 5, 6]}})"});
        Run("Add Level", "two.json");
        // Clears A's dirty anchor first, so the IsAnchorDirty check below shows the swap itself
        // marks it.
        UIOf("A")->UpdateAnchor(false);
        Run("Swap UI Z-Value", "|A|B");
        EXPECT_EQ(UIOf("A")->GetOffset(), glm::vec3(1, 2, 6));
        EXPECT_EQ(UIOf("B")->GetOffset(), glm::vec3(4, 5, 3));
        UIOf("A")->UpdateAnchor(false);
        // Swapping an element with itself leaves its offset alone but still marks its anchor
        // dirty.
        Run("Swap UI Z-Value", "|A|A");
        EXPECT_EQ(UIOf("A")->GetOffset(), glm::vec3(1, 2, 6));
        EXPECT_TRUE(UIOf("A")->IsAnchorDirty());
    }
} // namespace
