#pragma once
// Camera: the single process-wide 2D view. Each frame (only on frames that run the logic events)
// it frames every object carrying a CameraTarget inside fixed world bounds, limits the zoom,
// adds the active shakes, glides towards the result and hands it to the renderer. The forcing
// variables cam_force_center and cam_force_zoom override the framing (camera paths, buttons,
// death zooms). Not a component: file-scope state and these operations. Main thread only.
#include <glm/vec2.hpp>

#include <vector>

namespace Utility
{
    class ConVar;
}

namespace Camera
{
    struct ShakeRequest
    {
        float Time;       // seconds left; dropped at 0 or less
        float Strength;   // world units, constant for the request's life
        float DirectionX; // unit direction, drawn anew every update
        float DirectionY;
    };

    struct CameraState
    {
        glm::vec2 Center{0.0f};
        float Zoom = 1.0f; // 1 shows the renderer's view size
        glm::vec2 FramedMin{-1920.0f, -1080.0f};
        glm::vec2 FramedMax{1920.0f, 1080.0f};
        std::vector<ShakeRequest> Shakes;
    };

    // World bounds and framing margins in world units.
    inline constexpr float BoundsLeft = -1400.0f;
    inline constexpr float BoundsRight = 1450.0f;
    inline constexpr float BoundsBottom = -668.0f;
    inline constexpr float BoundsTop = 1418.0f;
    inline constexpr float MarginX = 843.4f;
    inline constexpr float MarginY = 468.0f;

    // Adds a shake; its direction is drawn by the next update.
    void Shake(float seconds, float strength);
    // Stores the centre when both coordinates are finite; otherwise the origin, with a warning.
    void SetCenter(glm::vec2 center);
    // The per-frame step; reads the frame time from the engine's clock.
    void CameraUpdate();
    // A level load: the forcing variables emptied and every shake removed (centre and zoom stay).
    void OnLevelLoad();

    CameraState& GetState();
    // cam_force_center and cam_force_zoom, for the components that drive the camera.
    Utility::ConVar& ForceCenterVar();
    Utility::ConVar& ForceZoomVar();
} // namespace Camera
