#pragma once
// Input: one state per keyboard key, mouse button and controller button the game reads,
// advanced exactly once per frame by Input::Update, and the queries over them. Free functions
// over state kept in the input units; there is no input object. Main thread only.
//
// Every button follows one rule per frame (a button is down before the update when its state is
// Press or Repeat):
//     previous 3 (up) or Release:  down -> Press,  up -> 3
//     previous Press or Repeat:    down -> Repeat, up -> Release
// so Press and Release each last one frame, and a key tapped between two updates is not seen.
#include "Utility/ReflectTypeInfo.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <unordered_map>

namespace Input
{
    // A button's state; the fourth value, 3 (k_Up), has no name: up since an earlier frame.
    enum class Status : std::uint8_t
    {
        Release = 0, // went up this frame
        Press = 1,   // went down this frame
        Repeat = 2,  // down since an earlier frame
    };
    constexpr std::uint8_t k_Up = 3;

    // The 47 keys the game reads; each maps to an SDL key code (Control and Shift: the left-hand
    // keys only).
    enum class ComputerKey : std::int32_t
    {
        W = 0,
        A = 1,
        S = 2,
        D = 3,
        E = 4,
        R = 5,
        Q = 6,
        U = 7,
        I = 8,
        O = 9,
        J = 10,
        K = 11,
        L = 12,
        Up = 13,
        Left = 14,
        Down = 15,
        Right = 16,
        Tilde = 17,
        F3 = 18,
        F4 = 19,
        Control = 20,
        Shift = 21,
        Z = 22,
        X = 23,
        Y = 24,
        C = 25,
        V = 26,
        N = 27,
        Delete = 28,
        Enter = 29,
        F1 = 30,
        F5 = 31,
        F6 = 32,
        F7 = 33,
        F11 = 34,
        Space = 35,
        Esc = 36,
        Alpha1 = 37,
        Alpha2 = 38,
        Alpha3 = 39,
        Alpha4 = 40,
        Alpha5 = 41,
        Alpha6 = 42,
        Alpha7 = 43,
        Alpha8 = 44,
        Alpha9 = 45,
        Alpha0 = 46,
    };
    constexpr std::int32_t k_ComputerKeyCount = 47;

    enum class MouseButton : std::int32_t
    {
        Left = 0,
        Right = 1,
        Middle = 2,
    };

    // Key -> state (a Status value or k_Up). The keyboard's table is keyed by SDL scan code, the
    // mouse's by MouseButton, the controllers' by JoystickButton.
    using ButtonStateTable = std::unordered_map<std::int32_t, std::uint8_t>;

    struct MouseState
    {
        // Pointer position in window pixels.
        std::int32_t X = 0;
        std::int32_t Y = 0;
        // The wheel movement of this frame, as SDL reports it (the last event of a frame wins).
        std::int32_t WheelX = 0;
        std::int32_t WheelY = 0;
        // Frames since the last wheel event.
        std::int32_t WheelAge = 0;
    };

    // Read directly by the UI, the editor and telemetry.
    extern MouseState Mouse;
    // True when the last input came from a controller, false after keyboard or mouse input.
    extern bool UsingController;

    // The rule above, for one button.
    constexpr std::uint8_t NextState(std::uint8_t previous, bool down)
    {
        const bool wasDown = previous == std::uint8_t(Status::Press) || previous == std::uint8_t(Status::Repeat);
        if (down)
            return wasDown ? std::uint8_t(Status::Repeat) : std::uint8_t(Status::Press);
        return wasDown ? std::uint8_t(Status::Release) : k_Up;
    }

    // Once at start-up, after the window exists: installs the wheel watch, enters every mapped
    // key and mouse button with state 3 and resets both controller slots. A second call starts
    // over.
    void Init();
    // At shut-down, before SDL quits: removes the watch, stops every rumble and closes the
    // controllers.
    void Shutdown();

    // The frame's update: keyboard, mouse position, wheel age, mouse buttons, then the controllers
    // and rumble (UpdateControllers) and the telemetry record (RecordTelemetry). `frameTimeNs` is
    // the engine's scaled frame step, which times rumbles; `isPaused` is the engine's pause query,
    // asked while rumbles run.
    void Update(std::int64_t frameTimeNs, bool (*isPaused)());

    // What the developer tools' ImGui frame took last: while it takes the keyboard (an input
    // line or another item is active) every key but the developer hot keys (backquote, F1, F3 to
    // F7, F11) reads as up to the game; while it takes the mouse (the pointer is over a tool
    // window, or a drag began there) the mouse buttons read as up and the wheel as still.
    // Both false at start; the ImGui frame sets them after each of its frames.
    void SetImGuiCapture(bool keyboard, bool mouse);

    // Key states through the key map. A value outside the 47 keys throws std::out_of_range.
    bool IsKeyReleased(ComputerKey key);
    bool IsKeyPressed(ComputerKey key);
    bool IsKeyHeld(ComputerKey key);
    bool IsMouseButtonHeld(MouseButton button);

    // The SDL key code of a key (std::out_of_range outside the 47), and the key of an SDL key code.
    std::int32_t GetKeyCode(ComputerKey key);
    bool FindComputerKey(std::int32_t keyCode, ComputerKey& key);

    const ButtonStateTable& GetKeyboardTable();
    const ButtonStateTable& GetMouseTable();

    // Window pixels to world coordinates through the renderer's camera, zoom, view size and
    // letterbox box: the box's corner with the smaller x and larger pixel y (bottom left) is the
    // camera's bottom-left world corner. std::bad_optional_access without a renderer.
    glm::vec2 ScreenToWorld(double x, double y);

    // cursor_force_on: non-zero (truncated to an integer) keeps the mouse cursor visible.
    bool IsCursorForcedOn();

    // The wheel watch: one SDL mouse-wheel event.
    void OnMouseWheel(std::int32_t x, std::int32_t y);
} // namespace Input

UTILITY_REFLECT_DECLARE(Input::Status)
UTILITY_REFLECT_DECLARE(Input::ComputerKey)
UTILITY_REFLECT_DECLARE(Input::MouseButton)
