// The sample level of the data folder rendered headless through the engine's frame: the lamp
// lights the ground, the crate's shadow darkens the ground below it, and bloom spreads the bright
// star's light around it. Each effect is checked against the same frame rendered without it; the
// frames are saved into $RC_TEST_OUTPUT.
#include "Common/ComponentFixture.h"
#include "Common/Graphics/GraphicsDeviceFixture.h"
#include "Common/ScopedConVar.h"
#include "Engine/Loop/Engine.h"
#include "Graphics/RenderTarget.h"
#include "Graphics/TextureData.h"
#include "Utility/CommandLine.h"

#include <gtest/gtest.h>

#include <filesystem>

using TestSupport::ScopedConVar;

namespace
{
    constexpr std::int64_t kStep = 16'666'667;

    class SampleLevelTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Previous = std::filesystem::current_path();
            std::filesystem::current_path(RC_SAMPLE_DATA);
            TestSupport::RegisterComponentTypesOnce();
            const char* args[] = {"rattlecage", "-level", "world_sample.json"};
            Utility::CommandLine::Parse(3, args);
            Engine::Initialize();
        }
        void TearDown() override
        {
            Engine::Shutdown();
            Utility::CommandLine::Clear();
            std::filesystem::current_path(m_Previous);
        }

        // Runs frames until the level's textures had time to load, then returns the presented
        // frame (1600x900, top row first).
        std::vector<glm::vec4> Render(const char* png)
        {
            for (int i = 0; i < 20; ++i)
                Engine::Update(kStep);
            const auto data = std::static_pointer_cast<Graphics::TextureData>(
                Graphics::GetRenderTargetManager().m_Backbuffer.GetTexture().GetSnapshot().Data);
            return TestSupport::ReadBackTexture(data ? data->m_Texture.Get() : nullptr, png);
        }

        // The pixel at a world position with the camera at the origin and zoom 1 (1920x1080 units
        // on 1600x900 pixels).
        static glm::vec4 At(const std::vector<glm::vec4>& frame, glm::vec2 world)
        {
            const int x = int((world.x + 960.0f) / 1920.0f * 1600.0f);
            const int y = int((540.0f - world.y) / 1080.0f * 900.0f);
            return frame.at(std::size_t(y) * 1600 + std::size_t(x));
        }
        static float Brightness(const glm::vec4& c) { return c.r + c.g + c.b; }

        std::filesystem::path m_Previous;
        ScopedConVar m_Sleep{"engine_no_focus_sleep", "0"};
        ScopedConVar m_Center{"cam_force_center", "0 0"};
        ScopedConVar m_Zoom{"cam_force_zoom", "1"};
    };
} // namespace

TEST_F(SampleLevelTest, LitShadowedAndBloomedScene)
{
    const auto frame = Render("sample_level");
    ASSERT_EQ(frame.size(), 1600u * 900u);

    // The ground under the lamp against the same ground far from it.
    EXPECT_GT(Brightness(At(frame, {-250, -450})), Brightness(At(frame, {800, -450})) + 0.1f);

    {
        ScopedConVar away("shadow_offset", "0 -2000");
        const auto unshadowed = Render("sample_level_without_shadow");
        EXPECT_LT(Brightness(At(frame, {-250, -372})), Brightness(At(unshadowed, {-250, -372})) - 0.05f);
    }
    {
        ScopedConVar off("l_bloom_opacity", "0");
        const auto unbloomed = Render("sample_level_without_bloom");
        EXPECT_GT(Brightness(At(frame, {500, 120})), Brightness(At(unbloomed, {500, 120})) + 0.02f);
    }
}
