// Renderable: the depth rule, texture-frame animation and the three ways it draws.
#include "Game/World/Renderable.h"

#include "Common/ComponentFixture.h"
#include "Common/Graphics/GraphicsDeviceFixture.h"
#include "Common/Graphics/RecordingRenderer.h"
#include "Game/Gameplay/Hitstop.h"

#include <gmock/gmock.h>

#include <limits>

using Engine::Renderable;
using ::testing::ElementsAre;
namespace Events = Engine::Events;

namespace
{
    using RenderableTest = TestSupport::ComponentFixtureOn<TestSupport::GraphicsObjectsSuite>;

    // Reads the base texture's frame parameter from the material, which is where a LogicUpdate
    // writes the animation frame.
    float FrameOf(const Renderable& renderable)
    {
        return renderable.Material.GetParam(Graphics::MaterialParams::BaseTexture.m_Frame);
    }
} // namespace

TEST_F(RenderableTest, MaterialsThatWriteDepthDrawFirst)
{
    // A material that writes depth reports infinity as its depth, and any other material reports
    // its object's z. Sorting on that value puts depth-writing materials ahead of blended ones.
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        Graphics::BlendMode blend;
        Graphics::AutoBool write;
        float depth;
    };
    // With Auto, Overwrite and AlphaTest count as writing depth and Blend does not. True and False
    // override the blend mode either way, as the last two cases show.
    const Case cases[] = {
        {Graphics::BlendMode::Overwrite, Graphics::AutoBool::Auto, inf},
        {Graphics::BlendMode::AlphaTest, Graphics::AutoBool::Auto, inf},
        {Graphics::BlendMode::Blend, Graphics::AutoBool::Auto, 3.0f},
        {Graphics::BlendMode::Blend, Graphics::AutoBool::True, inf},
        {Graphics::BlendMode::Overwrite, Graphics::AutoBool::False, 3.0f},
    };
    for (const Case& c : cases)
    {
        Graphics::Material material;
        material.SetBlendMode(c.blend);
        material.SetDepthWrite(c.write);
        // The object sits at z 3, so a material that does not write depth expects a depth of 3.
        const std::uint64_t id = MakeObjectAt({0, 0, 3});
        const Renderable& renderable =
            Attach<Renderable>(id, material, Graphics::GetOptimizedMeshManager().GetUnitMesh());
        // Streams the blend mode and depth-write setting as integers, so a failure names its case.
        EXPECT_EQ(renderable.GetDepth(), c.depth) << int(c.blend) << " " << int(c.write);
    }
    // Without a Transform the depth is 0 unless the material writes depth.
    Renderable& loose = Attach<Renderable>(Engine::CreateGameObject());
    loose.Material.SetBlendMode(Graphics::BlendMode::Blend);
    // A blended material without a Transform falls back to 0 rather than to a z.
    EXPECT_EQ(loose.GetDepth(), 0.0f);
}

TEST_F(RenderableTest, AnimationAdvancesTheFrameUnlessHeldOrStopped)
{
    const std::uint64_t id = MakeObjectAt({0, 0, 0});
    Renderable& renderable = Attach<Renderable>(id);
    // At 12 frames per second, a 0.5 s update gives frame 12 x 0.5 = 6.
    renderable.AnimationTimescale = 12.0f;
    renderable.HandleEvent(Engine::ValueEvent(Events::LogicUpdate, 0.5f));
    EXPECT_EQ(FrameOf(renderable), 6.0f);

    // A Hitstop on the same object freezes the frame, even though the update still carries 0.5 s.
    Attach<Engine::Hitstop>(id, 1.0f);
    renderable.HandleEvent(Engine::ValueEvent(Events::LogicUpdate, 0.5f));
    EXPECT_EQ(FrameOf(renderable), 6.0f) << "held during hit-stop";

    // A fresh Renderable keeps its default timescale of 0, so a frame set by hand must survive the
    // update.
    Renderable& still = Attach<Renderable>(MakeObjectAt({0, 0, 0}));
    still.Material.SetParam(Graphics::MaterialParams::BaseTexture.m_Frame, 2.5f);
    still.HandleEvent(Engine::ValueEvent(Events::LogicUpdate, 0.5f));
    EXPECT_EQ(FrameOf(still), 2.5f) << "timescale 0 keeps the file's frame";
}

TEST_F(RenderableTest, DrawsTheMeshTheFullScreenOrNothing)
{
    TestSupport::GlobalRecordingRenderer renderer;
    // The object's position should appear in the model matrix's translation column, Model[3].
    Renderable& sprite = Attach<Renderable>(MakeObjectAt({10, 20, 1}));
    sprite.HandleEvent(Engine::Event(Events::Draw));
    ASSERT_EQ(renderer.Draws.size(), 1u);
    EXPECT_EQ(renderer.Draws[0].What, TestSupport::RecordingRenderer::DrawCall::Mesh);
    EXPECT_EQ(glm::vec3(renderer.Draws[0].Model[3]), glm::vec3(10, 20, 1));
    EXPECT_EQ(renderer.Draws[0].MeshPointer, &sprite.Mesh);

    // Only Calls is cleared, so the Draws recorded earlier remain, and the full-screen draw is
    // checked through back().
    renderer.Calls.clear();
    // With both flags set, the framebuffer must be copied into _rt_FullFrameFB1 before the
    // full-screen draw, in that order.
    sprite.UpdateFullFrameFB = true;
    sprite.UseFullScreenMesh = true;
    sprite.HandleEvent(Engine::Event(Events::Draw));
    EXPECT_THAT(renderer.Calls, ElementsAre("copy:_rt_FullFrameFB1", "draw"));
    EXPECT_EQ(renderer.Draws.back().What, TestSupport::RecordingRenderer::DrawCall::Fullscreen);

    renderer.Calls.clear();
    // A temporary Renderable on a bare object: without a Transform it must record no copy and no
    // draw.
    Attach<Renderable>(Engine::CreateGameObject()).HandleEvent(Engine::Event(Events::Draw));
    EXPECT_TRUE(renderer.Calls.empty()) << "no Transform, nothing drawn";
}
