// The camera: framing of CameraTarget objects, zoom limits, the world-bound clamp, forcing,
// smoothing, shakes, cam_shake and the refused centre.
#include "Game/World/Camera.h"
#include "Game/World/CameraTarget.h"

#include "Common/ComponentFixture.h"
#include "Common/Graphics/RecordingRenderer.h"
#include "Common/LogCapture.h"
#include "Common/ScopedConVar.h"
#include "Engine/FrameClock.h"
#include "Graphics/Rendering/DebugDrawQueue.h"
#include "Utility/CmdString.h"
#include "Utility/ConVar.h"

#include <gmock/gmock.h>

#include <cmath>

using TestSupport::ScopedConVar;

namespace
{
    class CameraTest : public TestSupport::ComponentFixture
    {
    protected:
        void SetUp() override
        {
            // Camera state and the forcing variables are process-wide, so each test starts from a
            // fresh CameraState and a level-load reset.
            Camera::GetState() = Camera::CameraState{};
            Camera::OnLevelLoad();
            // With cam_smooth 4, a quarter second moves the whole way in one update.
            Engine::FrameTime = 250'000'000;
        }
        void TearDown() override
        {
            // The same reset, the debug queue and FrameTime are restored after each test so later
            // tests do not see this test's camera.
            Camera::GetState() = Camera::CameraState{};
            Camera::OnLevelLoad();
            Graphics::DebugDraw::ClearQueue();
            Engine::FrameTime = 0;
            ComponentFixture::TearDown();
        }

        static std::uint64_t Target(glm::vec3 position)
        {
            const std::uint64_t id = MakeObjectAt(position);
            Attach<Engine::CameraTarget>(id);
            return id;
        }

        // The first token names the command, and FindConCommand's result is used unchecked, so
        // only registered command names may be passed.
        static void Command(const char* line)
        {
            const Utility::CmdString command{std::string(line)};
            Utility::FindConCommand(command[0])->Invoke(command);
        }

        // The recording renderer keeps the Camera position and Zoom that CameraUpdate sets, which
        // is where most checks read the view.
        TestSupport::GlobalRecordingRenderer renderer;
    };

    void ExpectNear(glm::vec2 actual, glm::vec2 expected, const char* what)
    {
        EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
        EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    }
} // namespace

TEST_F(CameraTest, FramesTargetsInsideTheWorldBounds)
{
    struct Case
    {
        const char* what;
        glm::vec3 target;
        const char* forcedZoom;
        glm::vec2 centre;
        float zoom;
    };
    // The framed box's half-size divided by the zoom gives the half-view at zoom 1: 843.4 / 0.8785
    // = 960 and 474.41 / 0.8785 = 540. That is how the far-right target ends at x 490, which is
    // 1450 - 960.
    const Case cases[] = {
        // Box (-843.4, -474.41)..(843.4, 474.41), zoom 0.8785 raised to the minimum 1.
        {"one target at the origin", {0, 0, 0}, "", {0, 0}, 1.0f},
        // The framed box is cut at x 1450; the view is then shifted left onto that edge.
        {"a target far right", {5000, 0, 0}, "", {490, 0}, 1.0f},
        // Zoom 2 shows more than the bounds across: both edges clamp; upwards then downwards.
        {"a view larger than the bounds", {0, 0, 0}, "2", {25, 338}, 2.0f},
    };
    for (const Case& c : cases)
    {
        // Each case starts from fresh state, and its target is destroyed at the end so it cannot
        // enter the next case's framing.
        Camera::GetState() = Camera::CameraState{};
        // An empty value leaves the zoom unforced; ScopedConVar restores the variable when the
        // iteration ends.
        ScopedConVar zoom("cam_force_zoom", c.forcedZoom);
        const std::uint64_t id = Target(c.target);
        Camera::CameraUpdate();
        ExpectNear(renderer.Camera, c.centre, c.what);
        EXPECT_NEAR(renderer.Zoom, c.zoom, 1e-5f) << c.what;
        ExpectNear(Camera::GetState().Center, c.centre, c.what);
        Engine::GetGameObject(id).SetDestroyFlag(true);
        Engine::RemoveDestroyedGameObjects();
    }
}

TEST_F(CameraTest, FramedBoxKeepsTheAspectAroundTheTargets)
{
    Target({0, 0, 0});
    Camera::CameraUpdate();
    // The half-sizes 843.4 : 474.4125 keep the 16:9 aspect of the 1920 x 1080 view around a single
    // target.
    ExpectNear(Camera::GetState().FramedMin, {-843.4f, -474.4125f}, "min");
    ExpectNear(Camera::GetState().FramedMax, {843.4f, 474.4125f}, "max");
    // The debug display: two centre crosses and the framed corners, shown once.
    EXPECT_EQ(Graphics::DebugDraw::GetQueue().size(), 4u);
}

TEST_F(CameraTest, SmoothingCoversItsShareOfTheDistance)
{
    ScopedConVar centre("cam_force_center", "1000 0");
    ScopedConVar zoom("cam_force_zoom", "1");
    Engine::FrameTime = 16'700'000;
    Camera::CameraUpdate();
    // The share moved is the frame time in seconds times the smoothing factor 4: 0.0167 × 4 =
    // 0.0668 of 1000, about 66.8 units.
    EXPECT_NEAR(renderer.Camera.x, 1000.0f * 0.0668f, 1e-2f);
}

TEST_F(CameraTest, ForcedCentreIgnoresBoundsAndShakes)
{
    Target({0, 0, 0});
    Camera::Shake(5.0f, 100.0f);
    ScopedConVar centre("cam_force_center", "5000 5000");
    Camera::CameraUpdate();
    // 5000 lies well beyond the bound edge at 1450, and the shake adds nothing: a forced centre is
    // used exactly.
    ExpectNear(renderer.Camera, {5000, 5000}, "forced");
}

TEST_F(CameraTest, WithoutTargetsOnlyBothForcingVariablesMoveTheView)
{
    renderer.Camera = {7, 7};
    Camera::Shake(0.1f, 30.0f);
    Camera::CameraUpdate();
    EXPECT_EQ(renderer.Camera, glm::vec2(7, 7)) << "no target, no forcing: the view stays";
    // A 0.1 s shake expires within one 0.25 s frame even though no view is computed.
    EXPECT_TRUE(Camera::GetState().Shakes.empty()) << "shakes still age and expire";

    {
        ScopedConVar zoom("cam_force_zoom", "1.5");
        Camera::CameraUpdate();
        // The forced zoom alone is not applied: without targets both variables must be set before
        // the view changes.
        EXPECT_EQ(renderer.Camera, glm::vec2(7, 7)) << "the zoom alone is not enough";
        EXPECT_EQ(renderer.Zoom, 1.0f);
        ScopedConVar centre("cam_force_center", "-20 40");
        Camera::CameraUpdate();
        ExpectNear(renderer.Camera, {-20, 40}, "both forced");
        EXPECT_NEAR(renderer.Zoom, 1.5f, 1e-6f);
    }
    // The cam_force_reset command empties both forcing variables.
    Command("cam_force_reset");
    EXPECT_TRUE(Camera::ForceCenterVar().GetValue().empty());
    EXPECT_TRUE(Camera::ForceZoomVar().GetValue().empty());
}

TEST_F(CameraTest, ShakesAddUpUndiminishedUntilTheyExpire)
{
    Target({0, 0, 0});
    Camera::Shake(0.6f, 10.0f);
    Camera::Shake(0.3f, 20.0f);
    Camera::CameraUpdate();
    // The target at the origin puts the centre at 0, so the view's length is the shake offset
    // alone, at most 10 + 20.
    const float first = glm::length(renderer.Camera);
    EXPECT_GT(first, 0.0f);
    EXPECT_LE(first, 30.0f + 1e-3f);
    EXPECT_EQ(Camera::GetState().Shakes.size(), 2u);
    Camera::CameraUpdate();
    // After two 0.25 s frames, 0.3 s has run out and 0.6 s has not.
    ASSERT_EQ(Camera::GetState().Shakes.size(), 1u) << "the 0.3 s shake contributes nothing once expired";
    // The remaining shake still moves the view by its full strength of 10, not a share scaled by
    // its remaining time.
    EXPECT_NEAR(glm::length(renderer.Camera - glm::vec2(0.0f)), 10.0f, 1e-3f) << "a unit direction times the strength";
}

TEST_F(CameraTest, ShakeCommandReadsTimeAndStrength)
{
    struct Case
    {
        const char* line;
        std::size_t count;
        float time;
        float strength;
    };
    // Two numbers make a shake; one or three make none. An unparsable time falls back to 1.0 and
    // an unparsable strength to 20.
    for (const Case c : {Case{"cam_shake 0.5 30", 1, 0.5f, 30.0f}, Case{"cam_shake 0.5", 0, 0, 0},
                         Case{"cam_shake abc 30", 1, 1.0f, 30.0f}, Case{"cam_shake 2 x", 1, 2.0f, 20.0f},
                         Case{"cam_shake 1 2 3", 0, 0, 0}})
    {
        Camera::GetState().Shakes.clear();
        Command(c.line);
        ASSERT_EQ(Camera::GetState().Shakes.size(), c.count) << c.line;
        if (c.count)
        {
            EXPECT_EQ(Camera::GetState().Shakes[0].Time, c.time) << c.line;
            EXPECT_EQ(Camera::GetState().Shakes[0].Strength, c.strength) << c.line;
        }
    }
}

TEST_F(CameraTest, NonFiniteCentreOrZoomNeverReachesTheView)
{
    TestSupport::LogCapture log;
    Camera::SetCenter({std::nanf(""), 3.0f});
    // A non-finite centre is replaced by (0, 0) and a warning is logged rather than being stored.
    EXPECT_EQ(Camera::GetState().Center, glm::vec2(0, 0));
    EXPECT_TRUE(log.Contains(Utility::LogLevelWarning,
                             "Attempted to set camera center to [nan, 3.0000], forcing to [0.0000, 0.0000]"));

    // A target without a Transform leaves the framed box degenerate; a forced zoom of 0 would
    // make the view empty. Neither gives a position that is not a number.
    Attach<Engine::CameraTarget>(Engine::CreateGameObject());
    // A target without a Transform logs an error and leaves the framed box degenerate; the view
    // must still come out finite with zoom 1.
    Camera::CameraUpdate();
    EXPECT_TRUE(log.Contains(Utility::LogLevelError, "Camera::CameraUpdate(): Missing class Engine::Transform"));
    EXPECT_TRUE(std::isfinite(renderer.Camera.x) && std::isfinite(renderer.Camera.y));
    EXPECT_EQ(renderer.Zoom, 1.0f);
    // A forced zoom of 0 is not applied, and the renderer keeps zoom 1.
    ScopedConVar zoom("cam_force_zoom", "0");
    Camera::CameraUpdate();
    EXPECT_EQ(renderer.Zoom, 1.0f);
}
