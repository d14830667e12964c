// Input::ScreenToWorld against the renderer's real projection: a sprite drawn at a world point
// is found in the back buffer, and its pixel maps back to that point. Also the telemetry record,
// whose mouse events carry that world position.
#include "Common/Graphics/GraphicsDeviceFixture.h"
#include "Common/Input/FakeInputBackend.h"
#include "Graphics/Device/GraphicsObjects.h"
#include "Graphics/Materials/Material.h"
#include "Graphics/Meshes/OptimizedMesh.h"
#include "Graphics/Rendering/RenderTarget.h"
#include "Graphics/Rendering/Renderer.h"
#include "Graphics/Textures/TextureManager.h"
#include "Input/Input.h"
#include "Input/InputTelemetry.h"

#include <glm/ext/matrix_transform.hpp>

#include <optional>

namespace
{
    using namespace Graphics;

    // Each test starts with a 320 × 200 back buffer and the camera at (100, 50) with zoom 2.
    class ScreenToWorldTest : public TestSupport::GraphicsObjectsTest
    {
    protected:
        // Back buffer 320x200: the 16:9 box is 320x180, rows 10 to 190.
        void SetUp() override
        {
            TestSupport::GraphicsObjectsTest::SetUp();
            // FramebufferSizeChanged returns true for this new size, which the ASSERT requires.
            ASSERT_TRUE(GetRenderTargetManager().FramebufferSizeChanged(320, 200));
            GetRenderer().SetCamera({100.0f, 50.0f}, 0.0f);
            GetRenderer().SetZoom(2.0f);
        }
        static constexpr float hx = 1920.0f, hy = 1080.0f; // zoom 2 on the 1920x1080 view
    };

    TEST_F(ScreenToWorldTest, APixelMapsToTheWorldPointDrawnThere)
    {
        glm::vec2 r0, r1;
        // r0 is the bottom-left corner and r1 the top-right, so screen y grows downward across the
        // 180-row box.
        GetRenderer().GetLetterboxRect(r0, r1);
        ASSERT_EQ(r0, glm::vec2(0.0f, 190.0f));
        ASSERT_EQ(r1, glm::vec2(320.0f, 10.0f));
        // The box corners map to the camera position minus and plus the half-extents hx and hy.
        EXPECT_EQ(Input::ScreenToWorld(r0.x, r0.y), glm::vec2(100.0f - hx, 50.0f - hy));
        EXPECT_EQ(Input::ScreenToWorld(r1.x, r1.y), glm::vec2(100.0f + hx, 50.0f + hy));

        // A sprite in the upper-left quarter of the view.
        const glm::vec2 point(100.0f - hx / 2.0f, 50.0f + hy / 2.0f);
        // BeginFrame and Draw are not reached through the base-class reference, hence the cast.
        Renderer& renderer = static_cast<Renderer&>(GetRenderer());
        renderer.BeginFrame();
        Material material;
        material.DisableDepthTest();
        glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(point, 0.0f));
        // The upper-left quarter point is (100 − 960, 50 + 540). In pixels that is x = 960 / 12 =
        // 80 and y = 10 + 540 / 12 = 55.
        model = glm::scale(model, glm::vec3(240.0f, 240.0f, 1.0f));
        ASSERT_TRUE(renderer.Draw(model, GetOptimizedMeshManager().GetUnitMesh(), material));
        const auto data = std::static_pointer_cast<TextureData>(
            GetRenderTargetManager().m_Backbuffer.GetTexture().GetSnapshot().Data);
        // The back buffer is read back as one colour per pixel, and the drawn sprite is found by
        // its red channel.
        const auto pixels = TestSupport::ReadBackTexture(data->m_Texture.Get(), "screen_to_world");
        ASSERT_EQ(pixels.size(), 320u * 200u);

        glm::dvec2 sum(0.0);
        int count = 0;
        for (std::uint32_t y = 0; y < 200; ++y)
            for (std::uint32_t x = 0; x < 320; ++x)
                if (pixels[y * 320 + x].r > 0.5f)
                {
                    // Pixel centres sit at +0.5, so the mean is the sprite's centre on screen
                    // rather than its upper-left corner.
                    sum += glm::dvec2(x + 0.5, y + 0.5);
                    ++count;
                }
        // Fewer pixels would make the centroid unreliable or mean nothing was drawn.
        ASSERT_GT(count, 50);
        const glm::dvec2 centre = sum / double(count);
        // 3840 world units span 320 pixels, so the tolerance below is one pixel.
        const glm::vec2 world = Input::ScreenToWorld(centre.x, centre.y);
        // One pixel is 12 world units.
        EXPECT_NEAR(world.x, point.x, 12.0f);
        EXPECT_NEAR(world.y, point.y, 12.0f);
    }

    // Logs each telemetry call as a string so whole sequences can be compared. Axis calls are
    // counted separately.
    struct Recorder : Input::ITelemetryRecorder
    {
        bool Recording = true;
        std::vector<std::string> Keys, Buttons, Pads;
        std::optional<glm::vec2> MouseWorld;
        int Axes = 0;

        bool IsRecording() const override { return Recording; }
        void RecordKey(Input::ComputerKey key, Input::Status state) override
        {
            Keys.push_back(std::to_string(int(key)) + ":" + std::to_string(int(state)));
        }
        void RecordMouseButton(Input::MouseButton button, Input::Status state, glm::vec2 world) override
        {
            Buttons.push_back(std::to_string(int(button)) + ":" + std::to_string(int(state)));
            MouseWorld = world;
        }
        void RecordJoystickAxis(std::int32_t controller, Input::JoystickAxis axis, float value) override
        {
            ++Axes;
            // Every axis call is counted, but only nonzero values are named, keeping Pads
            // readable.
            if (value != 0.0f)
                Pads.push_back("axis " + std::to_string(controller) + ":" + std::to_string(int(axis)));
        }
        void RecordJoystickButton(std::int32_t controller, Input::JoystickButton button, Input::Status state) override
        {
            Pads.push_back("button " + std::to_string(controller) + ":" + std::to_string(int(button)) + ":" +
                           std::to_string(int(state)));
        }
    };

    TEST_F(ScreenToWorldTest, TelemetryRecordsChangesAndAxesOnlyWhileRecording)
    {
        TestSupport::FakeInputBackend fake;
        // This fixture does not install an input backend, so the test installs one and removes it
        // at the end.
        Input::SetInputBackend(&fake);
        Input::Init();
        Recorder recorder;
        Input::SetTelemetryRecorder(&recorder);

        fake.KeysDown.insert(SDL_SCANCODE_ESCAPE);
        fake.MouseButtons = 1;
        fake.MouseX = 0;
        // Screen point (0, 190) is the letterbox's bottom-left corner, which maps to the camera
        // minus the half-extents.
        fake.MouseY = 190;
        fake.Plug(1).Buttons[SDL_CONTROLLER_BUTTON_Y] = true;
        fake.Devices[1].Axes[SDL_CONTROLLER_AXIS_RIGHTY] = 32767;
        // In this first update Escape, the left mouse button and pad button Y all go down. Each is
        // recorded once, along with the moved right stick.
        Input::Update(16'000'000, nullptr);
        EXPECT_EQ(recorder.Keys, std::vector<std::string>{"36:1"});
        EXPECT_EQ(recorder.Buttons, std::vector<std::string>{"0:1"});
        EXPECT_EQ(recorder.MouseWorld, glm::vec2(100.0f - hx, 50.0f - hy));
        EXPECT_EQ(recorder.Axes, 12);
        EXPECT_EQ(recorder.Pads, (std::vector<std::string>{"axis 1:3", "button 1:3:1"}));

        // Held: nothing changes, so only the axes are recorded.
        recorder = Recorder{};
        Input::Update(16'000'000, nullptr);
        EXPECT_TRUE(recorder.Keys.empty());
        EXPECT_TRUE(recorder.Buttons.empty());
        EXPECT_EQ(recorder.Axes, 12);

        recorder = Recorder{};
        // While not recording, nothing is reported, not even the Escape release.
        recorder.Recording = false;
        fake.KeysDown.clear();
        Input::Update(16'000'000, nullptr);
        EXPECT_TRUE(recorder.Keys.empty());
        EXPECT_EQ(recorder.Axes, 0);

        // The recorder and backend are detached after Shutdown's counterpart order, so no later
        // test sees them.
        Input::SetTelemetryRecorder(nullptr);
        Input::Shutdown();
        Input::SetInputBackend(nullptr);
    }
} // namespace
