/*
 * Plays the platform input backend from fields that tests set, and records what the code under
 * test did with it. Plug gives each plugged controller a fresh nonzero Instance number, and every
 * controller, joystick or haptic handle handed out is that number cast to a pointer. Find turns a
 * handle back into a Device by scanning Devices, so once a controller is unplugged or plugged
 * again its old handles read as absent. Each open that returns a handle increments a counter and
 * closing a non-null handle decrements it, so a balanced test ends at zero. Key codes and scan
 * codes convert through ScancodeOf and its reverse search.
 */
#pragma once
// A scripted input backend for tests: keys held by scan code, a mouse, controllers plugged in at
// device indices (with their buttons, raw axes and rumble behaviour), and wheel events fed to the
// watch input installed. It counts SDL-style open handles, so tests can see that every open is
// closed again. Scan codes and key codes follow SDL's default US layout.
#include "Input/InputBackend.h"

#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_keycode.h>

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace TestSupport
{
    class FakeInputBackend final : public Input::IInputBackend
    {
    public:
        // Buttons and Axes are indexed by SDL's controller button and axis values. HasHaptic false
        // makes OpenHaptic return null; the two failure flags make InitRumble and PlayRumble
        // return false.
        struct Device
        {
            std::string Name = "Fake Pad";
            std::array<bool, SDL_CONTROLLER_BUTTON_MAX> Buttons{};
            std::array<std::int16_t, SDL_CONTROLLER_AXIS_MAX> Axes{};
            bool HasHaptic = true;
            bool RumbleInitFails = false;
            bool RumblePlayFails = false;
            // Set by Plug: identifies the physical controller across device indices.
            std::uintptr_t Instance = 0;
        };

        // Script
        std::set<std::int32_t> KeysDown; // scan codes
        std::int32_t MouseX = 0, MouseY = 0;
        std::uint32_t MouseButtons = 0;
        std::map<std::int32_t, Device> Devices; // device index -> controller

        // Plugging again at a used index resets every scripted field to its default and assigns a
        // new Instance. The counter is pre-incremented, so the first plug gets 1 and no handle
        // made by Plug is null.
        Device& Plug(std::int32_t deviceIndex, std::string name = "Fake Pad")
        {
            Device& device = Devices[deviceIndex];
            device = Device{};
            device.Name = std::move(name);
            device.Instance = ++m_NextInstance;
            return device;
        }
        // Open counters stay as they are; handles already given out still need closing.
        void Unplug(std::int32_t deviceIndex) { Devices.erase(deviceIndex); }
        void Wheel(std::int32_t x, std::int32_t y)
        {
            // Wheel events sent while no watch is installed are dropped.
            if (Watch)
                Watch(Input::InputEvent{Input::InputEvent::Type::MouseWheel, x, y});
        }

        // Observation
        Input::EventWatch Watch = nullptr;
        int OpenControllers = 0, OpenJoysticks = 0, OpenHaptics = 0;
        // Every OpenJoystick call is recorded, including indices with no device.
        std::vector<std::int32_t> JoystickOpensByIndex;
        struct Play
        {
            std::uintptr_t Instance;
            float Strength;
            std::uint32_t Milliseconds;
        };
        // Only plays that succeeded are recorded, by Instance rather than device index.
        std::vector<Play> Plays;

        // Letters and '1' to '9' map by offset, so 'c' gives SDL_SCANCODE_A + 2; '0' has its own
        // case because it is outside the '1' run. Key codes built from a scan code carry
        // SDLK_SCANCODE_MASK, which is stripped; any other key is unknown.
        static std::int32_t ScancodeOf(std::int32_t key)
        {
            if (key >= 'a' && key <= 'z')
                return SDL_SCANCODE_A + (key - 'a');
            if (key >= '1' && key <= '9')
                return SDL_SCANCODE_1 + (key - '1');
            switch (key)
            {
            case '0':
                return SDL_SCANCODE_0;
            case SDLK_RETURN:
                return SDL_SCANCODE_RETURN;
            case SDLK_ESCAPE:
                return SDL_SCANCODE_ESCAPE;
            case SDLK_SPACE:
                return SDL_SCANCODE_SPACE;
            case SDLK_BACKQUOTE:
                return SDL_SCANCODE_GRAVE;
            case SDLK_DELETE:
                return SDL_SCANCODE_DELETE;
            default:
                return (key & SDLK_SCANCODE_MASK) ? (key & ~SDLK_SCANCODE_MASK) : SDL_SCANCODE_UNKNOWN;
            }
        }

        // IInputBackend
        void AddEventWatch(Input::EventWatch watch) override { Watch = watch; }
        // Only one watch is held: AddEventWatch replaces it, and removing a watch that is not the
        // current one changes nothing.
        void RemoveEventWatch(Input::EventWatch watch) override
        {
            if (Watch == watch)
                Watch = nullptr;
        }
        std::int32_t GetScancodeFromKey(std::int32_t key) override { return ScancodeOf(key); }
        // Searches the keys ScancodeOf maps by name; any other scan code becomes a key with the
        // scan-code mask set, which the default case of ScancodeOf turns back into the same scan
        // code.
        std::int32_t GetKeyFromScancode(std::int32_t scanCode) override
        {
            for (std::int32_t key = 'a'; key <= 'z'; ++key)
                if (ScancodeOf(key) == scanCode)
                    return key;
            for (std::int32_t key :
                 std::initializer_list<std::int32_t>{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', SDLK_RETURN,
                                                     SDLK_ESCAPE, SDLK_SPACE, SDLK_BACKQUOTE, SDLK_DELETE})
                if (ScancodeOf(key) == scanCode)
                    return key;
            return SDL_SCANCODE_TO_KEYCODE(scanCode);
        }
        bool IsScancodeDown(std::int32_t scanCode) override { return KeysDown.count(scanCode) != 0; }
        std::uint32_t GetMouseState(std::int32_t& x, std::int32_t& y) override
        {
            x = MouseX;
            y = MouseY;
            return MouseButtons;
        }
        void UpdateControllers() override {}
        // An index with no device returns null and leaves the counter alone.
        Input::ControllerHandle OpenController(std::int32_t deviceIndex) override
        {
            const auto it = Devices.find(deviceIndex);
            if (it == Devices.end())
                return nullptr;
            ++OpenControllers;
            return reinterpret_cast<Input::ControllerHandle>(it->second.Instance);
        }
        void CloseController(Input::ControllerHandle controller) override
        {
            if (controller)
                --OpenControllers;
        }
        std::string GetControllerName(Input::ControllerHandle controller) override
        {
            const Device* device = Find(controller);
            return device ? device->Name : "";
        }
        bool GetControllerButton(Input::ControllerHandle controller, std::int32_t button) override
        {
            const Device* device = Find(controller);
            return device && device->Buttons[std::size_t(button)];
        }
        std::int16_t GetControllerAxis(Input::ControllerHandle controller, std::int32_t axis) override
        {
            const Device* device = Find(controller);
            return device ? device->Axes[std::size_t(axis)] : std::int16_t(0);
        }
        void ClearError() override {}
        Input::JoystickHandle OpenJoystick(std::int32_t deviceIndex) override
        {
            JoystickOpensByIndex.push_back(deviceIndex);
            const auto it = Devices.find(deviceIndex);
            if (it == Devices.end())
                return nullptr;
            ++OpenJoysticks;
            return reinterpret_cast<Input::JoystickHandle>(it->second.Instance);
        }
        void CloseJoystick(Input::JoystickHandle joystick) override
        {
            if (joystick)
                --OpenJoysticks;
        }
        // Joystick, controller and haptic handles all carry the Instance, so one lookup serves
        // each kind; the haptic handle is the joystick handle itself.
        Input::HapticHandle OpenHaptic(Input::JoystickHandle joystick) override
        {
            const Device* device = Find(reinterpret_cast<Input::ControllerHandle>(joystick));
            if (!device || !device->HasHaptic)
                return nullptr;
            ++OpenHaptics;
            return reinterpret_cast<Input::HapticHandle>(joystick);
        }
        void CloseHaptic(Input::HapticHandle haptic) override
        {
            if (haptic)
                --OpenHaptics;
        }
        bool InitRumble(Input::HapticHandle haptic) override
        {
            const Device* device = Find(reinterpret_cast<Input::ControllerHandle>(haptic));
            return device && !device->RumbleInitFails;
        }
        bool PlayRumble(Input::HapticHandle haptic, float strength, std::uint32_t milliseconds) override
        {
            const Device* device = Find(reinterpret_cast<Input::ControllerHandle>(haptic));
            if (!device || device->RumblePlayFails)
                return false;
            Plays.push_back({device->Instance, strength, milliseconds});
            return true;
        }

    private:
        // A handle is its controller's instance; a controller that was unplugged reads nothing.
        const Device* Find(Input::ControllerHandle handle) const
        {
            for (const auto& [index, device] : Devices)
                if (device.Instance == reinterpret_cast<std::uintptr_t>(handle))
                    return &device;
            return nullptr;
        }
        std::uintptr_t m_NextInstance = 0;
    };
} // namespace TestSupport
