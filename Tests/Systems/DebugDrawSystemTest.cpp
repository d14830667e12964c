// DebugDrawSystem: the vertices of each shape kind, the lifetime rule (a shape shows at least
// once, a frame later when queued after the drawing) and debug_draw_test.
#include "Systems/DebugDrawSystem.h"

#include "Common/Graphics/RecordingRenderer.h"
#include "Engine/EngineEvents.h"
#include "Engine/Event.h"
#include "Engine/FrameClock.h"
#include "Graphics/Meshes/VertexAttribute.h"
#include "Utility/CmdString.h"
#include "Utility/ConVar.h"

#include <gmock/gmock.h>

#include <cmath>

using Graphics::DebugDraw::GetQueue;
namespace Events = Engine::Events;

namespace
{
    // Copies the first 12 bytes of each vertex, stepping by the mesh's vertex stride, so it reads
    // only a vec3 stored at the start of each vertex.
    std::vector<glm::vec3> Vertices(const Graphics::MeshBuilder& mesh)
    {
        std::vector<glm::vec3> out(mesh.GetVertexCount());
        const auto data = mesh.GetVertexData();
        for (std::size_t i = 0; i < out.size(); ++i)
            std::memcpy(&out[i], data.data() + i * mesh.GetVertexStride(), sizeof(glm::vec3));
        return out;
    }

    // Lifts 2-D points to z = 0 to compare with mesh positions.
    std::vector<glm::vec3> Flat(std::initializer_list<glm::vec2> points)
    {
        std::vector<glm::vec3> out;
        for (glm::vec2 p : points)
            out.emplace_back(p, 0.0f);
        return out;
    }

    // The debug-draw queue is global, so the fixture clears it before and after each test. It also
    // resets FrameTime so that later tests do not inherit a frame step.
    class DebugDrawTest : public ::testing::Test
    {
    protected:
        void SetUp() override { Graphics::DebugDraw::ClearQueue(); }
        void TearDown() override
        {
            Graphics::DebugDraw::ClearQueue();
            Engine::FrameTime = 0;
        }

        // One frame's drawing and its end, with the given step in seconds.
        void Frame(float seconds)
        {
            m_System.HandleEvent(Engine::Event(Events::DebugDraw));
            EndFrame(seconds);
        }
        void EndFrame(float seconds)
        {
            // FrameTime is in nanoseconds: 0.016 s becomes 16,000,000.
            Engine::FrameTime = std::int64_t(double(seconds) * 1e9);
            EXPECT_EQ(m_System.HandleEvent(Engine::Event(Events::EndFrame)), 0);
        }

        // This is the DebugDrawSystem instance registered with the engine, found by type among
        // GetSystems().
        DebugDrawSystem& m_System = *[]
        {
            for (Engine::ISystem* system : Engine::GetSystems())
                if (auto* found = dynamic_cast<DebugDrawSystem*>(system))
                    return found;
            return static_cast<DebugDrawSystem*>(nullptr);
        }();
        // The renderer records draw calls, so tests can count them and check their color and kind.
        TestSupport::GlobalRecordingRenderer renderer;
    };
} // namespace

TEST_F(DebugDrawTest, ShapesBuildTheirLines)
{
    using namespace Graphics::DebugDraw;
    const glm::vec4 c(1.0f);
    const Segment segments[] = {{{0, 0}, {1, 1}}, {{2, 2}, {3, 4}}};
    struct Case
    {
        const DebugShape& shape;
        Graphics::PrimitiveType primitive;
        std::vector<glm::vec3> vertices;
    };
    // Cross of size 4 at (10,20): two segments reaching 2 either side. Box (4,2) at the origin:
    // corners at ±2, ±1, a closed strip of 5 vertices. The Lines segments are offset by (10,0).
    const DebugCross cross({10, 20}, 4, c, -1);
    const DebugBox box({0, 0}, {4, 2}, c, -1);
    const DebugLine line({1, 2}, {3, 4}, c, -1);
    const DebugLines lines({10, 0}, {segments[0], segments[1]}, c, -1);
    const Case cases[] = {
        {cross, Graphics::PrimitiveType::Lines, Flat({{8, 20}, {12, 20}, {10, 18}, {10, 22}})},
        {box, Graphics::PrimitiveType::LineStrip, Flat({{-2, -1}, {-2, 1}, {2, 1}, {2, -1}, {-2, -1}})},
        {line, Graphics::PrimitiveType::LineStrip, Flat({{1, 2}, {3, 4}})},
        {lines, Graphics::PrimitiveType::Lines, Flat({{10, 0}, {11, 1}, {12, 2}, {13, 4}})},
    };
    for (const Case& c : cases)
    {
        const Graphics::MeshBuilder mesh = c.shape.BuildMesh();
        EXPECT_EQ(mesh.GetPrimitiveType(), c.primitive);
        EXPECT_FALSE(mesh.IsIndexed());
        EXPECT_EQ(Vertices(mesh), c.vertices);
    }
}

TEST_F(DebugDrawTest, CircleHasFiftyOneVerticesClosingTheLoop)
{
    // Radius 10 at (5,5): angle 0 gives (15,5). 51 vertices make 50 segments with the last one
    // back at the start, and v[25] is the opposite side at x = 5 - 10 = -5.
    const Graphics::DebugDraw::DebugCircle circle({5, 5}, 10, glm::vec4(1.0f), -1);
    const auto v = Vertices(circle.BuildMesh());
    ASSERT_EQ(v.size(), 51u);
    EXPECT_EQ(v.front(), glm::vec3(15, 5, 0));
    EXPECT_NEAR(v.back().x, 15.0f, 1e-4f);
    EXPECT_NEAR(v.back().y, 5.0f, 1e-4f);
    EXPECT_NEAR(v[25].x, -5.0f, 1e-4f) << "half way round";
}

TEST_F(DebugDrawTest, ArrowBarbsPointBackTwentyFourDegreesOffTheShaft)
{
    const glm::vec4 c(1.0f);
    // There are six vertices: the shaft, then two barbs, each starting at the tip (100,0) and 10
    // units long.
    const auto v = Vertices(Graphics::DebugDraw::DebugArrow({0, 0}, {100, 0}, 10, c, -1).BuildMesh());
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0], glm::vec3(0, 0, 0));
    EXPECT_EQ(v[1], glm::vec3(100, 0, 0));
    EXPECT_EQ(v[2], v[1]);
    EXPECT_EQ(v[4], v[1]);
    const float expected = 24.19f * 3.14159265f / 180.0f;
    for (const glm::vec3 barb : {v[3], v[5]})
    {
        EXPECT_NEAR(glm::length(glm::vec2(barb) - glm::vec2(100, 0)), 10.0f, 1e-3f);
        EXPECT_NEAR(std::atan2(std::abs(barb.y), 100.0f - barb.x), expected, 1e-3f);
    }
    EXPECT_LT(v[3].y * v[5].y, 0.0f) << "one barb on each side";

    // The head never outgrows the shaft; a head of 0.5 or less draws nothing at all.
    const auto shortArrow = Vertices(Graphics::DebugDraw::DebugArrow({0, 0}, {0, 4}, 10, c, -1).BuildMesh());
    ASSERT_EQ(shortArrow.size(), 6u);
    EXPECT_NEAR(glm::length(glm::vec2(shortArrow[3]) - glm::vec2(0, 4)), 4.0f, 1e-4f);
    EXPECT_TRUE(Vertices(Graphics::DebugDraw::DebugArrow({0, 0}, {0.4f, 0}, 10, c, -1).BuildMesh()).empty());
    EXPECT_TRUE(Vertices(Graphics::DebugDraw::DebugArrow({0, 0}, {50, 0}, 0.5f, c, -1).BuildMesh()).empty());
}

TEST_F(DebugDrawTest, ShapesShowAtLeastOnceAndExpireAfterTheirTime)
{
    const glm::vec4 red(1, 0, 0, 1);
    // A duration of -1 means the shape is drawn once and then removed.
    DebugDrawSystem::DrawCross({0, 0}, 1, red, -1.0f);
    Frame(0.016f);
    EXPECT_EQ(renderer.Draws.size(), 1u);
    EXPECT_TRUE(GetQueue().empty()) << "drawn once, then gone";

    // Queued after this frame's drawing (a component's "DebugDraw" handler): kept through this
    // frame's end, drawn exactly once in the next frame.
    m_System.HandleEvent(Engine::Event(Events::DebugDraw));
    DebugDrawSystem::DrawCircle({0, 0}, 5, red, -1.0f);
    EndFrame(0.016f);
    ASSERT_EQ(GetQueue().size(), 1u);
    renderer.Draws.clear();
    Frame(0.016f);
    EXPECT_EQ(renderer.Draws.size(), 1u);
    EXPECT_TRUE(GetQueue().empty());

    // A timed shape lasts until its time runs out below zero; 0 survives frames of step 0.
    DebugDrawSystem::DrawBox({0, 0}, {1, 1}, red, 1.0f);
    DebugDrawSystem::DrawLine({0, 0}, {1, 1}, red, 0.0f);
    Frame(0.0f);
    EXPECT_EQ(GetQueue().size(), 2u);
    Frame(0.5f);
    EXPECT_EQ(GetQueue().size(), 1u);
    Frame(0.5f);
    EXPECT_EQ(GetQueue().size(), 1u) << "exactly 0 left is not below zero";
    Frame(0.25f);
    EXPECT_TRUE(GetQueue().empty());
    EXPECT_EQ(renderer.Draws.back().Color, red);
    EXPECT_EQ(renderer.Draws.back().What, TestSupport::RecordingRenderer::DrawCall::Debug);
}

TEST_F(DebugDrawTest, TestCommandQueuesAGreenCrossForFiveSeconds)
{
    // The extra argument "ignored" must not change what the command queues: one cross with the
    // values checked below.
    Utility::FindConCommand("debug_draw_test")->Invoke(Utility::CmdString("debug_draw_test ignored"));
    ASSERT_EQ(GetQueue().size(), 1u);
    const auto* cross = dynamic_cast<const Graphics::DebugDraw::DebugCross*>(GetQueue().front().get());
    ASSERT_NE(cross, nullptr);
    EXPECT_EQ(cross->Position, glm::vec2(0, 0));
    EXPECT_EQ(cross->Size, 500.0f);
    EXPECT_EQ(cross->Color, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(cross->RemainingSeconds, 5.0f);
}
