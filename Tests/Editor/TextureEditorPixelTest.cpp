// The texture editor over the main menu through the real engine frame with "-editor": with
// `editor_tex 1` and a texture selected, the window covers its part of the frame and shows the
// texture previews. Both frames are saved into $RC_TEST_OUTPUT.
#include "Editor/TextureEditor.h"

#include "App/Engine.h"
#include "Common/ComponentFixture.h"
#include "Common/Graphics/GraphicsDeviceFixture.h"
#include "Graphics/Rendering/RenderTarget.h"
#include "Graphics/Textures/TextureData.h"
#include "Graphics/Textures/TextureManager.h"
#include "Utility/CommandLine.h"
#include "Utility/ConVar.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
    class TextureEditorOverMenu : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite() { TestSupport::RegisterComponentTypesOnce(); }
        void SetUp() override
        {
            m_Previous = std::filesystem::current_path();
            std::filesystem::current_path(RC_SAMPLE_DATA);
            const char* args[] = {"rattlecage", "-editor", "-level", "mainmenu.json"};
            Utility::CommandLine::Parse(4, args);
            Engine::Initialize();
            Graphics::GetTextureManager().WaitForAllLoads();
            for (int i = 0; i < 3; ++i)
                Engine::Update(50'000'000);
        }
        void TearDown() override
        {
            Utility::FindConVar("editor_tex")->Set("0");
            Editor::GetTextureEditorState() = {};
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
