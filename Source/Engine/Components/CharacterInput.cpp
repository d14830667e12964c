/*
 * Registers reflection data for the CharacterInput enums, the four mapping record types and the
 * component itself. The constructor fills a new component's four mapping lists with the default
 * controls for the first or second player, then subscribes it to "PreLogicUpdate". The reflected
 * names are the strings under which the mappings are stored and edited. The enum tables pair each
 * name with its numeric value.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/CharacterInput.h"

#include "Utility/ReflectBuilders.h"

using CI = Engine::CharacterInput;

// Each entry pairs the stored name with its enumerator value. The names must match the values in
// the header's enum.
UTILITY_REFLECT_ENUM(CI::AnalogAction, "CharacterInput::AnalogAction", "enum Engine::CharacterInput::AnalogAction",
                     {"None", 0}, {"MoveX", 1}, {"MoveY", 2}, {"CIMOVEX", 3})
// Names in table order; the values do not follow it.
UTILITY_REFLECT_ENUM(CI::DigitalAction, "CharacterInput::DigitalAction", "enum Engine::CharacterInput::DigitalAction",
                     {"None", 0}, {"Jump", 1}, {"Punch", 2}, {"Kick", 3}, {"Special1", 8}, {"Special2", 9},
                     {"Special3", 10}, {"Special4", 11}, {"CIMoveLeft", 12}, {"CIMoveRight", 13}, {"CILockIn", 14},
                     {"CILockOut", 15}, {"CIConfirm", 16}, {"SkipIntro", 17}, {"MoveXPos", 4}, {"MoveXNeg", 5},
                     {"MoveYPos", 6}, {"MoveYNeg", 7})
UTILITY_REFLECT_CLASS(CI::AnalogMapping, "CharacterInput::AnalogMapping",
                      "struct Engine::CharacterInput::AnalogMapping")
{
    // The quoted strings are the field names used in reflected data. They also apply to the other
    // mapping record types below.
    UTILITY_REFLECT_MEMBER("Action", Action);
    UTILITY_REFLECT_MEMBER("Joystick", Joystick);
    UTILITY_REFLECT_MEMBER("Axis", Axis);
    UTILITY_REFLECT_MEMBER("Invert", Invert);
}

UTILITY_REFLECT_CLASS(CI::AnalogToDigitalMapping, "CharacterInput::AnalogToDigitalMapping",
                      "struct Engine::CharacterInput::AnalogToDigitalMapping")
{
    UTILITY_REFLECT_MEMBER("Action", Action);
    UTILITY_REFLECT_MEMBER("Joystick", Joystick);
    UTILITY_REFLECT_MEMBER("Axis", Axis);
    UTILITY_REFLECT_MEMBER("Invert", Invert);
    UTILITY_REFLECT_MEMBER("Threshold", Threshold);
}

UTILITY_REFLECT_CLASS(CI::JoystickDigitalMapping, "CharacterInput::JoystickDigitalMapping",
                      "struct Engine::CharacterInput::JoystickDigitalMapping")
{
    UTILITY_REFLECT_MEMBER("Action", Action);
    UTILITY_REFLECT_MEMBER("Joystick", Joystick);
    UTILITY_REFLECT_MEMBER("Button", Button);
    UTILITY_REFLECT_MEMBER("Mode", Mode);
}

UTILITY_REFLECT_CLASS(CI::ComputerKeyDigitalMapping, "CharacterInput::ComputerKeyDigitalMapping",
                      "struct Engine::CharacterInput::ComputerKeyDigitalMapping")
{
    UTILITY_REFLECT_MEMBER("Action", Action);
    UTILITY_REFLECT_MEMBER("Key", Key);
    UTILITY_REFLECT_MEMBER("Mode", Mode);
}

// Only the four mapping lists are reflected. MoveX, JumpRequested and InputAllowed are left out,
// so they are never saved.
UTILITY_REFLECT_CLASS(CI, "CharacterInput", "class Engine::CharacterInput")
{
    UTILITY_REFLECT_MEMBER("AnalogMappings", AnalogMappings);
    UTILITY_REFLECT_MEMBER("AnalogToDigitalMappings", AnalogToDigitalMappings);
    UTILITY_REFLECT_MEMBER("JoystickDigitalMappings", JoystickDigitalMappings);
    UTILITY_REFLECT_MEMBER("ComputerKeyDigitalMappings", ComputerKeyDigitalMappings);
}

namespace Engine
{
    CharacterInput::CharacterInput(bool secondPlayer)
    {
        using A = AnalogAction;
        using D = DigitalAction;
        using Axis = JoystickAxis;
        using B = JoystickButton;
        using K = ComputerKey;
        // The controller slot comes from the flag: Joystick0 for the first player, Joystick1 for
        // the second.
        const Joystick slot = secondPlayer ? Joystick::Joystick1 : Joystick::Joystick0;
        // The keyboard halves of the two players: (first player, second player).
        const auto key = [secondPlayer](K first, K second) { return secondPlayer ? second : first; };

        // CIMOVEX is fed by both the left and the right stick X axes, while MoveX reads only the
        // left stick.
        AnalogMappings = {
            {A::MoveX, slot, Axis::LeftStickX, false},
            {A::CIMOVEX, slot, Axis::LeftStickX, false},
            {A::CIMOVEX, slot, Axis::RightStickX, false},
        };
        // One button may drive several actions. A fires Jump and SkipIntro on press and CILockIn
        // on release. DPadRight fires both CIMoveRight and Special2 on press. Every matching
        // record triggers.
        JoystickDigitalMappings = {
            {D::Jump, slot, B::A, Status::Press},
            {D::Punch, slot, B::X, Status::Press},
            {D::Kick, slot, B::B, Status::Press},
            {D::CILockIn, slot, B::A, Status::Release},
            {D::CILockOut, slot, B::B, Status::Release},
            {D::CIConfirm, slot, B::Menu, Status::Release},
            {D::CIMoveLeft, slot, B::DPadLeft, Status::Press},
            {D::CIMoveRight, slot, B::DPadRight, Status::Press},
            {D::Special1, slot, B::DPadUp, Status::Press},
            {D::Special2, slot, B::DPadRight, Status::Press},
            {D::Special3, slot, B::DPadDown, Status::Press},
            {D::Special4, slot, B::DPadLeft, Status::Press},
            {D::SkipIntro, slot, B::A, Status::Press},
            {D::SkipIntro, slot, B::Menu, Status::Press},
        };
        // For the second player, key() swaps each pair. For example, MoveXNeg becomes J and Jump
        // becomes I. Space, Esc and Enter skip key(), so both players share them. Movement uses
        // Repeat so it continues while held. E/O fire Kick on press and CILockIn on release.
        ComputerKeyDigitalMappings = {
            {D::MoveXNeg, key(K::A, K::J), Status::Repeat},
            {D::MoveXPos, key(K::D, K::L), Status::Repeat},
            {D::Jump, key(K::W, K::I), Status::Press},
            {D::Punch, key(K::Q, K::U), Status::Press},
            {D::Kick, key(K::E, K::O), Status::Press},
            {D::Special1, key(K::Alpha1, K::Alpha5), Status::Press},
            {D::Special2, key(K::Alpha2, K::Alpha6), Status::Press},
            {D::Special3, key(K::Alpha3, K::Alpha7), Status::Press},
            {D::Special4, key(K::Alpha4, K::Alpha8), Status::Press},
            {D::CIMoveLeft, key(K::A, K::J), Status::Repeat},
            {D::CIMoveRight, key(K::D, K::L), Status::Repeat},
            {D::CILockIn, key(K::E, K::O), Status::Release},
            {D::CILockOut, key(K::Q, K::U), Status::Release},
            {D::CIConfirm, K::Space, Status::Release},
            {D::SkipIntro, K::Space, Status::Release},
            {D::SkipIntro, K::Esc, Status::Release},
            {D::SkipIntro, K::Enter, Status::Release},
        };
        // The lambda forwards the event to the private member handler.
        AddEventHandler(Events::PreLogicUpdate,
                        [](CharacterInput& input, const Event& event) { input.OnPreLogicUpdate(event); });
    }

    void CharacterInput::OnPreLogicUpdate(const Event& /*event*/)
    {
        // Each frame's mapping evaluation and the triggered actions arrive here.
    }
} // namespace Engine

// This explicit instantiation matches the extern template declaration in the header.
template class Engine::ComponentPool<Engine::CharacterInput>;
