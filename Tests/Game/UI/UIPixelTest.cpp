// A few UI elements drawn through the real renderer in screen space and read back (saved as
// "ui_elements.png" into $RC_TEST_OUTPUT): an Image that does not draw itself while its child
// does, and a Text, which draws nothing before its first update.
#include "Common/ComponentFixture.h"
#include "Common/Graphics/GraphicsDeviceFixture.h"
#include "Common/ObjectTeardown.h"
#include "Common/ScopedCurrentPath.h"
#include "Game/Level/GameObjectJson.h"
#include "Game/UI/Image.h"
#include "Game/UI/Text.h"
#include "Game/UI/UIComponent.h"
#include "Graphics/Rendering/RenderTarget.h"
#include "Graphics/Rendering/Renderer.h"
#include "Graphics/Textures/TextureManager.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

using namespace Engine::UI;

namespace
{
    class UIPixelTest : public TestSupport::GraphicsObjectsTest
    {
    protected:
        static void SetUpTestSuite() { TestSupport::RegisterComponentTypesOnce(); }
        void TearDown() override
        {
            TestSupport::DestroyEveryObject();
            TestSupport::GraphicsObjectsTest::TearDown();
        }

        static ID3D11Resource* Backbuffer()
        {
            const auto data = std::static_pointer_cast<Graphics::TextureData>(
                Graphics::GetRenderTargetManager().m_Backbuffer.GetTexture().GetSnapshot().Data);
            return data ? data->m_Texture.Get() : nullptr;
        }

        // A screen-space UI component on the object.
        static UIComponent& AddUI(std::uint64_t id)
        {
            const std::uint64_t slot =
                Engine::ComponentPool<UIComponent>::Create(0, glm::vec3(0.0f), glm::vec2(1.0f), 0.0f);
            Engine::GetGameObject(id).SetComponent(Engine::ComponentPool<UIComponent>::TypeId(), std::int64_t(slot));
            return *Engine::ComponentPool<UIComponent>::GetTyped(slot);
        }

        TestSupport::ScopedCurrentPath m_DataRoot{RC_SAMPLE_DATA};
    };

    TEST_F(UIPixelTest, HiddenImageDrawsItsChildAndTextDrawsItsString)
    {
        ASSERT_TRUE(Graphics::GetRenderTargetManager().FramebufferSizeChanged(320, 180));
        auto& renderer = static_cast<Graphics::Renderer&>(Graphics::GetRenderer());

        const std::uint64_t id = Engine::CreateGameObject();
        UIComponent& ui = AddUI(id);

        // A white panel that does not draw; its red child covers its right half: x 960..1260,
        // y 390..690 in UI units, pixels x 160..210, y 65..115 at one pixel per six units.
        UIElement* panel = ui.GetRoot().AddChild(
            "Panel", std::make_unique<Image>(glm::vec3(960, 540, 0), glm::vec2(600, 300), 0.0f, false));
        Graphics::Material red;
        red.SetColorScalar(glm::vec4(1, 0, 0, 1));
        panel->AddChild("Red", std::make_unique<Image>(red, glm::vec3(0.25f, 0, 0), glm::vec2(0.5f, 1), 0.0f, true));
        // White text in x 280..680, y 440..640: pixels x 46..113, y 73..106.
        ui.GetRoot().AddChild("Label", std::make_unique<Text>("UI_Fonts_Graffiti_Fill_v2.ttf", "OK",
                                                              glm::vec3(480, 540, 0), glm::vec2(400, 200), 0.0f));

        ui.OnLogicUpdate(1.0f / 60.0f);
        Graphics::GetTextureManager().WaitForAllLoads();
        renderer.BeginFrame();
        ui.OnUIDraw();
        const auto pixels = TestSupport::ReadBackTexture(Backbuffer(), "ui_elements");
        ASSERT_EQ(pixels.size(), 320u * 180u);
        const auto at = [&](int x, int y) { return pixels[std::size_t(y) * 320 + std::size_t(x)]; };

        EXPECT_EQ(at(185, 90), glm::vec4(1, 0, 0, 1)) << "the child draws";
        EXPECT_EQ(at(130, 90), glm::vec4(0, 0, 0, 1)) << "its parent with ShouldDraw false does not";
        EXPECT_EQ(at(5, 5), glm::vec4(0, 0, 0, 1));
        int ink = 0, stray = 0;
        for (int y = 0; y < 180; ++y)
            for (int x = 0; x < 140; ++x)
            {
                const bool lit = at(x, y).g > 0.5f;
                const bool inBox = x >= 44 && x <= 115 && y >= 71 && y <= 108;
                ink += lit && inBox;
                stray += lit && !inBox;
            }
        EXPECT_GT(ink, 200) << "the string's glyphs";
        EXPECT_EQ(stray, 0);

        // The text's run-time texture never reaches a saved level: no file of that name exists.
        rapidjson::StringBuffer buffer;
        Serialization::MemoryJsonWriter writer(buffer);
        Serialization::SerializeGameObject("Menu", id, writer);
        const std::string saved(buffer.GetString(), buffer.GetSize());
        EXPECT_EQ(saved.find("_UITextTex"), std::string::npos);
        EXPECT_NE(saved.find("_color_white"), std::string::npos);
    }

    // A screen drawn while its objects get no update (behind the loading screen, while paused)
    // shows no text yet: not a plain box in the text's colour.
    TEST_F(UIPixelTest, TextDrawsNothingBeforeItsFirstUpdate)
    {
        ASSERT_TRUE(Graphics::GetRenderTargetManager().FramebufferSizeChanged(320, 180));
        auto& renderer = static_cast<Graphics::Renderer&>(Graphics::GetRenderer());
        UIComponent& ui = AddUI(Engine::CreateGameObject());
        ui.GetRoot().AddChild("Label", std::make_unique<Text>("UI_Fonts_Graffiti_Fill_v2.ttf", "OK",
                                                              glm::vec3(960, 540, 0), glm::vec2(1200, 600), 0.0f));

        renderer.BeginFrame();
        ui.OnUIDraw();
        const auto pixels = TestSupport::ReadBackTexture(Backbuffer(), "ui_text_before_update");
        ASSERT_EQ(pixels.size(), 320u * 180u);
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), glm::vec4(0, 0, 0, 1)), std::ptrdiff_t(pixels.size()));
    }
} // namespace
