#pragma once
// Engine::CharacterInput: turns one player's keys, controller buttons and sticks into actions of
// that player's character (movement, jumps, combos, character-select moves, skipping an intro).
// The controls are data: four lists of mapping records, evaluated in list order every
// "PreLogicUpdate". An object that carries this component counts as a player.
//
// The input codes (controller slot, axis, button, key, button state) carry the input system's
// numbering; their enumerations here are the ones the mapping records are stored and reflected
// with.
#include "Engine/BaseComponent.h"
#include "Utility/ReflectTypeInfo.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Engine
{
    class CharacterInput : public BaseComponent<CharacterInput>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::CharacterInput";

        enum class AnalogAction : std::int32_t
        {
            None = 0,
            MoveX = 1,
            MoveY = 2,
            CIMOVEX = 3,
        };

        enum class DigitalAction : std::int32_t
        {
            None = 0,
            Jump = 1,
            Punch = 2,
            Kick = 3,
            MoveXPos = 4,
            MoveXNeg = 5,
            MoveYPos = 6,
            MoveYNeg = 7,
            Special1 = 8,
            Special2 = 9,
            Special3 = 10,
            Special4 = 11,
            CIMoveLeft = 12,
            CIMoveRight = 13,
            CILockIn = 14,
            CILockOut = 15,
            CIConfirm = 16,
            SkipIntro = 17,
        };

        // Controller slot.
        enum class Joystick : std::int32_t
        {
            Joystick0 = 0,
            Joystick1 = 1,
        };

        enum class JoystickAxis : std::int32_t
        {
            LeftStickX = 0,
            LeftStickY = 1,
            RightStickX = 2,
            RightStickY = 3,
            LeftTrigger = 4,
            RightTrigger = 5,
        };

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

        // A button's state in one frame, used as a mapping's mode.
        enum class Status : std::int32_t
        {
            Release = 0, // went up this frame
            Press = 1,   // went down this frame
            Repeat = 2,  // down since an earlier frame
        };

        // The 47 keys the game reads.
        enum class ComputerKey : std::int32_t
        {
            W,
            A,
            S,
            D,
            E,
            R,
            Q,
            U,
            I,
            O,
            J,
            K,
            L,
            Up,
            Left,
            Down,
            Right,
            Tilde,
            F3,
            F4,
            Control,
            Shift,
            Z,
            X,
            Y,
            C,
            V,
            N,
            Delete,
            Enter,
            F1,
            F5,
            F6,
            F7,
            F11,
            Space,
            Esc,
            Alpha1,
            Alpha2,
            Alpha3,
            Alpha4,
            Alpha5,
            Alpha6,
            Alpha7,
            Alpha8,
            Alpha9,
            Alpha0,
        };

        // Records added without values have every field zero, except Mode, which is Press.
        struct AnalogMapping
        {
            AnalogAction Action = AnalogAction::None;
            CharacterInput::Joystick Joystick = CharacterInput::Joystick::Joystick0;
            JoystickAxis Axis = JoystickAxis::LeftStickX;
            bool Invert = false;
        };
        struct AnalogToDigitalMapping
        {
            DigitalAction Action = DigitalAction::None;
            CharacterInput::Joystick Joystick = CharacterInput::Joystick::Joystick0;
            JoystickAxis Axis = JoystickAxis::LeftStickX;
            bool Invert = false;
            float Threshold = 0.0f; // fires above it, strictly
        };
        struct JoystickDigitalMapping
        {
            DigitalAction Action = DigitalAction::None;
            CharacterInput::Joystick Joystick = CharacterInput::Joystick::Joystick0;
            JoystickButton Button = JoystickButton::A;
            Status Mode = Status::Press;
        };
        struct ComputerKeyDigitalMapping
        {
            DigitalAction Action = DigitalAction::None;
            ComputerKey Key = ComputerKey::W;
            Status Mode = Status::Press;
        };

        // Fills the lists with the default mappings of controller index 0 (flag false) or 1 (flag
        // true): the controller records name that slot, the keys differ per index.
        explicit CharacterInput(bool secondPlayer = false);

        std::vector<AnalogMapping> AnalogMappings;
        std::vector<AnalogToDigitalMapping> AnalogToDigitalMappings;
        std::vector<JoystickDigitalMapping> JoystickDigitalMappings;
        std::vector<ComputerKeyDigitalMapping> ComputerKeyDigitalMappings;

        // Run-time state, never saved.
        float MoveX = 0.0f;         // gathered during one frame, then limited to [-1, 1]
        bool JumpRequested = false; // set by Jump during one frame
        bool InputAllowed = true;   // Combat switches it per attack; while false nothing happens

    private:
        // "PreLogicUpdate": the mappings are evaluated and the actions applied.
        void OnPreLogicUpdate(const Event& event);
    };
} // namespace Engine

UTILITY_REFLECT_DECLARE(Engine::CharacterInput)
UTILITY_REFLECT_DECLARE(Engine::CharacterInput::AnalogMapping)
UTILITY_REFLECT_DECLARE(Engine::CharacterInput::AnalogToDigitalMapping)
UTILITY_REFLECT_DECLARE(Engine::CharacterInput::JoystickDigitalMapping)
UTILITY_REFLECT_DECLARE(Engine::CharacterInput::ComputerKeyDigitalMapping)
UTILITY_REFLECT_DECLARE(Engine::CharacterInput::AnalogAction)
UTILITY_REFLECT_DECLARE(Engine::CharacterInput::DigitalAction)
UTILITY_REFLECT_DECLARE(Engine::CharacterInput::Joystick)
UTILITY_REFLECT_DECLARE(Engine::CharacterInput::JoystickAxis)
UTILITY_REFLECT_DECLARE(Engine::CharacterInput::JoystickButton)
UTILITY_REFLECT_DECLARE(Engine::CharacterInput::Status)
UTILITY_REFLECT_DECLARE(Engine::CharacterInput::ComputerKey)

extern template class Engine::ComponentPool<Engine::CharacterInput>;
