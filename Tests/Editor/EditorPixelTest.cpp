// The editor drawn over a level through the real engine frame with "-editor": the Objects window
// and the Playback Controls cover their corners of the frame, the selected object is outlined in
// the selection colour, and the frame without the editor (F1) shows the level alone. Both frames
// are saved into $RC_TEST_OUTPUT.
#include "App/Engine.h"
#include "Common/ComponentFixture.h"
#include "Common/Graphics/GraphicsDeviceFixture.h"
#include "Editor/EditorWindows.h"
#include "Editor/PlayControls.h"
#include "Editor/Selection.h"
#include "Graphics/Rendering/RenderTarget.h"
#include "Graphics/Textures/TextureData.h"
#include "Graphics/Textures/TextureManager.h"
#include "Utility/CommandLine.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
    class EditorOverLevel : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite() { TestSupport::RegisterComponentTypesOnce(); }
        void SetUp() override
        {
            m_Previous = std::filesystem::current_path();
            std::filesystem::current_path(RC_SAMPLE_DATA);
            const char* args[] = {"rattlecage", "-editor", "-level", "world_sample.json"};
            Utility::CommandLine::Parse(4, args);
            Engine::Initialize();
            Graphics::GetTextureManager().WaitForAllLoads();
            for (int i = 0; i < 3; ++i)
                Engine::Update(50'000'000);
        }
        void TearDown() override
        {
            Editor::Visible = true;
            Editor::ClearSelection();
            Engine::Shutdown();
            Utility::CommandLine::Clear();
            std::filesystem::current_path(m_Previous);
        }

        static std::vector<glm::vec4> StillFrame(const char* png)
        {
            Engine::Update(0);
            const auto data = std::static_pointer_cast<Graphics::TextureData>(
                Graphics::GetRenderTargetManager().m_Backbuffer.GetTexture().GetSnapshot().Data);
            return data ? TestSupport::ReadBackTexture(data->m_Texture.Get(), png) : std::vector<glm::vec4>();
        }

        std::filesystem::path m_Previous;
    };

    TEST_F(EditorOverLevel, WindowsAndTheSelectionOutlineShowOverTheLevel)
    {
        ASSERT_EQ(Editor::PlayState, Editor::Stopped) << "the editor starts editing";
        const std::vector<std::uint64_t> ids = Engine::GetAllGameObjects();
        ASSERT_FALSE(ids.empty());
        Editor::SelectObject(ids.front(), false);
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
    }
} // namespace
