#pragma once
// Input::IInputBackend: the thin seam between input and SDL. Input asks it for the keyboard,
// the mouse, game controllers and haptic devices, and hands it the one event watch it needs.
// The game uses GetSdlInputBackend(), which calls SDL directly; tests install a scripted one with
// SetInputBackend. Handles are SDL's own pointers behind opaque types, so no SDL type reaches a
// header. Main thread only.
#include <cstdint>
#include <string>

namespace Input
{
    // Opaque SDL handles (SDL_GameController*, SDL_Joystick*, SDL_Haptic*); null means none.
    struct ControllerHandleTag;
    struct JoystickHandleTag;
    struct HapticHandleTag;
    using ControllerHandle = ControllerHandleTag*;
    using JoystickHandle = JoystickHandleTag*;
    using HapticHandle = HapticHandleTag*;

    // What the event watch is told of one event the backend sees.
    struct InputEvent
    {
        enum class Type
        {
            MouseWheel, // X, Y: SDL's wheel movement
        };
        Type Kind = Type::MouseWheel;
        std::int32_t X = 0;
        std::int32_t Y = 0;
    };
    using EventWatch = void (*)(const InputEvent& event);

    class IInputBackend
    {
    public:
        virtual ~IInputBackend() = default;

        // Installs the watch for every event added to the event queue from now on (replacing an
        // earlier one); RemoveEventWatch drops it.
        virtual void AddEventWatch(EventWatch watch) = 0;
        virtual void RemoveEventWatch(EventWatch watch) = 0;

        // Keyboard: SDL key codes and scan codes.
        virtual std::int32_t GetScancodeFromKey(std::int32_t keyCode) = 0;
        virtual std::int32_t GetKeyFromScancode(std::int32_t scanCode) = 0;
        virtual bool IsScancodeDown(std::int32_t scanCode) = 0;

        // Pointer position in window pixels; returns SDL's button mask (Left 1, Middle 2, Right 4).
        virtual std::uint32_t GetMouseState(std::int32_t& x, std::int32_t& y) = 0;

        // Game controllers (SDL's game-controller interface; buttons and axes by SDL's numbers).
        virtual void UpdateControllers() = 0;
        virtual ControllerHandle OpenController(std::int32_t deviceIndex) = 0;
        virtual void CloseController(ControllerHandle controller) = 0;
        virtual std::string GetControllerName(ControllerHandle controller) = 0;
        virtual bool GetControllerButton(ControllerHandle controller, std::int32_t button) = 0;
        virtual std::int16_t GetControllerAxis(ControllerHandle controller, std::int32_t axis) = 0;
        virtual void ClearError() = 0;

        // Rumble: a joystick at a device index and its haptic device. The two haptic calls return
        // false when SDL reports a failure.
        virtual JoystickHandle OpenJoystick(std::int32_t deviceIndex) = 0;
        virtual void CloseJoystick(JoystickHandle joystick) = 0;
        virtual HapticHandle OpenHaptic(JoystickHandle joystick) = 0;
        virtual void CloseHaptic(HapticHandle haptic) = 0;
        virtual bool InitRumble(HapticHandle haptic) = 0;
        virtual bool PlayRumble(HapticHandle haptic, float strength, std::uint32_t milliseconds) = 0;
    };

    // The SDL backend, one for the process.
    IInputBackend& GetSdlInputBackend();

    // The backend input uses; the SDL one unless another was installed. Installing null goes back
    // to SDL. Install before Input::Init; the backend must outlive its use.
    IInputBackend& GetInputBackend();
    void SetInputBackend(IInputBackend* backend);
} // namespace Input
