// The gameplay panels and the combat editor on the headless harness: what a click, a typed text
// or Enter does to the component, and that merely showing a panel writes nothing.
#include "Editor/Inspector/GameplayPanels.h"
#include "Editor/Inspector/FieldEditors.h"
#include "Editor/Inspector/Panels.h"

#include "Common/ComponentFixture.h"
#include "Common/Editor/ImGuiHarness.h"
#include "Common/Graphics/RecordingRenderer.h"
#include "Common/LogCapture.h"
#include "Common/ScopedCurrentPath.h"
#include "Common/TempFolder.h"
#include "Editor/PlayControls.h"
#include "Editor/ToolWindows.h"
#include "Engine/FrameClock.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Game/Gameplay/AI.h"
#include "Game/Gameplay/CharacterMovementController.h"
#include "Game/Gameplay/Combat.h"
#include "Game/Gameplay/Health.h"
#include "Game/Gameplay/NodeMap.h"
#include "Game/World/DeadBehaviors.h"
#include "Game/World/ParticleSystem.h"
#include "Game/World/SpineAnimator.h"
#include "Graphics/Meshes/OptimizedMesh.h"
#include "Graphics/Particles/IParticleComponent.h"
#include "Utility/ConVar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace
{
    // Combines the component fixture (MakeObjectAt, Attach) with the ImGui harness, so the panels
    // draw real components attached to real objects.
    class GameplayPanels : public TestSupport::ComponentFixtureOn<TestSupport::ImGuiHarnessTest>
    {
    protected:
        void SetUp() override
        {
            ComponentFixtureOn::SetUp();
            // The play state is global. Each test starts stopped, because the particle panel
            // behaves differently while playing.
            Editor::PlayState = Editor::Stopped;
        }

        // The panels of the object in an "Inspector" window in every frame from now on.
        void ShowPanels(std::uint64_t id)
        {
            // Only the id is captured, and the object is looked up again every frame, so the
            // panels always draw the object's current components.
            Harness().Draw(
                [this, id]
                {
                    ImGui::SetNextWindowPos({0, 0});
                    ImGui::SetNextWindowSize({500, 900});
                    ImGui::Begin("Inspector");
                    Inspector::InspectComponents(Engine::GetGameObject(id));
                    ImGui::End();
                });
            Harness().Frame(2);
        }

        // The combat editor alone, beside where the Inspector would be.
        void ShowCombatEditor(Engine::Combat& combat)
        {
            // CombatEditorOpen is a global flag. Each test that sets it clears it again at its
            // end, so that later tests start with the editor closed.
            Inspector::CombatEditorOpen = true;
            Harness().Draw(
                [&combat]
                {
                    ImGui::SetNextWindowPos({0, 0});
                    Inspector::ShowCombatEditor(combat);
                });
            Harness().Frame(2);
        }

        // Used for headers, tree nodes, buttons and combos alike. A test passes an empty window
        // for the entries of an open combo, which lie outside the named window.
        void Open(std::string_view label, std::string_view window = "Inspector")
        {
            ASSERT_TRUE(Harness().ClickItem(label, window)) << label;
            Harness().Frame();
        }

        // Clicks the field, types the text and presses Enter (a drag or slider takes Ctrl+click).
        void Enter(std::string_view label, std::string_view text, bool asNumber = false)
        {
            if (asNumber)
                Harness().HoldKey(SDL_SCANCODE_LCTRL);
            ASSERT_TRUE(Harness().ClickItem(label)) << label;
            if (asNumber)
                Harness().ReleaseKey(SDL_SCANCODE_LCTRL);
            Harness().Frame();
            // Without selecting, the typed number would be added to the text the field already
            // shows, and the result would not be the typed value.
            if (asNumber) // select what the field shows, so the typed number replaces it
            {
                Harness().HoldKey(SDL_SCANCODE_LCTRL);
                Harness().PressKey(SDL_SCANCODE_A);
                Harness().Frame();
                Harness().ReleaseKey(SDL_SCANCODE_LCTRL);
            }
            Harness().Type(text);
            Harness().Frame();
            Harness().PressKey(SDL_SCANCODE_RETURN);
            Harness().Frame(2);
        }

        // Clicks the entry of the open popup or menu (in submission order) and runs a frame.
        void ChoosePopupEntry(std::size_t index)
        {
            // Popup and menu windows are looked up by their name prefix. The index counts only
            // their items, in submission order, and must be less than their number.
            std::vector<TestSupport::ImGuiHarness::Item> entries;
            for (const auto& item : Harness().Items())
                if (item.Window.starts_with("##Popup") || item.Window.starts_with("##Menu"))
                    entries.push_back(item);
            ASSERT_LT(index, entries.size());
            Harness().Click(entries[index].Rect.GetCenter());
            Harness().Frame();
        }

        // Right-clicks the item and picks the only entry of its context menu.
        void RemoveThrough(std::string_view label)
        {
            // Button 1 is the right button, which opens the item's context menu.
            const auto item = Harness().FindItem(label, "Inspector");
            ASSERT_TRUE(item) << label;
            Harness().Click(item->Rect.GetCenter(), 1);
            Harness().Frame();
            ChoosePopupEntry(0);
        }
    };

    // ---- Health ----

    TEST_F(GameplayPanels, ForwardDamageIsSetAndClearedWithEnter)
    {
        const std::uint64_t id = MakeObjectAt(glm::vec3(0.0f));
        auto& health = Attach<Engine::Health>(id, 100.0f, 1);
        ShowPanels(id);
        Open("Health");
        Enter("##forwardDamage", "Boss");
        EXPECT_EQ(health.ForwardDamage, "Boss");
        // Enter with empty text clears the stored name back to "".
        Enter("##forwardDamage", "");
        EXPECT_EQ(health.ForwardDamage, "");
    }

    // Without its own knock-down animation the object falls with its front hit, but only an edit
    // makes that copy: opening the node leaves the stored name alone.
    TEST_F(GameplayPanels, HitKnockDownFollowsHitFrontOnlyWhenEdited)
    {
        const std::uint64_t id = MakeObjectAt(glm::vec3(0.0f));
        auto& health = Attach<Engine::Health>(id, 100.0f, 1);
        health.HitFront = "hit_front";
        health.HitKnockDown = "fall";
        ShowPanels(id);
        Open("Health");
        Open("Hit Animations");
        Harness().Frame(2);
        EXPECT_EQ(health.HitKnockDown, "fall") << "opening writes nothing";
        // While HasKnockDown is false, no knock-down name field is drawn; that name follows the
        // edits of HitFront instead.
        EXPECT_FALSE(Harness().FindItem("##animationNamebc", "Inspector")) << "no field of its own";

        Enter("##animationNamef", "stagger");
        EXPECT_EQ(health.HitFront, "stagger");
        EXPECT_EQ(health.HitKnockDown, "stagger");

        // The flag is set directly, and one frame lets the panel draw the new field before Enter
        // looks for it.
        health.HasKnockDown = true;
        Harness().Frame();
        Enter("##animationNamebc", "tumble");
        Enter("##animationNamef", "flinch");
        // Once the object has its own knock-down animation, editing HitFront no longer copies into
        // it.
        EXPECT_EQ(health.HitKnockDown, "tumble") << "its own animation stays its own";
    }

    TEST_F(GameplayPanels, PreviewRumbleVibratesBothControllers)
    {
        std::vector<std::string> commands;
        // The console command records every line it receives, so the preview can be checked as
        // text.
        const Utility::ConCommand vibe("vibe",
                                       Utility::ConCommand::CmdStringHandler([&](const Utility::CmdString& line)
                                                                             { commands.push_back(line.Text()); }));
        const std::uint64_t id = MakeObjectAt(glm::vec3(0.0f));
        auto& health = Attach<Engine::Health>(id, 100.0f, 1);
        health.DeathControllerRumbleStrength = 0.5f;
        health.DeathControllerRumbleTime = 250;
        ShowPanels(id);
        Open("Health");
        Open("Rumble and Shake");
        ASSERT_TRUE(Harness().ClickItem("Preview Rumble", "Inspector"));
        Harness().Frame();
        // One line is sent per controller, indices 0 and 1, each carrying the stored strength 0.5
        // and time 250.
        EXPECT_EQ(commands, (std::vector<std::string>{"vibe 0 0.5 250", "vibe 1 0.5 250"}));
    }

    TEST_F(GameplayPanels, DeadBehaviorsAreAddedAndRemoved)
    {
        const std::uint64_t id = MakeObjectAt(glm::vec3(0.0f));
        auto& health = Attach<Engine::Health>(id, 100.0f, 1);
        health.DeadBehaviors = {{"Quit Game", "", false}, {"Load Level", "cat.json", true}};
        ShowPanels(id);
        Open("Health");
        Open("Dead Behaviors");
        // Behaviors are listed under their one-based numbers; "1" is the Quit Game entry, which
        // has no data field.
        Open("1");
        EXPECT_FALSE(Harness().FindItem("##handlerData", "Inspector")) << "Quit Game takes no data";
        RemoveThrough("1");
        ASSERT_EQ(health.DeadBehaviors.size(), 1u);
        EXPECT_EQ(health.DeadBehaviors[0].HandlerName, "Load Level");
        // After the removal, the Load Level entry moves up to "1" and its data field is drawn.
        EXPECT_TRUE(Harness().FindItem("##handlerData", "Inspector")) << "the former second entry, now 1, is open";

        ASSERT_TRUE(Harness().ClickItem("Add Behavior", "Inspector"));
        Harness().Frame();
        ASSERT_EQ(health.DeadBehaviors.size(), 2u);
        EXPECT_TRUE(health.DeadBehaviors[1].HandlerData.empty());
        EXPECT_FALSE(health.DeadBehaviors[1].CallEveryFrame);
        // A new behavior has empty data, does not run every frame, and is named after one of the
        // registered actions.
        EXPECT_EQ(Engine::DeadBehaviors::Actions().count(health.DeadBehaviors[1].HandlerName), 1u);
    }

    // ---- the combat editor ----

    TEST_F(GameplayPanels, EditOpensTheCombatEditor)
    {
        const std::uint64_t id = MakeObjectAt(glm::vec3(0.0f));
        Attach<Engine::Combat>(id);
        Inspector::CombatEditorOpen = false;
        ShowPanels(id);
        Open("Combat");
        Open("Edit...");
        EXPECT_TRUE(Inspector::CombatEditorOpen);
        EXPECT_TRUE(Harness().FindItem("##comboDropdown", "Combat Editor"));
        Inspector::CombatEditorOpen = false;
    }

    // The combat editor window belongs to the Combat panel: collapsing the header hides it (it
    // stays open), expanding the header shows it again.
    TEST_F(GameplayPanels, TheCombatEditorHidesWhileItsHeaderIsCollapsed)
    {
        const std::uint64_t id = MakeObjectAt(glm::vec3(0.0f));
        Attach<Engine::Combat>(id);
        Inspector::CombatEditorOpen = false;
        ShowPanels(id);
        Open("Combat");
        Open("Edit...");
        // ImGui marks a window Active only when Begin was called for it this frame, so this tells
        // whether the editor drew in the last frame.
        const auto shown = []
        {
            const ImGuiWindow* window = ImGui::FindWindowByName("Combat Editor");
            return window && window->Active;
        };
        ASSERT_TRUE(shown());
        // Each pass toggles the header, starting from expanded. The extra frame lets the editor's
        // window follow the header's new state.
        for (const bool expanded : {false, true, false})
        {
            SCOPED_TRACE(expanded ? "expanded" : "collapsed");
            Open("Combat");
            Harness().Frame();
            EXPECT_EQ(shown(), expanded);
            EXPECT_EQ(Harness().FindItem("##comboDropdown", "Combat Editor").has_value(), expanded);
            EXPECT_TRUE(Inspector::CombatEditorOpen);
        }
        Inspector::CombatEditorOpen = false;
    }

    // An empty combo shows no attack; Add Attack makes one, with the component's owner id, and
    // the next frame it is current: Remove Attack then takes that one.
    TEST_F(GameplayPanels, AddAttackInsertsAfterTheCurrentOneAndMakesItCurrent)
    {
        const std::uint64_t id = MakeObjectAt(glm::vec3(0.0f));
        auto& combat = Attach<Engine::Combat>(id);
        // The owner id given here is the one the test expects Add Attack to copy into the new
        // attack.
        combat.SetOwner(id);
        combat.AddCombo("Empty");
        combat.AddCombo("Moves");
        for (const char* animation : {"first", "second", "third"})
            combat.AddAttack("Moves", Engine::Combat::Attack(1.0f, animation, true, true, true, id));
        ShowCombatEditor(combat);
        Open("##comboDropdown", "Combat Editor");
        Open("Empty", "");
        // The combo "Empty" has no attacks, so no attack settings are shown.
        EXPECT_FALSE(Harness().FindItem("Attack Settings", "Combat Editor")) << "no attack to show";
        Open("Add Attack", "Combat Editor");
        const auto& empty = combat.Combos.at("Empty");
        ASSERT_EQ(empty.size(), 1u);
        EXPECT_EQ(empty[0].OwnerId, id);
        EXPECT_EQ(empty[0].Animation, "None");
        EXPECT_TRUE(Harness().FindItem("Attack Settings", "Combat Editor"));

        Open("##comboDropdown", "Combat Editor");
        Open("Moves", "");
        Open("##attackIndexLeft", "Combat Editor");
        Open("##attackIndexLeft", "Combat Editor");
        // After these clicks the second attack, index 1, is current. Add Attack therefore inserts
        // the new attack at index 2, and Remove Attack later takes that new one.
        Open("##attackIndexRight", "Combat Editor"); // the second attack
        Open("Add Attack", "Combat Editor");
        auto& moves = combat.Combos.at("Moves");
        ASSERT_EQ(moves.size(), 4u);
        EXPECT_EQ(moves[2].Animation, "None") << "inserted at position 3";
        Open("Remove Attack", "Combat Editor");
        ASSERT_EQ(moves.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NE(moves[i].Animation, "None") << "the new attack was current and removed";
        Inspector::CombatEditorOpen = false;
    }

    TEST(CombatPreview, PosesTheAttackAtTheKeyFramesProgress)
    {
        const std::vector<float> durations{0.2f, 0.3f, 0.5f};
        const struct
        {
            std::size_t KeyFrame;
            float Progress;
            float TimeScale;
            float Duration; // the animation's, seconds; -1 for one the skeleton lacks
            float Time;
            float Length;
            std::optional<float> Fraction;
        } cases[] = {
            {2, 0.5f, 2.0f, 4.0f, 0.75f, 2.0f, 0.375f},
            {0, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f},
            {1, 1.0f, 0.5f, 1.0f, 0.5f, 2.0f, 0.25f},
            {2, 0.5f, 0.0f, 4.0f, 0.75f, 0.0f, std::nullopt},  // no division by 0
            {2, 0.5f, -2.0f, 4.0f, 0.75f, 0.0f, std::nullopt}, // no backwards seek
            {2, 0.5f, 2.0f, -1.0f, 0.75f, 0.0f, std::nullopt},
            {3, 0.5f, 1.0f, 4.0f, 0.0f, 0.0f, std::nullopt}, // past the key frames
        };
        for (const auto& c : cases)
        {
            const Inspector::AttackPose pose =
                Inspector::PoseOf(durations, c.KeyFrame, c.Progress, c.TimeScale, c.Duration);
            EXPECT_FLOAT_EQ(pose.Time, c.Time) << c.KeyFrame << " " << c.TimeScale;
            EXPECT_FLOAT_EQ(pose.Length, c.Length) << c.KeyFrame << " " << c.TimeScale;
            ASSERT_EQ(pose.Fraction.has_value(), c.Fraction.has_value()) << c.KeyFrame << " " << c.TimeScale;
            if (c.Fraction)
            {
                EXPECT_FLOAT_EQ(*pose.Fraction, *c.Fraction);
            }
        }
    }

    TEST_F(GameplayPanels, TheCurrentHitboxIsGreenTheOthersRedMirroredWithTheFacing)
    {
        const std::uint64_t id = MakeObjectAt(glm::vec3(10.0f, 20.0f, 1.0f));
        auto& combat = Attach<Engine::Combat>(id);
        Attach<Engine::SpineAnimator>(id);
        auto& controller = Attach<CharacterMovementController>(id);
        Engine::Combat::Attack attack(1.0f, "None", true, true, true, id);
        Engine::Combat::Attack::KeyFrame keyFrame(1.0f, "None", false, false, false, "None", nullptr, id);
        // Two hitboxes are offset 100 and -50 along x from the object at x = 10, so facing right
        // their centres lie at 110 and -40.
        keyFrame.Hitboxes.emplace_back(glm::vec2(5.0f, 5.0f), glm::vec2(100.0f, 0.0f), 1.0f, glm::vec2(0.0f), id, 0.0f);
        keyFrame.Hitboxes.emplace_back(glm::vec2(5.0f, 5.0f), glm::vec2(-50.0f, 0.0f), 1.0f, glm::vec2(0.0f), id, 0.0f);
        attack.AddKeyFrame(keyFrame);
        combat.AddCombo("Boxes");
        combat.AddAttack("Boxes", attack);

        TestSupport::GlobalRecordingRenderer recorder;
        ShowCombatEditor(combat);
        Open("##comboDropdown", "Combat Editor");
        Open("Boxes", "");
        // Stepping left selects the first hitbox as the current one.
        Open("##hitboxIndexLeft", "Combat Editor");

        // Counts only unit-mesh draws into the combat editor's render target. Model[3].x is the
        // translation's x in glm's column-major matrix.
        const auto hitboxes = [&]
        {
            recorder.Draws.clear();
            Harness().Frame();
            std::vector<std::pair<float, glm::vec4>> found; // centre x, colour
            for (const auto& draw : recorder.Draws)
                if (draw.Target == "_rt_CombatEditor" &&
                    draw.MeshPointer == &Graphics::GetOptimizedMeshManager().GetUnitMesh())
                    found.emplace_back(draw.Model[3].x, draw.Material.GetParam(Graphics::MaterialParams::ColorScalar));
            return found;
        };
        const glm::vec4 green(0.0f, 1.0f, 0.0f, 0.25f), red(1.0f, 0.0f, 0.0f, 0.25f);
        auto found = hitboxes();
        ASSERT_EQ(found.size(), 2u);
        EXPECT_EQ(found[0], std::make_pair(110.0f, green));
        EXPECT_EQ(found[1], std::make_pair(-40.0f, red));

        controller.Facing = -1;
        Open("##hitboxIndexRight", "Combat Editor");
        found = hitboxes();
        ASSERT_EQ(found.size(), 2u);
        EXPECT_EQ(found[0], std::make_pair(-90.0f, red));
        // Facing -1 mirrors the offsets, giving 10 - 100 = -90 and 10 + 50 = 60. After stepping
        // right, the second hitbox is the green one.
        EXPECT_EQ(found[1], std::make_pair(60.0f, green));
        EXPECT_EQ(recorder.StackDepth(), 0u) << "the preview pops its target";
        Inspector::CombatEditorOpen = false;
    }

    // ---- the particle system ----

    class ParticlePanel : public GameplayPanels
    {
    protected:
        void SetUp() override
        {
            GameplayPanels::SetUp();
            // The frame time is global, so it is saved here and restored in TearDown before the
            // base fixture tears down.
            m_Frame = Engine::FrameTime;
            Engine::FrameTime = 100'000'000; // 0.1 s: a few particles every frame
        }
        void TearDown() override
        {
            Engine::FrameTime = m_Frame;
            GameplayPanels::TearDown();
        }

    private:
        std::int64_t m_Frame = 0;
    };

    TEST_F(ParticlePanel, AddEmitterPreviewsWhileStoppedAndCollapsingClears)
    {
        const std::uint64_t id = MakeObjectAt(glm::vec3(0.0f));
        auto& system = Attach<Engine::ParticleSystem>(id);
        ShowPanels(id);
        Open("Particle System");
        Open("Add Emitter");
        ASSERT_EQ(system.GetEmitters().size(), 1u);
        EXPECT_EQ(system.GetEmitters()[0].Offset, glm::vec2(0.0f));
        EXPECT_TRUE(Harness().FindItem("Emitter 1", "Inspector"));
        const Graphics::ParticleEmitter& emitter = *system.GetEmitters()[0].Emitter;
        EXPECT_EQ(emitter.MinInterval, Graphics::ParticleEmitter().MinInterval) << "default settings";
        Harness().Frame(3);
        // With the header open and the game stopped, the panel runs the system itself, so the
        // frames produce particles.
        EXPECT_GT(emitter.GetLiveParticleCount(), 0u) << "the open panel runs the system while stopped";

        Open("Particle System"); // collapse
        // Collapsing while stopped clears the preview: no live particles, no spawned count and an
        // empty mesh.
        EXPECT_EQ(emitter.GetLiveParticleCount(), 0u);
        EXPECT_EQ(emitter.GetSpawnedCount(), 0u);
        EXPECT_EQ(emitter.GetMesh().GetVertexCount(), 0u);
    }

    TEST_F(ParticlePanel, CollapsingWhilePlayingLeavesTheParticles)
    {
        const std::uint64_t id = MakeObjectAt(glm::vec3(0.0f));
        auto& system = Attach<Engine::ParticleSystem>(id);
        system.AddEmitter(std::make_unique<Graphics::ParticleEmitter>());
        ShowPanels(id);
        Open("Particle System");
        Harness().Frame(2);
        const std::uint64_t live = system.GetEmitters()[0].Emitter->GetLiveParticleCount();
        ASSERT_GT(live, 0u);
        Editor::PlayState = Editor::Playing;
        Open("Particle System");
        // While playing, collapsing leaves the emitter's particles unchanged.
        EXPECT_EQ(system.GetEmitters()[0].Emitter->GetLiveParticleCount(), live);
        Editor::PlayState = Editor::Stopped;
    }

    TEST_F(ParticlePanel, AComponentTypeTheEmitterHasIsInertInTheAddMenu)
    {
        namespace Particles = Graphics::ParticleComponents;
        // At least two registered component types are needed: one the emitter already has and one
        // it lacks.
        ASSERT_GE(Particles::GetComponentRegistry().size(), 2u);
        const std::uint64_t id = MakeObjectAt(glm::vec3(0.0f));
        auto& system = Attach<Engine::ParticleSystem>(id);
        Graphics::ParticleEmitter& emitter = system.AddEmitter(std::make_unique<Graphics::ParticleEmitter>());
        const Particles::IParticleComponent* first = emitter.AddComponent(Particles::CreateComponent(0));
        ShowPanels(id);
        Open("Particle System");
        Open("Emitter 1");
        Open("Add Particle Component");
        ChoosePopupEntry(0);
        // Choosing the type the emitter already has neither replaces it nor adds a second one.
        EXPECT_EQ(emitter.GetComponent(0), first) << "choosing a type it has changes nothing";
        EXPECT_EQ(emitter.GetComponent(1), nullptr);

        Open("Add Particle Component");
        ChoosePopupEntry(1);
        EXPECT_NE(emitter.GetComponent(1), nullptr);
        EXPECT_EQ(emitter.GetComponent(0), first);
    }

    // ---- the skeleton animator, AI, node map ----

    TEST(SkeletonPanel, LongFileNamesAreCut)
    {
        const struct
        {
            const char* Name;
            const char* Shown;
        } cases[] = {
            {"characters/player_band.json", "characters/player_..."},
            {"eighteen_chars.abc", "eighteen_chars.abc"},
            {"", ""},
        };
        for (const auto& c : cases)
            EXPECT_EQ(Inspector::ShortSkeletonName(c.Name), c.Shown) << c.Name;
    }

    // Where the chosen file really is decides: inside the data folder it is stored relative to
    // Assets/spine, with the atlas beside it; outside, even through a link, it is refused.
    TEST(SkeletonPanel, TheAtlasLiesBesideTheChosenSkeletonInsideTheDataFolder)
    {
        namespace fs = std::filesystem;
        TestSupport::TempFolder root;
        TestSupport::TempFolder elsewhere;
        fs::create_directories(root.Path() / "Assets" / "spine" / "chars");
        fs::create_directories(root.Path() / "Assets" / "other");
        // The link lies inside Assets/spine but points outside the data folder. The refusal shows
        // that the file's real location decides, not the path as typed.
        fs::create_directory_symlink(elsewhere.Path(), root.Path() / "Assets" / "spine" / "linked");
        const TestSupport::ScopedCurrentPath current(root.Path());
        const fs::path spine = root.Path() / "Assets" / "spine";
        const struct
        {
            fs::path Chosen;
            const char* Skeleton; // "" when refused
            const char* Atlas;
        } cases[] = {
            {spine / "robot.json", "robot.json", "robot.atlas"},
            {spine / "chars" / "a.b.json", "chars/a.b.json", "chars/a.b.atlas"},
            {root.Path() / "Assets" / "other" / "x.json", "../other/x.json", "../other/x.atlas"},
            {elsewhere.Path() / "y.json", "", ""},
            {spine / "linked" / "y.json", "", ""},
            {spine / ".." / ".." / ".." / "z.json", "", ""},
        };
        for (const auto& c : cases)
        {
            std::string error;
            const auto choice = Inspector::SkeletonFromBrowse(c.Chosen.string(), error);
            ASSERT_EQ(choice.has_value(), *c.Skeleton != 0) << c.Chosen;
            if (choice)
            {
                EXPECT_EQ(choice->Skeleton, c.Skeleton);
                EXPECT_EQ(choice->Atlas, c.Atlas);
            }
            else
                EXPECT_NE(error.find("is outside the data folder"), std::string::npos) << error;
        }
    }

    TEST_F(GameplayPanels, ASkeletonOutsideTheDataFolderIsNotTaken)
    {
        TestSupport::TempFolder root;
        TestSupport::TempFolder elsewhere;
        std::filesystem::create_directories(root.Path() / "Assets" / "spine");
        const TestSupport::ScopedCurrentPath current(root.Path());
        std::string chosen = (elsewhere.Path() / "robot.json").string();
        Inspector::SetOpenFileDialog([&](std::string_view, std::string_view, std::string_view, std::string_view)
                                     { return chosen; });
        const std::uint64_t id = MakeObjectAt(glm::vec3(0.0f));
        auto& animator = Attach<Engine::SpineAnimator>(id);
        ShowPanels(id);
        Open("Spine Animator");
        TestSupport::LogCapture log;
        Open("Browse...##SkeletonFile");
        // The refused choice leaves the skeleton file empty, and the log names the dialog's title
        // and the chosen path.
        EXPECT_EQ(animator.GetSkeletonFile(), "");
        EXPECT_TRUE(log.Contains(2, "Browse for Skeleton File...: \"" + chosen + "\" is outside the data folder"));
        Inspector::SetOpenFileDialog({});
    }

    TEST(SkeletonPanel, TheDefaultSkinIsNotOffered)
    {
        using Names = std::vector<std::string>;
        // Only the exact name "default" is dropped. "Default" is kept, and the remaining order is
        // unchanged.
        EXPECT_EQ(Inspector::OfferedSkins({"default", "red"}), Names{"red"});
        EXPECT_EQ(Inspector::OfferedSkins({"default"}), Names{});
        EXPECT_EQ(Inspector::OfferedSkins({"red", "Default"}), (Names{"red", "Default"}));
    }

    TEST_F(GameplayPanels, ClusterIsStoredWithinZeroAndOne)
    {
        const std::uint64_t id = MakeObjectAt(glm::vec3(0.0f));
        auto& ai = Attach<Engine::AI>(id, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, glm::vec2(0.0f), Engine::NodeMap::HIHAT);
        ShowPanels(id);
        Open("AI");
        const struct
        {
            const char* Typed;
            float Stored;
        } cases[] = {{"1.5", 1.0f}, {"-0.2", 0.0f}, {"0.25", 0.25f}};
        for (const auto& c : cases)
        {
            Enter("##Cluster", c.Typed, true);
            EXPECT_FLOAT_EQ(ai.Cluster, c.Stored) << c.Typed;
        }
        Enter("##stjdunTimer", "3", true);
        EXPECT_FLOAT_EQ(ai.ActionTime, 3.0f);
        // The new action time also goes to the running timer, not only to the stored setting.
        EXPECT_FLOAT_EQ(ai.ActionTimer.Duration, 3.0f) << "the running timer takes it at once";
    }

    TEST_F(GameplayPanels, RemovingANodeRenumbersTheRest)
    {
        const std::uint64_t id = MakeObjectAt(glm::vec3(0.0f));
        auto& map = Attach<Engine::NodeMap>(id);
        for (const float x : {1.0f, 2.0f, 3.0f})
            map.Nodes.push_back({glm::vec2(x, 0.0f), {}});
        ShowPanels(id);
        Open("NodeMap");
        Open("Nodes");
        Open("Node0");
        // Right-click inside the node's group (on its position field, the item after the node).
        const auto items = Harness().Items();
        const auto node = Harness().FindItem("Node0", "Inspector");
        ASSERT_TRUE(node);
        const auto at = std::find_if(items.begin(), items.end(), [&](const auto& item) { return item.Id == node->Id; });
        ASSERT_TRUE(at != items.end() && at + 1 != items.end());
        Harness().Click((at + 1)->Rect.GetCenter(), 1);
        Harness().Frame();
        ChoosePopupEntry(0);
        // One more frame redraws the list, so the remaining nodes are labelled again from Node0.
        Harness().Frame();
        ASSERT_EQ(map.Nodes.size(), 2u);
        EXPECT_EQ(map.Nodes[0].Position.x, 2.0f);
        EXPECT_TRUE(Harness().FindItem("Node0", "Inspector"));
        EXPECT_TRUE(Harness().FindItem("Node1", "Inspector"));
        EXPECT_FALSE(Harness().FindItem("Node2", "Inspector"));

        Open("Add Connection");
        ASSERT_EQ(map.Nodes[0].Connections.size(), 1u);
        EXPECT_EQ(map.Nodes[0].Connections[0].BeginPoint, glm::vec2(2.0f, 0.0f));
        // A new connection starts at the node's position, which is now 2, 0 after the removal, and
        // ends at the origin.
        EXPECT_EQ(map.Nodes[0].Connections[0].EndPoint, glm::vec2(0.0f));
    }
} // namespace
