/*
 * Holds one camera state for the program and updates it once a frame. CameraUpdate ages the
 * shakes, frames every CameraTarget object in a 16:9 box inside the level bounds, and derives a
 * goal centre and zoom from that box. Console variables can clamp or override the goal. The
 * current centre and zoom then move toward the goal by a fraction of dt times cam_smooth, and the
 * result is sent to the renderer. OnLevelLoad clears the forced values and any running shakes.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/World/Camera.h"

#include "Engine/FrameClock.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Game/World/CameraTarget.h"
#include "Graphics/Rendering/DebugDrawQueue.h"
#include "Graphics/Rendering/IRenderer.h"
#include "Utility/CmdString.h"
#include "Utility/ConVar.h"
#include "Utility/Log.h"
#include "Utility/Random.h"
#include "Utility/Text.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <limits>

namespace Camera
{
    namespace
    {
        CameraState s_State;

        Utility::ConVar cam_max_zoom("cam_max_zoom", "2");
        Utility::ConVar cam_min_zoom("cam_min_zoom", "1");
        Utility::ConVar cam_force_center("cam_force_center", "", "Forces Camera Center to a position (2 floats)");
        Utility::ConVar cam_force_zoom("cam_force_zoom", "", "Forces Camera Zoom value to a float");
        Utility::ConVar cam_smooth("cam_smooth", "4.0");

        void ForceReset()
        {
            cam_force_center.Set(std::string_view());
            cam_force_zoom.Set(std::string_view());
        }

        // Exactly two arguments; a number that does not read falls back to 1 second / strength 20.
        void ShakeCommand(const Utility::CmdString& line)
        {
            if (line.size() != 3)
                return;
            const std::optional<float> seconds = Utility::ParseFloat(line[1]);
            const std::optional<float> strength = Utility::ParseFloat(line[2]);
            Shake(seconds.value_or(1.0f), strength.value_or(20.0f));
        }

        using Utility::ConCommand;
        ConCommand cam_force_reset("cam_force_reset", ConCommand::NoArgsHandler(ForceReset), "Resets cam_force vars");
        ConCommand cam_shake("cam_shake", ConCommand::CmdStringHandler(ShakeCommand),
                             "Shakes the camera (takes time(seconds) and strength)");

        // An empty value counts as unset, which is why ForceReset writes empty strings.
        bool IsSet(const Utility::ConVar& var) { return !var.GetValue().empty(); }

        bool IsFinite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

        // A random unit vector; a zero-length draw gives no displacement.
        glm::vec2 RandomDirection()
        {
            const float x = Utility::RandomFloat(-1.0f, 1.0f);
            const float y = Utility::RandomFloat(-1.0f, 1.0f);
            const glm::vec2 d(x, y);
            const float length = glm::length(d);
            return length > 0.0f ? d / length : glm::vec2(0.0f);
        }

        void AgeShakes(float dt)
        {
            auto& shakes = s_State.Shakes;
            // The loop runs backwards so that erasing index i does not skip the next element.
            // Expired shakes are removed before CameraUpdate applies shakes, so they add nothing
            // on their last frame.
            for (std::size_t i = shakes.size(); i-- > 0;)
            {
                ShakeRequest& shake = shakes[i];
                shake.Time -= dt;
                const glm::vec2 d = RandomDirection();
                shake.DirectionX = d.x;
                shake.DirectionY = d.y;
                if (shake.Time <= 0.0f)
                    shakes.erase(shakes.begin() + std::ptrdiff_t(i));
            }
        }

        // Moves the edges [low, high] inside [min, max]; both clamp when both are out.
        void ClampSpan(float& low, float& high, float min, float max)
        {
            // The span is wider than the range, so it is pinned to the range itself. Otherwise the
            // span is shifted without resizing: [-10, 90] in [0, 100] becomes [0, 100].
            if (low < min && high > max)
            {
                low = min;
                high = max;
                return;
            }
            if (low < min)
            {
                high += min - low;
                low = min;
            }
            if (high > max)
            {
                low -= high - max;
                high = max;
            }
        }
    } // namespace

    CameraState& GetState() { return s_State; }
    Utility::ConVar& ForceCenterVar() { return cam_force_center; }
    Utility::ConVar& ForceZoomVar() { return cam_force_zoom; }

    // The direction stays zero until the next AgeShakes draws one. The shake then adds Strength
    // times a unit vector to the goal centre each frame.
    void Shake(float seconds, float strength) { s_State.Shakes.push_back({seconds, strength, 0.0f, 0.0f}); }

    // A value that is not finite resets the centre to the origin and logs a warning, so the state
    // never holds NaN or infinity.
    void SetCenter(glm::vec2 center)
    {
        if (IsFinite(center))
        {
            s_State.Center = center;
            return;
        }
        Utility::LogWarn() << "Attempted to set camera center to [" << center.x << ", " << center.y << "], forcing to ["
                           << 0.0f << ", " << 0.0f << "]" << std::endl;
        s_State.Center = glm::vec2(0.0f);
    }

    void OnLevelLoad()
    {
        ForceReset();
        s_State.Shakes.clear();
    }

    void CameraUpdate()
    {
        const float dt = Engine::FrameSecondsFloat();
        // This is the fraction of the remaining distance covered this frame: at dt 1/60 with the
        // default 4.0, the fraction is about 0.067.
        const float s = dt * cam_smooth.GetFloat();

        AgeShakes(dt);

        // Frames run without a renderer only in tests of the engine's flow: there is no view to set.
        if (!Graphics::HasRenderer())
            return;
        const std::vector<std::uint64_t> targets = Engine::CollectObjectsWith<Engine::CameraTarget>();
        const bool forcedCenter = IsSet(cam_force_center);
        const bool forcedZoom = IsSet(cam_force_zoom);
        // With no targets, the camera moves only when both centre and zoom are forced; otherwise
        // the state is left as it is.
        if (targets.empty() && !(forcedCenter && forcedZoom))
            return;

        const glm::vec2 c0 = s_State.Center;
        const float z0 = s_State.Zoom;
        glm::vec2 c = c0;
        float z = z0;

        if (!targets.empty())
        {
            constexpr float largest = std::numeric_limits<float>::max();
            float minX = largest, minY = largest, maxX = -largest, maxY = -largest;
            for (std::uint64_t id : targets)
            {
                const Engine::GameObject& object = Engine::GetGameObject(id);
                const Engine::Transform* transform =
                    Engine::FindComponentOrReport<Engine::Transform>(object, "Camera::CameraUpdate");
                if (!transform)
                    continue;
                const glm::vec3 p = transform->GetCombinedValues().Position;
                minX = std::min(minX, p.x);
                minY = std::min(minY, p.y);
                maxX = std::max(maxX, p.x);
                maxY = std::max(maxY, p.y);
            }
            // The box gets margins, then its shorter side is widened to 16:9 around the targets'
            // midpoint. For example, 2000 wide by 500 tall gives 2000 * 0.5625 = 1125 > 500, so
            // the height becomes 1125.
            float left = minX - MarginX, right = maxX + MarginX;
            float bottom = minY - MarginY, top = maxY + MarginY;
            const float width = right - left;
            const float height = top - bottom;
            if (width * 0.5625f > height)
            {
                const float h = width * 0.5625f;
                const float middle = minY + (maxY - minY) * 0.5f;
                bottom = middle - h * 0.5f;
                top = middle + h * 0.5f;
            }
            else
            {
                const float w = height * 1.7777778f;
                const float middle = minX + (maxX - minX) * 0.5f;
                left = middle - w * 0.5f;
                right = middle + w * 0.5f;
            }
            // Clipping to the level bounds can break the 16:9 shape.
            left = std::max(left, BoundsLeft);
            bottom = std::max(bottom, BoundsBottom);
            right = std::min(right, BoundsRight);
            top = std::min(top, BoundsTop);
            s_State.FramedMin = glm::vec2(left, bottom);
            s_State.FramedMax = glm::vec2(right, top);
            // The framed centre is written to the state at once, while c0 keeps the previous
            // frame's centre for easing. The zoom is the half-width over 960, so a 3840-wide box
            // gives a zoom of 2.
            SetCenter(glm::vec2(left + (right - left) * 0.5f, bottom + (top - bottom) * 0.5f));
            c = s_State.Center;
            z = (right - c.x) / 960.0f;
        }

        // The framed zoom is clamped to [cam_min_zoom, cam_max_zoom], which defaults to [1, 2]. A
        // forced zoom below bypasses this clamp.
        if (z > cam_max_zoom.GetFloat())
            z = cam_max_zoom.GetFloat();
        else if (cam_min_zoom.GetFloat() > z)
            z = cam_min_zoom.GetFloat();
        if (forcedZoom)
            z = cam_force_zoom.GetFloat();
        // A degenerate framing or a forced zoom of 0 or not a number would make the view and every
        // position derived from it not a number: the zoom stays as it was instead.
        if (!std::isfinite(z) || z <= 0.0f)
            z = z0;

        Graphics::IRenderer& renderer = Graphics::GetRenderer();
        const glm::vec2 view = renderer.GetViewSize();
        // The view box is built from the renderer's view size at this zoom and shifted inside the
        // bounds. For example, centre x 100 with hx 960 and BoundsLeft 0 gives [-860, 1060],
        // shifted to [0, 1920], so the goal x becomes 960.
        const float hx = z * view.x * 0.5f;
        const float hy = z * view.y * 0.5f;
        float left = c.x - hx, right = c.x + hx, bottom = c.y - hy, top = c.y + hy;
        ClampSpan(left, right, BoundsLeft, BoundsRight);
        ClampSpan(bottom, top, BoundsBottom, BoundsTop);
        glm::vec2 desired(left + (right - left) * 0.5f, bottom + (top - bottom) * 0.5f);

        // A forced centre replaces both the bounds-clamped centre and all shake offsets.
        if (forcedCenter)
            desired = glm::vec2(cam_force_center.GetValues());
        else
            for (const ShakeRequest& shake : s_State.Shakes)
                desired += shake.Strength * glm::vec2(shake.DirectionX, shake.DirectionY);

        // Easing starts from the previous frame's centre, not from the framed centre stored above.
        // A result that is not finite leaves that framed centre in place.
        const glm::vec2 next = c0 + (desired - c0) * s;
        float nextZoom = z0 + (z - z0) * s;
        if (!std::isfinite(nextZoom) || nextZoom <= 0.0f)
            nextZoom = z0;
        if (IsFinite(next))
            SetCenter(next);
        s_State.Zoom = nextZoom;

        // Rotation is always passed as 0.
        renderer.SetCamera(s_State.Center, 0.0f);
        renderer.SetZoom(s_State.Zoom);

        // Debug crosses mark the new centre in green, the previous centre in red, and the framed
        // box's corners in magenta and yellow.
        Graphics::DebugDraw::DrawCross(s_State.Center, 64.0f, {0.0f, 1.0f, 0.0f, 1.0f}, -1.0f);
        Graphics::DebugDraw::DrawCross(c0, 64.0f, {1.0f, 0.0f, 0.0f, 1.0f}, -1.0f);
        Graphics::DebugDraw::DrawCross(s_State.FramedMin, 50.0f, {1.0f, 0.0f, 1.0f, 1.0f}, -1.0f);
        Graphics::DebugDraw::DrawCross(s_State.FramedMax, 50.0f, {1.0f, 1.0f, 0.0f, 1.0f}, -1.0f);
    }
} // namespace Camera
