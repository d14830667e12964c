/*
 * Checks the default input mappings that CharacterInput builds from its constructor flag, and the
 * defaults of its mapping records. With false the object uses the first keyboard key set. With
 * true it uses the second key set and Joystick1 for every joystick and analog mapping. The size of
 * each mapping list is the same in both cases.
 */
#include "Engine/Components/CharacterInput.h"

#include <gtest/gtest.h>

using Engine::CharacterInput;
using D = CharacterInput::DigitalAction;
using K = CharacterInput::ComputerKey;
using S = CharacterInput::Status;

TEST(CharacterInput, DefaultMappingsPerController)
{
    const CharacterInput first(false);
    const CharacterInput second(true);
    // Both layouts are held to the same list sizes and start with input allowed.
    for (const CharacterInput* input : {&first, &second})
    {
        EXPECT_EQ(input->AnalogMappings.size(), 3u);
        EXPECT_TRUE(input->AnalogToDigitalMappings.empty());
        EXPECT_EQ(input->JoystickDigitalMappings.size(), 14u);
        EXPECT_EQ(input->ComputerKeyDigitalMappings.size(), 17u);
        EXPECT_TRUE(input->InputAllowed);
    }
    for (const auto& mapping : second.JoystickDigitalMappings)
        EXPECT_EQ(mapping.Joystick, CharacterInput::Joystick::Joystick1);
    for (const auto& mapping : second.AnalogMappings)
        EXPECT_EQ(mapping.Joystick, CharacterInput::Joystick::Joystick1);

    // Each KeyRow ties a position in ComputerKeyDigitalMappings to its action, the key used in
    // each layout and the press mode.
    struct KeyRow
    {
        std::size_t index;
        D action;
        K firstKey;
        K secondKey;
        S mode;
    };
    // For example, row 0 reads: the first layout maps A and the second maps J to MoveXNeg, firing
    // repeatedly while held. Space and Enter are the same in both layouts.
    const KeyRow rows[]{
        {0, D::MoveXNeg, K::A, K::J, S::Repeat},
        {2, D::Jump, K::W, K::I, S::Press},
        {5, D::Special1, K::Alpha1, K::Alpha5, S::Press},
        {8, D::Special4, K::Alpha4, K::Alpha8, S::Press},
        {11, D::CILockIn, K::E, K::O, S::Release},
        {13, D::CIConfirm, K::Space, K::Space, S::Release},
        {16, D::SkipIntro, K::Enter, K::Enter, S::Release},
    };
    for (const KeyRow& row : rows)
    {
        SCOPED_TRACE(row.index);
        // at() throws if the list is shorter than expected, so a wrong size fails the test instead
        // of reading past the end. The mode is checked for the first layout only.
        const auto& a = first.ComputerKeyDigitalMappings.at(row.index);
        const auto& b = second.ComputerKeyDigitalMappings.at(row.index);
        EXPECT_EQ(a.Action, row.action);
        EXPECT_EQ(b.Action, row.action);
        EXPECT_EQ(a.Key, row.firstKey);
        EXPECT_EQ(b.Key, row.secondKey);
        EXPECT_EQ(a.Mode, row.mode);
    }
    // Joystick entry 3 locks in on button A when it is released, the same mode as the keyboard
    // CILockIn row.
    const auto& lockIn = first.JoystickDigitalMappings.at(3);
    EXPECT_EQ(lockIn.Action, D::CILockIn);
    EXPECT_EQ(lockIn.Button, CharacterInput::JoystickButton::A);
    EXPECT_EQ(lockIn.Mode, S::Release);
}

TEST(CharacterInput, RecordsAddedWithoutValuesPressByDefault)
{
    // Value-initialised records fire on Press, have a zero threshold and have no analog action.
    EXPECT_EQ(CharacterInput::JoystickDigitalMapping{}.Mode, S::Press);
    EXPECT_EQ(CharacterInput::ComputerKeyDigitalMapping{}.Mode, S::Press);
    EXPECT_EQ(CharacterInput::AnalogToDigitalMapping{}.Threshold, 0.0f);
    EXPECT_EQ(CharacterInput::AnalogMapping{}.Action, CharacterInput::AnalogAction::None);
}
