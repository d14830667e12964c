/*
 * Checks switching levels behind a loading screen. When loading screens are enabled, LoadLevel
 * adds a LoadingScreen object and leaves the old level running, and UpdateLoadingScreen returns
 * SkipToDraw until the screen covers the view. The first covered update applies the new level once
 * and returns Continue. The tests also cover queued switches, falling back to applying at once
 * when no usable screen exists, the level setting and editor variable that turn screens off, and
 * Engine::Update skipping logic while a switch is pending. The fixture loads old.json, whose
 * screen is off, then clears the recorded audio calls and notices.
 */
#include "Game/Level/LoadingScreenLoad.h"
#include "Game/Level/LevelFixture.h"
#include "Game/World/LoadingScreen.h"
#include "Utility/CommandLine.h"
#include "Utility/ConVar.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
    using Serialization::DeferredLoad::FrameStep;
    using Serialization::DeferredLoad::UpdateLoadingScreen;

    // SetUp applies old.json at once and clears the records, so each test sees only its own
    // switch.
    class LoadingScreenLoad : public TestSupport::LevelTest
    {
    protected:
        void SetUp() override
        {
            LevelTest::SetUp();
            Write("levels/old.json", R"({"Settings": {"LoadingScreenEnabled": "false", "Music": "Menu"},
                                         "GameObjects": [{"Name": "Old"}]})");
            Write("levels/new.json", R"({"Settings": {"Music": "Stage"}, "GameObjects": [{"Name": "New"}]})");
            ASSERT_TRUE(Serialization::LoadLevel("levels/old.json"));
            Audio.Calls.clear();
            Systems.Notices.clear();
        }

        // Checks whether an object with the given name exists among the current objects.
        static bool Has(const std::string& name)
        {
            const auto names = ObjectNames();
            return std::find(names.begin(), names.end(), name) != names.end();
        }

        TestSupport::LevelNoticeRecorder Systems;
    };

    TEST_F(LoadingScreenLoad, AppliesOnceWhenCoveredAndFinishesWhenLoadsAreDone)
    {
        ASSERT_TRUE(Serialization::LoadLevel("levels/new.json"));
        ASSERT_TRUE(Serialization::DeferredLoad::IsActive());
        EXPECT_EQ(ObjectNames(), (std::vector<std::string>{"Old", "LoadingScreen"}));
        // The old music fades out and the loading sound in.
        EXPECT_EQ(Audio.Calls,
                  (std::vector<std::string>{
                      "SetBusPaused bus:/Unpaused 0", "StopAllBusEvents bus:/Unpaused/SFX 0",
                      "SetBusPaused bus:/Death 0", "SetBusPaused bus:/Paused 0", "StopEvent Pause",
                      "FadeEvent Crowd_Victory out 1 1", "FadeEvent Crowd_Failure out 1 1", "FadeEvent Failure out 1 1",
                      "FadeEvent Victory out 1 1", "FadeEvent Menu out 1 1", "FadeEvent Load in 1 1"}));
        // Cleared so the music checks after the switch see only the calls the apply makes.
        Audio.Calls.clear();

        // Not covered yet: the old level goes on, logic is skipped.
        for (int frame = 0; frame < 3; ++frame)
            EXPECT_EQ(UpdateLoadingScreen(), FrameStep::SkipToDraw);
        // Three uncovered frames leave the old level in place and apply nothing.
        EXPECT_TRUE(Has("Old"));
        EXPECT_FALSE(Has("New"));

        CoverLoadingScreen();
        // The first update after covering applies the level and ends the deferred load in that
        // same call.
        EXPECT_EQ(UpdateLoadingScreen(), FrameStep::Continue);
        EXPECT_FALSE(Serialization::DeferredLoad::IsActive());
        // The screen stays in front of the new level's objects, and Old is gone.
        EXPECT_EQ(ObjectNames(), (std::vector<std::string>{"LoadingScreen", "New"}));
        const std::uint64_t screen = Engine::FindGameObjectByName("LoadingScreen");
        EXPECT_TRUE(Engine::GetGameObject(screen).GetComponent<Engine::LoadingScreen>()->LevelApplied);
        // Adding the loading screen counts as a load of the running level.
        EXPECT_EQ(Systems.Notices,
                  (std::vector<std::string>{"load levels/old.json", "unload levels/old.json", "load levels/new.json"}));
        // MusicCalls filters the recorded calls. The loading sound fades out first and the new
        // level's music plays last.
        ASSERT_GE(Audio.MusicCalls().size(), 2u);
        EXPECT_EQ(Audio.MusicCalls().front(), "FadeEvent Load out 1 1");
        EXPECT_EQ(Audio.MusicCalls().back(), "PlayEvent Stage 1");

        // Later frames apply nothing again.
        for (int frame = 0; frame < 3; ++frame)
            EXPECT_EQ(UpdateLoadingScreen(), FrameStep::Continue);
        // Still three notices, so the extra Continue frames did not apply the level again.
        EXPECT_EQ(Systems.Notices.size(), 3u);
        EXPECT_EQ(ObjectNames(), (std::vector<std::string>{"LoadingScreen", "New"}));
    }

    TEST_F(LoadingScreenLoad, ASecondSwitchWaitsForTheFirst)
    {
        Write("levels/third.json",
              R"({"Settings": {"LoadingScreenEnabled": "false"}, "GameObjects": [{"Name": "Third"}]})");
        ASSERT_TRUE(Serialization::LoadLevel("levels/new.json"));
        ASSERT_TRUE(Serialization::LoadLevel("levels/third.json"));
        // The second LoadLevel is queued behind the first, and Old is still running.
        EXPECT_EQ(Serialization::GetQueuedLoadCount(), 1u);
        EXPECT_TRUE(Has("Old"));

        CoverLoadingScreen();
        // One covered update runs both switches in turn. The notices show new.json loaded and
        // unloaded before third.json, and only Third remains.
        UpdateLoadingScreen();
        EXPECT_EQ(Serialization::GetQueuedLoadCount(), 0u);
        EXPECT_EQ(ObjectNames(), (std::vector<std::string>{"Third"}));
        EXPECT_EQ(Systems.Notices,
                  (std::vector<std::string>{"load levels/old.json", "unload levels/old.json", "load levels/new.json",
                                            "unload levels/new.json", "load levels/third.json"}));
    }

    TEST_F(LoadingScreenLoad, WithoutAUsableLoadingScreenTheLevelIsAppliedAtOnce)
    {
        const struct
        {
            const char* Name;
            const char* LoadingLevel; // null: the file is missing
        } cases[] = {
            {"missing loading-screen level", nullptr},
            {"first object without a LoadingScreen", R"({"GameObjects": [{"Name": "Plain"}, {"Name": "Screen",
                                                        "LoadingScreen": {}}]})"},
        };
        // The file is removed in each case and rewritten only when the case gives text, so each
        // case starts from a known screen level.
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.Name);
            std::filesystem::remove(Root() / "levels/Level_LoadingScreen_v1.json");
            if (c.LoadingLevel)
                Write("levels/Level_LoadingScreen_v1.json", c.LoadingLevel);
            TestSupport::LogCapture log;
            ASSERT_TRUE(Serialization::LoadLevel("levels/new.json"));
            EXPECT_FALSE(Serialization::DeferredLoad::IsActive());
            EXPECT_EQ(ObjectNames(), (std::vector<std::string>{"New"})) << log.All();
            // Each case logs the fallback reason exactly once, and the new level is applied in the
            // LoadLevel call.
            EXPECT_EQ(log.Count("did not make a first object with a LoadingScreen"), 1);
        }
    }

    TEST_F(LoadingScreenLoad, AGoneLoadingScreenObjectAppliesTheLevel)
    {
        ASSERT_TRUE(Serialization::LoadLevel("levels/new.json"));
        // Removes the screen object while the switch still waits for it to cover the view.
        Engine::GetGameObject(Serialization::DeferredLoad::GetState().LoadingScreenObject).SetDestroyFlag(true);
        Engine::RemoveDestroyedGameObjects();
        TestSupport::LogCapture log;
        // The next update notices the object is gone and applies the level at once, logging why.
        EXPECT_EQ(UpdateLoadingScreen(), FrameStep::Continue);
        EXPECT_EQ(ObjectNames(), (std::vector<std::string>{"New"}));
        EXPECT_FALSE(Serialization::DeferredLoad::IsActive());
        EXPECT_EQ(log.Count("is applied at once"), 1);
    }

    TEST_F(LoadingScreenLoad, DisabledInTheLevelSwitchesInTheSameCall)
    {
        // "False" is not the exact text "true", so this level counts as having its screen off and
        // applies in the same call.
        Write("levels/plain.json",
              R"({"Settings": {"LoadingScreenEnabled": "False"}, "GameObjects": [{"Name": "P"}]})");
        Write("levels/on.json", R"({"Settings": {"LoadingScreenEnabled": "true"}, "GameObjects": [{"Name": "P"}]})");
        ASSERT_TRUE(Serialization::LoadLevel("levels/plain.json"));
        EXPECT_FALSE(Serialization::DeferredLoad::IsActive());
        EXPECT_EQ(ObjectNames(), (std::vector<std::string>{"P"}));
        // Coming from a screenless level does not matter; "true" in the new level defers the
        // switch.
        ASSERT_TRUE(Serialization::LoadLevel("levels/on.json"));
        EXPECT_TRUE(Serialization::DeferredLoad::IsActive());
    }

    TEST_F(LoadingScreenLoad, TheEditorSwitchesAtOnceUnlessItsVariableAsks)
    {
        const char* arguments[] = {"rattlecage", "-editor"};
        // Runs the tests as the editor, where the "editor_loading_screens" variable defaults to
        // "0".
        Utility::CommandLine::Parse(2, arguments);
        Utility::ConVar* variable = Utility::FindConVar("editor_loading_screens");
        ASSERT_NE(variable, nullptr);
        EXPECT_EQ(variable->GetValue(), "0");

        ASSERT_TRUE(Serialization::LoadLevel("levels/new.json"));
        EXPECT_FALSE(Serialization::DeferredLoad::IsActive());
        EXPECT_EQ(ObjectNames(), (std::vector<std::string>{"New"}));

        variable->Set("1");
        // old.json has its screen off, so it applies at once. Only the switch to new.json then
        // shows the variable's effect.
        ASSERT_TRUE(Serialization::LoadLevel("levels/old.json"));
        ASSERT_TRUE(Serialization::LoadLevel("levels/new.json"));
        EXPECT_TRUE(Serialization::DeferredLoad::IsActive());
        // The variable and the command line are restored so later tests do not run in editor mode.
        variable->Set("0");
        Utility::CommandLine::Clear();
    }

    TEST_F(LoadingScreenLoad, EngineFramesSkipLogicUntilTheSwitchIsDoneAndTheScreenRemovesItself)
    {
        const auto count = [&](const char* name)
        { return std::count(Systems.Events.begin(), Systems.Events.end(), std::string(name)); };
        ASSERT_TRUE(Serialization::LoadLevel("levels/new.json"));
        const std::uint64_t screen = Serialization::DeferredLoad::GetState().LoadingScreenObject;

        Systems.Events.clear();
        // While the switch is pending, a frame skips logic updates but still reserves capacity and
        // draws.
        Engine::Update(16'000'000);
        EXPECT_EQ(count("LogicUpdate"), 0);
        EXPECT_EQ(count("ReserveCapacity"), 1);
        EXPECT_EQ(count("Draw"), 1);
        EXPECT_TRUE(Has("Old"));

        CoverLoadingScreen();
        Systems.Events.clear();
        Engine::Update(16'000'000);
        // The covered frame applies New and runs logic once.
        EXPECT_EQ(count("LogicUpdate"), 1);
        EXPECT_EQ(ObjectNames(), (std::vector<std::string>{"LoadingScreen", "New"}));
        // With the level applied and nothing loading, the wipe turns to the fade colour.
        auto* loading = Engine::GetGameObject(screen).GetComponent<Engine::LoadingScreen>();
        ASSERT_NE(loading, nullptr);
        // FadeOutStartFrame leaves -1 once the level is applied and no load is pending, so the
        // fade has begun.
        EXPECT_NE(loading->FadeOutStartFrame, -1);

        // Covers with an all-zero colour. Two more frames then remove the screen, leaving only
        // New.
        CoverLoadingScreen(screen, glm::vec4(0.0f));
        Engine::Update(16'000'000);
        Engine::Update(16'000'000);
        EXPECT_EQ(ObjectNames(), (std::vector<std::string>{"New"}));
    }

    // A loading screen without a wipe covers at once; when the switch is done it goes, as one
    // whose wipe has faded out.
    TEST_F(LoadingScreenLoad, AScreenWithoutAWipeIsRemovedWhenTheSwitchIsDone)
    {
        Write("levels/Level_LoadingScreen_v1.json",
              R"({"GameObjects": [{"Name": "LoadingScreen", "LoadingScreen": {}}]})");
        ASSERT_TRUE(Serialization::LoadLevel("levels/new.json"));
        ASSERT_TRUE(Serialization::DeferredLoad::IsActive());
        TestSupport::LogCapture log;
        // The screen has no wipe, so it counts as covering at once. Within three frames the switch
        // finishes and the screen is removed.
        for (int frame = 0; frame < 3; ++frame)
            Engine::Update(16'000'000);
        EXPECT_FALSE(Serialization::DeferredLoad::IsActive());
        EXPECT_EQ(ObjectNames(), (std::vector<std::string>{"New"})) << log.All();
        // The missing-component message is logged once across the three frames.
        EXPECT_EQ(log.Count("No MotionBlurEffect component"), 1);
    }
} // namespace
