#pragma once
// Fixture for tests that draw the developer tools over a level through the real engine frame
// (header only): the repository's data folder as the working folder, the engine started on the
// command line a test gives, every texture and the tone map's colour-correction table loaded, and
// the back buffer read back after a frame in which no game time passes.
#include "App/Engine.h"
#include "Common/ComponentFixture.h"
#include "Common/Graphics/GraphicsDeviceFixture.h"
#include "Engine/GameState.h"
#include "Graphics/Rendering/RenderTarget.h"
#include "Graphics/Textures/TextureData.h"
#include "Graphics/Textures/TextureManager.h"
#include "Utility/CommandLine.h"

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
            Engine::Shutdown();
            Utility::CommandLine::Clear();
            std::filesystem::current_path(m_Previous);
        }

        // Starts the engine on `args` (after the program name) in the data folder, unpaused, and
        // runs frames until the level's pictures are in. The colour-correction table loads the
        // first time a frame uses it, so the loads are waited for again after the first frames.
        void Start(std::initializer_list<const char*> args)
        {
            m_Previous = std::filesystem::current_path();
            std::filesystem::current_path(RC_SAMPLE_DATA);
            std::vector<const char*> argv{"rattlecage"};
            argv.insert(argv.end(), args);
            Utility::CommandLine::Parse(int(argv.size()), argv.data());
            Engine::Initialize();
            Engine::SetPausable(false);
            Engine::SetPaused(false);
            Graphics::GetTextureManager().WaitForAllLoads();
            for (int i = 0; i < 3; ++i)
                Engine::Update(50'000'000);
            Graphics::GetTextureManager().WaitForAllLoads();
            Engine::Update(50'000'000);
        }

        // A frame in which no game time passes, so only the tools can change the picture; saved
        // into $RC_TEST_OUTPUT as `png` when one is named.
        static std::vector<glm::vec4> StillFrame(const char* png)
        {
            Engine::Update(0);
            const auto data = std::static_pointer_cast<Graphics::TextureData>(
                Graphics::GetRenderTargetManager().m_Backbuffer.GetTexture().GetSnapshot().Data);
            return data ? ReadBackTexture(data->m_Texture.Get(), png) : std::vector<glm::vec4>();
        }

    private:
        std::filesystem::path m_Previous;
    };
} // namespace TestSupport
