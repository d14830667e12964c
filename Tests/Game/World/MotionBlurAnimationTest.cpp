// MotionBlurEffect's update on a loaded texture: steps from the frame time, the clamp of the
// backlog, and the texture handed to a Renderable on the same object.
#include "Game/World/MotionBlurEffect.h"
#include "Game/World/Renderable.h"

#include "Common/ComponentFixture.h"
#include "Common/Graphics/GraphicsDeviceFixture.h"
#include "Common/Graphics/RecordingRenderer.h"
#include "Common/LogCapture.h"
#include "Engine/FrameClock.h"
#include "Graphics/Textures/TextureManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using Engine::MotionBlurEffect;

namespace
{
    class MotionBlurAnimation : public TestSupport::ComponentFixtureOn<TestSupport::GraphicsObjectsSuite>
    {
    protected:
        // Engine::FrameTime is a global that Update writes, so it is zeroed here to keep one
        // test's last frame length out of the next test.
        void TearDown() override
        {
            Engine::FrameTime = 0;
            ComponentFixtureOn::TearDown();
        }
        // The effect texture loads on the loader threads; time counts only once it is loaded.
        static void WaitUntilLoaded(const MotionBlurEffect& effect)
        {
            // Polls every 10 ms for at most 12000 rounds, about two minutes, before the assertion
            // below gives up.
            for (int i = 0; i < 12000 && !effect.EffectTexture.GetSnapshot().Data; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ASSERT_TRUE(effect.EffectTexture.GetSnapshot().Data);
        }
        static void Update(MotionBlurEffect& effect, std::int64_t frameNs)
        {
            // The frame time is set before LogicUpdate is sent because the effect takes its
            // elapsed time from this global rather than from the event.
            Engine::FrameTime = frameNs;
            effect.HandleEvent(Engine::Event(Engine::Events::LogicUpdate));
        }
    };
} // namespace

TEST_F(MotionBlurAnimation, DueStepsFollowTheFrameTimeAndClampOnceAtAHundred)
{
    MotionBlurEffect& effect =
        Attach<MotionBlurEffect>(Engine::CreateGameObject(), glm::uvec2(512, 1), std::vector<glm::vec4>{glm::vec4(1)});
    WaitUntilLoaded(effect);
    // 0.05 s spread over the 512-pixel width gives 50,000,000 / 512 = 97,656.25 ns per step,
    // truncated to 97,656.
    effect.TraversalTime = 0.05f; // a step every 97,656 ns

    TestSupport::LogCapture log;
    Update(effect, 5'000'000);
    EXPECT_EQ(log.Texts(Utility::LogLevelInfo).size(), 0u);
    // 5,000,000 / 97,656 is 51.2, so 51 steps run (4,980,456 ns) and the remaining 19,544 ns carry
    // over in the accumulator.
    EXPECT_EQ(effect.TimeAccumulator, 5'000'000 - 51 * 97'656) << "51 steps done";

    // 100,000,000 plus the 19,544 carried over is 100,019,544 ns, and 1024 steps of 97,656 fit in
    // that (99,999,744), so 1024 are due and get cut to 100.
    Update(effect, 100'000'000);
    EXPECT_TRUE(log.Contains(Utility::LogLevelInfo, "Engine::MotionBlurEffect::Update(): Clamping MotionBlurEffect "
                                                    "iterations from 1024 to 100"));
    EXPECT_LT(effect.TimeAccumulator, 97'656) << "the steps beyond the clamp are dropped, not kept";
    Update(effect, 100'000'000);
    // This second frame is just as long and is clamped again, but no new info line appears.
    EXPECT_EQ(log.Texts(Utility::LogLevelInfo).size(), 1u) << "the clamp is reported once";
}

TEST_F(MotionBlurAnimation, RenderableOnTheSameObjectShowsTheEffect)
{
    TestSupport::GlobalRecordingRenderer renderer;
    const std::uint64_t id = MakeObjectAt({0, 0, 0});
    Engine::Renderable& renderable = Attach<Engine::Renderable>(id);
    // The Renderable is attached before the effect on the same object, so the effect can find it
    // once it updates.
    MotionBlurEffect& effect = Attach<MotionBlurEffect>(id, glm::uvec2(4, 4), std::vector<glm::vec4>{glm::vec4(1)});
    WaitUntilLoaded(effect);
    Update(effect, 1'000'000);
    // One update with a loaded texture is enough for the effect to put its texture into the
    // Renderable's base texture parameter.
    EXPECT_TRUE(renderable.Material.GetParam(Graphics::MaterialParams::BaseTexture.m_Texture) == effect.EffectTexture);
    // The effect's own Draw must record nothing; only the Renderable draws the texture.
    effect.HandleEvent(Engine::Event(Engine::Events::Draw));
    EXPECT_TRUE(renderer.Draws.empty()) << "the Renderable draws it";
}
