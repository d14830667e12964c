// The console window drawn over a level through the real engine frame: its text shows, and every
// pixel of the game outside the window is what the frame shows without it. Both frames are saved
// into $RC_TEST_OUTPUT.
#include "Common/EngineFrameFixture.h"
#include "Editor/ImGuiSystem.h"
#include "Utility/Console.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

namespace
{
    class ConsoleOverLevel : public TestSupport::EngineFrameTest
    {
    protected:
        void SetUp() override { Start({"-level", "world_sample.json"}); }
        void TearDown() override
        {
            ImGuiSystem::ConsoleOpen = false;
            EngineFrameTest::TearDown();
        }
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
