/*
 * Keeps two controller slots and the running rumbles for the input update. Each frame
 * UpdateControllers counts down rumbles and closes the finished ones, and stops them all while
 * paused. ProbeSlot then asks the backend which controller answers at each device index and
 * connects or disconnects the slot, and ReadSlot turns a connected slot's buttons and axes into
 * button states and -1..1 values. Slot state lives in a static array built on first use and shared
 * by the probes, reads and queries. The public queries go through the joy_switch swap, while
 * GetControllerState returns the slots as stored. Rumble opens its own joystick and haptic
 * handles, which s_Rumbles keeps until they time out or StopAllRumble closes them.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Input/Controllers.h"

#include "Utility/Assert.h"
#include "Utility/CmdString.h"
#include "Utility/ConVar.h"
#include "Utility/Log.h"
#include "Utility/ReflectBuilders.h"
#include "Utility/Text.h"

#include <SDL2/SDL_gamecontroller.h>

#include <charconv>
#include <cmath>

UTILITY_REFLECT_ENUM(Input::Joystick, "Input::Joystick", "enum Input::Joystick", {"Joystick0", 0}, {"Joystick1", 1})
UTILITY_REFLECT_ENUM(Input::JoystickButton, "Input::JoystickButton", "enum Input::JoystickButton", {"A", 0}, {"B", 1},
                     {"X", 2}, {"Y", 3}, {"LeftBumper", 4}, {"RightBumper", 5}, {"View", 6}, {"Menu", 7},
                     {"LeftStick", 8}, {"RightStick", 9}, {"DPadUp", 10}, {"DPadRight", 11}, {"DPadDown", 12},
                     {"DPadLeft", 13})
UTILITY_REFLECT_ENUM(Input::JoystickAxis, "Input::JoystickAxis", "enum Input::JoystickAxis", {"LeftStickX", 0},
                     {"LeftStickY", 1}, {"RightStickX", 2}, {"RightStickY", 3}, {"LeftTrigger", 4}, {"RightTrigger", 5})

namespace Input
{
    namespace
    {
        Utility::ConVar jDeadZone("jDeadZone", "0.3", "Joystick DeadZone Value");
        Utility::ConVar joy_switch("joy_switch", "0", "Switches the joysticks, used for character selection");

        // ReadSlot passes an axis value straight to the backend as an SDL axis, and GetSdlAxis
        // returns it unchanged, so both depend on these numbers agreeing.
        static_assert(int(JoystickAxis::LeftStickX) == SDL_CONTROLLER_AXIS_LEFTX);
        static_assert(int(JoystickAxis::LeftStickY) == SDL_CONTROLLER_AXIS_LEFTY);
        static_assert(int(JoystickAxis::RightStickX) == SDL_CONTROLLER_AXIS_RIGHTX);
        static_assert(int(JoystickAxis::RightStickY) == SDL_CONTROLLER_AXIS_RIGHTY);
        static_assert(int(JoystickAxis::LeftTrigger) == SDL_CONTROLLER_AXIS_TRIGGERLEFT);
        static_assert(int(JoystickAxis::RightTrigger) == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);

        // Indexed by JoystickButton value, so its order must follow that enumeration: View reads
        // SDL's back button and Menu reads its start button.
        constexpr SDL_GameControllerButton k_SdlButtons[k_JoystickButtonCount] = {
            SDL_CONTROLLER_BUTTON_A,
            SDL_CONTROLLER_BUTTON_B,
            SDL_CONTROLLER_BUTTON_X,
            SDL_CONTROLLER_BUTTON_Y,
            SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
            SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
            SDL_CONTROLLER_BUTTON_BACK,
            SDL_CONTROLLER_BUTTON_START,
            SDL_CONTROLLER_BUTTON_LEFTSTICK,
            SDL_CONTROLLER_BUTTON_RIGHTSTICK,
            SDL_CONTROLLER_BUTTON_DPAD_UP,
            SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
            SDL_CONTROLLER_BUTTON_DPAD_DOWN,
            SDL_CONTROLLER_BUTTON_DPAD_LEFT,
        };

        // Every button up and every axis at rest; the connection is left alone.
        void ReleaseEverything(ControllerState& slot)
        {
            // Writing every index also creates each map entry, so the queries' at() lookups find
            // every button and axis in every slot.
            for (std::int32_t button = 0; button < k_JoystickButtonCount; ++button)
                slot.Buttons[button] = k_Up;
            for (std::int32_t axis = 0; axis < k_JoystickAxisCount; ++axis)
                slot.Axes[axis] = 0.0f;
        }

        std::array<ControllerState, k_ControllerSlots>& Slots()
        {
            // Built on first use with every entry present, so a query made before InitControllers
            // still finds each button and axis.
            static std::array<ControllerState, k_ControllerSlots> slots = []
            {
                std::array<ControllerState, k_ControllerSlots> initial;
                for (ControllerState& slot : initial)
                    ReleaseEverything(slot);
                return initial;
            }();
            return slots;
        }

        // Running rumbles in start order, removed by UpdateControllers when their time runs out or
        // all at once by StopAllRumble.
        std::vector<RumbleEffect> s_Rumbles;

        std::int32_t SwappedSlot(std::int32_t slot)
        {
            RC_ASSERT(slot == 0 || slot == 1, "controller slots are 0 and 1");
            // Example: with joy_switch 1, slot 0 reads slot 1 and slot 1 reads slot 0; any
            // non-zero value swaps.
            return joy_switch.GetInt() != 0 ? 1 - slot : slot;
        }

        void CloseRumble(const RumbleEffect& effect)
        {
            // Haptic first, then the joystick it was opened from, the reverse of the order in
            // which Rumble opens them.
            IInputBackend& backend = GetInputBackend();
            backend.CloseHaptic(effect.Haptic);
            backend.CloseJoystick(effect.Joystick);
        }

        void Connect(std::int32_t j, ControllerState& slot, ControllerHandle controller)
        {
            // The slot keeps the handle the probe opened; Disconnect or ShutdownControllers closes
            // it.
            slot.Controller = controller;
            slot.Connected = true;
            Utility::LogInfo() << "INPUT: New Game Controller Connected!" << std::endl;
            Utility::LogInfo() << "INPUT: ID: " << j << std::endl;
            Utility::LogInfo() << "INPUT: Name : " << GetInputBackend().GetControllerName(controller) << std::endl;
        }

        // Nothing stays held from a controller that is gone.
        void Disconnect(std::int32_t j, ControllerState& slot)
        {
            GetInputBackend().CloseController(slot.Controller);
            slot.Controller = nullptr;
            slot.Connected = false;
            ReleaseEverything(slot);
            Utility::LogInfo() << "INPUT: Game Controller Disconnected!" << std::endl;
            Utility::LogInfo() << "INPUT: ID: " << j << std::endl;
        }

        // Opens device index j afresh every frame and compares the answer with the slot's handle:
        // no answer disconnects the slot, the same handle leaves it as it is, and a different
        // handle replaces the slot's controller.
        void ProbeSlot(std::int32_t j)
        {
            IInputBackend& backend = GetInputBackend();
            ControllerState& slot = Slots()[std::size_t(j)];
            const ControllerHandle answer = backend.OpenController(j);
            if (!answer)
            {
                if (slot.Connected)
                    Disconnect(j, slot);
                return;
            }
            if (slot.Connected && answer == slot.Controller)
            {
                // SDL counts opens of one controller: give back the probe's.
                backend.CloseController(answer);
                return;
            }
            // A different controller now answers at this index (the slot's own went away and the
            // next one moved down): the slot's own is gone.
            if (slot.Connected)
                Disconnect(j, slot);
            // The new controller starts with every button at 3, from ReleaseEverything in
            // Disconnect or the slot's earlier reset, so its first held button reads Press.
            Connect(j, slot, answer);
        }

        void ReadSlot(ControllerState& slot)
        {
            IInputBackend& backend = GetInputBackend();
            for (std::int32_t button = 0; button < k_JoystickButtonCount; ++button)
            {
                // Any button down marks the controller as the last device used; this runs after
                // the keyboard and mouse have had their turn in Input::Update.
                const bool down = backend.GetControllerButton(slot.Controller, k_SdlButtons[button]);
                slot.Buttons[button] = NextState(slot.Buttons[button], down);
                if (down)
                    UsingController = true;
            }
            const float deadZone = jDeadZone.GetFloat();
            for (std::int32_t axis = 0; axis < k_JoystickAxisCount; ++axis)
            {
                backend.ClearError();
                const std::int16_t raw = backend.GetControllerAxis(slot.Controller, axis);
                // Maps SDL's -32768..32767 onto -1..1: -32768 gives -1, 32767 gives 1, and 0 gives
                // about 0.000015, not exactly 0. Triggers, which SDL reports as 0..32767, come out
                // as roughly 0..1.
                const float value = (static_cast<float>(std::int32_t(raw) + 32768) / 65535.0f) * 2.0f - 1.0f;
                // Values at or inside the dead zone become 0 and the rest keep their full value,
                // with no rescaling. With jDeadZone 0.3, raw 9829 (0.29999) reads 0 and raw 9830
                // (0.30002) reads 0.30002.
                if (std::fabs(value) > deadZone)
                {
                    slot.Axes[axis] = value;
                    UsingController = true;
                }
                else
                    slot.Axes[axis] = 0.0f;
            }
        }

        // True only when the whole word is a number in range for T: an empty word, trailing text,
        // overflow, or a minus sign for an unsigned T all fail.
        template <class T> bool ParseWhole(std::string_view word, T& value)
        {
            const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
            return error == std::errc() && end == word.data() + word.size();
        }

        // vibe <controller> <strength> <milliseconds>
        void Vibe(const Utility::CmdString& line)
        {
            std::int32_t slot = -1;
            std::uint32_t milliseconds = 0;
            std::size_t used = 0;
            // line[2] is read only when the line has all four words, so a short line never indexes
            // past its end.
            const std::optional<float> strength =
                line.size() == 4 ? Utility::ParseFloat(line[2], &used) : std::optional<float>();
            // used must cover the whole word, so text such as 0.5x after the strength fails, and
            // isfinite rejects infinity and NaN before Rumble sees them.
            RC_FAIL_COND_MSG(line.size() != 4 || !ParseWhole(line[1], slot) || (slot != 0 && slot != 1) || !strength ||
                                 used != line[2].size() || !std::isfinite(*strength) ||
                                 !ParseWhole(line[3], milliseconds),
                             "Usage: " << (line.empty() ? std::string_view("vibe") : line[0])
                                       << " <controller 0/1> <strength 0-1> <milliseconds>");
            // Rumble's own checks still apply: a strength of 0 or a duration of 0 returns -1
            // without opening anything.
            Rumble(slot, *strength, milliseconds);
        }

        // Registers Vibe as the vibe console command, for example vibe 0 0.5 250.
        Utility::ConCommand vibe("vibe", Utility::ConCommand::CmdStringHandler(Vibe),
                                 "Vibrates the controller, accepts JS ID, strength and time (ms)");
    } // namespace

    // Any handle held here is dropped without being closed; ShutdownControllers is the call that
    // closes them.
    void InitControllers()
    {
        for (ControllerState& slot : Slots())
        {
            slot.Connected = false;
            slot.Controller = nullptr;
            ReleaseEverything(slot);
        }
    }

    void ShutdownControllers()
    {
        // Rumbles go first: they hold their own joystick and haptic handles, separate from the
        // controller handles closed below.
        StopAllRumble();
        for (ControllerState& slot : Slots())
        {
            GetInputBackend().CloseController(slot.Controller);
            slot.Controller = nullptr;
            slot.Connected = false;
            ReleaseEverything(slot);
        }
    }

    void UpdateControllers(std::int64_t frameTimeNs, bool (*isPaused)())
    {
        // Example: 16,666,667 ns is about 0.0167 s, so a 250 ms rumble closes on about the 15th
        // frame.
        const float seconds = static_cast<float>(frameTimeNs) / 1e9f;
        // Walks backwards so that erasing index i leaves the lower indexes, not yet visited, where
        // they were.
        for (std::size_t i = s_Rumbles.size(); i-- > 0;)
        {
            s_Rumbles[i].SecondsLeft -= seconds;
            if (s_Rumbles[i].SecondsLeft <= 0.0f)
            {
                CloseRumble(s_Rumbles[i]);
                s_Rumbles.erase(s_Rumbles.begin() + std::ptrdiff_t(i));
            }
        }
        // isPaused may be null, and it is called only while some rumble is running.
        if (!s_Rumbles.empty() && isPaused && isPaused())
            StopAllRumble();

        GetInputBackend().UpdateControllers();
        // Probing comes before reading, so a slot connected this frame is read in the same frame
        // and a slot disconnected this frame is not.
        for (std::int32_t j = 0; j < k_ControllerSlots; ++j)
            ProbeSlot(j);
        for (ControllerState& slot : Slots())
            if (slot.Connected)
                ReadSlot(slot);
    }

    bool IsJoystickButtonPressed(std::int32_t slot, JoystickButton button)
    {
        // Press holds only on the frame the button went down; at() throws std::out_of_range for a
        // value outside JoystickButton.
        return Slots()[std::size_t(SwappedSlot(slot))].Buttons.at(std::int32_t(button)) == std::uint8_t(Status::Press);
    }

    bool IsJoystickButtonHeld(std::int32_t slot, JoystickButton button)
    {
        // Repeat holds from the second frame on, so the Press frame itself does not count as held.
        return Slots()[std::size_t(SwappedSlot(slot))].Buttons.at(std::int32_t(button)) == std::uint8_t(Status::Repeat);
    }

    float GetJoystickAxis(std::int32_t slot, JoystickAxis axis)
    {
        return Slots()[std::size_t(SwappedSlot(slot))].Axes.at(std::int32_t(axis));
    }

    const ButtonStateTable& GetJoystickButtonTable(std::int32_t slot)
    {
        return Slots()[std::size_t(SwappedSlot(slot))].Buttons;
    }

    std::int32_t Rumble(std::int32_t slot, float strength, std::uint32_t milliseconds)
    {
        // A NaN strength would reach SDL's magnitude conversion: it is no strength at all.
        if (!(strength > 0.0f) || milliseconds == 0)
            return -1;
        IInputBackend& backend = GetInputBackend();
        // A joystick of its own at the swapped device index, independent of the slot's controller
        // handle, so the slot need not be marked connected.
        const JoystickHandle joystick = backend.OpenJoystick(SwappedSlot(slot));
        if (!joystick)
        {
            Utility::LogInfo() << "JS was null" << std::endl;
            return -1;
        }
        const HapticHandle haptic = backend.OpenHaptic(joystick);
        if (!haptic)
        {
            Utility::LogInfo() << "Haptic was null" << std::endl;
            backend.CloseJoystick(joystick);
            return -1;
        }
        // PlayRumble runs only after InitRumble succeeds; either failure closes both handles
        // below.
        const char* failure = !backend.InitRumble(haptic)                           ? "Rumble Init Failed"
                              : !backend.PlayRumble(haptic, strength, milliseconds) ? "Rumble Play Failed"
                                                                                    : nullptr;
        if (failure)
        {
            Utility::LogInfo() << failure << std::endl;
            backend.CloseHaptic(haptic);
            backend.CloseJoystick(joystick);
            return -1;
        }
        // The effect owns both handles until it times out or StopAllRumble runs. Each call adds
        // its own pair, so overlapping rumbles keep separate handles.
        s_Rumbles.push_back({joystick, haptic, static_cast<float>(milliseconds) / 1000.0f});
        return 0;
    }

    void StopAllRumble()
    {
        for (const RumbleEffect& effect : s_Rumbles)
            CloseRumble(effect);
        s_Rumbles.clear();
    }

    const ControllerState& GetControllerState(std::int32_t slot)
    {
        RC_ASSERT(slot == 0 || slot == 1, "controller slots are 0 and 1");
        return Slots()[std::size_t(slot)];
    }

    const std::vector<RumbleEffect>& GetRumbles() { return s_Rumbles; }

    // Looks up k_SdlButtons by the button's value.
    std::int32_t GetSdlButton(JoystickButton button) { return k_SdlButtons[std::size_t(button)]; }
    std::int32_t GetSdlAxis(JoystickAxis axis) { return std::int32_t(axis); }
} // namespace Input
