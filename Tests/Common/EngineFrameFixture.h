#pragma once
// Fixture for tests that draw the shipped data through the real engine frame (header only):
// the engine started on a command line in the repository's data folder, unpaused, and the back
// buffer read back after a frame. Shut down, with the command line and working folder restored,
// after each test.
#include "App/Engine.h"
#include "Common/ComponentFixture.h"
#include "Common/Graphics/GraphicsDeviceFixture.h"
#include "Engine/GameState.h"
#include "Graphics/Device/GraphicsDevice.h"
#include "Graphics/Device/Window.h"
#include "Graphics/Rendering/RenderTarget.h"
#include "Graphics/Textures/TextureData.h"
#include "Graphics/Textures/TextureManager.h"
#include "Utility/CommandLine.h"

#include <glm/vec2.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <vector>

namespace TestSupport
{
    class EngineFrameTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite() { RegisterComponentTypesOnce(); }
        void TearDown() override
        {
            if (m_Started)
                Engine::Shutdown();
            Utility::CommandLine::Clear();
            if (!m_Previous.empty())
                std::filesystem::current_path(m_Previous);
        }

        // Starts the engine on `args` (after the program name) in the data folder. The headless
        // window never has input focus, which would pause a pausable level: the level runs. A
        // `window` size other than 0x0 makes the window windowed at that size, with its targets,
        // after start-up: a test that compares no pixel with a stored picture can draw its frames
        // small, in the game's shape, as the software renderer's work grows with the pixel count.
        void StartEngine(std::initializer_list<const char*> args, glm::ivec2 window = {})
        {
            m_Previous = std::filesystem::current_path();
            std::filesystem::current_path(RC_SAMPLE_DATA);
            std::vector<const char*> argv{"rattlecage"};
            argv.insert(argv.end(), args);
            Utility::CommandLine::Parse(int(argv.size()), argv.data());
            Engine::Initialize();
            m_Started = true;
            if (window.x > 0 && window.y > 0)
            {
                Graphics::GetMainWindow().SetFullscreen(false);
                Graphics::GetMainWindow().SetSize(window.x, window.y);
                Graphics::GetRenderTargetManager().FramebufferSizeChanged(window.x, window.y);
            }
            Engine::SetPausable(false);
            Engine::SetPaused(false);
        }

        // StartEngine, then frames of 50 ms until the level's pictures are in. The tone map's
        // colour-correction table loads the first time a frame uses it, so the loads are waited
        // for again after the first frames.
        void Start(std::initializer_list<const char*> args)
        {
            StartEngine(args);
            Graphics::GetTextureManager().WaitForAllLoads();
            for (int i = 0; i < 3; ++i)
                Engine::Update(50'000'000);
            Graphics::GetTextureManager().WaitForAllLoads();
            Engine::Update(50'000'000);
        }

        // The back buffer as the last frame left it; saved into $RC_TEST_OUTPUT as `png` when one
        // is named.
        static std::vector<glm::vec4> Backbuffer(const char* png)
        {
            const auto data = std::static_pointer_cast<Graphics::TextureData>(
                Graphics::GetRenderTargetManager().m_Backbuffer.GetTexture().GetSnapshot().Data);
            EXPECT_TRUE(data) << "the back buffer has a texture";
            return data ? ReadBackTexture(data->m_Texture.Get(), png) : std::vector<glm::vec4>();
        }

        // A frame in which no game time passes, so only the tools can change the picture.
        static std::vector<glm::vec4> StillFrame(const char* png)
        {
            Engine::Update(0);
            return Backbuffer(png);
        }

    private:
        bool m_Started = false;
        std::filesystem::path m_Previous;
    };
} // namespace TestSupport
