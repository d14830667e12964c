// The console window drawn over a level through the real engine frame: its text shows, and every
// pixel of the game outside the window is what the frame shows without it. Both frames are saved
// into $RC_TEST_OUTPUT.
#include "App/Engine.h"
#include "Common/ComponentFixture.h"
#include "Common/Graphics/GraphicsDeviceFixture.h"
#include "Editor/ImGuiSystem.h"
#include "Graphics/Rendering/RenderTarget.h"
#include "Graphics/Textures/TextureData.h"
#include "Graphics/Textures/TextureManager.h"
#include "Utility/CommandLine.h"
#include "Utility/Console.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
    class ConsoleOverLevel : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite() { TestSupport::RegisterComponentTypesOnce(); }
        void SetUp() override
        {
            m_Previous = std::filesystem::current_path();
            std::filesystem::current_path(RC_SAMPLE_DATA);
            const char* args[] = {"rattlecage", "-level", "world_sample.json"};
            Utility::CommandLine::Parse(3, args);
            Engine::Initialize();
            Engine::SetPausable(false);
            Engine::SetPaused(false);
            Graphics::GetTextureManager().WaitForAllLoads();
            for (int i = 0; i < 3; ++i)
                Engine::Update(50'000'000);
        }
        void TearDown() override
        {
            ImGuiSystem::ConsoleOpen = false;
            Engine::Shutdown();
            Utility::CommandLine::Clear();
            std::filesystem::current_path(m_Previous);
        }

        // A frame in which no game time passes, so only the tools can change the picture.
        static std::vector<glm::vec4> StillFrame(const char* png)
        {
            Engine::Update(0);
            const auto data = std::static_pointer_cast<Graphics::TextureData>(
                Graphics::GetRenderTargetManager().m_Backbuffer.GetTexture().GetSnapshot().Data);
            return data ? TestSupport::ReadBackTexture(data->m_Texture.Get(), png) : std::vector<glm::vec4>();
        }

        std::filesystem::path m_Previous;
    };

    TEST_F(ConsoleOverLevel, TextShowsAndTheGameOutsideTheWindowIsUntouched)
    {
        const std::vector<glm::vec4> without = StillFrame("console_over_level_without");
        ASSERT_FALSE(without.empty());

        for (int i = 0; i < 20; ++i)
            Console::AddLine("pure green console line " + std::to_string(i), glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
        ImGuiSystem::ConsoleOpen = true;
        StillFrame(nullptr); // the window appears and settles its size
        const std::vector<glm::vec4> with = StillFrame("console_over_level_with");
        ASSERT_EQ(with.size(), without.size());

        const ImGuiWindow* window = ImGui::FindWindowByName("Glimmerforge Console");
        ASSERT_TRUE(window);
        const glm::uvec2 size = Graphics::RenderTargetManager::GetBackbufferSize();
        const ImVec2 scale = ImGui::GetIO().DisplayFramebufferScale;
        const ImRect box(window->Pos.x * scale.x, window->Pos.y * scale.y, (window->Pos.x + window->Size.x) * scale.x,
                         (window->Pos.y + window->Size.y) * scale.y);
        ASSERT_GT(box.GetWidth(), 100.0f);

        int changedOutside = 0, greenInside = 0;
        for (std::uint32_t y = 0; y < size.y; ++y)
            for (std::uint32_t x = 0; x < size.x; ++x)
            {
                const std::size_t i = std::size_t(y) * size.x + x;
                // One pixel of slack around the box for its antialiased border.
                const ImRect grown(box.Min.x - 1.0f, box.Min.y - 1.0f, box.Max.x + 1.0f, box.Max.y + 1.0f);
                if (!grown.Contains(ImVec2(float(x) + 0.5f, float(y) + 0.5f)))
                    changedOutside += glm::any(glm::greaterThan(glm::abs(with[i] - without[i]), glm::vec4(1e-4f)));
                else if (with[i].g > 0.6f && with[i].r < 0.2f && with[i].b < 0.2f)
                    ++greenInside;
            }
        EXPECT_EQ(changedOutside, 0);
        EXPECT_GT(greenInside, 200) << "the green lines' glyphs";
    }
} // namespace
