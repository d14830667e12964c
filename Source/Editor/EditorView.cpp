/*
 * Moves the editor camera and draws outlines around objects, once per frame. UpdateCamera first
 * calls WrapPointer, so wrapping also happens while playing or over a window. It then pans while
 * the right button is held, using s_Anchor, the file's only state shared between frames, and zooms
 * with the wheel through ZoomAfterWheel. DrawObjectHighlight draws an object's transform as the
 * unit mesh with one shared material, recoloured before each draw, and uses OutlineScale so small
 * objects keep a visible outline.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

// The editor camera and the outlines of hovered and selected objects.
#include "Editor/EditorWindows.h"

#include "Editor/PlayState.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Game/World/SpineAnimator.h"
#include "Graphics/Device/GraphicsDevice.h"
#include "Graphics/Device/Window.h"
#include "Graphics/Materials/Material.h"
#include "Graphics/Meshes/OptimizedMesh.h"
#include "Graphics/Rendering/IRenderer.h"
#include "Input/Input.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace Editor
{
    namespace
    {
        // Pixels from an edge that count as leaving the window. The far-side target sits the same
        // distance in, so it does not wrap back at once: with width 1600, x = 2 warps to 1597, and
        // 1597 is not greater than 1597.
        constexpr int k_WrapMargin = 3;
        // The mouse position (x, -y) at the last press or drag step of the right button.
        glm::vec2 s_Anchor(0.0f);

        // Rejects NaN and infinite components, so a bad pan result never reaches the renderer.
        bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

        // While ImGui drags a value, the pointer leaving the window comes back at the far edge
        // without a jump in the dragged value.
        void WrapPointer()
        {
            // Runs only while a main window exists and ImGui reports a left-button drag, so the
            // pointer is never warped during plain mouse movement.
            if (!Graphics::HasMainWindow() || !ImGui::IsMouseDragging(ImGuiMouseButton_Left))
                return;
            Graphics::Window& window = Graphics::GetMainWindow();
            int w = 0;
            int h = 0;
            window.GetSize(w, h);
            const int x = Input::Mouse.X;
            const int y = Input::Mouse.Y;
            ImGuiIO& io = ImGui::GetIO();
            if (x < k_WrapMargin)
            {
                window.WarpMouse(w - k_WrapMargin, y);
                // Zeroing the delta and making the previous and current positions equal tells
                // ImGui there was no movement this frame, so the warp does not show up as a jump
                // in the dragged value.
                io.MouseDelta.x = 0.0f;
                io.MousePos.x = static_cast<float>(w);
                io.MousePosPrev.x = io.MousePos.x;
            }
            else if (x > w - k_WrapMargin)
            {
                window.WarpMouse(k_WrapMargin, y);
                io.MouseDelta.x = 0.0f;
                io.MousePos.x = 0.0f;
                io.MousePosPrev.x = io.MousePos.x;
            }
            if (y < k_WrapMargin)
            {
                window.WarpMouse(x, h - k_WrapMargin);
                io.MouseDelta.y = 0.0f;
                io.MousePos.y = static_cast<float>(h);
                io.MousePosPrev.y = io.MousePos.y;
            }
            else if (y > h - k_WrapMargin)
            {
                window.WarpMouse(x, k_WrapMargin);
                io.MouseDelta.y = 0.0f;
                io.MousePos.y = 0.0f;
                io.MousePosPrev.y = io.MousePos.y;
            }
        }
    } // namespace

    // Only the sign of the wheel counts. Zoom 2 with wheel +1 or +3 gives 1.6, and wheel -2 gives
    // 2.4.
    float ZoomAfterWheel(float zoom, float wheel)
    {
        if (wheel == 0.0f)
            return zoom;
        const float next = zoom * (wheel > 0.0f ? 0.8f : 1.2f);
        if (std::isfinite(next))
            return next;
        // Overflow to infinity, or an already NaN zoom, falls back to the old zoom, or to 1 when
        // the old zoom is not finite either.
        return std::isfinite(zoom) ? zoom : 1.0f;
    }

    // Examples: 4 gives 10, 25 gives 25, -3 gives -10, and 0 gives -10 because 0 is not above
    // zero.
    float OutlineScale(float scale)
    {
        const float size = std::max(std::abs(scale), 10.0f);
        return scale > 0.0f ? size : -size;
    }

    void UpdateCamera()
    {
        WrapPointer();
        if (PlayState == Playing || !Graphics::HasRenderer() || ImGui::IsWindowHovered(ImGuiHoveredFlags_AnyWindow))
            return;
        Graphics::IRenderer& renderer = Graphics::GetRenderer();
        const float x = static_cast<float>(Input::Mouse.X);
        const float y = static_cast<float>(Input::Mouse.Y);
        // A button missing from the mouse table counts as up, so no pan starts.
        const std::uint8_t right = []
        {
            const auto& table = Input::GetMouseTable();
            const auto found = table.find(static_cast<std::int32_t>(Input::MouseButton::Right));
            return found == table.end() ? Input::k_Up : found->second;
        }();
        // A press only records the anchor. Repeat, the held state, does the panning, so the first
        // frame of a press never moves the camera.
        if (right == static_cast<std::uint8_t>(Input::Status::Press))
            s_Anchor = {x, -y};
        else if (right == static_cast<std::uint8_t>(Input::Status::Repeat))
        {
            const glm::vec2 camera = renderer.GetCameraPosition();
            const float zoom = renderer.GetZoom();
            // With zoom 2 and an anchor pressed at (100, 50), stored as (100, -50), a pointer at
            // (110, 40) gives camera.x - 20 and camera.y - 20. Storing -y flips the vertical
            // direction relative to x.
            glm::vec2 next(zoom * (s_Anchor.x - x) + camera.x, zoom * (s_Anchor.y + y) + camera.y);
            if (!Finite(next))
                next = Finite(camera) ? camera : glm::vec2(0.0f);
            renderer.SetCameraPosition(next);
            // The anchor is reset after every step, so each frame pans only by the motion since
            // the last frame.
            s_Anchor = {x, -y};
        }
        if (Input::Mouse.WheelY != 0)
            renderer.SetZoom(ZoomAfterWheel(renderer.GetZoom(), static_cast<float>(Input::Mouse.WheelY)));
    }

    void DrawObjectHighlight(std::uint64_t id, const glm::vec4& colour)
    {
        // Returns with nothing drawn when outlines are off, the id is gone, there is no renderer
        // or mesh manager, or the object has no Transform.
        if (!DrawSelectedBoundingBoxes || !Engine::GameObjectExists(id) || !Graphics::HasRenderer() ||
            !Graphics::HasOptimizedMeshManager())
            return;
        const Engine::GameObject& object = Engine::GetGameObject(id);
        const Engine::Transform* transform = object.GetComponent<Engine::Transform>();
        if (!transform)
            return;
        // Kept until exit and never destroyed: the device it names may be gone by then.
        static Graphics::Material* const s_Material = new Graphics::Material;
        // The one material is recoloured on each call, so every Draw uses the colour set just
        // before it.
        s_Material->SetColorScalar(colour);
        s_Material->SetBlendMode(Graphics::BlendMode::Blend);

        // Small objects stay visible; the scale modifiers do not shrink the outline.
        Engine::TransformValues values = transform->GetCombinedValues();
        values.Scale = {OutlineScale(transform->Scale.x), OutlineScale(transform->Scale.y)};
        values.CenterPoint = transform->CenterPoint;
        // Objects with a SpineAnimator have their centre point moved down half a unit before the
        // matrix is built.
        if (object.GetComponent<Engine::SpineAnimator>())
            values.CenterPoint.y -= 0.5f;
        Graphics::GetRenderer().Draw(values.GetMatrix(), Graphics::GetOptimizedMeshManager().GetUnitMesh(),
                                     *s_Material);
    }
} // namespace Editor
