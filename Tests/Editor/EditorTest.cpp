// The level editor on the headless ImGui harness with "-editor": play states and the snapshot
// Stop restores, the undo recorder and its histories, the Objects window's list and selection,
// shortcuts, the camera's zoom, the settings file, files through scripted dialogs, prefabs, the
// clipboard and Add Component, and one editing run from opening a level to saving it elsewhere.
#include "Common/Editor/EditorSession.h"
#include "Common/FileText.h"
#include "Common/LogCapture.h"
#include "Common/StandInDialogProgram.h"
#include "Common/TempFolder.h"
#include "Editor/EditorFiles.h"
#include "Editor/EditorSettings.h"
#include "Editor/EditorWindows.h"
#include "Editor/History.h"
#include "Editor/PlayControls.h"
#include "Editor/Selection.h"
#include "Editor/ToolWindows.h"
#include "Game/Gameplay/Health.h"
#include "Game/Gameplay/Laser.h"
#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelSaver.h"
#include "Game/Level/LevelSettings.h"
#include "Platform/Desktop/Desktop.h"
#include "Platform/Desktop/FileDialogs.h"
#include "Utility/CommandLine.h"
#include "Utility/ConVar.h"
#include "Utility/Console.h"
#include "Utility/UserFolders.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

namespace
{
    namespace fs = std::filesystem;
    using Engine::GetGameObject;

    // Helpers over the session fixture's harness: they build named objects, read positions and row
    // labels, and drive the menu bar, Ctrl shortcuts and right clicks through real frames, so the
    // editor gets its input the way it would from a user.
    class EditorTest : public TestSupport::EditorSessionTest
    {
    protected:
        // Builds an object through the fixture's MakeObjectAt and names it; the name is what the
        // Objects window's rows and the level text show, and the tests below find rows by it.
        static std::uint64_t Make(const char* name, glm::vec3 position = glm::vec3(0.0f))
        {
            const std::uint64_t id = MakeObjectAt(position);
            GetGameObject(id).SetName(name);
            return id;
        }

        // The object must have a Transform; the result of GetComponent is used without a check.
        static glm::vec3 PositionOf(std::uint64_t id)
        {
            return GetGameObject(id).GetComponent<Engine::Transform>()->Position;
        }

        // Objects flagged for destruction leave at the next "CheckDestroy".
        static void RemoveDestroyed() { Engine::BroadcastEvent(Engine::Events::CheckDestroy); }

        // The empty filter lists every row. Labels come back in the window's sorted order, and a
        // repeated name gets a trailing space (two objects named Enemy give "Enemy" and "Enemy "),
        // so expected vectors must match that order and spacing.
        static std::vector<std::string> Names()
        {
            std::vector<std::string> names;
            for (const Editor::ObjectRow& row : Editor::ListObjectRows(""))
                names.push_back(row.Label);
            return names;
        }

        // Clicks an item of the Edit menu of the main menu bar.
        void ClickEditMenu(const char* item)
        {
            // The first frame lays out the main menu bar so Edit can be found; the frame after
            // opening it draws the menu's items before one is clicked, and the last frame lets the
            // chosen command run.
            Harness().Frame();
            ASSERT_TRUE(Harness().ClickItem("Edit", "##MainMenuBar"));
            Harness().Frame();
            ASSERT_TRUE(Harness().ClickItem(item)) << item;
            Harness().Frame();
        }

        // Ctrl and the key, as the user presses them; one more frame lets Ctrl go up.
        void Shortcut(std::int32_t key)
        {
            Harness().HoldKey(SDL_SCANCODE_LCTRL);
            Harness().PressKey(key);
            // Ctrl stays down across both frames, so the key is read together with it.
            Harness().Frame(2);
            Harness().ReleaseKey(SDL_SCANCODE_LCTRL);
            Harness().Frame();
        }

        // Opens the context menu of the item (a row, a header) with a right click.
        void RightClick(const char* label, const char* window)
        {
            const auto item = Harness().FindItem(label, window);
            ASSERT_TRUE(item) << label;
            // Button 1 is the right button in ImGui's numbering; the frame after the click draws
            // the popup so its items can be clicked.
            Harness().Click(item->Rect.GetCenter(), 1);
            Harness().Frame();
        }

        // The whole level as serialized text; tests compare these strings to tell whether an edit,
        // undo or redo changed anything.
        static std::string LevelText() { return Serialization::SerializeLevelToString(); }
    };

    // Runs each play operation from each listed starting state and checks the resulting state
    // number. Read from the table: Stop always ends at 3, Step gives 1 from 0, 2 and 3, Pause
    // swaps 0 with 1 and 2 with 3, and Play keeps 0 and 1 while moving 3 to 0 and 2 to 1.
    TEST_F(EditorTest, PlayStatesFollowTheTransitionTable)
    {
        enum Op
        {
            Play,
            Stop,
            Pause,
            Step,
            Toggle
        };
        const struct
        {
            std::int32_t From;
            Op Operation;
            std::int32_t To;
        } cases[] = {{3, Play, 0},   {2, Play, 1},   {0, Play, 0},   {1, Play, 1},  {0, Stop, 3},
                     {1, Stop, 3},   {2, Stop, 3},   {3, Stop, 3},   {0, Pause, 1}, {1, Pause, 0},
                     {3, Pause, 2},  {2, Pause, 3},  {3, Step, 1},   {2, Step, 1},  {0, Step, 1},
                     {0, Toggle, 3}, {1, Toggle, 3}, {2, Toggle, 1}, {3, Toggle, 0}};
        for (const auto& c : cases)
        {
            // PlayState is set directly, so each case starts from its own From state whatever the
            // previous case left.
            Editor::PlayState = c.From;
            // Emptying the snapshot keeps any case from inheriting one left by an earlier case's
            // Play.
            Editor::PlaySnapshot.clear();
            switch (c.Operation)
            {
            case Play:
                Editor::Play();
                break;
            case Stop:
                Editor::Stop();
                break;
            case Pause:
                Editor::TogglePause();
                break;
            case Step:
                Editor::StepOneFrame();
                break;
            case Toggle:
                Editor::TogglePlay();
                break;
            }
            // Op streams as its integer value, so a failure reads as, for example, "from 2
            // operation 3" for Step from state 2.
            EXPECT_EQ(Editor::PlayState, c.To) << "from " << c.From << " operation " << c.Operation;
        }
    }

    // Captures the level text before Play, changes objects, the level path and the selection as a
    // running game would, then checks that Stop restores text and path exactly and leaves
    // selection and snapshot empty.
    TEST_F(EditorTest, StopBringsBackTheLevelTextAndPathOfPlay)
    {
        const std::uint64_t player = Make("Player", {10.0f, 20.0f, 0.0f});
        Make("Enemy", {-5.0f, 0.0f, 0.0f});
        Serialization::CurrentLevelPath() = "levels/edited.json";
        const std::string before = Serialization::SerializeLevelToString();
        // Opened beforehand so the test can see Play close it.
        Inspector::CombatEditorOpen = true;

        Editor::Play();
        ASSERT_EQ(Editor::PlayState, Editor::Playing);
        EXPECT_FALSE(Inspector::CombatEditorOpen) << "play from editing closes the combat editor";
        // What play does: objects move and appear, another level file becomes current.
        GetGameObject(player).GetComponent<Engine::Transform>()->Position = {400.0f, 1.0f, 0.0f};
        Make("Spawned");
        Serialization::CurrentLevelPath() = "levels/other.json";
        // A selection made during play must not survive Stop.
        Editor::SelectObject(player, false);

        Editor::Stop();
        EXPECT_EQ(Editor::PlayState, Editor::Stopped);
        EXPECT_EQ(Serialization::SerializeLevelToString(), before);
        EXPECT_EQ(Serialization::CurrentLevelPath(), fs::path("levels/edited.json"));
        EXPECT_TRUE(Editor::Selection.empty());
        EXPECT_TRUE(Editor::PlaySnapshot.empty());

        // Paused while stopped has no snapshot: Stop leaves level and path alone.
        Editor::TogglePause();
        Editor::Stop();
        EXPECT_EQ(Serialization::CurrentLevelPath(), fs::path("levels/edited.json"));
    }

    // The undo history grows only on frames that end an edit (the first editor frame, a mouse
    // release, a forced frame), and only when the level text differs from the newest entry.
    TEST_F(EditorTest, SnapshotsAreTakenOnlyOnFramesThatEndAnEdit)
    {
        const std::uint64_t id = Make("Crate");
        Harness().Frame();
        ASSERT_EQ(Editor::UndoHistory.Size(), 1u) << "the first frame records the level";

        // A direct change to the data, with no input, is not recorded by the frames that follow.
        GetGameObject(id).GetComponent<Engine::Transform>()->Position.x = 50.0f;
        Harness().Frame(3);
        EXPECT_EQ(Editor::UndoHistory.Size(), 1u) << "no trigger, no entry";

        // A click at a fixed screen point; on its release the level differs from the newest entry
        // because x is now 50.
        Harness().Click({800.0f, 450.0f});
        EXPECT_EQ(Editor::UndoHistory.Size(), 2u) << "the button's release records the change";
        // The text matches the newest entry, so nothing is pushed.
        Harness().Click({800.0f, 450.0f});
        EXPECT_EQ(Editor::UndoHistory.Size(), 2u) << "a click that changes nothing adds nothing";

        GetGameObject(id).SetName("Box");
        // ForceSnapshot stands in for a user trigger; AddComponentToSelection sets it the same way
        // after changing the level.
        Editor::ForceSnapshot = true;
        Harness().Frame();
        EXPECT_EQ(Editor::UndoHistory.Size(), 3u) << "a forced frame records";
    }

    // Builds a two-entry history (the crate at x 0, then at x 50), then walks it back and forward
    // by keys and by the Edit menu.
    TEST_F(EditorTest, UndoAndRedoRoundTripAlsoFromTheEditMenu)
    {
        const std::uint64_t id = Make("Crate");
        Harness().Frame();
        GetGameObject(id).GetComponent<Engine::Transform>()->Position.x = 50.0f;
        Editor::ForceSnapshot = true;
        Harness().Frame();
        const std::string moved = Serialization::SerializeLevelToString();

        // Keyboard: Ctrl+Z, then Ctrl+Y.
        Harness().HoldKey(SDL_SCANCODE_LCTRL);
        Harness().PressKey(SDL_SCANCODE_Z);
        Harness().Frame(2);
        // The crate is read through GetAllGameObjects rather than the id from Make, as the undone
        // level is the recorded text loaded again.
        ASSERT_EQ(Engine::GetAllGameObjects().size(), 1u);
        EXPECT_EQ(PositionOf(Engine::GetAllGameObjects().front()).x, 0.0f);
        // Ctrl is still held, so Y redoes the step just undone.
        Harness().PressKey(SDL_SCANCODE_Y);
        Harness().Frame(2);
        Harness().ReleaseKey(SDL_SCANCODE_LCTRL);
        EXPECT_EQ(Serialization::SerializeLevelToString(), moved);

        // The Edit menu: the clicks that open it record nothing that clears the redo entry.
        ClickEditMenu("Undo");
        EXPECT_EQ(PositionOf(Engine::GetAllGameObjects().front()).x, 0.0f);
        // The redo entry survives the menu's clicks, so Redo below has the moved level to bring
        // back.
        ASSERT_FALSE(Editor::RedoHistory.Empty());
        ClickEditMenu("Redo");
        EXPECT_EQ(Serialization::SerializeLevelToString(), moved);
    }

    // Clicks in play, objects moved and made by play, a level switch of the game: after Stop
    // (the Play button) and a click, Ctrl+Z and Ctrl+Y walk the edits made before Play.
    TEST_F(EditorTest, NothingOfPlayEntersTheHistory)
    {
        // A known path, so a path change made during play can be told apart; outside play a new
        // path empties both histories.
        Serialization::CurrentLevelPath() = "levels/edited.json";
        const std::uint64_t crate = Make("Crate");
        Harness().Frame();
        const std::string opened = LevelText();
        GetGameObject(crate).GetComponent<Engine::Transform>()->Position.x = 50.0f;
        Editor::ForceSnapshot = true;
        Harness().Frame();
        const std::string edited = LevelText();

        // One frame so the toolbar's Play button is laid out before it is clicked.
        Harness().Frame();
        ASSERT_TRUE(Harness().ClickItem("PlayButton"));
        ASSERT_EQ(Editor::PlayState, Editor::Playing);
        GetGameObject(crate).GetComponent<Engine::Transform>()->Position = {400.0f, -268.0f, 0.0f};
        Make("Spawned");
        // While editing, these clicks and the forced frame would each record an entry; the history
        // size checked after Stop shows that none did.
        Harness().Click({800.0f, 450.0f});
        // A level switch during play; while editing, the same change would empty both histories,
        // as AnotherLevelPathEmptiesBothHistories shows.
        Serialization::CurrentLevelPath() = "levels/other.json";
        Harness().Click({800.0f, 450.0f});
        Editor::ForceSnapshot = true;
        Harness().Frame();
        const std::string played = LevelText();
        Shortcut(SDL_SCANCODE_Z);
        EXPECT_EQ(LevelText(), played) << "no undo in play";

        Harness().Frame();
        // The same button stops play; Stop restores the edited text, not the played one.
        ASSERT_TRUE(Harness().ClickItem("PlayButton"));
        ASSERT_EQ(Editor::PlayState, Editor::Stopped);
        ASSERT_EQ(LevelText(), edited);
        // This click adds nothing because the restored text equals the newest entry; the history
        // holds only the opened and edited levels.
        Harness().Click({800.0f, 450.0f});
        EXPECT_EQ(Editor::UndoHistory.Size(), 2u);

        Shortcut(SDL_SCANCODE_Z);
        EXPECT_EQ(LevelText(), opened);
        Shortcut(SDL_SCANCODE_Y);
        EXPECT_EQ(LevelText(), edited);
        // Redo past the newest step leaves the level as it is.
        Shortcut(SDL_SCANCODE_Y);
        EXPECT_EQ(LevelText(), edited) << "play left nothing to redo";
    }

    // Each change the editor makes, through its keys, menus and windows, is one undo step: Ctrl+Z
    // gives the level before it, Ctrl+Y the level after it.
    TEST_F(EditorTest, EveryEditIsOneUndoStep)
    {
        const struct
        {
            const char* Name;
            std::function<void()> Edit;
        } cases[] = {
            {"Delete key on every object",
             [this]
             {
                 // Selects every object additively (the true argument), so Delete removes them
                 // all.
                 for (std::uint64_t id : Engine::GetAllGameObjects())
                     Editor::SelectObject(id, true);
                 Harness().PressKey(SDL_SCANCODE_DELETE);
                 Harness().Frame(2);
             }},
            {"Delete in a row's menu",
             [this]
             {
                 // The row's context menu, opened by a right click, holds Delete.
                 RightClick("Band", "");
                 ASSERT_TRUE(Harness().ClickItem("Delete"));
             }},
            {"Cut", [this] { Shortcut(SDL_SCANCODE_X); }},
            {"Paste",
             [this]
             {
                 // Band is selected, so Copy puts it on the clipboard and Ctrl+V adds a second
                 // Band.
                 Editor::Copy();
                 Shortcut(SDL_SCANCODE_V);
             }},
            {"Duplicate", [this] { Shortcut(SDL_SCANCODE_D); }},
            {"Create", [] { Editor::CreateEmptyObject(); }},
            {"Add Component", [] { Editor::AddComponentToSelection("Health"); }},
            {"Remove Component",
             [this]
             {
                 // The Laser header is clicked, then right clicked to open the component's menu
                 // holding Remove Component.
                 ASSERT_TRUE(Harness().ClickItem("Laser", "Inspector"));
                 Harness().Frame();
                 RightClick("Laser", "Inspector");
                 ASSERT_TRUE(Harness().ClickItem("Remove Component"));
             }},
            {"Rename",
             [this]
             {
                 // Focuses the Inspector's name field; four backspaces erase the four letters of
                 // Band before Drum is typed, and Return commits the name.
                 ASSERT_TRUE(Harness().ClickItem("##Name", "Inspector"));
                 Harness().Frame();
                 for (int i = 0; i < 4; ++i)
                 {
                     Harness().PressKey(SDL_SCANCODE_BACKSPACE);
                     Harness().Frame(2);
                 }
                 Harness().Type("Drum");
                 Harness().Frame();
                 Harness().PressKey(SDL_SCANCODE_RETURN);
                 Harness().Frame(2);
             }},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.Name);
            const std::uint64_t band = Make("Band", {1.0f, 2.0f, 0.0f});
            Make("Drummer");
            Attach<Engine::Laser>(band);
            Editor::SelectObject(band, false);
            // Two frames so the built level is recorded as the entry the edit is undone to.
            Harness().Frame(2);
            const std::string before = LevelText();

            c.Edit();
            // Deletions only flag objects; CheckDestroy removes them before the text is read.
            RemoveDestroyed();
            Harness().Frame(2);
            const std::string after = LevelText();
            // Each case must change the level, or the undo and redo checks below would prove
            // nothing.
            EXPECT_NE(after, before);

            Shortcut(SDL_SCANCODE_Z);
            EXPECT_EQ(LevelText(), before);
            Shortcut(SDL_SCANCODE_Y);
            EXPECT_EQ(LevelText(), after);
            Shortcut(SDL_SCANCODE_Z);
            EXPECT_EQ(LevelText(), before);

            // Destroys everything and empties selection and history, so the next case starts from
            // an empty level with no earlier steps to undo into.
            for (std::uint64_t id : Engine::GetAllGameObjects())
                GetGameObject(id).SetDestroyFlag(true);
            RemoveDestroyed();
            Editor::ClearSelection();
            Editor::ClearHistory();
        }
    }

    // A paste, then a deletion from a row's menu: Ctrl+Z takes back the deletion alone, then the
    // paste; Ctrl+Y brings them back in turn.
    TEST_F(EditorTest, UndoAndRedoWalkOneStepAtATime)
    {
        // PastedA is copied and then destroyed, so the clipboard holds it while the level does
        // not.
        const std::uint64_t source = Make("PastedA");
        Editor::SelectObject(source, false);
        Editor::Copy();
        GetGameObject(source).SetDestroyFlag(true);
        RemoveDestroyed();
        Make("Band");
        Make("Drummer");
        Harness().Frame(2);

        Shortcut(SDL_SCANCODE_V);
        // The deletion comes after the paste as a separate step.
        RightClick("Band", "");
        ASSERT_TRUE(Harness().ClickItem("Delete"));
        RemoveDestroyed();
        Harness().Frame();
        // Sorted labels: Band is gone and PastedA has been added.
        ASSERT_EQ(Names(), (std::vector<std::string>{"Drummer", "PastedA"}));

        Shortcut(SDL_SCANCODE_Z);
        EXPECT_EQ(Names(), (std::vector<std::string>{"Band", "Drummer", "PastedA"}));
        Shortcut(SDL_SCANCODE_Z);
        EXPECT_EQ(Names(), (std::vector<std::string>{"Band", "Drummer"}));
        Shortcut(SDL_SCANCODE_Y);
        EXPECT_EQ(Names(), (std::vector<std::string>{"Band", "Drummer", "PastedA"}));
        Shortcut(SDL_SCANCODE_Y);
        EXPECT_EQ(Names(), (std::vector<std::string>{"Drummer", "PastedA"}));
    }

    // RecordSnapshot receives k_UndoSteps + 20 distinct texts; only the newest 101 remain,
    // numbered 19 up to k_UndoSteps + 19.
    TEST_F(EditorTest, HistoriesKeepTheNewestEntriesUpToTheLimit)
    {
        // The present and 100 steps back.
        for (std::size_t i = 0; i < Editor::k_UndoSteps + 20; ++i)
            Editor::RecordSnapshot("{\"n\": " + std::to_string(i) + "}");
        ASSERT_EQ(Editor::UndoHistory.Size(), 101u);
        const std::vector<std::string> texts = Editor::UndoHistory.Texts();
        // The oldest kept text is number 19: texts 0 to 18 were dropped from the front as newer
        // ones came in.
        EXPECT_EQ(texts.front(), "{\"n\": 19}");
        EXPECT_EQ(texts.back(), "{\"n\": " + std::to_string(Editor::k_UndoSteps + 19) + "}");
    }

    // Fills both histories under one path; after the path changes, the next frame empties both and
    // then records the level once under the new path.
    TEST_F(EditorTest, AnotherLevelPathEmptiesBothHistories)
    {
        Make("Crate");
        Serialization::CurrentLevelPath() = "levels/a.json";
        Harness().Frame();
        Editor::RecordSnapshot("{}");
        Editor::RedoHistory.Push("{}");
        Serialization::CurrentLevelPath() = "levels/b.json";
        Harness().Frame();
        EXPECT_EQ(Editor::UndoHistory.Size(), 1u) << "emptied, then the new level recorded";
        EXPECT_TRUE(Editor::RedoHistory.Empty());
    }

    // Rows sort by label, a repeated name gains a trailing space to stay distinct, and the filter
    // matches any part of a name regardless of case, so "ENE" finds BigEnemy and leaves out
    // Player.
    TEST_F(EditorTest, ObjectsListFiltersSortsAndKeepsLabelsUnique)
    {
        Make("Player");
        Make("Enemy");
        Make("BigEnemy");
        Make("Enemy");
        EXPECT_EQ(Names(), (std::vector<std::string>{"BigEnemy", "Enemy", "Enemy ", "Player"}));
        std::vector<std::string> filtered;
        for (const Editor::ObjectRow& row : Editor::ListObjectRows("ENE"))
            filtered.push_back(row.Label);
        EXPECT_EQ(filtered, (std::vector<std::string>{"BigEnemy", "Enemy", "Enemy "}));

        // The two rows named Enemy select separately by clicking them in the window.
        Harness().Frame();
        // The row is found by its unique label, so the second Enemy can be picked on its own.
        ASSERT_TRUE(Harness().ClickItem("Enemy "));
        ASSERT_EQ(Editor::Selection.size(), 1u);
        // Index 2 of the sorted list is the row labelled with the trailing space.
        EXPECT_EQ(Editor::Selection.front(), Editor::ListObjectRows("")[2].Id);
    }

    // A large level lists every object, but only the rows in view are drawn.
    TEST_F(EditorTest, TheObjectsWindowDrawsOnlyTheRowsInView)
    {
        // Zero-padded names make the sorted row order match creation order, so Row001 is row 1.
        for (int i = 0; i < 300; ++i)
        {
            char name[16];
            std::snprintf(name, sizeof name, "Row%03d", i);
            Make(name);
        }
        // Only rows drawn on a frame can be found by FindItem.
        Harness().Frame(2);
        EXPECT_TRUE(Harness().FindItem("Row000"));
        EXPECT_FALSE(Harness().FindItem("Row299")) << "far below the window's bottom";
        ASSERT_TRUE(Harness().ClickItem("Row001"));
        EXPECT_EQ(Editor::GetSelection(), std::vector<std::uint64_t>{Editor::ListObjectRows("")[1].Id});
    }

    // Each case sets a selection whose last entry is the anchor, clicks one row with the given
    // modifiers, and compares sorted ids, so selection order does not matter.
    TEST_F(EditorTest, RowClicksWithShiftAndCtrlSelectRangesAndToggle)
    {
        for (const char* name : {"A", "B", "C", "D", "E", "F"})
            Make(name);
        const std::vector<Editor::ObjectRow> rows = Editor::ListObjectRows("");
        // Read from the table: Shift selects from anchor to click (anchor 1, click 4 gives 1 to 4;
        // click 0 gives 0 and 1); Shift with Ctrl adds that range to what is held, so 5 stays;
        // Ctrl alone toggles one row (3 drops out, 4 joins); a plain click keeps only the clicked
        // row; Shift with nothing selected selects just the clicked row.
        const struct
        {
            std::vector<int> Before; // the last is the anchor
            int Clicked;
            bool Shift, Ctrl;
            std::vector<int> After;
        } cases[] = {
            {{1}, 4, true, false, {1, 2, 3, 4}}, {{1}, 0, true, false, {0, 1}},  {{5, 1}, 3, true, true, {1, 2, 3, 5}},
            {{1, 3}, 3, false, true, {1}},       {{1, 3}, 3, false, false, {3}}, {{1}, 4, false, true, {1, 4}},
            {{}, 2, true, false, {2}},
        };
        for (const auto& c : cases)
        {
            Editor::ClearSelection();
            for (int i : c.Before)
                Editor::SelectObject(rows[static_cast<std::size_t>(i)].Id, true);
            // ClickObjectRow takes the rows as listed and an index into that list, not an object
            // id.
            Editor::ClickObjectRow(rows, static_cast<std::size_t>(c.Clicked), c.Shift, c.Ctrl);
            std::vector<std::uint64_t> selected = Editor::GetSelection();
            std::sort(selected.begin(), selected.end());
            std::vector<std::uint64_t> expected;
            for (int i : c.After)
                expected.push_back(rows[static_cast<std::size_t>(i)].Id);
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(selected, expected) << "click on " << c.Clicked << " shift " << c.Shift << " ctrl " << c.Ctrl;
        }

        // The anchor hidden by the filter: from the clicked row to the end of the list.
        Editor::SelectObject(rows[0].Id, false);
        // A filtered list in which the anchor, row 0, does not appear.
        const std::vector<Editor::ObjectRow> shown = {rows[3], rows[4], rows[5]};
        // Shift-click on index 1 (row 4) with no anchor among the shown rows selects from that row
        // to the end: rows 4 and 5, in list order.
        Editor::ClickObjectRow(shown, 1, true, false);
        EXPECT_EQ(Editor::GetSelection(), (std::vector<std::uint64_t>{rows[4].Id, rows[5].Id}));
    }

    // Ctrl+D and Delete act on the selected objects, while Ctrl+C typed into the search field
    // stays with the text field and copies no objects.
    TEST_F(EditorTest, ShortcutsDeleteDuplicateAndLeaveTextFieldsAlone)
    {
        const std::uint64_t crate = Make("Crate");
        Editor::SelectObject(crate, false);
        Harness().Frame();

        Harness().HoldKey(SDL_SCANCODE_LCTRL);
        Harness().PressKey(SDL_SCANCODE_D);
        Harness().Frame(2);
        Harness().ReleaseKey(SDL_SCANCODE_LCTRL);
        EXPECT_EQ(Names(), (std::vector<std::string>{"Crate", "Crate "})) << "Ctrl+D duplicates";
        EXPECT_EQ(Editor::GetSelection(), std::vector<std::uint64_t>{crate}) << "the original stays selected";

        Harness().Frame();
        // Ctrl+C while the Objects window's search field is being typed into copies no objects.
        ASSERT_TRUE(Harness().ClickItem("##search"));
        Harness().HoldKey(SDL_SCANCODE_LCTRL);
        Harness().PressKey(SDL_SCANCODE_C);
        Harness().Frame(2);
        Harness().ReleaseKey(SDL_SCANCODE_LCTRL);
        // Copied objects carry a GameObjects array, so its absence shows nothing was copied;
        // value_or covers a clipboard with no text.
        EXPECT_EQ(Desktop::GetClipboardText().value_or("").find("GameObjects"), std::string::npos);
        // Escape leaves the search field and the click moves focus off it, so the next Delete
        // reaches the selection.
        Harness().PressKey(SDL_SCANCODE_ESCAPE);
        Harness().Click({800.0f, 450.0f});

        Harness().PressKey(SDL_SCANCODE_DELETE);
        Harness().Frame(2);
        RemoveDestroyed();
        // Delete removed the selected original; the duplicate, now the only Crate, loses the
        // trailing space from its label.
        EXPECT_EQ(Names(), std::vector<std::string>{"Crate"}) << "the copy is left";
        EXPECT_TRUE(Editor::Selection.empty());
    }

    TEST_F(EditorTest, WheelZoomsAndSmallObjectsGetVisibleOutlines)
    {
        // At zoom 1 one wheel step forward gives 0.8 and one back gives 1.2; no wheel motion keeps
        // the zoom; a non-finite zoom comes back as 1.
        const struct
        {
            float Zoom, Wheel, Result;
        } zooms[] = {{1.0f, 1.0f, 0.8f}, {1.0f, -1.0f, 1.2f}, {2.0f, 0.0f, 2.0f}, {INFINITY, 1.0f, 1.0f}};
        for (const auto& c : zooms)
            EXPECT_FLOAT_EQ(Editor::ZoomAfterWheel(c.Zoom, c.Wheel), c.Result) << c.Zoom << " " << c.Wheel;
        // Scales 2 and 0.5 come out as 10 and 0 as -10, while -200 and 50 pass through unchanged,
        // sign included.
        const struct
        {
            float Scale, Outline;
        } outlines[] = {{2.0f, 10.0f}, {0.5f, 10.0f}, {-200.0f, -200.0f}, {50.0f, 50.0f}, {0.0f, -10.0f}};
        for (const auto& c : outlines)
            EXPECT_FLOAT_EQ(Editor::OutlineScale(c.Scale), c.Outline) << c.Scale;
    }

    // The three colour variables are written one per line in the formats these values print as;
    // the console command writes the same file, and clearing SettingsLoaded makes the next editor
    // frame read it back.
    TEST_F(EditorTest, SaveSettingsWritesTheThreeColourLines)
    {
        ASSERT_TRUE(Editor::SaveSettings());
        const fs::path path = Editor::SettingsPath();
        EXPECT_EQ(TestSupport::ReadFileText(path), "editor_selected_color 0 1 0 .25\n"
                                                   "editor_hover_color 0 0 1 .25\n"
                                                   "editor_playing_color 0 1 0 0.5\n");
        Utility::ConVar* playing = Utility::FindConVar("editor_playing_color");
        // The change reaches the file only when editor_save_settings runs.
        playing->Set(glm::vec4(0.0f, 0.0f, 1.0f, 0.5f));
        Console::Execute("editor_save_settings");
        EXPECT_NE(TestSupport::ReadFileText(path).find("editor_playing_color 0 0 1 0.5\n"), std::string::npos);

        // Read back at the first editor frame.
        playing->Set("1 1 1 1");
        // The variable now differs from the file, so the check below shows whether the frame's
        // read replaced it.
        Editor::SettingsLoaded = false;
        Harness().Frame();
        EXPECT_EQ(playing->GetValue(), "0 0 1 0.5");
        // Restores the saved default and removes the file, so later tests start from the values
        // checked above.
        playing->Set("0 1 0 0.5");
        fs::remove(path);
    }

    // Scripted answers are used one per dialog in the order given, and each request's title and
    // starting folder is recorded for the checks.
    TEST_F(EditorTest, LevelFilesGoThroughTheDialogsAndStayInTheDataFolder)
    {
        Make("Crate", {3.0f, 4.0f, 0.0f});
        const fs::path root = fs::current_path();

        // Save As without an extension: ".json" is added and the new file becomes the level's.
        FileDialogs::UseScripted({(root / "levels" / "first").string()});
        Editor::SaveLevelAs();
        ASSERT_TRUE(fs::exists("levels/first.json"));
        EXPECT_EQ(Serialization::CurrentLevelPath(), fs::path("levels/first.json"));
        // One dialog was asked for, opening in the levels folder under the working folder.
        ASSERT_EQ(FileDialogs::ScriptedRequests().size(), 1u);
        EXPECT_EQ(FileDialogs::ScriptedRequests()[0].Title, "Save Level...");
        EXPECT_EQ(FileDialogs::ScriptedRequests()[0].Folder, (root / "levels").string());

        // Ctrl+S then writes that file without a dialog.
        GetGameObject(Engine::GetAllGameObjects().front()).SetName("Moved");
        Harness().HoldKey(SDL_SCANCODE_LCTRL);
        Harness().PressKey(SDL_SCANCODE_S);
        Harness().Frame(2);
        Harness().ReleaseKey(SDL_SCANCODE_LCTRL);
        // Still one request: Ctrl+S wrote to the current path without asking.
        EXPECT_EQ(FileDialogs::ScriptedRequests().size(), 1u);
        EXPECT_NE(TestSupport::ReadFileText("levels/first.json").find("Moved"), std::string::npos);

        // New empties the level and the path after "Yes".
        Editor::RequestNewLevel();
        // Three frames bring up the confirmation before Yes is clicked.
        Harness().Frame(3);
        ASSERT_TRUE(Harness().ClickItem("Yes"));
        RemoveDestroyed();
        EXPECT_TRUE(Engine::GetAllGameObjects().empty());
        EXPECT_TRUE(Serialization::CurrentLevelPath().empty());

        // Open loads the file back; a path outside the data folder is refused.
        FileDialogs::UseScripted({(root / "levels" / "first.json").string(), "/etc/passwd"});
        Editor::OpenLevel();
        EXPECT_EQ(Names(), std::vector<std::string>{"Moved"});
        EXPECT_EQ(Serialization::CurrentLevelPath(), fs::path("levels/first.json"));
        // Capture starts before the second Open, which receives the outside path; the refusal is
        // logged and the current path stays.
        TestSupport::LogCapture log;
        Editor::OpenLevel();
        EXPECT_TRUE(log.Contains(2, "is not inside the data folder"));
        EXPECT_EQ(Serialization::CurrentLevelPath(), fs::path("levels/first.json"));
    }

    // With the desktop's dialog program (a stand-in answering as the user would), Save As of a
    // name typed without extension asks about the file that name really writes.
    TEST_F(EditorTest, SaveAsWithTheDesktopDialogAsksBeforeReplacingTheExtendedName)
    {
        Make("Crate");
        // A file already exists at the name the typed path gets once ".json" is added.
        std::ofstream("levels/first.json") << "{}";
        const std::string typed = (fs::current_path() / "levels" / "first").string();
        for (const char* program : {"zenity", "kdialog"})
        {
            TestSupport::StandInDialogProgram dialog(program);
            FileDialogs::ResetChoice();
            // The three answers go to three calls: the file chooser gets the path without
            // extension, the replace question gets no, and the last call gets cancel; first.json
            // must keep its "{}".
            dialog.Answer({typed, "no", "cancel"});
            Editor::SaveLevelAs();
            EXPECT_EQ(dialog.Calls().size(), 3u) << program;
            EXPECT_EQ(TestSupport::ReadFileText("levels/first.json"), "{}") << program;
        }
        TestSupport::StandInDialogProgram dialog("zenity");
        FileDialogs::ResetChoice();
        // This time the replace question gets yes, so the level overwrites first.json.
        dialog.Answer({typed, "yes"});
        Editor::SaveLevelAs();
        EXPECT_NE(TestSupport::ReadFileText("levels/first.json").find("Crate"), std::string::npos);
        FileDialogs::ResetChoice();
    }

    // The prefab file holds only a GameObjects array in selection order; loading it adds its
    // objects and selects them in file order.
    TEST_F(EditorTest, PrefabsHoldOnlyGameObjectsAndLoadSelected)
    {
        const std::uint64_t a = Make("Lamp", {1.0f, 2.0f, 0.0f});
        const std::uint64_t b = Make("Crate");
        Editor::SelectObject(b, false);
        Editor::SelectObject(a, true);
        const fs::path root = fs::current_path();
        // The first answer names the file to save, without extension; the second is the file
        // LoadPrefab opens.
        FileDialogs::UseScripted({(root / "Prefab" / "pair").string(), (root / "Prefab" / "pair.json").string()});
        Editor::SaveSelectionAsPrefab();
        EXPECT_EQ(FileDialogs::ScriptedRequests()[0].Folder, (root / "Prefab").string());

        rapidjson::Document prefab;
        prefab.Parse(TestSupport::ReadFileText("Prefab/pair.json").c_str());
        ASSERT_TRUE(prefab.IsObject());
        ASSERT_EQ(prefab.MemberCount(), 1u);
        ASSERT_TRUE(prefab["GameObjects"].IsArray());
        ASSERT_EQ(prefab["GameObjects"].Size(), 2u);
        // b was selected first, so Crate leads the array.
        EXPECT_STREQ(prefab["GameObjects"][0]["Name"].GetString(), "Crate") << "selection order";

        Editor::LoadPrefab();
        ASSERT_EQ(Editor::Selection.size(), 2u);
        EXPECT_EQ(GetGameObject(Editor::Selection[0]).GetName(), "Crate");
        EXPECT_EQ(GetGameObject(Editor::Selection[1]).GetName(), "Lamp");
        // The two originals plus the two loaded from the prefab.
        EXPECT_EQ(Engine::GetAllGameObjects().size(), 4u);
    }

    // Paste takes clipboard text only when it parses as a JSON object with a GameObjects array;
    // the copy gets a distinct label and the selection stays on the original.
    TEST_F(EditorTest, PasteTakesOnlyAnObjectWithAGameObjectsArray)
    {
        const std::uint64_t a = Make("Lamp");
        Make("Crate");
        Editor::SelectObject(a, false);
        Editor::Copy();
        Editor::Paste();
        EXPECT_EQ(Names(), (std::vector<std::string>{"Crate", "Lamp", "Lamp "}));
        EXPECT_EQ(Editor::GetSelection(), std::vector<std::uint64_t>{a});

        // Plain text, an array, an object without GameObjects, a GameObjects that is not an array,
        // and cut-off JSON each leave the count at three.
        for (const char* text : {"word", "[1, 2]", "{\"Other\": []}", "{\"GameObjects\": 3}", "{\"GameObjects\": ["})
        {
            Desktop::SetClipboardText(text);
            Editor::Paste();
            EXPECT_EQ(Engine::GetAllGameObjects().size(), 3u) << text;
        }

        // The original Lamp is still selected, so Cut copies and flags it; once it is removed, the
        // pasted copy shows as plain Lamp.
        Editor::Cut();
        RemoveDestroyed();
        EXPECT_EQ(Names(), (std::vector<std::string>{"Crate", "Lamp"}));
        // The cut object comes back from the clipboard as a second Lamp.
        Editor::Paste();
        EXPECT_EQ(Names(), (std::vector<std::string>{"Crate", "Lamp", "Lamp "}));
    }

    // Adding a type to the selection skips objects that already have it, so b keeps its MaxHealth
    // of 7 while a gets 100; success sets ForceSnapshot, and an unknown name returns false.
    TEST_F(EditorTest, AddComponentSkipsObjectsThatHaveTheType)
    {
        const std::uint64_t a = Make("A");
        const std::uint64_t b = Make("B");
        Attach<Engine::Health>(b, 7.0f, 1);
        Editor::SelectObject(a, false);
        Editor::SelectObject(b, true);
        ASSERT_TRUE(Editor::AddComponentToSelection("Health"));
        EXPECT_EQ(GetGameObject(a).GetComponent<Engine::Health>()->MaxHealth, 100.0f);
        EXPECT_EQ(GetGameObject(b).GetComponent<Engine::Health>()->MaxHealth, 7.0f);
        EXPECT_TRUE(Editor::ForceSnapshot);
        EXPECT_FALSE(Editor::AddComponentToSelection("No Such Component"));

        // A new object is named GameObject, has a Transform scaled to 100, and becomes the only
        // selection.
        const std::uint64_t created = Editor::CreateEmptyObject();
        EXPECT_EQ(GetGameObject(created).GetName(), "GameObject");
        EXPECT_EQ(GetGameObject(created).GetComponent<Engine::Transform>()->Scale, glm::vec2(100.0f));
        EXPECT_EQ(Editor::GetSelection(), std::vector<std::uint64_t>{created});
    }

    // Open Level_1.json, select an object by clicking its row, move it, undo, redo, Save As a new
    // file, then load that file and compare.
    TEST_F(EditorTest, EditingRunFromOpenToSaveAs)
    {
        // Copies the sample level into the test's levels folder, so Open accepts its path.
        fs::copy_file(fs::path(RC_SAMPLE_DATA) / "levels" / "Level_1.json", "levels/Level_1.json");
        const fs::path root = fs::current_path();
        TestSupport::LogCapture quiet; // the copy has no textures beside it
        // The first answer goes to Open; the second, typed without extension, goes to Save As.
        FileDialogs::UseScripted({(root / "levels" / "Level_1.json").string(), (root / "levels" / "Edited").string()});
        Editor::OpenLevel();
        ASSERT_EQ(Serialization::CurrentLevelPath(), fs::path("levels/Level_1.json"));
        Harness().Frame(2);

        // Clicking the object's row in the Objects window selects it.
        ASSERT_TRUE(Harness().ClickItem("Stage_Crate"));
        ASSERT_EQ(Editor::Selection.size(), 1u);
        const std::uint64_t crate = Editor::Selection.front();
        const glm::vec3 start = PositionOf(crate);
        GetGameObject(crate).GetComponent<Engine::Transform>()->Position.x += 250.0f;
        // The click's release records the moved level as a new step.
        Harness().Click({800.0f, 450.0f});
        const std::string moved = Serialization::SerializeLevelToString();

        Editor::Undo();
        // The object is found again by name after Undo, not through the id read before it.
        const std::uint64_t restored = Engine::FindGameObjectByName("Stage_Crate");
        EXPECT_EQ(PositionOf(restored), start);
        Editor::Redo();
        EXPECT_EQ(PositionOf(Engine::FindGameObjectByName("Stage_Crate")).x, start.x + 250.0f);
        ASSERT_EQ(Serialization::SerializeLevelToString(), moved);

        // Takes the queued Edited answer; ".json" is added and that file becomes the current
        // level.
        Editor::SaveLevelAs();
        EXPECT_EQ(Serialization::CurrentLevelPath(), fs::path("levels/Edited.json"));
        // Loading the saved file and serializing it again must give the moved text, showing the
        // save kept the change.
        ASSERT_TRUE(Serialization::LoadLevel("levels/Edited.json"));
        EXPECT_EQ(Serialization::SerializeLevelToString(), moved);
    }
} // namespace
