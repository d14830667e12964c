// The editor drawn over a level through the real engine frame with "-editor": the Objects window
// and the Playback Controls cover their corners of the frame, the selected object is outlined in
// the selection colour, and the frame without the editor (F1) shows the level alone. Both frames
// are saved into $RC_TEST_OUTPUT.
#include "Common/EngineFrameFixture.h"
#include "Editor/EditorWindows.h"
#include "Editor/PlayControls.h"
#include "Editor/Selection.h"
#include "Engine/GameObjectStore.h"

#include <glm/gtx/string_cast.hpp>
#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

namespace
{
    class EditorOverLevel : public TestSupport::EngineFrameTest
    {
    protected:
        void SetUp() override { Start({"-editor", "-level", "world_sample.json"}); }
        void TearDown() override
        {
            Editor::Visible = true;
            Editor::ClearSelection();
            EngineFrameTest::TearDown();
        }
    };

    TEST_F(EditorOverLevel, WindowsAndTheSelectionOutlineShowOverTheLevel)
    {
        ASSERT_EQ(Editor::PlayState, Editor::Stopped) << "the editor starts editing";
        // The sky spans the view, so its outline shows between the tool windows.
        const std::uint64_t sky = Engine::FindGameObjectByName("Sample_Sky");
        ASSERT_NE(sky, 0u);
        Editor::SelectObject(sky, false);
        StillFrame(nullptr);
        const std::vector<glm::vec4> with = StillFrame("editor_over_level");
        Editor::Visible = false;
        const std::vector<glm::vec4> without = StillFrame("editor_over_level_hidden");
        ASSERT_FALSE(with.empty());
        ASSERT_EQ(with.size(), without.size());

        const glm::uvec2 size = Graphics::RenderTargetManager::GetBackbufferSize();
        const auto changedIn = [&](const char* name)
        {
            const ImGuiWindow* window = ImGui::FindWindowByName(name);
            int changed = 0;
            if (!window)
                return changed;
            const ImVec2 scale = ImGui::GetIO().DisplayFramebufferScale;
            for (std::uint32_t y = 0; y < size.y; ++y)
                for (std::uint32_t x = 0; x < size.x; ++x)
                {
                    const ImVec2 point((float(x) + 0.5f) / scale.x, (float(y) + 0.5f) / scale.y);
                    const std::size_t i = std::size_t(y) * size.x + x;
                    if (window->Rect().Contains(point) &&
                        glm::any(glm::greaterThan(glm::abs(with[i] - without[i]), glm::vec4(1e-3f))))
                        ++changed;
                }
            return changed;
        };
        EXPECT_GT(changedIn("Playback Controls"), 1000);
        const ImGuiWindow* objects = ImGui::FindWindowByName("Objects | levels/world_sample.json###Objects");
        ASSERT_TRUE(objects);
        EXPECT_GT(changedIn(objects->Name), 10000);

        // Outside every tool window only the selection outline differs: the selected object's
        // quad laid over the level in the selection colour (green, a quarter opaque), so each
        // pixel it covers turns greener and loses red and blue.
        const ImVec2 scale = ImGui::GetIO().DisplayFramebufferScale;
        int outlined = 0, otherwise = 0;
        glm::uvec2 low(size), high(0u);
        for (std::uint32_t y = 0; y < size.y; ++y)
            for (std::uint32_t x = 0; x < size.x; ++x)
            {
                const ImVec2 point((float(x) + 0.5f) / scale.x, (float(y) + 0.5f) / scale.y);
                bool inWindow = false;
                for (const ImGuiWindow* window : GImGui->Windows)
                    inWindow |= window->WasActive && window->Rect().Contains(point);
                const std::size_t i = std::size_t(y) * size.x + x;
                const glm::vec4 change = with[i] - without[i];
                if (inWindow || glm::all(glm::lessThan(glm::abs(change), glm::vec4(1e-3f))))
                    continue;
                if (change.g > 1e-3f && change.r < 1e-3f && change.b < 1e-3f)
                {
                    ++outlined;
                    low = glm::min(low, glm::uvec2(x, y));
                    high = glm::max(high, glm::uvec2(x, y));
                }
                else
                    ++otherwise;
            }
        EXPECT_GT(outlined, 2000) << "the outline's pixels";
        EXPECT_LT(otherwise, outlined / 100) << "nothing else changes over the level";
        // One quad: its pixels fill the box round them (tool windows may hide a part of it).
        const glm::uvec2 box = high - low + 1u;
        EXPECT_GT(double(outlined), 0.5 * double(box.x) * double(box.y)) << glm::to_string(low) << glm::to_string(high);
    }
} // namespace
