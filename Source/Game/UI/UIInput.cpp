/*
 * Turns the input module's mouse, joystick and controller state into what UI elements need. That
 * means a mouse position in UI or world units, four navigation flags, and the pressed and down
 * states of the left mouse button. Three console variables choose the controller path, the
 * navigation repeat delay and the slider sweep time, and each is read afresh on every call.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/UI/UIInput.h"

#include "Graphics/Rendering/IRenderer.h"
#include "Input/Controllers.h"
#include "Input/Input.h"
#include "Utility/ConVar.h"

namespace Engine::UI
{
    namespace
    {
        Utility::ConVar uiUseController("uiUseController", "1", "Whether to Use the Controller or Mouse Input for UI");
        Utility::ConVar uiTimeWait("uiTimeWait", "0.2", "Time Between Element Selection if Holding Down Joystick");
        Utility::ConVar uiSliderTimer("uiSliderTimer", "1",
                                      "Time taken to move from min value of slider to max value.");

        // Counts both the first frame of a press and the frames it is held.
        bool ButtonDown(std::int32_t slot, Input::JoystickButton button)
        {
            return Input::IsJoystickButtonPressed(slot, button) || Input::IsJoystickButtonHeld(slot, button);
        }

        std::uint8_t MouseLeftState()
        {
            const Input::ButtonStateTable& table = Input::GetMouseTable();
            const auto it = table.find(std::int32_t(Input::MouseButton::Left));
            // 0xFF is returned when the table has no entry for the left button.
            return it == table.end() ? std::uint8_t(0xFF) : it->second;
        }
    } // namespace

    glm::vec2 GetMouseUIPosition(bool inWorldSpace)
    {
        const glm::vec2 mouse(float(Input::Mouse.X), float(Input::Mouse.Y));
        if (!Graphics::HasRenderer())
            return mouse;
        if (inWorldSpace)
            return Input::ScreenToWorld(mouse.x, mouse.y);
        glm::vec2 first, second;
        Graphics::GetRenderer().GetLetterboxRect(first, second);
        const glm::vec2 extent = second - first;
        // A letterbox with no width or height maps the mouse to (-1, -1) rather than dividing by
        // zero.
        if (extent.x == 0.0f || extent.y == 0.0f)
            return glm::vec2(-1.0f);
        // Example: a letterbox from (0, 40) to (1280, 760) and a mouse at (640, 400) give (960,
        // 540), the middle of the UI space.
        return glm::vec2((mouse.x - first.x) / extent.x * 1920.0f, (mouse.y - first.y) / extent.y * 1080.0f);
    }

    NavigationInput ReadNavigationInput()
    {
        using Input::JoystickAxis;
        using Input::JoystickButton;
        NavigationInput input;
        // Every controller slot is ORed in, so any connected controller can navigate.
        for (std::int32_t slot = 0; slot < Input::k_ControllerSlots; ++slot)
        {
            const float lx = Input::GetJoystickAxis(slot, JoystickAxis::LeftStickX);
            const float rx = Input::GetJoystickAxis(slot, JoystickAxis::RightStickX);
            const float ly = Input::GetJoystickAxis(slot, JoystickAxis::LeftStickY);
            const float ry = Input::GetJoystickAxis(slot, JoystickAxis::RightStickY);
            input.Left |= lx < -0.9f || rx < -0.9f || ButtonDown(slot, JoystickButton::DPadLeft);
            input.Right |= lx > 0.9f || rx > 0.9f || ButtonDown(slot, JoystickButton::DPadRight);
            // A negative stick y counts as up.
            input.Up |= ly < -0.9f || ry < -0.9f || ButtonDown(slot, JoystickButton::DPadUp);
            input.Down |= ly > 0.9f || ry > 0.9f || ButtonDown(slot, JoystickButton::DPadDown);
        }
        return input;
    }

    bool UsesControllerPath() { return uiUseController.GetInt() != 0 && Input::UsingController; }

    bool LeftMousePressed() { return MouseLeftState() == std::uint8_t(Input::Status::Press); }

    bool LeftMouseDown()
    {
        const std::uint8_t state = MouseLeftState();
        return state == std::uint8_t(Input::Status::Press) || state == std::uint8_t(Input::Status::Repeat);
    }

    float NavigationRepeatDelay() { return uiTimeWait.GetFloat(); }
    float SliderSweepSeconds() { return uiSliderTimer.GetFloat(); }
} // namespace Engine::UI
