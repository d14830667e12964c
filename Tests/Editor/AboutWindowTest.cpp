// The About window on the headless ImGui harness: the shipped engine logo is drawn at its fixed
// size above the text once its texture has loaded, and without the image the text still shows.
#include "Editor/EditorWindows.h"

#include "Common/Editor/ImGuiHarness.h"
#include "Common/LogCapture.h"
#include "Common/ScopedCurrentPath.h"
#include "Common/TempFolder.h"
#include "Graphics/Textures/TextureData.h"
#include "Graphics/Textures/TextureManager.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <optional>

namespace
{
    // Closes the About window after each test so the open flag does not carry into the next one.
    class AboutWindow : public TestSupport::ImGuiHarnessTest
    {
    protected:
        void TearDown() override
        {
            Editor::AboutOpen = false;
            ImGuiHarnessTest::TearDown();
        }
    };

    // Min and Max start at opposite extremes so the first vertex sets both; the box then grows to
    // hold every vertex of the image.
    struct DrawnImage
    {
        ImTextureID Texture = nullptr;
        ImVec2 Min{FLT_MAX, FLT_MAX}, Max{-FLT_MAX, -FLT_MAX};
    };

    // The image the window drew in the last frame: a command of its draw list that samples
    // anything but the font.
    std::optional<DrawnImage> ImageIn(const char* name)
    {
        const ImGuiWindow* window = ImGui::FindWindowByName(name);
        if (!window)
            return std::nullopt;
        const ImDrawList& list = *window->DrawList;
        const ImTextureID font = ImGui::GetIO().Fonts->TexID;
        std::optional<DrawnImage> image;
        for (const ImDrawCmd& command : list.CmdBuffer)
        {
            // Glyphs sample the font atlas and empty commands draw nothing, so what is left is the
            // image.
            if (command.GetTexID() == font || command.ElemCount == 0)
                continue;
            // The texture of the first such command is kept, while the box takes in the vertices
            // of all of them.
            if (!image)
                image.emplace().Texture = command.GetTexID();
            for (unsigned e = command.IdxOffset; e < command.IdxOffset + command.ElemCount; ++e)
            {
                // Indices are relative to the command's VtxOffset, so the offset is added to find
                // the vertex in VtxBuffer.
                const ImVec2 p = list.VtxBuffer[int(list.IdxBuffer[int(e)] + command.VtxOffset)].pos;
                image->Min = ImVec2(std::min(image->Min.x, p.x), std::min(image->Min.y, p.y));
                image->Max = ImVec2(std::max(image->Max.x, p.x), std::max(image->Max.y, p.y));
            }
        }
        return image;
    }

    TEST_F(AboutWindow, ShowsTheShippedLogoAboveItsTextOnceLoaded)
    {
        TestSupport::TempFolder empty;
        const struct
        {
            const char* Folder;
            bool Logo;
        } cases[] = {{RC_SAMPLE_DATA, true}, {nullptr, false}};
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.Folder ? c.Folder : "a folder without the logo");
            const TestSupport::ScopedCurrentPath folder(c.Folder ? std::filesystem::path(c.Folder) : empty.Path());
            TestSupport::LogCapture quiet; // the missing file is reported
            // Forcing the logo out of the manager makes each case load it from its own working
            // folder instead of reusing the texture of the case before.
            Graphics::GetTextureManager().UnloadResource(Utility::PooledString("sharpened_transparent.png"), true);
            Editor::AboutOpen = true;
            Harness().Draw([] { Editor::ShowAboutWindow(); });
            // Nothing is drawn until the load ends, which WaitForAllLoads ensures before the two
            // frames that draw with the texture.
            Harness().Frame(); // asks for the logo, which then loads
            Graphics::GetTextureManager().WaitForAllLoads();
            Harness().Frame(2);

            const std::string text = TestSupport::ShownText("About Glimmer Forge");
            EXPECT_NE(text.find("Glimmerforge"), std::string::npos) << text;
            const std::optional<DrawnImage> image = ImageIn("About Glimmer Forge");
            ASSERT_EQ(image.has_value(), c.Logo);
            if (!c.Logo)
                continue;
            EXPECT_NEAR(image->Max.x - image->Min.x, 491.0f, 0.01f);
            EXPECT_NEAR(image->Max.y - image->Min.y, 262.46545f, 0.01f);
            const auto logo =
                Graphics::GetTextureManager().FindResource(Utility::PooledString("sharpened_transparent.png"));
            ASSERT_TRUE(logo);
            const auto data = std::static_pointer_cast<const Graphics::TextureData>(logo->GetAtom(false)->Data);
            ASSERT_TRUE(data);
            // The drawn texture id must be the loaded logo's shader resource view, so the image is
            // the logo itself and not some other texture.
            EXPECT_EQ(image->Texture, static_cast<ImTextureID>(data->GetShaderResourceView().Get()));
            EXPECT_EQ(data->m_Resolution.x, 982u) << "the shipped picture, twice the drawn size";
        }
    }
} // namespace
