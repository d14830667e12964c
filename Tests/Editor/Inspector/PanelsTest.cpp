// The Inspector's panels on the headless harness: their order, removal from a header's context
// menu in the middle of a frame, the Transform's rotation convention, the completeness check, and
// the property that inspecting every object of every shipped level changes none of them.
#include "Editor/Inspector/Panels.h"
#include "Editor/Inspector/InspectorWindow.h"

#include "Common/ComponentFixture.h"
#include "Common/Editor/ImGuiHarness.h"
#include "Common/LogCapture.h"
#include "Common/ScopedCurrentPath.h"
#include "Editor/PlayControls.h"
#include "Engine/EngineEvents.h"
#include "Engine/EventDispatch.h"
#include "Engine/FrameClock.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Game/Gameplay/Hitstop.h"
#include "Game/Gameplay/Laser.h"
#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelSaver.h"
#include "Game/World/Light.h"
#include "Game/World/MotionBlurEffect.h"
#include "Game/World/SpineAnimator.h"
#include "Graphics/Textures/TextureManager.h"
#include "Physics/ColliderCircle.h"
#include "Physics/RigidBody.h"
#include "Utility/CommandLine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

namespace
{
    class Panels : public TestSupport::ComponentFixtureOn<TestSupport::ImGuiHarnessTest>
    {
    protected:
        // The Inspector over the selection in every frame from now on; two frames run.
        void ShowInspector(std::vector<std::uint64_t> selection)
        {
            Selection = std::move(selection);
            Harness().Draw(
                [this]
                {
                    Inspector::InspectorState state{Selection, Name, {}};
                    Inspector::ShowInspectorWindow(state);
                });
            Harness().Frame(2);
        }

        // What the Inspector showed in the last frame.
        static std::string Text() { return TestSupport::ShownText("Inspector"); }

        float Top(std::string_view label)
        {
            const auto item = Harness().FindItem(label, "Inspector");
            EXPECT_TRUE(item) << label;
            return item ? item->Rect.Min.y : -1.0f;
        }

        std::vector<std::uint64_t> Selection;
        char Name[64] = "object";
    };

    TEST_F(Panels, FollowTheTableOrderWhateverTheOrderComponentsWereAdded)
    {
        const std::uint64_t id = Engine::CreateGameObject();
        Attach<Physics::ColliderCircle>(id, 5.0f);
        Attach<Physics::RigidBody>(id);
        Attach<Engine::Transform>(id, glm::vec3(0.0f), glm::vec2(1.0f));
        ShowInspector({id});
        EXPECT_LT(Top("Transform"), Top("RigidBody"));
        EXPECT_LT(Top("RigidBody"), Top("Collider Circle"));
    }

    TEST_F(Panels, RemovingAComponentFromItsHeaderTakesEffectMidFrame)
    {
        const std::uint64_t id = Engine::CreateGameObject();
        Attach<Engine::Laser>(id);
        Attach<Engine::Light>(id);
        TestSupport::LogCapture log;
        ShowInspector({id});
        ASSERT_TRUE(Harness().ClickItem("Laser", "Inspector")); // open: its menu exists while open
        const auto header = Harness().FindItem("Laser", "Inspector");
        ASSERT_TRUE(header);
        Harness().Click(header->Rect.GetCenter(), 1);
        Harness().Frame();
        ASSERT_TRUE(Harness().ClickItem("Remove Component"));
        const Engine::GameObject& object = Engine::GetGameObject(id);
        EXPECT_EQ(object.GetComponent<Engine::Laser>(), nullptr);
        EXPECT_EQ(object.GetComponentCount(), 1u);
        EXPECT_TRUE(Harness().FindItem("Light", "Inspector")) << "later panels are still drawn";
        EXPECT_TRUE(log.Texts(2).empty()) << log.All();
    }

    TEST_F(Panels, RotationShowsAsNegatedDegrees)
    {
        const std::uint64_t id = Engine::CreateGameObject();
        auto& transform = Attach<Engine::Transform>(id, glm::vec3(0.0f), glm::vec2(1.0f), 1.5707964f);
        ShowInspector({id});
        ASSERT_TRUE(Harness().ClickItem("Transform", "Inspector"));
        Harness().Frame();
        EXPECT_NE(Text().find("-90.000"), std::string::npos) << Text();
        EXPECT_EQ(transform.Rotation, 1.5707964f) << "showing writes nothing";

        Harness().HoldKey(SDL_SCANCODE_LCTRL);
        ASSERT_TRUE(Harness().ClickItem("##ROT", "Inspector"));
        Harness().ReleaseKey(SDL_SCANCODE_LCTRL);
        Harness().Frame();
        Harness().Type("45");
        Harness().Frame();
        Harness().PressKey(SDL_SCANCODE_RETURN);
        Harness().Frame(2);
        EXPECT_FLOAT_EQ(transform.Rotation, -0.7853982f);
    }

    TEST_F(Panels, AnObjectWithAComponentWithoutPanelIsReportedAndDeselected)
    {
        const std::uint64_t id = Engine::CreateGameObject();
        Attach<Engine::Transform>(id, glm::vec3(0.0f), glm::vec2(1.0f));
        Attach<Engine::Hitstop>(id, 1.0f);
        TestSupport::LogCapture log;
        ShowInspector({id});
        EXPECT_TRUE(Selection.empty());
        EXPECT_EQ(log.Count("ERROR: GameObject Failed to Inspect"), 1) << log.All();
        EXPECT_TRUE(log.Contains(2, "Engine::Hitstop: id=")) << log.All();
        EXPECT_NE(Text().find("No Object Selected!"), std::string::npos) << Text();
    }

    // No "LogicUpdate" runs while the level does not play, so the expanded Motion Blur Effect
    // panel runs the effect's update itself, once per frame; in play only the effect's own
    // handler does (the harness broadcasts no events, so nothing moves then).
    TEST_F(Panels, TheMotionBlurPanelKeepsTheEffectMovingWhileTheLevelDoesNotPlay)
    {
        const std::uint64_t id = Engine::CreateGameObject();
        auto& effect = Attach<Engine::MotionBlurEffect>(id, glm::uvec2(8, 2), std::vector<glm::vec4>{glm::vec4(1)});
        // The effect counts time only once its texture is in.
        while (!effect.EffectTexture.GetSnapshot().Data)
        {
            Graphics::GetTextureManager().WaitForAllLoads();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        effect.TraversalTime = 1000.0f; // no step falls due: the accumulator counts the updates
        Engine::FrameTime = 1'000'000;
        ShowInspector({id});
        ASSERT_TRUE(Harness().ClickItem("Motion Blur Effect", "Inspector"));
        Harness().Frame();
        const struct
        {
            std::int32_t State;
            std::int64_t Updates; // in three frames
        } cases[] = {{Editor::Stopped, 3},
                     {Editor::PausedWhileStopped, 3},
                     {Editor::PausedWhilePlaying, 3},
                     {Editor::Playing, 0}};
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.State);
            Editor::PlayState = c.State;
            const std::int64_t before = effect.TimeAccumulator;
            Harness().Frame(3);
            EXPECT_EQ(effect.TimeAccumulator - before, c.Updates * 1'000'000);
        }
        ASSERT_TRUE(Harness().ClickItem("Motion Blur Effect", "Inspector"));
        Harness().Frame();
        Editor::PlayState = Editor::Stopped;
        const std::int64_t collapsed = effect.TimeAccumulator;
        Harness().Frame(3);
        EXPECT_EQ(effect.TimeAccumulator, collapsed) << "a collapsed panel runs nothing";
        Engine::FrameTime = 0;
    }

    // Every object of every shipped level, each shown with everything it has open for a few
    // frames: the level's saved text stays byte for byte what it was.
    TEST_F(Panels, InspectingShippedLevelsChangesNothing)
    {
        const TestSupport::ScopedCurrentPath data(RC_SAMPLE_DATA);
        // As in the editor: a level is read at once, not behind its loading screen.
        const char* args[] = {"rattlecage", "-editor"};
        Utility::CommandLine::Parse(2, args);
        const std::unique_ptr<void, void (*)(void*)> clear(args, [](void*) { Utility::CommandLine::Clear(); });
        TestSupport::LogCapture quiet;
        std::vector<std::filesystem::path> levels;
        for (const auto& entry : std::filesystem::directory_iterator("levels"))
            if (entry.path().extension() == ".json")
                levels.push_back(entry.path());
        std::sort(levels.begin(), levels.end());
        ASSERT_GT(levels.size(), 10u);

        std::uint64_t current = 0;
        Harness().Draw(
            [&]
            {
                ImGui::SetNextWindowPos({0, 0});
                ImGui::SetNextWindowSize({600, 2000});
                ImGui::Begin("Inspector");
                Inspector::InspectComponents(Engine::GetGameObject(current));
                ImGui::End();
            });
        for (const std::filesystem::path& level : levels)
        {
            SCOPED_TRACE(level.string());
            Engine::ClearGameObjects();
            ASSERT_TRUE(Serialization::LoadLevel(level));
            // Pictures and skeletons load in the background, and a panel (or the component's own
            // update it runs) may act on them once they are in: the level is compared from the
            // moment they are, whatever the machine's load.
            Graphics::GetTextureManager().WaitForAllLoads();
            for (const std::uint64_t id : Engine::CollectObjectsWith<Engine::SpineAnimator>())
            {
                auto* animator = Engine::GetGameObject(id).GetComponent<Engine::SpineAnimator>();
                while (animator->IsLoading() && !animator->GetSpineResources())
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            Graphics::GetTextureManager().WaitForAllLoads();
            // As the editor opens a level: one logic pass in which no time passes. Panels run
            // their component's logic too (a UI tree is laid out, an emitter takes the particle
            // shader); the saved text is compared from there on.
            for (const Utility::PooledString& event :
                 {Engine::Events::PreLogicUpdate, Engine::Events::LogicUpdate, Engine::Events::PostLogicUpdate})
                Engine::BroadcastEventWithValue(event, 0.0f);
            const std::string before = Serialization::SerializeLevelToString();
            const std::vector<std::uint64_t> objects = Engine::GetAllGameObjects();
            ASSERT_FALSE(objects.empty());
            for (const std::uint64_t id : objects)
            {
                current = id;
                for (int frame = 0; frame < 4; ++frame)
                {
                    Harness().Frame();
                    // Everything that can open (headers, tree nodes, groups) is open next frame.
                    ImGuiWindow* window = ImGui::FindWindowByName("Inspector");
                    ASSERT_TRUE(window);
                    for (const auto& item : Harness().Items())
                        if (item.Window == "Inspector")
                            window->StateStorage.SetInt(item.Id, 1);
                }
            }
            EXPECT_EQ(Serialization::SerializeLevelToString(), before);
        }
        // Every component of the shipped levels has a panel.
        EXPECT_EQ(quiet.Count("ERROR: GameObject Failed to Inspect"), 0) << quiet.All();
    }
} // namespace
