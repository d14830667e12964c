// The "Play Sound" window: the loaded events in name order, and its button plays the one chosen.
#include "Audio/AudioEngine.h"
#include "Common/Audio/TestSounds.h"
#include "Common/Editor/ImGuiHarness.h"
#include "Common/TempFolder.h"
#include "Editor/ImGuiSystem.h"
#include "Platform/Audio/Fmod.h"

#include <gtest/gtest.h>

namespace
{
    // The audio engine is set up before the ImGui harness and torn down after it; the bank holds
    // looping events Gamma, Alpha and Beta, given out of name order.
    class PlaySoundWindow : public TestSupport::ImGuiHarnessTest
    {
    protected:
        void SetUp() override
        {
            m_Previous = std::filesystem::current_path();
            std::filesystem::current_path(m_Folder.Path());
            TestSupport::WriteLoopingBank(m_Folder.Path(), {"Gamma", "Alpha", "Beta"});
            FMOD::System::setDefaultOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
            AudioEngine::Init();
            ImGuiHarnessTest::SetUp();
        }
        void TearDown() override
        {
            ImGuiHarnessTest::TearDown();
            AudioEngine::Shutdown();
            FMOD::System::setDefaultOutput(FMOD_OUTPUTTYPE_AUTODETECT);
            std::filesystem::current_path(m_Previous);
        }
        static bool Playing(const char* name)
        {
            // Starts as stopped so a failed read counts as not playing; STARTING also counts,
            // since no update has run since the button was clicked.
            FMOD_STUDIO_PLAYBACK_STATE state = FMOD_STUDIO_PLAYBACK_STOPPED;
            AudioEngine::GetEventInstance(name)->getPlaybackState(&state);
            return state == FMOD_STUDIO_PLAYBACK_PLAYING || state == FMOD_STUDIO_PLAYBACK_STARTING;
        }

        TestSupport::TempFolder m_Folder;
        std::filesystem::path m_Previous;
    };

    TEST_F(PlaySoundWindow, F4OpensItAndPlaySoundStartsTheChosenEvent)
    {
        // F4 opens the window, and the open flag is set only after two frames have run.
        Harness().PressKey(SDL_SCANCODE_F4);
        Harness().Frame(2);
        ASSERT_TRUE(ImGuiSystem::SoundTestOpen);
        Harness().Frame();
        // Opens the combo "##SoundtoPlay" inside the "Play Sound" window so its entries can be
        // clicked in the next frame.
        ASSERT_TRUE(Harness().ClickItem("##SoundtoPlay", "Play Sound"));
        Harness().Frame();
        // The list is in name order: the second entry is Beta.
        ASSERT_TRUE(Harness().FindItem("Alpha"));
        ASSERT_TRUE(Harness().ClickItem("Beta"));
        Harness().Frame();
        // Only the chosen event, Beta, starts; the other two stay stopped.
        ASSERT_TRUE(Harness().ClickItem("Play Sound", "Play Sound"));
        EXPECT_TRUE(Playing("Beta"));
        EXPECT_FALSE(Playing("Alpha"));
        EXPECT_FALSE(Playing("Gamma"));

        ASSERT_TRUE(Harness().ClickItem("Stop all Sounds", "Play Sound"));
        // The stop only shows in the playback state after the studio system updates, so one update
        // runs before the check.
        AudioEngine::GetStudioSystem()->update();
        EXPECT_FALSE(Playing("Beta"));
    }
} // namespace
