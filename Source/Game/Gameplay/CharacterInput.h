#pragma once
// Engine::CharacterInput: turns one player's keys, controller buttons and sticks into actions of
// that player's character (movement, jumps, combos, character-select moves, skipping an intro).
// The controls are data: four lists of mapping records, evaluated in list order every
// "PreLogicUpdate". An object that carries this component counts as a player.
//
// The input codes (controller slot, axis, button, key, button state) are the input system's own
// enumerations, so mappings store and reflect the same types the input state is read with.
#include "Engine/BaseComponent.h"
#include "Input/Controllers.h"
#include "Input/Input.h"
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

        // The input subsystem's own enumerations, so mappings store and reflect the same types.
        using Joystick = Input::Joystick;
        using JoystickAxis = Input::JoystickAxis;
        using JoystickButton = Input::JoystickButton;
        using Status = Input::Status;
        using ComputerKey = Input::ComputerKey;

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

        // Performs one triggered action.
        void ApplyAction(DigitalAction action);
        // Applies an analog action with the axis value.
        void ApplyAction(AnalogAction action, float value);
        // The controller slot this player's rumble goes to: the Joystick of the first controller
        // button mapping; -1 without one.
        std::int32_t GetControllerIndex() const;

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
        // Starts the combo on the owner's Combat, when it is actionable.
        void StartCombo(const char* combo);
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
