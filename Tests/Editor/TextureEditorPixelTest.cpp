// The texture editor over the main menu through the real engine frame with "-editor": with
// `editor_tex 1` and a texture selected, the window covers its part of the frame and shows the
// texture previews. Both frames are saved into $RC_TEST_OUTPUT.
#include "Editor/TextureEditor.h"

#include "Common/EngineFrameFixture.h"
#include "Utility/ConVar.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

namespace
{
    class TextureEditorOverMenu : public TestSupport::EngineFrameTest
    {
    protected:
        void SetUp() override { Start({"-editor", "-level", "mainmenu.json"}); }
        void TearDown() override
        {
            Utility::FindConVar("editor_tex")->Set("0");
            Editor::GetTextureEditorState() = {};
            EngineFrameTest::TearDown();
        }
    };

    TEST_F(TextureEditorOverMenu, ShowsTheListAndTheSelectedTexture)
    {
        const std::vector<glm::vec4> without = StillFrame("texture_editor_closed");
        const std::vector<Graphics::ResourceSnapshot> listed = Editor::GetSortedTextureList();
        ASSERT_GT(listed.size(), 3u) << "the menu's textures are listed";
        Editor::SelectTexture(listed[2]);
        Utility::FindConVar("editor_tex")->Set("1");
        StillFrame(nullptr);
        Graphics::GetTextureManager().WaitForAllLoads();
        StillFrame(nullptr);
        const std::vector<glm::vec4> with = StillFrame("texture_editor");
        ASSERT_FALSE(with.empty());
        ASSERT_EQ(with.size(), without.size());

        const ImGuiWindow* window = ImGui::FindWindowByName("Texture Editor");
        ASSERT_TRUE(window);
        EXPECT_GE(window->Size.x, 400.0f);
        EXPECT_GE(window->Size.y, 400.0f);
        const glm::uvec2 size = Graphics::RenderTargetManager::GetBackbufferSize();
        const ImVec2 scale = ImGui::GetIO().DisplayFramebufferScale;
        int changed = 0, inside = 0;
        for (std::uint32_t y = 0; y < size.y; ++y)
            for (std::uint32_t x = 0; x < size.x; ++x)
            {
                const ImVec2 point((float(x) + 0.5f) / scale.x, (float(y) + 0.5f) / scale.y);
                if (!window->Rect().Contains(point))
                    continue;
                ++inside;
                const std::size_t i = std::size_t(y) * size.x + x;
                changed += glm::any(glm::greaterThan(glm::abs(with[i] - without[i]), glm::vec4(1e-3f)));
            }
        EXPECT_GT(changed, inside / 2) << "the window covers its rectangle";
        EXPECT_TRUE(Editor::GetTextureEditorState().CurrentTextureData.lock()) << "the selected texture is listed";
    }
} // namespace
