#pragma once
// Input's two game-controller slots: connection found by probing each frame, button states by
// the rule of Input.h, sticks and triggers as -1..1 with a dead zone (jDeadZone), the joy_switch
// swap of the two slots, and timed rumble. Runs inside Input::Update. Main thread only.
#include "Input/Input.h"
#include "Input/InputBackend.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Input
{
    // A controller slot; slot j probes SDL device index j.
    enum class Joystick : std::int32_t
    {
        Joystick0 = 0,
        Joystick1 = 1,
    };
    constexpr std::int32_t k_ControllerSlots = 2;

    // Values are the engine's; each reads the SDL game-controller button of the same meaning.
    enum class JoystickButton : std::int32_t
    {
        A = 0,
        B = 1,
        X = 2,
        Y = 3,
        LeftBumper = 4,
        RightBumper = 5,
        View = 6,
        Menu = 7,
        LeftStick = 8,
        RightStick = 9,
        DPadUp = 10,
        DPadRight = 11,
        DPadDown = 12,
        DPadLeft = 13,
    };
    constexpr std::int32_t k_JoystickButtonCount = 14;

    // The same numbers as SDL's game-controller axes.
    enum class JoystickAxis : std::int32_t
    {
        LeftStickX = 0,
        LeftStickY = 1,
        RightStickX = 2,
        RightStickY = 3,
        LeftTrigger = 4,
        RightTrigger = 5,
    };
    constexpr std::int32_t k_JoystickAxisCount = 6;

    struct ControllerState
    {
        ButtonStateTable Buttons;                     // JoystickButton -> state
        std::unordered_map<std::int32_t, float> Axes; // JoystickAxis -> value after the dead zone
        bool Connected = false;
        ControllerHandle Controller = nullptr; // the slot's open controller, none while disconnected
    };

    // One running rumble: the handles opened for it and the seconds it still runs.
    struct RumbleEffect
    {
        JoystickHandle Joystick = nullptr;
        HapticHandle Haptic = nullptr;
        float SecondsLeft = 0.0f;
    };

    // Every button to 3 and every axis to 0 in both slots, both disconnected (no handle is closed).
    void InitControllers();
    // Closes both slots' controllers and stops every rumble.
    void ShutdownControllers();

    // Once per frame from Input::Update: rumble timers (by the scaled frame step), rumble stop
    // while paused, connection probing, then the states of the connected slots.
    void UpdateControllers(std::int64_t frameTimeNs, bool (*isPaused)());

    // Queries; while joy_switch is set slot 0 reads slot 1 and slot 1 reads slot 0. The slot must
    // be 0 or 1.
    bool IsJoystickButtonPressed(std::int32_t slot, JoystickButton button);
    bool IsJoystickButtonHeld(std::int32_t slot, JoystickButton button);
    float GetJoystickAxis(std::int32_t slot, JoystickAxis axis);
    // The button states the queries read (swapped like them), for tests of other states.
    const ButtonStateTable& GetJoystickButtonTable(std::int32_t slot);

    // Starts a rumble of `strength` (0..1) for `milliseconds` on the controller at the slot's device
    // index (swapped with joy_switch): 0 when it runs, -1 otherwise (strength <= 0 or duration 0
    // at once and silently; a missing joystick or haptic device or an SDL failure with an
    // information line).
    std::int32_t Rumble(std::int32_t slot, float strength, std::uint32_t milliseconds);
    // Closes every running rumble's haptic device, then its joystick, and empties the list.
    void StopAllRumble();

    // A slot's own state (no joy_switch swap) and the running rumbles, in start order.
    const ControllerState& GetControllerState(std::int32_t slot);
    const std::vector<RumbleEffect>& GetRumbles();

    // The SDL game-controller button and axis each value reads.
    std::int32_t GetSdlButton(JoystickButton button);
    std::int32_t GetSdlAxis(JoystickAxis axis);
} // namespace Input

UTILITY_REFLECT_DECLARE(Input::Joystick)
UTILITY_REFLECT_DECLARE(Input::JoystickButton)
UTILITY_REFLECT_DECLARE(Input::JoystickAxis)
