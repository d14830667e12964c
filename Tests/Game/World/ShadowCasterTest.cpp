// Light and ShadowCaster in the light pass: the light's blend mode, the shadow's strength and
// size over the highest platform below, shadow_offset and the missing Transform.
#include "Game/World/ShadowCaster.h"
#include "Game/World/Light.h"

#include "Common/ComponentFixture.h"
#include "Common/Graphics/GraphicsDeviceFixture.h"
#include "Common/Graphics/RecordingRenderer.h"
#include "Common/LogCapture.h"
#include "Common/ScopedConVar.h"
#include "Graphics/Textures/TextureConfigDataEmpty.h"
#include "Graphics/Textures/TextureManager.h"
#include "Physics/Collider.h"
#include "Physics/ColliderPolygon.h"

#include <gmock/gmock.h>

#include <chrono>
#include <thread>

using Draw = TestSupport::RecordingRenderer::DrawCall;
namespace Events = Engine::Events;

namespace
{
    // Each test gets its own GlobalRecordingRenderer member, which collects every draw made while
    // the test runs.
    class ShadowCasterTest : public TestSupport::ComponentFixtureOn<TestSupport::GraphicsObjectsSuite>
    {
    protected:
        // A loaded 64x32 texture in place of the file, so shadows draw at once.
        static Graphics::Texture LoadedShadowTexture()
        {
            // Builds the texture in memory rather than loading a file. It is 64 x 32, so its 2:1
            // aspect shows up in the shadow's height.
            auto config = std::make_shared<Graphics::TextureConfigDataEmpty>();
            config->Name = Utility::PooledString("test_shadow");
            config->m_Format = Graphics::ImageFormat::RGBA_8u8u8u8u;
            config->m_MipCount = 1;
            config->m_Resolution = glm::uvec3(64, 32, 1);
            config->m_FillColor = glm::vec4(1.0f);
            // GetOrCreate hands the texture to the loader threads. The loop that follows polls its
            // snapshot every 10 ms, for at most 12000 x 10 ms = 120 s, until data appears.
            Graphics::Texture texture(std::move(config), Graphics::ResourceCreateMode::GetOrCreate);
            // Loads on the loader threads.
            for (int i = 0; i < 12000 && !texture.GetSnapshot().Data; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return texture;
        }

        // A platform box 400 wide whose top is at `top`.
        static void Platform(float top)
        {
            // The object sits 10 below `top`, and the box reaches 10 above its centre, so the
            // collider's top edge lies exactly at `top`.
            const std::uint64_t id = MakeObjectAt({0, top - 10, 0});
            const glm::vec2 box[] = {{-200, -10}, {200, -10}, {200, 10}, {-200, 10}};
            // The PLATFORM group is the collider group the caster searches below itself.
            Attach<Physics::ColliderPolygon>(id, box, std::size_t(4), false, Physics::ColliderGroup::PLATFORM);
        }

        Engine::ShadowCaster& Caster(float y)
        {
            // Every caster gets an already-loaded texture, so a missing draw can only be caused by
            // the platform or the Transform.
            Engine::ShadowCaster& caster = Attach<Engine::ShadowCaster>(MakeObjectAt({0, y, 0}));
            caster.ShadowTexture = LoadedShadowTexture();
            return caster;
        }

        TestSupport::GlobalRecordingRenderer renderer;
    };
} // namespace

TEST_F(ShadowCasterTest, StrengthFadesFromFiftyToFiveHundredUnitsAbove)
{
    // Strength stays 1 up to 50 units above the platform, then falls linearly to 0 at 500. For
    // example, 275 gives 1 - (275 - 50) / 450 = 0.5. Heights below 50, including negative ones,
    // stay at 1, and heights above 500 stay at 0.
    for (const auto& [height, strength] :
         {std::pair{0.0f, 1.0f}, {50.0f, 1.0f}, {275.0f, 0.5f}, {500.0f, 0.0f}, {600.0f, 0.0f}, {-30.0f, 1.0f}})
        EXPECT_FLOAT_EQ(Engine::ShadowCaster::ShadowStrength(height, 0.0f), strength) << height;
}

TEST_F(ShadowCasterTest, ShadowLiesOnTheHighestPlatformBelow)
{
    Platform(-300.0f);
    Platform(-100.0f);
    // The caster at 175 is 275 above the higher platform top of -100, not 475 above -300. So the
    // shadow lands at y -100 with strength 0.5.
    Caster(175.0f).OnLightDraw();
    ASSERT_EQ(renderer.Draws.size(), 1u);
    const Draw& draw = renderer.Draws[0];
    // 275 above the higher top: strength 0.5, so half the width and half the aspect-kept height.
    EXPECT_EQ(glm::vec3(draw.Model[3]), glm::vec3(0, -100, 0));
    // The width of 100 and height of 50 keep the texture's 64:32 aspect ratio.
    EXPECT_FLOAT_EQ(draw.Model[0][0], 100.0f);
    EXPECT_FLOAT_EQ(draw.Model[1][1], 50.0f);
    // Strength is carried in the colour's alpha, while RGB stays white.
    EXPECT_EQ(draw.Material.GetParam(Graphics::MaterialParams::ColorScalar), glm::vec4(1, 1, 1, 0.5f));
    EXPECT_EQ(draw.Material.GetEnumParam(Graphics::MaterialParams::BlendMode), Graphics::BlendMode::AddAlpha);

    renderer.Draws.clear();
    // The console variable holds an x and y offset for the duration of this scope. "0 5" shifts
    // the shadow up by 5 units.
    TestSupport::ScopedConVar offset("shadow_offset", "0 5");
    // This caster is 50 above the top at -100, which gives full strength. Its shadow sits at -100
    // + 5 = -95.
    Caster(-50.0f).OnLightDraw();
    ASSERT_EQ(renderer.Draws.size(), 1u);
    EXPECT_EQ(renderer.Draws[0].Model[3].y, -95.0f) << "the second number raises the shadow";
    EXPECT_EQ(renderer.Draws[0].Material.GetParam(Graphics::MaterialParams::ColorScalar).a, 1.0f);
}

TEST_F(ShadowCasterTest, NothingWithoutAPlatformATransformOrALoadedTexture)
{
    // With no platform anywhere below, the caster has nothing to land on and records no draw.
    Caster(0.0f).OnLightDraw();
    EXPECT_TRUE(renderer.Draws.empty()) << "no platform below";

    Platform(-100.0f);
    TestSupport::LogCapture log;
    // The caster is on a bare object, so OnLightDraw reports the missing Transform as an error
    // instead of drawing.
    Engine::ShadowCaster& loose = Attach<Engine::ShadowCaster>(Engine::CreateGameObject());
    loose.ShadowTexture = LoadedShadowTexture();
    loose.OnLightDraw();
    EXPECT_TRUE(log.Contains(Utility::LogLevelError,
                             "Engine::ShadowCaster::OnLightDraw(): Missing class Engine::Transform component"));

    Engine::ShadowCaster& unloaded = Attach<Engine::ShadowCaster>(MakeObjectAt({0, 0, 0}));
    // A default Texture has no loaded data, so this caster draws nothing. Draws is still empty
    // because the loose caster drew nothing either.
    unloaded.ShadowTexture = Graphics::Texture();
    unloaded.OnLightDraw();
    EXPECT_TRUE(renderer.Draws.empty());
}

TEST_F(ShadowCasterTest, LightAlwaysAddsItsColour)
{
    Engine::Light& light = Attach<Engine::Light>(MakeObjectAt({5, 6, 0}));
    // The material is set to Multiply, yet the draw must still use AddColor, since lights always
    // add.
    light.Material.SetBlendMode(Graphics::BlendMode::Multiply);
    light.HandleEvent(Engine::Event(Events::LightShadowsDraw));
    ASSERT_EQ(renderer.Draws.size(), 1u);
    EXPECT_EQ(renderer.Draws[0].Material.GetEnumParam(Graphics::MaterialParams::BlendMode),
              Graphics::BlendMode::AddColor);

    TestSupport::LogCapture log;
    const std::uint64_t id = Engine::CreateGameObject();
    Engine::GetGameObject(id).SetName("lamp");
    // A Light without a Transform warns, naming the object, and adds no draw, so the count stays
    // at the earlier 1.
    Attach<Engine::Light>(id).HandleEvent(Engine::Event(Events::LightShadowsDraw));
    EXPECT_TRUE(log.Contains(Utility::LogLevelWarning,
                             "Light component exists on GameObject \"lamp\" without a Transform component"));
    EXPECT_EQ(renderer.Draws.size(), 1u);
}
