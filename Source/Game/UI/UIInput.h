#pragma once
// The input the UI elements share: the mouse in UI space, the four navigation directions, the
// choice between pointer and controller, and the UI's console variables.
#include <glm/vec2.hpp>

namespace Engine::UI
{
    struct NavigationInput
    {
        bool Left = false;
        bool Right = false;
        bool Up = false;
        bool Down = false;
    };

    // The mouse in the 1920 x 1080 UI space (y up) through the renderer's letterbox, or in world
    // units when inWorldSpace is set.
    glm::vec2 GetMouseUIPosition(bool inWorldSpace);
    // Sticks beyond 0.9 and the D-pad of controllers 0 and 1.
    NavigationInput ReadNavigationInput();
    // True when `uiUseController` is not 0 and the last input came from a controller.
    bool UsesControllerPath();
    // Left mouse button pressed this frame / down (pressed or held).
    bool LeftMousePressed();
    bool LeftMouseDown();
    // `uiTimeWait`, `uiSliderTimer`.
    float NavigationRepeatDelay();
    float SliderSweepSeconds();
} // namespace Engine::UI
