// LightingSystem: the bloom buffers, the parameter sequence of the bloom chain, merge and tone
// map, the debug view, the bloom power setting, the light pass and the world-pass flag. The device and resource
// managers are real; the renderer records the passes.
#include "Systems/LightingSystem.h"

#include "Common/ComponentFixture.h"
#include "Common/FileText.h"
#include "Common/Graphics/GraphicsDeviceFixture.h"
#include "Common/Graphics/RecordingRenderer.h"
#include "Common/ScopedConVar.h"
#include "Common/TempFolder.h"
#include "Game/World/Light.h"
#include "Graphics/Materials/MaterialSerializeFns.h"
#include "Graphics/Shaders/BloomMergeShaderPS.h"
#include "Graphics/Shaders/BloomShaderPS.h"
#include "Graphics/Shaders/ShaderEnvironment.h"
#include "Graphics/Shaders/ShaderLibrary.h"
#include "Graphics/Textures/TextureData.h"
#include "Graphics/Textures/TextureManager.h"
#include "Serialization/JsonWriter.h"
#include "Utility/ConVar.h"

#include <gmock/gmock.h>

using ::testing::Contains;
using ::testing::ElementsAre;
using Draw = TestSupport::RecordingRenderer::DrawCall;
namespace Events = Engine::Events;
namespace Bloom = Graphics::BloomShaderParams;

namespace
{
    class LightingSystemTest : public TestSupport::GraphicsObjectsTest
    {
    protected:
        // Component types are registered once for the whole suite, so the Transform and Light
        // pools that the light-pass test fills exist before any test in it runs.
        static void SetUpTestSuite() { TestSupport::RegisterComponentTypesOnce(); }
        // Order matters: the base fixture brings up the real device and managers first, then the
        // system is initialised. Waiting for render target and texture loads lets the bloom
        // buffers' textures have data before a test reads them. The recording renderer is made
        // last, so its Draws and Calls hold only what the test itself triggers.
        void SetUp() override
        {
            GraphicsObjectsTest::SetUp();
            system.Init();
            Graphics::GetRenderTargetManager().WaitForAllLoads();
            Graphics::GetTextureManager().WaitForAllLoads();
            renderer.emplace();
        }
        // Runs in the reverse order of SetUp: the recording renderer goes first, then the game
        // objects a test made, then the system, and the base fixture last.
        void TearDown() override
        {
            renderer.reset();
            Engine::ClearGameObjects();
            system.Shutdown();
            GraphicsObjectsTest::TearDown();
        }

        // Reads the texture bound as the material's base texture. The tests compare it with render
        // target textures to trace which buffer each pass reads from.
        static Graphics::Texture BaseTextureOf(const Graphics::Material& material)
        {
            return material.GetParam(Graphics::MaterialParams::BaseTexture.m_Texture);
        }
        // Shaders are compared by address with the ones the shader library hands out.
        static const Graphics::Shader* ShaderOf(const Draw& draw) { return draw.Material.GetShader(); }

        // The system is a singleton; each test gets it freshly initialised by SetUp and shut down
        // by TearDown.
        LightingSystem& system = LightingSystem::Get();
        // Optional, so a test can emplace a new renderer to start an empty recording, and TearDown
        // can drop it before the system shuts down.
        std::optional<TestSupport::GlobalRecordingRenderer> renderer;
    };
} // namespace

TEST_F(LightingSystemTest, BloomBuffersHalveFromTheBackbufferSize)
{
    // The expected sizes below hold only for the fixture's 1600 x 900 back buffer.
    ASSERT_EQ(Graphics::RenderTargetManager::GetBackbufferSize(), glm::uvec2(1600, 900));
    // Each level is half the one above, rounded down: 1600 x 900 gives 800 x 450, and 225 / 2
    // gives 112.
    const glm::uvec2 sizes[] = {{800, 450}, {400, 225}, {200, 112}, {100, 56}, {50, 28}};
    const char* names[] = {"_rt_BloomBuffer_1/2_", "_rt_BloomBuffer_1/4_", "_rt_BloomBuffer_1/8_",
                           "_rt_BloomBuffer_1/16_", "_rt_BloomBuffer_1/32_"};
    // Every level has two buffers whose names end in 1 and 2. The chain test shows the second is
    // the target of the horizontal blur.
    for (std::size_t level = 0; level < LightingSystem::BloomLevels; ++level)
        for (bool b : {false, true})
        {
            const Graphics::RenderTarget& target = system.GetBloomBuffer(level, b);
            EXPECT_EQ(TestSupport::RecordingRenderer::NameOf(target), names[level] + std::string(b ? "2" : "1"));
            const auto texture = target.GetTexture().GetTypedSnapshot();
            ASSERT_TRUE(texture.Data) << level;
            EXPECT_EQ(glm::uvec2(texture.Data->m_Resolution), sizes[level]) << level;
            EXPECT_EQ(target.GetTypedSnapshot().Config->m_Format, Graphics::ImageFormat::RGB_11f11f10f);
        }
}

// When the renderer takes a frame target (it ends the frame with the gamma pass), the tone map
// writes into FB1, and the rest of the frame follows it there; otherwise into the back buffer.
TEST_F(LightingSystemTest, TheToneMapGoesWhereTheRendererTakesTheFrame)
{
    for (const bool accepts : {false, true})
    {
        // The same renderer records both runs, so the earlier run's draws and calls are cleared
        // first.
        renderer->Draws.clear();
        renderer->Calls.clear();
        renderer->AcceptsFrameTarget = accepts;
        // A result of 1 means the event was consumed.
        ASSERT_EQ(system.HandleEvent(Engine::Event(Events::BloomDraw)), 1);
        ASSERT_FALSE(renderer->Draws.empty());
        // FB1 is offered as the frame target in both cases; only whether the renderer accepts it
        // moves the last draw.
        EXPECT_THAT(renderer->Calls, Contains("frame:_rt_FullFrameFB1"));
        EXPECT_EQ(renderer->Draws.back().Target, accepts ? "_rt_FullFrameFB1" : "_rt_Backbuffer") << accepts;
    }
}

TEST_F(LightingSystemTest, BloomChainMergeAndTonemapSetTheirParameters)
{
    ASSERT_EQ(system.HandleEvent(Engine::Event(Events::BloomDraw)), 1);

    const auto& draws = renderer->Draws;
    // The indices used below follow from this count: 3 * 5 = 15 chain draws, then the merge at 15
    // and the tone map at 16.
    ASSERT_EQ(draws.size(), 17u) << "five levels of three passes, the merge and the tone map";
    const Graphics::ShaderLibrary& shaders = Graphics::GetShaderLibrary();
    const auto& targets = Graphics::GetRenderTargetManager();
    for (std::size_t level = 0; level < 5; ++level)
    {
        // Per level, the downsample writes buffer 1, the horizontal blur writes buffer 2 and the
        // vertical blur writes buffer 1 again. For example, level 2 is draws 6, 7 and 8.
        const Draw& down = draws[3 * level];
        const Draw& x = draws[3 * level + 1];
        const Draw& y = draws[3 * level + 2];
        const std::string a = LightingSystem::BloomBufferName(level, false).Str();
        const std::string b = LightingSystem::BloomBufferName(level, true).Str();
        EXPECT_EQ(down.Target, a);
        // The first downsample applies the threshold, once per texel instead of per blur tap.
        EXPECT_EQ(ShaderOf(down), level == 0 ? &shaders.GetBloom() : &shaders.GetSimple());
        if (level == 0)
        {
            EXPECT_FALSE(down.Material.GetParam(Bloom::Blur));
            EXPECT_TRUE(down.Material.GetParam(Bloom::FirstPass));
            EXPECT_EQ(down.Material.GetParam(Bloom::Threshold), glm::vec3(1, 1, 1.2f));
            EXPECT_EQ(down.Material.GetParam(Bloom::Saturation), 1.0f);
        }
        // Level 0 samples the back buffer, and every later level samples buffer 1 of the level
        // above, so each level is built from the previous one's blurred result.
        EXPECT_TRUE(
            BaseTextureOf(down.Material) ==
            (level == 0 ? targets.m_Backbuffer.GetTexture() : system.GetBloomBuffer(level - 1, false).GetTexture()));

        EXPECT_EQ(x.Target, b);
        EXPECT_EQ(ShaderOf(x), &shaders.GetBloom());
        EXPECT_EQ(x.Material.GetEnumParam(Bloom::BloomDirection), Graphics::BloomShaderPS::Direction::X);
        // Only level 0's horizontal pass carries the threshold and the 0.65 intensity; every other
        // blur uses a zero threshold and an intensity of 1.
        EXPECT_EQ(x.Material.GetParam(Bloom::Threshold), level == 0 ? glm::vec3(1, 1, 1.2f) : glm::vec3(0));
        EXPECT_EQ(x.Material.GetParam(Bloom::Intensity), level == 0 ? glm::vec3(0.65f) : glm::vec3(1));
        EXPECT_EQ(x.Material.GetParam(Bloom::Saturation), 1.0f);
        EXPECT_EQ(x.Material.GetParam(Bloom::Radius), 1.0f);
        EXPECT_FALSE(x.Material.GetParam(Bloom::FirstPass));
        EXPECT_TRUE(x.Material.GetParam(Bloom::Blur));
        EXPECT_TRUE(BaseTextureOf(x.Material) == system.GetBloomBuffer(level, false).GetTexture());

        EXPECT_EQ(y.Target, a);
        EXPECT_EQ(y.Material.GetEnumParam(Bloom::BloomDirection), Graphics::BloomShaderPS::Direction::Y);
        EXPECT_EQ(y.Material.GetParam(Bloom::Threshold), glm::vec3(0));
        EXPECT_EQ(y.Material.GetParam(Bloom::Intensity), glm::vec3(1));
        EXPECT_FALSE(y.Material.GetParam(Bloom::FirstPass));
        EXPECT_TRUE(BaseTextureOf(y.Material) == system.GetBloomBuffer(level, true).GetTexture());
        EXPECT_FALSE(y.Material.GetParam(Graphics::MaterialParams::DepthTest));
    }
    // The merge combines the back buffer with the buffer-1 texture of all five levels into FB0.
    const Draw& merge = draws[15];
    EXPECT_EQ(merge.Target, "_rt_FullFrameFB0");
    EXPECT_EQ(ShaderOf(merge), &shaders.GetBloomMerge());
    EXPECT_EQ(merge.Material.GetParam(Graphics::BloomMergeShaderParams::BloomOpacity), 1.0f);
    EXPECT_TRUE(BaseTextureOf(merge.Material) == targets.m_Backbuffer.GetTexture());
    for (std::size_t k = 0; k < 5; ++k)
        EXPECT_TRUE(merge.Material.GetParam(Graphics::BloomMergeShaderParams::BloomTexture(k)) ==
                    system.GetBloomBuffer(k, false).GetTexture());
    // The default recording renderer takes no frame target, so the tone map writes the back
    // buffer, reading the merged FB0.
    const Draw& tonemap = draws[16];
    EXPECT_EQ(tonemap.Target, "_rt_Backbuffer");
    EXPECT_EQ(ShaderOf(tonemap), &shaders.GetTonemap());
    EXPECT_TRUE(BaseTextureOf(tonemap.Material) == targets.m_FullFrameFB[0].GetTexture());
    EXPECT_FALSE(tonemap.Material.IsSet(Bloom::Threshold)) << "reset before the tone map";

    // The chain opens inside the Bloom event and reaches the Tonemap event. A stack depth of 0
    // means every push was popped.
    EXPECT_EQ(renderer->Calls.front(), "event:Bloom");
    EXPECT_THAT(renderer->Calls, Contains("event:Tonemap"));
    EXPECT_EQ(renderer->StackDepth(), 0u);
}

TEST_F(LightingSystemTest, ThresholdVariableOnlyChangesTheFirstHorizontalPass)
{
    // A zero threshold changes only draws[1], and its 0.65 intensity stays. A radius scale of 2
    // reaches draws[13], the horizontal pass of level 4 (3 * 4 + 1).
    TestSupport::ScopedConVar threshold("l_bloom_threshold", "0 0 0");
    TestSupport::ScopedConVar radius("l_bloom_radius_scale", "2");
    system.HandleEvent(Engine::Event(Events::BloomDraw));
    EXPECT_EQ(renderer->Draws[1].Material.GetParam(Bloom::Threshold), glm::vec3(0));
    EXPECT_EQ(renderer->Draws[1].Material.GetParam(Bloom::Intensity), glm::vec3(0.65f));
    EXPECT_EQ(renderer->Draws[13].Material.GetParam(Bloom::Radius), 2.0f);
}

TEST_F(LightingSystemTest, ARadiusBetweenTexelsKeepsTheThresholdOnEachTapOfTheFirstBlur)
{
    // Taps between texels read a mix of two: the threshold of the mix is not the mix of the
    // thresholds, so the downsample stays plain.
    TestSupport::ScopedConVar radius("l_bloom_radius_scale", "1.5");
    // Unlike the default radius of 1, the threshold moves off the downsample: draws[0] uses the
    // plain shader, and draws[1] is marked as the first pass with the threshold.
    system.HandleEvent(Engine::Event(Events::BloomDraw));
    const auto& draws = renderer->Draws;
    ASSERT_EQ(draws.size(), 17u);
    EXPECT_EQ(ShaderOf(draws[0]), &Graphics::GetShaderLibrary().GetSimple());
    EXPECT_TRUE(draws[1].Material.GetParam(Bloom::FirstPass));
    EXPECT_EQ(draws[1].Material.GetParam(Bloom::Threshold), glm::vec3(1, 1, 1.2f));
    EXPECT_EQ(draws[1].Material.GetParam(Bloom::Radius), 1.5f);
}

TEST_F(LightingSystemTest, DebugViewShowsTheBloomOverBlackWithoutTonemap)
{
    struct Case
    {
        const char* value;
        bool debug;
    };
    // "1" turns the debug view on, while "0.5" leaves it off.
    for (const Case c : {Case{"1", true}, Case{"0.5", false}})
    {
        TestSupport::ScopedConVar debug("l_bloom_debug", c.value);
        // A fresh renderer gives each case an empty recording.
        renderer.emplace();
        EXPECT_EQ(system.HandleEvent(Engine::Event(Events::BloomDraw)), 1) << c.value;
        const Draw& merge = renderer->Draws[15];
        // With the debug view on, the merge writes straight to the back buffer and is the last
        // draw. There are 16 draws and no Tonemap event.
        EXPECT_EQ(merge.Target, c.debug ? "_rt_Backbuffer" : "_rt_FullFrameFB0") << c.value;
        EXPECT_EQ(renderer->Draws.size(), c.debug ? 16u : 17u) << c.value;
        EXPECT_EQ(std::count(renderer->Calls.begin(), renderer->Calls.end(), "event:Tonemap"), c.debug ? 0 : 1);
        if (c.debug)
        {
            EXPECT_THAT(renderer->ClearColors, ElementsAre(glm::vec4(0, 0, 0, 1)));
            // In the debug view the merge's base is the black texture instead of the scene, and
            // the back buffer is cleared to opaque black, so only the bloom shows.
            EXPECT_TRUE(BaseTextureOf(merge.Material) == Graphics::GetTextureManager().m_BlackTexture.value());
        }
    }
}

TEST_F(LightingSystemTest, FailedMergeSkipsTheToneMapAndLeavesTheEventUnconsumed)
{
    // The renderer reports that the fullscreen draw failed.
    renderer->FullscreenResult = false;
    EXPECT_EQ(system.HandleEvent(Engine::Event(Events::BloomDraw)), 0);
    // The 15 chain draws and the failed merge are recorded, but no tone map follows. The result of
    // 0 leaves the event unconsumed, and the pass still ends with its stack balanced.
    EXPECT_EQ(renderer->Draws.size(), 16u);
    EXPECT_EQ(renderer->Calls.back(), "end");
    EXPECT_EQ(renderer->StackDepth(), 0u);
}

TEST_F(LightingSystemTest, LightPassDrawsLightsIntoTheClearedLightingBuffer)
{
    const std::uint64_t id = Engine::CreateGameObject();
    // Creates the component in its pool, attaches it to the object by type id and pool slot, and
    // returns the pooled instance so the test can change it.
    auto attach = [&]<class T>(T component)
    {
        const std::uint64_t slot = Engine::ComponentPool<T>::Create(std::move(component));
        Engine::GetGameObject(id).SetComponent(Engine::ComponentPool<T>::TypeId(), std::int64_t(slot));
        return Engine::ComponentPool<T>::GetTyped(slot);
    };
    attach(Engine::Transform(glm::vec3(10, 20, 0), glm::vec2(100)));
    Engine::Light* light = attach(Engine::Light());
    // The light asks for Blend, yet the recorded draw uses AddColor: the light pass sets its own
    // blend mode on each light.
    light->Material.SetBlendMode(Graphics::BlendMode::Blend);

    Engine::BroadcastEvent(Events::LightShadowsDraw);

    EXPECT_THAT(renderer->Calls, ElementsAre("event:Light/ShadowsDraw", "push:_rt_LightingBuffer", "clear", "letterbox",
                                             "draw", "pop", "end"));
    // The lighting buffer is cleared to all zeros before the lights are drawn.
    EXPECT_THAT(renderer->ClearColors, ElementsAre(glm::vec4(0)));
    ASSERT_EQ(renderer->Draws.size(), 1u);
    EXPECT_EQ(renderer->Draws[0].Material.GetEnumParam(Graphics::MaterialParams::BlendMode),
              Graphics::BlendMode::AddColor);
    // The model matrix's translation column is the Transform's position.
    EXPECT_EQ(glm::vec3(renderer->Draws[0].Model[3]), glm::vec3(10, 20, 0));
}

TEST_F(LightingSystemTest, WorldPassIsOnlyTheDrawEvent)
{
    for (Utility::PooledString name :
         {Events::LightShadowsDraw, Events::UIDraw, Events::LoadingScreenDraw, Events::DebugDraw, Events::Draw})
    {
        // WorldPass is true only while the Draw event is handled and false for every other draw
        // event.
        system.OnEvent(Engine::Event(name));
        EXPECT_EQ(Graphics::GetShaderEnvironment().WorldPass, name == Events::Draw) << name.Str();
    }
    // EndFrame switches the world-pass flag off.
    system.OnEvent(Engine::Event(Events::EndFrame));
    EXPECT_FALSE(LightingSystem::IsWorldPass());
}

TEST_F(LightingSystemTest, BloomPowerIsKeptForSettingsButChangesNoPass)
{
    // Every draw of the chain as text: target, shader and every set material parameter.
    const auto chain = [this]
    {
        renderer.emplace();
        EXPECT_EQ(system.HandleEvent(Engine::Event(Events::BloomDraw)), 1);
        std::vector<std::string> passes;
        for (const Draw& draw : renderer->Draws)
        {
            Serialization::Value params;
            // The serializer returns 0 on success; the text of the set parameters then stands for
            // the whole material in the comparison.
            EXPECT_EQ(Graphics::SerializeMaterial(draw.Material, params), 0);
            passes.push_back(draw.Target + " " + Serialization::WriteValueToString(params));
        }
        return passes;
    };
    const std::vector<std::string> standard = chain();
    ASSERT_EQ(standard.size(), 17u);

    TestSupport::ScopedConVar power("l_bloom_power", "3.5");
    // A power of 3.5 leaves every target and parameter of all 17 draws as it was.
    EXPECT_EQ(chain(), standard);

    const TestSupport::TempFolder folder;
    const std::filesystem::path saved = folder.Path() / "vars.cfg";
    // The setting is still saved under its own name and value.
    ASSERT_TRUE(Utility::SaveConVars(saved.string(), {"l_bloom_power"}));
    EXPECT_EQ(TestSupport::ReadFileText(saved), "l_bloom_power 3.5\n");
}
