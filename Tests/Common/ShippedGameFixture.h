#pragma once
// Fixture for tests that play the game's own levels through whole engine frames (header only):
// the repository's data folder as the working folder and the graphics device for the suite, a
// scripted keyboard, mouse and controller, and the level, pause and loader state reset after each
// test. Frames run without the drawing systems, which need the engine's start-up; a suite keeps
// what else it needs of the systems in its own SetUp.
#include "App/Engine.h"
#include "Common/ComponentFixture.h"
#include "Common/Graphics/GraphicsDeviceFixture.h"
#include "Common/Input/FakeInputBackend.h"
#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelSettings.h"
#include "Game/Level/LoadingScreenLoad.h"
#include "Game/UI/ButtonActions.h"
#include "Graphics/Rendering/DebugDrawQueue.h"
#include "Input/Input.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <vector>

namespace TestSupport
{
    class ShippedGameFixture : public ComponentFixture
    {
    protected:
        static void SetUpTestSuite() { StartSuite(1600, 900); }
        // The data folder and the graphics device with a window of the given size. A suite that
        // reads no pixels passes a small window of the same shape: the view the game sees stays
        // 1920x1080, and the software renderer's work per frame shrinks with the pixel count.
        static void StartSuite(int width, int height)
        {
            ComponentFixture::SetUpTestSuite();
            s_Previous = std::filesystem::current_path();
            std::filesystem::current_path(RC_SAMPLE_DATA);
            ASSERT_TRUE(TestSupport::StartGraphics(width, height));
            // The frames run as the game's do: pause and focus through the sound and the window.
            Engine::InstallListeners();
        }
        static void TearDownTestSuite()
        {
            TestSupport::StopGraphics();
            std::filesystem::current_path(s_Previous);
        }
        void SetUp() override
        {
            m_Systems = Engine::GetSystems();
            Input::SetInputBackend(&m_Fake);
            Input::Init();
        }
        void TearDown() override
        {
            LogCapture quiet;
            Input::Shutdown();
            Input::SetInputBackend(nullptr);
            Serialization::DeferredLoad::Clear();
            Serialization::ClearQueuedLoads();
            while (Engine::UI::PendingLevelLoadCount() > 0)
                Engine::UI::RunPendingLevelLoads();
            Engine::ProcessDeferredEvents();
            ComponentFixture::TearDown();
            Serialization::CurrentLevelSettings() = Serialization::LevelSettings();
            Serialization::CurrentLevelPath().clear();
            Engine::SetLevelLoaded(false);
            Engine::SetPausable(false);
            Engine::SetPaused(false);
            Engine::GetSystems() = m_Systems;
            // Cameras queue debug shapes that no drawing system takes; they must not outlive the
            // queue at exit.
            Graphics::DebugDraw::ClearQueue();
        }

        // One engine frame of 1/20 s with the keys held and the mouse buttons down. Long steps
        // keep the frame count (and the software renderer's time) low.
        void StepFrame(const std::vector<Input::ComputerKey>& keys, std::uint32_t mouse)
        {
            m_Fake.KeysDown.clear();
            for (const Input::ComputerKey key : keys)
                m_Fake.KeysDown.insert(FakeInputBackend::ScancodeOf(Input::GetKeyCode(key)));
            m_Fake.MouseButtons = mouse;
            Engine::Update(50'000'000);
        }

        std::vector<Engine::ISystem*> m_Systems;
        FakeInputBackend m_Fake;

    private:
        inline static std::filesystem::path s_Previous;
    };
} // namespace TestSupport
