// The renderer on the real layer: letterbox, camera and screen space, frames drawn through Draw
// against a reference of the sprite maths, CopyTopTo, the gamma pass, frame statistics, resizes
// and the creation and shut-down order down to zero live objects.
#include "Graphics/Rendering/Renderer.h"
#include "Common/Graphics/GraphicsDeviceFixture.h"
#include "Common/LogCapture.h"
#include "Graphics/Device/GraphicsObjects.h"
#include "Graphics/Device/IStateAPI.h"
#include "Graphics/Device/Window.h"
#include "Graphics/Materials/Material.h"
#include "Graphics/Meshes/OptimizedMesh.h"
#include "Graphics/Meshes/VertexAttribute.h"
#include "Graphics/Rendering/RenderTarget.h"
#include "Graphics/Shaders/ShaderLibrary.h"
#include "Graphics/Textures/TextureManager.h"
#include "Utility/ConVar.h"
#include "Utility/Console.h"

#include <SDL2/SDL.h>

#include <glm/ext/matrix_transform.hpp>

#include <cmath>

namespace
{
    using namespace Graphics;

    // GetRenderer returns the interface. The cast reaches the Renderer members these tests query,
    // such as the camera, matrices and target stack.
    Renderer& TheRenderer() { return static_cast<Renderer&>(GetRenderer()); }

    // Returns the device texture behind a target, or null while the target's texture has no loaded
    // data.
    ID3D11Resource* TextureOf(const RenderTarget& target)
    {
        const auto data = std::static_pointer_cast<TextureData>(target.GetTexture().GetSnapshot().Data);
        return data ? data->m_Texture.Get() : nullptr;
    }

    // Read-back pixels are stored row by row, so pixel (x, y) is at y × width + x.
    glm::vec4 At(const std::vector<glm::vec4>& pixels, std::uint32_t width, std::uint32_t x, std::uint32_t y)
    {
        return pixels[std::size_t(y) * width + x];
    }

    TEST(RendererLetterbox, BoxOfTheBackBuffer)
    {
        // The expected values are the corners of the 16:9 area in a y-up back buffer. 1920x1200
        // keeps the width and uses 1920 × 9/16 = 1080 rows, leaving 60 above and below, so its
        // corners are (0, 1140) and (1920, 60). 2560x1080 keeps the height and uses 1080 × 16/9 =
        // 1920 columns, leaving 320 on each side. An exact 16:9 buffer has no bars.
        const struct
        {
            glm::vec2 Size, First, Second;
        } cases[] = {
            {{1920, 1200}, {0, 1140}, {1920, 60}},
            {{2560, 1080}, {320, 1080}, {2240, 0}},
            {{1920, 1080}, {0, 1080}, {1920, 0}},
        };
        for (const auto& c : cases)
        {
            glm::vec2 first, second;
            Renderer::ComputeLetterbox(c.Size, first, second);
            EXPECT_NEAR(first.x, c.First.x, 1e-3f);
            EXPECT_NEAR(first.y, c.First.y, 1e-3f);
            EXPECT_NEAR(second.x, c.Second.x, 1e-3f);
            EXPECT_NEAR(second.y, c.Second.y, 1e-3f);
        }
    }

    TEST(RendererLifetime, AbsentBeforeStartUpAndAfterShutDown)
    {
        // Without a renderer both the accessor and the construction of a render target scope
        // throw.
        EXPECT_THROW(GetRenderer(), std::bad_optional_access);
        EXPECT_THROW({ const RenderTargetScope scope; }, std::bad_optional_access);
        // Destroy calls with nothing created must do nothing, and the second
        // DestroyGraphicsObjects must do nothing as well.
        DestroyRenderer();
        DestroyGraphicsObjects();
        DestroyGraphicsObjects();
        EXPECT_FALSE(HasRenderer());
        // The r_vsync console variable is expected to exist with the value 1 even though no
        // renderer was ever made.
        const Utility::ConVar* vsync = Utility::FindConVar("r_vsync");
        ASSERT_NE(vsync, nullptr);
        EXPECT_EQ(vsync->GetValue(), "1");
    }

    class RendererTest : public TestSupport::GraphicsObjectsTest
    {
    protected:
        // A white unit-mesh sprite material with alpha blending.
        Material SpriteMaterial() const
        {
            // Blending on and depth testing off let overlapping sprites mix in draw order instead
            // of hiding one another.
            Material material;
            material.SetBlendMode(BlendMode::Blend);
            material.DisableDepthTest();
            return material;
        }
    };

    TEST_F(RendererTest, CameraProjectionAndScreenSpace)
    {
        Renderer& renderer = TheRenderer();
        // The camera sits at (100, 50), turned by 0.5 rad.
        renderer.SetCamera({100.0f, 50.0f}, 0.5f);
        // A world point lands at (cos r·dx − sin r·dy, sin r·dx + cos r·dy, pz + 1).
        const glm::vec4 p = renderer.GetViewMatrix() * glm::vec4(110.0f, 70.0f, 2.0f, 1.0f);
        // The point (110, 70) is dx = 10, dy = 20 from the camera, and its z of 2 becomes 3.
        EXPECT_NEAR(p.x, std::cos(0.5f) * 10 - std::sin(0.5f) * 20, 1e-3f);
        EXPECT_NEAR(p.y, std::sin(0.5f) * 10 + std::cos(0.5f) * 20, 1e-3f);
        EXPECT_NEAR(p.z, 3.0f, 1e-4f);
        const glm::mat4& projection = renderer.GetProjectionMatrix();
        // 2/1920 means the default view is 1920 units wide. The depth entries map view z to (z −
        // 0.9) / 100.2, so 0.9 lands at 0 and 101.1 at 1.
        EXPECT_NEAR(projection[0][0], 2.0f / 1920.0f, 1e-7f);
        EXPECT_NEAR(projection[2][2], 1.0f / 100.2f, 1e-7f);
        EXPECT_NEAR(projection[3][2], -0.9f / 100.2f, 1e-7f);

        const glm::mat4 view = renderer.GetViewMatrix();
        renderer.SetScreenSpace(true);
        // Screen space puts the camera at the centre of the 1920x1080 view.
        EXPECT_EQ(renderer.GetCameraPosition(), glm::vec2(960.0f, 540.0f));
        // Moving the camera in screen space must not move the world camera. Leaving screen space
        // brings back (100, 50) and the same view matrix.
        renderer.SetCameraPosition({1.0f, 2.0f});
        renderer.SetScreenSpace(false);
        EXPECT_EQ(renderer.GetCameraPosition(), glm::vec2(100.0f, 50.0f));
        EXPECT_EQ(renderer.GetViewMatrix(), view);
    }

    // Back buffer 320x200 (ratio 1.6): at stack depth 1 a full-screen draw covers the 320x180 box
    // 10 rows down; pushed onto a full-frame target it covers all of it.
    TEST_F(RendererTest, LetterboxOnlyAtStackDepthOne)
    {
        // A 320x200 back buffer has a ratio of 1.6, so the 16:9 box leaves 10 rows above and below
        // it.
        ASSERT_TRUE(GetRenderTargetManager().FramebufferSizeChanged(320, 200));
        Renderer& renderer = TheRenderer();
        renderer.BeginFrame();
        EXPECT_EQ(renderer.GetRenderTargetStackDepth(), 1u);
        EXPECT_EQ(renderer.GetFramebufferSize(), glm::uvec2(320, 200));
        EXPECT_TRUE(renderer.DrawFullscreen(SpriteMaterial()));
        const auto back = TestSupport::ReadBackTexture(TextureOf(GetRenderTargetManager().m_Backbuffer), "letterbox");
        ASSERT_EQ(back.size(), 320u * 200u);
        // Rows 0–9 and 190–199 lie outside the box and stay black. Row 100 and row 189, the box's
        // last row, are white.
        EXPECT_EQ(At(back, 320, 160, 5), glm::vec4(0, 0, 0, 1));
        EXPECT_EQ(At(back, 320, 160, 100), glm::vec4(1, 1, 1, 1));
        EXPECT_EQ(At(back, 320, 5, 189), glm::vec4(1, 1, 1, 1));
        EXPECT_EQ(At(back, 320, 160, 195), glm::vec4(0, 0, 0, 1));

        // Full-frame target 1 is read back at the same 320-pixel width as the back buffer.
        const RenderTarget target = GetRenderTargetManager().m_FullFrameFB[1];
        {
            // Pushing raises the stack depth to 2, where no letterbox applies. The scope declared
            // after the push pops it when the block ends.
            renderer.PushRenderTargets(std::span(&target, 1));
            const RenderTargetScope scope;
            renderer.SetClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            // The target is cleared first, so the white at rows 2 and 197 can only come from the
            // draw.
            renderer.Clear(true, true, true);
            EXPECT_TRUE(renderer.DrawFullscreen(SpriteMaterial()));
            const auto full = TestSupport::ReadBackTexture(TextureOf(target), "letterbox_pushed");
            EXPECT_EQ(At(full, 320, 160, 2), glm::vec4(1, 1, 1, 1));
            EXPECT_EQ(At(full, 320, 160, 197), glm::vec4(1, 1, 1, 1));
            EXPECT_EQ(renderer.GetRenderTargetStackDepth(), 2u);
        }
        // The scope's pop brought the back buffer's letterbox back.
        EXPECT_EQ(renderer.GetRenderTargetStackDepth(), 1u);
        EXPECT_EQ(renderer.GetFramebufferSize(), glm::uvec2(320, 200));
        TestSupport::LogCapture log;
        // A pop with only the back buffer left is refused: the depth stays at 1 and an error is
        // logged.
        renderer.PopRenderTargets();
        EXPECT_EQ(renderer.GetRenderTargetStackDepth(), 1u);
        EXPECT_TRUE(log.Contains(Utility::LogLevelError, "Unbalanced pop"));
    }

    // Sprites drawn through Draw (unit mesh, alpha blending, colour, rotation) against a CPU
    // reference: every pixel whose centre lies clearly inside or outside each sprite.
    TEST_F(RendererTest, SpritesMatchTheReference)
    {
        // 320x180 is exactly 16:9, so there are no bars. The camera is centred on a 320x180 view,
        // so one world unit is one pixel.
        ASSERT_TRUE(GetRenderTargetManager().FramebufferSizeChanged(320, 180));
        Renderer& renderer = TheRenderer();
        renderer.SetCamera({160.0f, 90.0f}, 0.0f);
        renderer.SetViewSize({320.0f, 180.0f});
        renderer.BeginFrame();
        struct Sprite
        {
            glm::vec2 Centre;
            glm::vec2 Size;
            float Rotation;
            glm::vec4 Color;
        };
        // An opaque red sprite comes first, then green at half and blue at three-quarter opacity.
        // The last two overlap, so their blend depends on the draw order.
        const Sprite sprites[] = {{{80, 60}, {60, 40}, 0.0f, {1, 0, 0, 1}},
                                  {{200, 100}, {50, 50}, 0.6f, {0, 1, 0, 0.5f}},
                                  {{220, 110}, {40, 80}, -0.3f, {0, 0, 1, 0.75f}}};
        const OptimizedMesh& unit = GetOptimizedMeshManager().GetUnitMesh();
        for (const Sprite& s : sprites)
        {
            Material material = SpriteMaterial();
            material.SetColorScalar(s.Color);
            // Translating, rotating and then scaling sizes the unit mesh first, then turns it
            // about its own centre, then places it.
            glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(s.Centre, 0.0f));
            model = glm::rotate(model, s.Rotation, glm::vec3(0, 0, 1));
            model = glm::scale(model, glm::vec3(s.Size, 1.0f));
            EXPECT_TRUE(renderer.Draw(model, unit, material));
        }
        // Each unit-mesh draw counts as one indexed, static draw of two triangles, so three
        // sprites give 3, 3 and 6.
        EXPECT_EQ(renderer.GetFrameStats().m_IndexedDrawCalls, 3u);
        EXPECT_EQ(renderer.GetFrameStats().m_StaticDraws, 3u);
        EXPECT_EQ(renderer.GetFrameStats().m_Primitives, 6u);

        const auto pixels = TestSupport::ReadBackTexture(TextureOf(GetRenderTargetManager().m_Backbuffer), "sprites");
        ASSERT_EQ(pixels.size(), 320u * 180u);
        int compared = 0, wrong = 0;
        for (std::uint32_t y = 0; y < 180; ++y)
            for (std::uint32_t x = 0; x < 320; ++x)
            {
                // World y grows upwards; the target's rows go down.
                const glm::vec2 world(float(x) + 0.5f, 180.0f - (float(y) + 0.5f));
                glm::vec3 expected(0.0f);
                bool nearEdge = false;
                for (const Sprite& s : sprites)
                {
                    const glm::vec2 d = world - s.Centre;
                    // Rotating the offset by −rotation brings the pixel into the sprite's own
                    // axes, where it lies inside when both edge values are negative.
                    const float c = std::cos(-s.Rotation), n = std::sin(-s.Rotation);
                    const glm::vec2 local(c * d.x - n * d.y, n * d.x + c * d.y);
                    const glm::vec2 edge = glm::abs(local) - s.Size / 2.0f;
                    // Pixels within one unit of any sprite edge are skipped, since their coverage
                    // depends on rasterisation rules rather than on the sprite maths.
                    if (std::abs(edge.x) < 1.0f || std::abs(edge.y) < 1.0f)
                        nearEdge = true;
                    if (edge.x < 0.0f && edge.y < 0.0f)
                        expected = glm::vec3(s.Color) * s.Color.a + expected * (1.0f - s.Color.a);
                }
                if (nearEdge)
                    continue;
                ++compared;
                const glm::vec4 got = At(pixels, 320, x, y);
                // A pixel counts as wrong when any colour channel is off by more than 0.01.
                if (glm::any(glm::greaterThan(glm::abs(glm::vec3(got) - expected), glm::vec3(0.01f))))
                    ++wrong;
            }
        // More than 50000 of the 57600 pixels must be compared, so the edge skip cannot empty the
        // test.
        EXPECT_GT(compared, 50000);
        EXPECT_EQ(wrong, 0);
    }

    // Screen space (the UI) is not hidden by the world's depth: a quad drawn in screen space at a
    // farther z than an opaque world sprite drawn before it still shows over it.
    TEST_F(RendererTest, ScreenSpaceDrawsOverTheWorldsDepth)
    {
        ASSERT_TRUE(GetRenderTargetManager().FramebufferSizeChanged(320, 180));
        Renderer& renderer = TheRenderer();
        // A 1920x1080 view centred at (960, 540) makes the world quad below cover the whole back
        // buffer.
        renderer.SetCamera({960.0f, 540.0f}, 0.0f);
        renderer.SetViewSize({1920.0f, 1080.0f});
        renderer.BeginFrame();
        const OptimizedMesh& unit = GetOptimizedMeshManager().GetUnitMesh();
        const auto quad = [](float z, glm::vec2 size)
        { return glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(960.0f, 540.0f, z)), glm::vec3(size, 1.0f)); };
        Material world; // opaque: depth tested and written
        world.SetColorScalar({1.0f, 0.0f, 0.0f, 1.0f});
        // The opaque red quad at z 1 writes depth over the whole frame.
        EXPECT_TRUE(renderer.Draw(quad(1.0f, {1920.0f, 1080.0f}), unit, world));
        Material ui;
        ui.SetColorScalar({0.0f, 0.0f, 1.0f, 1.0f});
        renderer.SetScreenSpace(true);
        // A blue quad at half size and z 6, farther than the world quad, drawn in screen space. It
        // must still show in the middle of the frame.
        EXPECT_TRUE(renderer.Draw(quad(6.0f, {960.0f, 540.0f}), unit, ui));
        renderer.SetScreenSpace(false);

        const auto pixels =
            TestSupport::ReadBackTexture(TextureOf(GetRenderTargetManager().m_Backbuffer), "screen_space_over_world");
        ASSERT_EQ(pixels.size(), 320u * 180u);
        EXPECT_GT(At(pixels, 320, 160, 90).b, 0.9f) << "the screen-space quad in the middle";
        EXPECT_LT(At(pixels, 320, 160, 90).r, 0.1f);
        // Pixel (10, 10) lies outside the blue quad's 80..240 by 45..135 area of the 320x180
        // buffer, so the red world quad shows there.
        EXPECT_GT(At(pixels, 320, 10, 10).r, 0.9f) << "the world sprite round it";
    }

    TEST_F(RendererTest, CopyTopToCopiesEveryPixelAndTheGammaPassCorrects)
    {
        ASSERT_TRUE(GetRenderTargetManager().FramebufferSizeChanged(160, 90));
        Renderer& renderer = TheRenderer();
        renderer.SetCamera({80.0f, 45.0f}, 0.0f);
        renderer.SetViewSize({160.0f, 90.0f});
        renderer.BeginFrame();
        // A horizontal ramp of thin bars, so a shifted or scaled copy would show.
        const OptimizedMesh& unit = GetOptimizedMeshManager().GetUnitMesh();
        // Sixteen bars 10 units wide fill the 160-unit width. Heights of 90 − 4i and a colour ramp
        // make every column different.
        for (int i = 0; i < 16; ++i)
        {
            Material material;
            material.DisableDepthTest();
            material.SetColorScalar({float(i) / 15.0f, 0.25f, 1.0f - float(i) / 15.0f, 1.0f});
            glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(float(i) * 10.0f + 5.0f, 45.0f, 0.0f));
            model = glm::scale(model, glm::vec3(10.0f, 90.0f - float(i) * 4.0f, 1.0f));
            ASSERT_TRUE(renderer.Draw(model, unit, material));
        }
        const RenderTarget& back = GetRenderTargetManager().m_Backbuffer;
        const RenderTarget& copy = GetRenderTargetManager().m_FullFrameFB[1];
        // Copies the current top target, the back buffer, into full-frame target 1.
        renderer.CopyTopTo(copy);
        const auto source = TestSupport::ReadBackTexture(TextureOf(back), "copy_source");
        const auto copied = TestSupport::ReadBackTexture(TextureOf(copy), "copy_destination");
        ASSERT_EQ(source.size(), copied.size());
        int different = 0;
        // Bilinear sampling at texel centres; the software rasterizer's filter weights leave at most
        // a half-float step.
        for (std::size_t i = 0; i < source.size(); ++i)
            different += glm::any(glm::greaterThan(glm::abs(source[i] - copied[i]), glm::vec4(2e-3f)));
        EXPECT_EQ(different, 0);

        // The gamma pass writes the frame back raised to r_gamma (2.0), alpha included.
        renderer.EndFrame();
        const auto corrected = TestSupport::ReadBackTexture(TextureOf(back), "gamma");
        int wrong = 0;
        for (std::size_t i = 0; i < source.size(); ++i)
            for (int c = 0; c < 4; ++c)
                if (std::abs(corrected[i][c] - source[i][c] * source[i][c]) > 0.004f)
                    ++wrong;
        EXPECT_EQ(wrong, 0);
    }

    // A frame drawn into the frame target (what the tone map and the tools draw after it) ends as
    // the same picture in the back buffer as a frame drawn into the back buffer, which the gamma
    // pass copies first; the next frame starts on the back buffer again.
    TEST_F(RendererTest, AFrameTargetEndsAsTheSamePictureWithoutTheCopy)
    {
        ASSERT_TRUE(GetRenderTargetManager().FramebufferSizeChanged(160, 90));
        Renderer& renderer = TheRenderer();
        renderer.SetCamera({80.0f, 45.0f}, 0.0f);
        renderer.SetViewSize({160.0f, 90.0f});
        const OptimizedMesh& unit = GetOptimizedMeshManager().GetUnitMesh();
        // Draws one axis-aligned rectangle with its own blend mode and no depth test, and returns
        // Draw's result.
        const auto rect = [&](glm::vec2 centre, glm::vec2 size, glm::vec4 color, BlendMode blend)
        {
            Material material;
            material.DisableDepthTest();
            material.SetBlendMode(blend);
            material.SetColorScalar(color);
            const glm::mat4 model =
                glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(centre, 0.0f)), glm::vec3(size, 1.0f));
            return renderer.Draw(model, unit, material);
        };
        // A whole-frame layer (as the tone map's), then half-transparent bars over it.
        const auto drawFrame = [&]
        {
            // Overwrite replaces the whole frame, so nothing from an earlier frame shows through.
            ASSERT_TRUE(rect({80.0f, 45.0f}, {160.0f, 90.0f}, {0.3f, 0.6f, 0.9f, 1.0f}, BlendMode::Overwrite));
            for (int i = 0; i < 8; ++i)
                ASSERT_TRUE(rect({float(i) * 20.0f + 10.0f, 45.0f}, {12.0f, 60.0f}, {float(i) / 7.0f, 0.2f, 0.5f, 0.5f},
                                 BlendMode::Blend));
        };
        const RenderTarget& back = GetRenderTargetManager().m_Backbuffer;

        renderer.BeginFrame();
        drawFrame();
        renderer.EndFrame();
        const auto direct = TestSupport::ReadBackTexture(TextureOf(back), "frame_in_back_buffer");

        renderer.BeginFrame();
        // A target without a texture is refused. The next call sends this frame into full-frame
        // target 1.
        ASSERT_FALSE(renderer.SetFrameTarget(RenderTarget())) << "a target without a texture is refused";
        ASSERT_TRUE(renderer.SetFrameTarget(GetRenderTargetManager().m_FullFrameFB[1]));
        drawFrame();
        const auto cleared = TestSupport::ReadBackTexture(TextureOf(back));
        ASSERT_FALSE(cleared.empty());
        // The back buffer's middle pixel still has the clear colour, which shows drawFrame wrote
        // elsewhere.
        EXPECT_EQ(cleared[cleared.size() / 2], glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)) << "drawn into the frame target";
        renderer.EndFrame();
        const auto redirected = TestSupport::ReadBackTexture(TextureOf(back), "frame_in_frame_target");
        ASSERT_EQ(direct.size(), redirected.size());
        std::size_t different = 0;
        for (std::size_t i = 0; i < direct.size(); ++i)
            different += direct[i] != redirected[i];
        EXPECT_EQ(different, 0u);

        renderer.BeginFrame();
        // No SetFrameTarget this time, so the red fill must appear in the back buffer before
        // EndFrame.
        ASSERT_TRUE(rect({80.0f, 45.0f}, {160.0f, 90.0f}, {1.0f, 0.0f, 0.0f, 1.0f}, BlendMode::Overwrite));
        const auto next = TestSupport::ReadBackTexture(TextureOf(back));
        ASSERT_FALSE(next.empty());
        EXPECT_EQ(next[next.size() / 2], glm::vec4(1.0f, 0.0f, 0.0f, 1.0f))
            << "the next frame draws into the back buffer";
        renderer.EndFrame();
    }

    TEST_F(RendererTest, BuiltMeshesStreamAndCount)
    {
        Renderer& renderer = TheRenderer();
        renderer.BeginFrame();
        // Builds a position-only mesh with the given primitive type and vertex count and no other
        // data.
        const auto builder = [&](PrimitiveType type, std::uint32_t vertices, bool indexed)
        {
            MeshBuilder mesh(type, indexed);
            mesh.SetAttribEnabled(VertexAttributes::Position);
            mesh.CommitAttribs();
            for (std::uint32_t i = 0; i < vertices; ++i)
                mesh.AddVertex();
            return mesh;
        };
        // 5 strip vertices give 4 lines, 14 line vertices give 7 lines and 10 triangle vertices
        // give 3 triangles with one left over. That makes 14 primitives from 29 vertices in all.
        EXPECT_TRUE(renderer.Draw(builder(PrimitiveType::LineStrip, 5, false)));
        EXPECT_TRUE(renderer.Draw(builder(PrimitiveType::Lines, 14, false)));
        EXPECT_TRUE(renderer.Draw(builder(PrimitiveType::Triangles, 10, false)));
        const FrameStats& stats = renderer.GetFrameStats();
        EXPECT_EQ(stats.m_Primitives, 4u + 7u + 3u);
        EXPECT_EQ(stats.m_VerticesOrIndices, 29u);
        EXPECT_EQ(stats.m_DrawCalls, 3u);
        // Built meshes count as streamed draws, and only the strip counts as a line-strip draw.
        EXPECT_EQ(stats.m_StreamedDraws, 3u);
        EXPECT_EQ(stats.m_LineStripDraws, 1u);
        // More state changes requested than made shows that repeated states are filtered out.
        EXPECT_GT(stats.m_StateChangesRequested, stats.m_StateChanges);

        TestSupport::LogCapture log;
        // An indexed builder with vertices but no indices counts as an empty mesh: Draw returns
        // false and logs once.
        EXPECT_FALSE(renderer.Draw(builder(PrimitiveType::Triangles, 3, true)));
        EXPECT_EQ(log.Count("Drawing empty mesh"), 1);
    }

    TEST_F(RendererTest, ResizeListenerRebuildsTargetsAndIgnoresZero)
    {
        Renderer& renderer = TheRenderer();
        renderer.BeginFrame();
        Window& window = GetMainWindow();
        const auto resize = [&](int w, int h)
        {
            // The resize event goes onto the SDL queue, and ProcessEvents delivers it to the
            // renderer's listener.
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_RESIZED;
            e.window.data1 = w;
            e.window.data2 = h;
            SDL_PushEvent(&e);
            window.ProcessEvents();
        };
        resize(640, 360);
        EXPECT_EQ(renderer.GetBackbufferSize(), glm::uvec2(640, 360));
        // A 0x0 resize, as during minimising, keeps 640x360.
        resize(0, 0);
        EXPECT_EQ(renderer.GetBackbufferSize(), glm::uvec2(640, 360));
        renderer.BeginFrame();
        // The next frame picks up the resized framebuffer.
        EXPECT_EQ(renderer.GetFramebufferSize(), glm::uvec2(640, 360));
    }

    // Alt+Enter and the fullscreen command on a shown window: the resize SDL sends after each
    // switch reaches the swap chain and the targets, without an error.
    TEST_F(RendererTest, FullScreenSwitchesResizeTheSwapChain)
    {
        Window& window = GetMainWindow();
        window.Show();
        const auto pump = [&]
        {
            // Several passes let the events that follow a switch arrive and be handled.
            for (int i = 0; i < 3; ++i)
                window.ProcessEvents();
        };
        // Queues a key-down event with the given modifiers and repeat flag.
        const auto press = [](SDL_Scancode key, std::uint16_t mod, std::uint8_t repeat)
        {
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.state = SDL_PRESSED;
            e.key.repeat = repeat;
            e.key.keysym.scancode = key;
            e.key.keysym.sym = SDL_GetKeyFromScancode(key);
            e.key.keysym.mod = mod;
            SDL_PushEvent(&e);
        };
        const auto windowSize = [&]
        {
            int w = 0, h = 0;
            window.GetSize(w, h);
            return glm::uvec2(w, h);
        };
        pump();
        ASSERT_FALSE(window.IsFullscreen());
        SDL_Rect display{};
        ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
        const glm::uvec2 desktop(display.w, display.h);
        // If the window already had the desktop size, a switch would not change the back buffer
        // and the checks below would prove nothing.
        ASSERT_NE(desktop, windowSize()) << "the switch would not resize";

        TestSupport::LogCapture log;
        // Enter without Alt, and a held Alt+Enter repeat, must both leave the window as it is.
        press(SDL_SCANCODE_RETURN, KMOD_NONE, 0);
        press(SDL_SCANCODE_RETURN, KMOD_LALT, 1); // a held key's repeat
        pump();
        EXPECT_FALSE(window.IsFullscreen());

        // A fresh Alt+Enter switches to fullscreen at the desktop size. The back buffer follows,
        // and full-frame target 0 still has a texture.
        press(SDL_SCANCODE_RETURN, KMOD_LALT, 0);
        pump();
        EXPECT_TRUE(window.IsFullscreen());
        EXPECT_EQ(windowSize(), desktop);
        EXPECT_EQ(TheRenderer().GetBackbufferSize(), desktop);
        EXPECT_NE(TextureOf(GetRenderTargetManager().m_FullFrameFB[0]), nullptr);

        // Back in a window the swap chain has the window's size again (the offscreen driver
        // leaves the window at the desktop's size, a window manager restores the old one).
        press(SDL_SCANCODE_KP_ENTER, KMOD_RALT, 0);
        pump();
        EXPECT_FALSE(window.IsFullscreen());
        EXPECT_EQ(TheRenderer().GetBackbufferSize(), windowSize());

        // The console command sets the state directly, 1 for on and 0 for off, with the same
        // resizes.
        Console::Execute("fullscreen 1");
        pump();
        EXPECT_TRUE(window.IsFullscreen());
        EXPECT_EQ(TheRenderer().GetBackbufferSize(), desktop);
        Console::Execute("fullscreen 0");
        pump();
        EXPECT_FALSE(window.IsFullscreen());
        EXPECT_EQ(TheRenderer().GetBackbufferSize(), windowSize());
        // No resize along the way may warn about a missing internal texture or log an error.
        EXPECT_EQ(log.Count("m_InternalTexture was nullptr"), 0) << log.All();
        EXPECT_TRUE(log.Texts(Utility::LogLevelError).empty()) << log.All();

        // Frames go on at the restored size.
        TheRenderer().BeginFrame();
        EXPECT_EQ(TheRenderer().GetFramebufferSize(), windowSize());
        TheRenderer().EndFrame();
    }

    TEST(GraphicsShutDown, LeavesNoLiveObjects)
    {
        // This test builds its own device and graphics objects without a fixture, so it can
        // release every one of them itself.
        ASSERT_TRUE(TestSupport::CreateGraphicsDevice());
        CreateGraphicsObjects();
        GetRenderer().BeginFrame();
        GetRenderer().Draw(glm::mat4(1.0f), GetOptimizedMeshManager().GetUnitMesh());
        GetRenderer().EndFrame();
        DestroyGraphicsObjects();
        EXPECT_FALSE(HasRenderer());
        // Destroying the graphics objects also removes the renderer and the shader library.
        EXPECT_THROW(GetShaderLibrary(), std::bad_optional_access);
        TestSupport::LogCapture log;
        TestSupport::ReleaseGraphicsDevice();
        // The device is released before the report. Each object still alive would log a line
        // containing "Live ".
        ReportLiveObjects();
        EXPECT_EQ(log.Count("Live "), 0) << log.All();
    }
} // namespace
