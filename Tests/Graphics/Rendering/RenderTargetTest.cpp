/*
 * Checks how render targets get their sizes and textures. It covers the pure size computation for
 * each mode, the standard targets made at start-up against a 1600x900 back buffer, targets made on
 * demand, and the rebuild on a window resize. The fixture creates the texture manager before the
 * render target manager and tears them down in reverse order. It waits for all loads, so every
 * test starts with loaded targets. Each target is inspected through the texture it creates under
 * its own name plus "_texture".
 */
#include "Graphics/Rendering/RenderTarget.h"

#include "Common/Graphics/GraphicsDeviceFixture.h"
#include "Common/LogCapture.h"
#include "Graphics/Textures/TextureConfigDataEmpty.h"
#include "Graphics/Textures/TextureManager.h"

namespace
{
    using namespace Graphics;

    class RenderTargetTest : public TestSupport::GraphicsDeviceTest
    {
    protected:
        void SetUp() override
        {
            TestSupport::GraphicsDeviceTest::SetUp();
            CreateTextureManager();
            CreateRenderTargetManager().Init();
            // Waiting here means the standard targets are loaded before any test reads them.
            GetRenderTargetManager().WaitForAllLoads();
        }
        void TearDown() override
        {
            GetRenderTargetManager().ShutdownAll();
            DestroyRenderTargetManager();
            DestroyTextureManager();
            TestSupport::GraphicsDeviceTest::TearDown();
        }

        // The configuration the target asked its colour texture to have.
        static std::shared_ptr<const TextureConfigDataEmpty> ColourConfig(std::string_view target)
        {
            const auto texture =
                GetTextureManager().FindResource(Utility::PooledString(std::string(target) + "_texture"));
            // A missing texture fails the check, and the helper returns null instead of reading
            // through it.
            EXPECT_TRUE(texture) << target;
            if (!texture)
                return nullptr;
            // The config comes from the texture's current atom. The cast gives null if that
            // texture was made from another kind of config.
            return std::dynamic_pointer_cast<const TextureConfigDataEmpty>(texture->GetAtom(false)->Config);
        }

        static RenderTarget MakeTarget(std::string_view name, RenderTargetSizeMode mode, glm::uvec2 size,
                                       bool mips = false)
        {
            auto config = std::make_shared<RenderTargetConfig>();
            config->Name = Utility::PooledString(name);
            config->m_SizeMode = mode;
            config->m_Size = size;
            config->m_Mips = mips;
            RenderTarget target(config);
            // Waiting on the load means the target's final state, Loaded or Failed, can be read as
            // soon as this returns.
            GetRenderTargetManager().WaitForLoad(target.GetSharedData());
            return target;
        }
    };

    TEST(RenderTargetSizeTest, SizeByModeAndBadDivisorsRefused)
    {
        struct Case
        {
            RenderTargetSizeMode mode;
            glm::uvec2 size;
            std::optional<glm::uvec2> expected;
        };
        // Against a 1600x900 framebuffer: Fixed returns its own size and Framebuffer ignores the
        // given size. A divisor of 4 gives 400x225, and 32 gives 50x28 because 900 / 32 = 28.125
        // truncates. A zero divisor and an undefined mode give no size.
        const Case cases[] = {
            {RenderTargetSizeMode::Fixed, {400, 400}, glm::uvec2(400, 400)},
            {RenderTargetSizeMode::Framebuffer, {7, 7}, glm::uvec2(1600, 900)},
            {RenderTargetSizeMode::FramebufferDivided, {4, 4}, glm::uvec2(400, 225)},
            {RenderTargetSizeMode::FramebufferDivided, {32, 32}, glm::uvec2(50, 28)},
            {RenderTargetSizeMode::FramebufferDivided, {0, 4}, std::nullopt},
            {RenderTargetSizeMode(3), {1, 1}, std::nullopt},
        };
        TestSupport::LogCapture log;
        for (const Case& c : cases)
        {
            RenderTargetConfig config;
            config.m_SizeMode = c.mode;
            config.m_Size = c.size;
            EXPECT_EQ(RenderTargetManager::ComputeSize(config, {1600, 900}), c.expected) << int(c.mode);
        }
        // Exactly two texts at level 2 are expected, one for each refused case.
        EXPECT_EQ(log.Texts(2).size(), 2u);
    }

    TEST_F(RenderTargetTest, StandardTargetsFollowTheBackbuffer)
    {
        RenderTargetManager& manager = GetRenderTargetManager();
        ASSERT_TRUE(manager.m_DepthStencilView);
        const auto backbuffer = manager.m_Backbuffer.GetTypedSnapshot();
        ASSERT_EQ(backbuffer.State, ResourceLoadState::Loaded);
        // The back buffer's view carries its name, and its depth-stencil view is the one the
        // manager shares.
        EXPECT_EQ(backbuffer.Data->m_RenderTargetView.GetDebugName(), "DX RTV: _rt_Backbuffer_rtv");
        EXPECT_EQ(backbuffer.Data->m_DepthStencilView, manager.m_DepthStencilView);
        const auto texture = backbuffer.Data->m_Texture.GetTypedSnapshot();
        ASSERT_TRUE(texture.Data);
        EXPECT_EQ(texture.Data->m_Resolution, glm::uvec3(1600, 900, 1));
        // The standard textures are expected not to allow expiration.
        EXPECT_FALSE(texture.Config->AllowExpiration);

        for (const char* name : {"_rt_FullFrameFB0", "_rt_FullFrameFB1", "_rt_LightingBuffer"})
        {
            const auto config = ColourConfig(name);
            ASSERT_TRUE(config) << name;
            EXPECT_EQ(config->m_Resolution, glm::uvec3(1600, 900, 1)) << name;
            EXPECT_EQ(config->m_MipCount, 1) << name;
            EXPECT_EQ(config->m_Format, ImageFormat::RGBA_16f16f16f16f) << name;
            EXPECT_EQ(config->m_Usage, TextureUsage::ShaderInput | TextureUsage::RenderOutput) << name;
            EXPECT_FALSE(config->AllowExpiration) << name;
        }
        // The lighting buffer is expected to be made without a depth buffer.
        EXPECT_EQ(manager.m_LightingBuffer.GetTypedSnapshot().Config->m_DepthMode, RenderTargetDepthMode::None);
    }

    TEST_F(RenderTargetTest, DividedAndMippedTargetsAskForTheirSize)
    {
        MakeTarget("RenderTargetTest Quarter", RenderTargetSizeMode::FramebufferDivided, {4, 4});
        MakeTarget("RenderTargetTest ThirtySecond", RenderTargetSizeMode::FramebufferDivided, {32, 32});
        // A 400x400 target with mips expects 9 levels: 400, 200, 100, 50, 25, 12, 6, 3 and 1.
        MakeTarget("RenderTargetTest Mipped", RenderTargetSizeMode::Fixed, {400, 400}, true);
        EXPECT_EQ(ColourConfig("RenderTargetTest Quarter")->m_Resolution, glm::uvec3(400, 225, 1));
        EXPECT_EQ(ColourConfig("RenderTargetTest ThirtySecond")->m_Resolution, glm::uvec3(50, 28, 1));
        EXPECT_EQ(ColourConfig("RenderTargetTest Mipped")->m_MipCount, 9);

        TestSupport::LogCapture log;
        // A zero divisor must end the load as Failed and log the division, rather than produce a
        // texture.
        const RenderTarget zero = MakeTarget("RenderTargetTest Zero", RenderTargetSizeMode::FramebufferDivided, {0, 0});
        EXPECT_EQ(zero.GetSnapshot().State, ResourceLoadState::Failed);
        EXPECT_TRUE(log.Contains(2, "divides the framebuffer by 0"));
        const RenderTarget bad = MakeTarget("RenderTargetTest BadMode", RenderTargetSizeMode(3), {1, 1});
        EXPECT_EQ(bad.GetSnapshot().State, ResourceLoadState::Failed);
    }

    TEST_F(RenderTargetTest, ResizeRebuildsTheTargetsAndIgnoresMinimisedWindows)
    {
        RenderTargetManager& manager = GetRenderTargetManager();
        const auto oldDepth = manager.m_DepthStencilView;
        // A 0x0 size, as a minimised window reports, returns false and leaves the depth view and
        // the back buffer size unchanged.
        EXPECT_FALSE(manager.FramebufferSizeChanged(0, 0));
        EXPECT_EQ(manager.m_DepthStencilView, oldDepth);
        EXPECT_EQ(RenderTargetManager::GetBackbufferSize(), glm::uvec2(1600, 900));

        // A resize is routine: the back buffer's texture lets go of the swap chain's buffer
        // without a failed load, so nothing warns of a missing texture or logs an error.
        TestSupport::LogCapture log;
        ASSERT_TRUE(manager.FramebufferSizeChanged(1280, 720));
        EXPECT_EQ(log.Count("m_InternalTexture was nullptr"), 0) << log.All();
        EXPECT_TRUE(log.Texts(Utility::LogLevelError).empty()) << log.All();
        // A real resize replaces the depth-stencil view and rebuilds the back buffer and the
        // full-frame targets at the new size.
        EXPECT_NE(manager.m_DepthStencilView, oldDepth);
        EXPECT_EQ(RenderTargetManager::GetBackbufferSize(), glm::uvec2(1280, 720));
        const auto backbuffer = manager.m_Backbuffer.GetTypedSnapshot();
        ASSERT_EQ(backbuffer.State, ResourceLoadState::Loaded);
        EXPECT_EQ(backbuffer.Data->m_DepthStencilView, manager.m_DepthStencilView);
        EXPECT_EQ(backbuffer.Data->m_Texture.GetTypedSnapshot().Data->m_Resolution, glm::uvec3(1280, 720, 1));
        EXPECT_EQ(ColourConfig("_rt_FullFrameFB1")->m_Resolution, glm::uvec3(1280, 720, 1));
    }
} // namespace
