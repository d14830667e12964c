/*
 * Reflects the input mapping records and enums, builds the default joystick and keyboard bindings
 * for player one or two, and each pre-logic frame turns the bound axes, buttons and keys into
 * actions on the owner. OnPreLogicUpdate walks the four mapping lists in order, and each firing
 * mapping calls one of the two ApplyAction overloads. These sum horizontal movement into MoveX,
 * set JumpRequested, start Combat combos, steer the ControlIcon, or queue the next level. After
 * the lists, MoveX is clamped and sent to the CharacterMovementController with any jump. Nothing
 * is read while the owner has a Hitstop, input is disallowed, or its Health stun timer runs.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Gameplay/CharacterInput.h"

#include "Engine/GameObjectStore.h"
#include "Game/Gameplay/CharacterMovementController.h"
#include "Game/Gameplay/Combat.h"
#include "Game/Gameplay/Health.h"
#include "Game/Gameplay/Hitstop.h"
#include "Game/Level/LevelRequests.h"
#include "Game/Level/LevelSettings.h"
#include "Game/World/ControlIcon.h"
#include "Utility/Log.h"
#include "Utility/ReflectBuilders.h"

#include <algorithm>

using CI = Engine::CharacterInput;

// The quoted names are the text written to and read from files; each pair maps a name to the
// enum's number.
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

// Only the four mapping lists are reflected, so the per-frame values MoveX and JumpRequested never
// reach files.
UTILITY_REFLECT_CLASS(CI, "CharacterInput", "class Engine::CharacterInput")
{
    UTILITY_REFLECT_MEMBER("AnalogMappings", AnalogMappings);
    UTILITY_REFLECT_MEMBER("AnalogToDigitalMappings", AnalogToDigitalMappings);
    UTILITY_REFLECT_MEMBER("JoystickDigitalMappings", JoystickDigitalMappings);
    UTILITY_REFLECT_MEMBER("ComputerKeyDigitalMappings", ComputerKeyDigitalMappings);
}

namespace Engine
{
    namespace
    {
        // Mappings read from files may hold numbers outside the input tables: they test nothing.
        bool Valid(CI::Joystick slot) { return slot == CI::Joystick::Joystick0 || slot == CI::Joystick::Joystick1; }
        // Accepts 0 through RightTrigger's value inclusive; the same shape holds for buttons up to
        // DPadLeft.
        bool Valid(CI::JoystickAxis axis)
        {
            return static_cast<std::int32_t>(axis) >= 0 &&
                   static_cast<std::int32_t>(axis) <= static_cast<std::int32_t>(CI::JoystickAxis::RightTrigger);
        }
        bool Valid(CI::JoystickButton button)
        {
            return static_cast<std::int32_t>(button) >= 0 &&
                   static_cast<std::int32_t>(button) <= static_cast<std::int32_t>(CI::JoystickButton::DPadLeft);
        }
        bool Valid(CI::ComputerKey key)
        {
            // The upper bound is exclusive: k_ComputerKeyCount itself is rejected.
            return static_cast<std::int32_t>(key) >= 0 && static_cast<std::int32_t>(key) < Input::k_ComputerKeyCount;
        }
    } // namespace

    CharacterInput::CharacterInput(bool secondPlayer)
    {
        using A = AnalogAction;
        using D = DigitalAction;
        using Axis = JoystickAxis;
        using B = JoystickButton;
        using K = ComputerKey;
        // The second player reads joystick 1, the first player joystick 0.
        const Joystick slot = secondPlayer ? Joystick::Joystick1 : Joystick::Joystick0;
        // The keyboard halves of the two players: (first player, second player).
        const auto key = [secondPlayer](K first, K second) { return secondPlayer ? second : first; };

        // MoveX comes from the left stick only, while CIMOVEX listens to both sticks, so either
        // stick steers the control icon.
        AnalogMappings = {
            {A::MoveX, slot, Axis::LeftStickX, false},
            {A::CIMOVEX, slot, Axis::LeftStickX, false},
            {A::CIMOVEX, slot, Axis::RightStickX, false},
        };
        // Several buttons carry more than one action: A is Jump on press, CILockIn on release and
        // SkipIntro on press, and each D-pad direction both steers the icon and starts a special.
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
        // The move keys use Repeat so a held key moves every frame; the same keys also steer the
        // icon, and Space both confirms and skips the intro on release.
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
        AddEventHandler(Events::PreLogicUpdate,
                        [](CharacterInput& input, const Event& event) { input.OnPreLogicUpdate(event); });
    }

    void CharacterInput::OnPreLogicUpdate(const Event& /*event*/)
    {
        const GameObject& object = GetGameObject(GetOwner());
        // The early returns skip the reset and the movement call below, so the controller gets no
        // Move or Jump in such a frame.
        if (object.GetComponent<Hitstop>() || !InputAllowed)
            return;
        if (const Health* health = object.GetComponent<Health>(); health && health->StunTimer > 0.0f)
            return;
        // Cleared each processed frame because the mappings below only add to these values.
        MoveX = 0.0f;
        JumpRequested = false;

        for (const AnalogMapping& m : AnalogMappings)
        {
            if (!Valid(m.Joystick) || !Valid(m.Axis))
                continue;
            const float v = Input::GetJoystickAxis(static_cast<std::int32_t>(m.Joystick), m.Axis);
            // Invert flips the axis sign before the value is summed or passed to the icon.
            ApplyAction(m.Action, m.Invert ? -v : v);
        }
        for (const AnalogToDigitalMapping& m : AnalogToDigitalMappings)
        {
            if (!Valid(m.Joystick) || !Valid(m.Axis))
                continue;
            float v = Input::GetJoystickAxis(static_cast<std::int32_t>(m.Joystick), m.Axis);
            if (m.Invert)
                v = -v;
            // The test is strict and comes after inversion: with Threshold 0.5, an inverted
            // mapping fires for a raw axis of -0.8 (0.8 > 0.5) but not for -0.5.
            if (v > m.Threshold)
                ApplyAction(m.Action);
        }
        for (const JoystickDigitalMapping& m : JoystickDigitalMappings)
        {
            if (!Valid(m.Joystick) || !Valid(m.Button))
                continue;
            const auto slot = static_cast<std::int32_t>(m.Joystick);
            bool fires = false;
            switch (m.Mode)
            {
            case Status::Release:
            {
                // Release is read straight from the button state table: it fires only when the
                // button has an entry whose status equals Release, and a button with no entry
                // never fires.
                const Input::ButtonStateTable& table = Input::GetJoystickButtonTable(slot);
                const auto it = table.find(static_cast<std::int32_t>(m.Button));
                fires = it != table.end() && it->second == static_cast<std::uint8_t>(Status::Release);
                break;
            }
            case Status::Press:
                fires = Input::IsJoystickButtonPressed(slot, m.Button);
                break;
            case Status::Repeat:
                fires = Input::IsJoystickButtonHeld(slot, m.Button);
                break;
            }
            if (fires)
                ApplyAction(m.Action);
        }
        for (const ComputerKeyDigitalMapping& m : ComputerKeyDigitalMappings)
        {
            if (!Valid(m.Key))
                continue;
            bool fires = false;
            switch (m.Mode)
            {
            case Status::Release:
                fires = Input::IsKeyReleased(m.Key);
                break;
            case Status::Press:
                fires = Input::IsKeyPressed(m.Key);
                break;
            case Status::Repeat:
                fires = Input::IsKeyHeld(m.Key);
                break;
            }
            if (fires)
                ApplyAction(m.Action);
        }
        // Keyboard and stick sum before the clamp: D held (+1) plus a stick at 0.6 gives 1.6,
        // which is clamped to 1.
        MoveX = std::clamp(MoveX, -1.0f, 1.0f);

        // The object may be gone or changed by an action (a skipped intro only queues its load).
        if (auto* movement = GetGameObject(GetOwner()).GetComponent<CharacterMovementController>())
        {
            if (JumpRequested)
                movement->Jump(1.0f, true);
            // Move is called on every processed frame, with 0 when nothing is held.
            movement->Move(MoveX, false);
        }
    }

    void CharacterInput::ApplyAction(AnalogAction action, float value)
    {
        switch (action)
        {
        case AnalogAction::MoveX:
            MoveX += value;
            break;
        // A ±0.5 dead band: a stick at 0.3 does nothing, while a stick held past 0.5 calls
        // MoveRight on every frame it stays there.
        case AnalogAction::CIMOVEX:
        {
            const GameObject& object = GetGameObject(GetOwner());
            // Unlike the digital path, which looks the icon up with GetComponent and quietly skips
            // a null, this path goes through FindComponentOrReport; a null result selects nothing.
            ControlIcon* icon = FindComponentOrReport<ControlIcon>(object, "Engine::CharacterInput::ApplyAction");
            if (!icon)
                break;
            if (value > 0.5f)
                icon->MoveRight();
            else if (value < -0.5f)
                icon->MoveLeft();
            break;
        }
        default: // None and MoveY take nothing from the stick; unknown values select nothing
            break;
        }
    }

    // An owner without Combat starts nothing, and nothing is logged.
    void CharacterInput::StartCombo(const char* combo)
    {
        if (Combat* combat = GetGameObject(GetOwner()).GetComponent<Combat>())
            combat->StartAttack(combo, false);
    }

    void CharacterInput::ApplyAction(DigitalAction action)
    {
        // Looked up once per action and possibly null; only the icon cases below use it, and each
        // tests it first.
        ControlIcon* icon = GetGameObject(GetOwner()).GetComponent<ControlIcon>();
        switch (action)
        {
        case DigitalAction::Jump:
            JumpRequested = true;
            break;
        case DigitalAction::Punch:
            StartCombo("Punches");
            break;
        case DigitalAction::Kick:
            StartCombo("Kicks");
            break;
        case DigitalAction::Special1:
            StartCombo("Special 1");
            break;
        case DigitalAction::Special2:
            StartCombo("Special 2");
            break;
        case DigitalAction::Special3:
            StartCombo("Special 3");
            break;
        case DigitalAction::Special4:
            StartCombo("Special 4");
            break;
        case DigitalAction::MoveXPos:
            MoveX += 1.0f;
            break;
        case DigitalAction::MoveXNeg:
            MoveX -= 1.0f;
            break;
        case DigitalAction::CIMoveLeft:
            if (icon)
                icon->MoveLeft();
            break;
        case DigitalAction::CIMoveRight:
            if (icon)
                icon->MoveRight();
            break;
        case DigitalAction::CILockIn:
            // Locking in is skipped while the icon is already Locked; locking out is passed on
            // regardless of the icon's state.
            if (icon && !icon->Locked)
                icon->LockIn(true);
            break;
        case DigitalAction::CILockOut:
            if (icon)
                icon->LockIn(false);
            break;
        case DigitalAction::CIConfirm:
            if (icon)
                icon->ConfirmAll();
            break;
        case DigitalAction::SkipIntro:
            // The load runs after this frame's draw, never inside the update; the level's name is
            // a file name under "levels/", never console text.
            Serialization::QueueLevelLoad(Serialization::CurrentLevelSettings().Get("NextLevel"),
                                          "Engine::CharacterInput::ApplyAction");
            break;
        default: // None and the vertical moves do nothing; unknown values select nothing
            break;
        }
    }

    // Only the first joystick digital mapping is consulted: the second player's defaults give 1,
    // and an empty list gives -1 even when analog mappings exist.
    std::int32_t CharacterInput::GetControllerIndex() const
    {
        return JoystickDigitalMappings.empty() ? -1
                                               : static_cast<std::int32_t>(JoystickDigitalMappings.front().Joystick);
    }
} // namespace Engine

// Explicit instantiation of the CharacterInput component pool in this unit.
template class Engine::ComponentPool<Engine::CharacterInput>;
