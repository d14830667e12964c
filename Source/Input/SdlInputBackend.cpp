/*
 * Puts the input backend straight on SDL: the keyboard, mouse, controller and haptic calls forward
 * to SDL, with opaque handles cast back to SDL's pointers and SDL's zero-on-success codes turned
 * into bools. One function-local instance serves the process, and a second function-local pointer
 * lets another backend stand in for it. An SDL event watch, set by AddEventWatch and dropped by
 * RemoveEventWatch or the destructor, passes mouse-wheel events to the stored callback. It also
 * keeps its own bitset of key events, which IsScancodeDown combines with SDL's keyboard array.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Input/InputBackend.h"

#include <SDL2/SDL.h>

#include <bitset>

namespace Input
{
    namespace
    {
        // SDL straight through. One addition: key events that reach SDL's queue without passing
        // through SDL's keyboard (SDL_PushEvent, as automation and tests use) do not change SDL's
        // keyboard state array, so the watch also follows key events, and a key counts as down
        // when either says so. For keys typed on a keyboard both always agree.
        class SdlInputBackend final : public IInputBackend
        {
        public:
            // SDL may still send events (its own shut-down at exit) after this object is gone.
            ~SdlInputBackend() override
            {
                // The watch is removed with the same callback and userdata it was added with;
                // otherwise SDL could call OnEvent on a destroyed object.
                if (m_Installed)
                    SDL_DelEventWatch(&SdlInputBackend::OnEvent, this);
            }

            void AddEventWatch(EventWatch watch) override
            {
                // SDL_DelEventWatch matches callback and userdata, so removing first keeps a
                // single registration when the watch is replaced, instead of OnEvent running twice
                // per event.
                if (m_Installed)
                    SDL_DelEventWatch(&SdlInputBackend::OnEvent, this);
                m_Watch = watch;
                // Key states seen before this installation are forgotten; only key events seen
                // while watching count.
                m_EventKeys.reset();
                // SDL calls the static OnEvent with this as userdata; the caller's watch is only
                // stored in m_Watch.
                SDL_AddEventWatch(&SdlInputBackend::OnEvent, this);
                m_Installed = true;
            }

            void RemoveEventWatch(EventWatch watch) override
            {
                // A remove naming a watch other than the current one is ignored, so it cannot drop
                // its successor's watch.
                if (!m_Installed || watch != m_Watch)
                    return;
                SDL_DelEventWatch(&SdlInputBackend::OnEvent, this);
                m_Installed = false;
                m_Watch = nullptr;
                // Once unregistered the bitset no longer sees key-ups, so keys left set would stay
                // down for good; clearing prevents that.
                m_EventKeys.reset();
            }

            std::int32_t GetScancodeFromKey(std::int32_t keyCode) override
            {
                return SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(keyCode));
            }

            std::int32_t GetKeyFromScancode(std::int32_t scanCode) override
            {
                return SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scanCode));
            }

            bool IsScancodeDown(std::int32_t scanCode) override
            {
                // Scan code 0 and anything at or past SDL_NUM_SCANCODES are never down; this also
                // keeps the bitset test in range, since std::bitset::test throws outside it.
                if (scanCode <= 0 || scanCode >= SDL_NUM_SCANCODES)
                    return false;
                int count = 0;
                const Uint8* keys = SDL_GetKeyboardState(&count);
                // Down when SDL's array says so, checked against the length SDL reports, or when
                // the last key event the watch saw for that code was a key-down.
                return (keys && scanCode < count && keys[scanCode] != 0) || m_EventKeys.test(std::size_t(scanCode));
            }

            std::uint32_t GetMouseState(std::int32_t& x, std::int32_t& y) override
            {
                int px = 0, py = 0;
                // SDL writes plain ints; the locals carry them into the fixed-width outputs.
                const std::uint32_t mask = SDL_GetMouseState(&px, &py);
                x = px;
                y = py;
                return mask;
            }

            void UpdateControllers() override { SDL_GameControllerUpdate(); }

            ControllerHandle OpenController(std::int32_t deviceIndex) override
            {
                return reinterpret_cast<ControllerHandle>(SDL_GameControllerOpen(deviceIndex));
            }

            void CloseController(ControllerHandle controller) override
            {
                // A null handle means no controller, so there is nothing to close.
                if (controller)
                    SDL_GameControllerClose(Sdl(controller));
            }

            std::string GetControllerName(ControllerHandle controller) override
            {
                const char* name = SDL_GameControllerName(Sdl(controller));
                // A null name from SDL becomes an empty string, since a std::string cannot be
                // built from null.
                return name ? name : "";
            }

            bool GetControllerButton(ControllerHandle controller, std::int32_t button) override
            {
                // Any nonzero state from SDL counts as pressed.
                return SDL_GameControllerGetButton(Sdl(controller), static_cast<SDL_GameControllerButton>(button)) != 0;
            }

            std::int16_t GetControllerAxis(ControllerHandle controller, std::int32_t axis) override
            {
                return SDL_GameControllerGetAxis(Sdl(controller), static_cast<SDL_GameControllerAxis>(axis));
            }

            void ClearError() override { SDL_ClearError(); }

            JoystickHandle OpenJoystick(std::int32_t deviceIndex) override
            {
                return reinterpret_cast<JoystickHandle>(SDL_JoystickOpen(deviceIndex));
            }

            void CloseJoystick(JoystickHandle joystick) override
            {
                if (joystick)
                    SDL_JoystickClose(reinterpret_cast<SDL_Joystick*>(joystick));
            }

            HapticHandle OpenHaptic(JoystickHandle joystick) override
            {
                return reinterpret_cast<HapticHandle>(
                    SDL_HapticOpenFromJoystick(reinterpret_cast<SDL_Joystick*>(joystick)));
            }

            void CloseHaptic(HapticHandle haptic) override
            {
                if (haptic)
                    SDL_HapticClose(reinterpret_cast<SDL_Haptic*>(haptic));
            }

            bool InitRumble(HapticHandle haptic) override
            {
                // SDL returns 0 on success and a negative value on failure.
                return SDL_HapticRumbleInit(reinterpret_cast<SDL_Haptic*>(haptic)) == 0;
            }

            bool PlayRumble(HapticHandle haptic, float strength, std::uint32_t milliseconds) override
            {
                return SDL_HapticRumblePlay(reinterpret_cast<SDL_Haptic*>(haptic), strength, milliseconds) == 0;
            }

        private:
            static SDL_GameController* Sdl(ControllerHandle controller)
            {
                return reinterpret_cast<SDL_GameController*>(controller);
            }

            // SDL's event-watch signature: self is the userdata passed to SDL_AddEventWatch.
            static int SDLCALL OnEvent(void* self, SDL_Event* event)
            {
                static_cast<SdlInputBackend*>(self)->Watch(*event);
                return 0;
            }

            void Watch(const SDL_Event& event)
            {
                switch (event.type)
                {
                case SDL_KEYDOWN:
                case SDL_KEYUP:
                {
                    const SDL_Scancode scanCode = event.key.keysym.scancode;
                    // Codes outside 1 to SDL_NUM_SCANCODES - 1 are dropped so the bitset stays in
                    // range; a key-down sets the bit, a key-up clears it.
                    if (scanCode > SDL_SCANCODE_UNKNOWN && scanCode < SDL_NUM_SCANCODES)
                        m_EventKeys.set(std::size_t(scanCode), event.type == SDL_KEYDOWN);
                    break;
                }
                case SDL_MOUSEWHEEL:
                    // Wheel events reach the caller only while a watch is stored; key bits are
                    // updated either way.
                    if (m_Watch)
                        m_Watch(InputEvent{InputEvent::Type::MouseWheel, event.wheel.x, event.wheel.y});
                    break;
                default:
                    break;
                }
            }

            EventWatch m_Watch = nullptr;
            bool m_Installed = false;
            // One bit per SDL scan code: down or up as of the last key event the watch saw for it.
            std::bitset<SDL_NUM_SCANCODES> m_EventKeys;
        };

        // Null until SetInputBackend installs a backend, and again after null is installed.
        IInputBackend*& InstalledBackend()
        {
            static IInputBackend* backend = nullptr;
            return backend;
        }
    } // namespace

    IInputBackend& GetSdlInputBackend()
    {
        // Built on first use and destroyed at exit, when its destructor removes any SDL watch it
        // still holds.
        static SdlInputBackend backend;
        return backend;
    }

    IInputBackend& GetInputBackend()
    {
        IInputBackend* backend = InstalledBackend();
        // With nothing installed, every call goes to the SDL backend.
        return backend ? *backend : GetSdlInputBackend();
    }

    void SetInputBackend(IInputBackend* backend) { InstalledBackend() = backend; }
} // namespace Input
