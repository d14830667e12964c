// The texture editor over the main menu through the real engine frame with "-editor": with
// `editor_tex 1` and a texture selected, the window covers its part of the frame and shows the
// texture previews. Both frames are saved into $RC_TEST_OUTPUT.
#include "Editor/TextureEditor.h"

#include "Common/EngineFrameFixture.h"
#include "Graphics/Textures/TextureConfigData.h"
#include "Graphics/Textures/TextureConfigFile.h"
#include "Graphics/Textures/TextureData.h"
#include "Utility/ConVar.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>

namespace
{
    // Starts the engine in the editor on the main menu. TearDown closes the texture editor and
    // resets its state before the engine's own teardown, so neither carries into another test.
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
        // A frame of the menu without the editor, kept as the reference each pixel of the later
        // frame is compared against.
        const std::vector<glm::vec4> without = StillFrame("texture_editor_closed");
        const std::vector<Graphics::ResourceSnapshot> listed = Editor::GetSortedTextureList();
        ASSERT_GT(listed.size(), 3u) << "the menu's textures are listed";
        // The menu's backdrop: opaque, so its preview shows its own colours.
        const auto backdrop = std::find_if(listed.begin(), listed.end(),
                                           [](const Graphics::ResourceSnapshot& t)
                                           { return t.Config->Name.View() == "UI/Menus/menu_backdrop.png"; });
        ASSERT_NE(backdrop, listed.end());
        Editor::SelectTexture(*backdrop);
        Editor::GetTextureEditorState().ScrollToCurrentTexture = true;
        Utility::FindConVar("editor_tex")->Set("1");
        // Uncaptured frames before and after waiting for every texture load, so the captured frame
        // draws with the texture loaded.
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
        // Pixel centres are divided by the framebuffer scale to get ImGui coordinates. At scale 2,
        // pixel (10, 10) tests the point (5.25, 5.25).
        int changed = 0, inside = 0;
        for (std::uint32_t y = 0; y < size.y; ++y)
            for (std::uint32_t x = 0; x < size.x; ++x)
            {
                const ImVec2 point((float(x) + 0.5f) / scale.x, (float(y) + 0.5f) / scale.y);
                if (!window->Rect().Contains(point))
                    continue;
                ++inside;
                const std::size_t i = std::size_t(y) * size.x + x;
                // A pixel counts as changed when any channel differs from the reference by more
                // than 1e-3.
                changed += glm::any(glm::greaterThan(glm::abs(with[i] - without[i]), glm::vec4(1e-3f)));
            }
        EXPECT_GT(changed, inside / 2) << "the window covers its rectangle";
        const auto data =
            std::static_pointer_cast<Graphics::TextureData>(Editor::GetTextureEditorState().CurrentTextureData.lock());
        ASSERT_TRUE(data) << "the selected texture is listed";

        // Its preview: the draw command that samples the texture's view covers a rectangle of the
        // frame, and that rectangle shows the picture (each pixel the mean of the texels under
        // it, squared by the gamma pass, as the tools are drawn before it).
        const ImTextureID view = data->GetShaderResourceView().Get();
        // Bounding box of every vertex drawn by a command that samples the texture's view. Each
        // update is held inside that command's clip rectangle, so clipped parts of the preview are
        // left out.
        ImVec2 low(FLT_MAX, FLT_MAX), high(-FLT_MAX, -FLT_MAX);
        const ImDrawData* drawData = ImGui::GetDrawData();
        for (int n = 0; n < drawData->CmdListsCount; ++n)
        {
            const ImDrawList& list = *drawData->CmdLists[n];
            for (const ImDrawCmd& command : list.CmdBuffer)
                if (command.GetTexID() == view)
                    for (unsigned e = command.IdxOffset; e < command.IdxOffset + command.ElemCount; ++e)
                    {
                        // Index values are relative to the command's VtxOffset, so it is added to
                        // find the vertex.
                        const ImVec2 p = list.VtxBuffer[int(list.IdxBuffer[int(e)] + command.VtxOffset)].pos;
                        low = ImVec2(std::max(std::min(low.x, p.x), command.ClipRect.x),
                                     std::max(std::min(low.y, p.y), command.ClipRect.y));
                        high = ImVec2(std::min(std::max(high.x, p.x), command.ClipRect.z),
                                      std::min(std::max(high.y, p.y), command.ClipRect.w));
                    }
        }
        // At least 8 units on each axis, so there is room for the inner pixels compared below.
        ASSERT_LT(low.x + 8.0f, high.x) << "the preview is drawn";
        ASSERT_LT(low.y + 8.0f, high.y) << "the preview is drawn";
        // The picture as the game reads it from its file (RGBA, 8 bits a channel).
        const auto file = std::static_pointer_cast<const Graphics::TextureConfigFile>(backdrop->Config);
        std::optional<Graphics::TextureConfigData> decoded =
            Graphics::LoadFromFiles({"Assets/textures/UI/Menus/menu_backdrop.png"}, *file);
        ASSERT_TRUE(decoded);
        const Graphics::TextureLevelView level = decoded->m_Buffer.GetLevel(0, 0);
        const glm::uvec2 texture(level.Resolution);
        ASSERT_EQ(level.PixelSize, 4u);
        const auto texel = [&](std::uint32_t x, std::uint32_t y)
        {
            // Texel address: RowPitch bytes per row and 4 bytes per texel. RGB is scaled to 0 to 1
            // and alpha is ignored.
            const std::uint8_t* p = level.Data + y * level.RowPitch + x * 4;
            return glm::vec3(p[0], p[1], p[2]) / 255.0f;
        };
        double error = 0.0;
        int compared = 0;
        // The preview rectangle in framebuffer pixels, the space the captured frame is indexed in.
        const glm::vec2 pixelLow(low.x * scale.x, low.y * scale.y), pixelHigh(high.x * scale.x, high.y * scale.y);
        // Starting one past the ceiling and stopping before the last whole pixel leaves out the
        // border pixels the preview only partly covers.
        for (auto y = std::uint32_t(std::ceil(pixelLow.y)) + 1; y + 1 < std::uint32_t(pixelHigh.y); ++y)
            for (auto x = std::uint32_t(std::ceil(pixelLow.x)) + 1; x + 1 < std::uint32_t(pixelHigh.x); ++x)
            {
                // The texels under the pixel.
                const glm::vec2 extent = pixelHigh - pixelLow;
                // Maps the pixel's span onto texels. A 200-pixel-wide preview of an 800-texel
                // texture at pixel offset 10 gives first 40 and last 44, clamped to the last
                // texel.
                const glm::uvec2 first((glm::vec2(x, y) - pixelLow) / extent * glm::vec2(texture));
                const glm::uvec2 last = glm::min(
                    glm::uvec2((glm::vec2(x + 1, y + 1) - pixelLow) / extent * glm::vec2(texture)), texture - 1u);
                glm::vec3 mean(0.0f);
                for (std::uint32_t ty = first.y; ty <= last.y; ++ty)
                    for (std::uint32_t tx = first.x; tx <= last.x; ++tx)
                        mean += texel(tx, ty);
                // The count is inclusive on both ends, matching the loops above.
                mean /= float((last.x - first.x + 1) * (last.y - first.y + 1));
                const glm::vec3 shown(with[std::size_t(y) * size.x + x]);
                // The mean is squared to match the gamma pass, and the error is the length of the
                // RGB difference.
                error += double(glm::length(shown - mean * mean));
                ++compared;
            }
        ASSERT_GT(compared, 100);
        // The average over more than 100 compared pixels must stay below 0.1.
        EXPECT_LT(error / compared, 0.1) << "the preview shows the texture";
    }
} // namespace
