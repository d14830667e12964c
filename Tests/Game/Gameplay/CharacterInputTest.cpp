/*
 * Checks the character input component in two layers: first the default mapping tables its
 * constructor builds for each of two controllers, then the per-frame step driven through a
 * scripted input backend. The frame fixture installs the fake backend before Input::Init and
 * attaches the component to a character standing on a platform. Each Frame runs Input::Update and
 * then broadcasts the PreLogicUpdate event that the component reacts to. Tests then read MoveX,
 * JumpRequested and the character's rigid body to see what the mapped keys, stick and buttons
 * produced.
 */
#include "Game/Gameplay/CharacterInput.h"

#include "Common/GameplayFixture.h"
#include "Common/Input/FakeInputBackend.h"
#include "Common/LogCapture.h"
#include "Game/Gameplay/Hitstop.h"
#include "Game/Level/LevelSettings.h"
#include "Input/Controllers.h"
#include "Input/Input.h"

#include <gtest/gtest.h>

#include <cmath>

using Engine::CharacterInput;
using D = CharacterInput::DigitalAction;
using K = CharacterInput::ComputerKey;
using S = CharacterInput::Status;

TEST(CharacterInput, DefaultMappingsPerController)
{
    // The constructor flag picks the controller: false builds the first player's tables and true
    // the second's, as the key rows below show (A for the first and J for the second on MoveXNeg).
    const CharacterInput first(false);
    const CharacterInput second(true);
    // Both controllers get tables of the same sizes; they differ only in which joystick and which
    // keys they name.
    for (const CharacterInput* input : {&first, &second})
    {
        EXPECT_EQ(input->AnalogMappings.size(), 3u);
        EXPECT_TRUE(input->AnalogToDigitalMappings.empty());
        EXPECT_EQ(input->JoystickDigitalMappings.size(), 14u);
        EXPECT_EQ(input->ComputerKeyDigitalMappings.size(), 17u);
        EXPECT_TRUE(input->InputAllowed);
    }
    // With the flag set, every stick and button mapping names Joystick1.
    for (const auto& mapping : second.JoystickDigitalMappings)
        EXPECT_EQ(mapping.Joystick, CharacterInput::Joystick::Joystick1);
    for (const auto& mapping : second.AnalogMappings)
        EXPECT_EQ(mapping.Joystick, CharacterInput::Joystick::Joystick1);

    // One checked row of the key table: its index in ComputerKeyDigitalMappings, the action both
    // controllers share there, the key for each controller, and the first controller's mode.
    struct KeyRow
    {
        std::size_t index;
        D action;
        K firstKey;
        K secondKey;
        S mode;
    };
    // The rows sample the table. Movement repeats while held, jump and the specials fire on press,
    // and lock-in, confirm and intro skip fire on release. Space and Enter are bound for both
    // controllers.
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
        // Tags failures with the row index so a bad row can be told apart.
        SCOPED_TRACE(row.index);
        const auto& a = first.ComputerKeyDigitalMappings.at(row.index);
        const auto& b = second.ComputerKeyDigitalMappings.at(row.index);
        EXPECT_EQ(a.Action, row.action);
        EXPECT_EQ(b.Action, row.action);
        EXPECT_EQ(a.Key, row.firstKey);
        EXPECT_EQ(b.Key, row.secondKey);
        EXPECT_EQ(a.Mode, row.mode);
    }
    // The A button at index 3 of the joystick table is the lock-in and also fires on release, like
    // the keyboard lock-in row.
    const auto& lockIn = first.JoystickDigitalMappings.at(3);
    EXPECT_EQ(lockIn.Action, D::CILockIn);
    EXPECT_EQ(lockIn.Button, CharacterInput::JoystickButton::A);
    EXPECT_EQ(lockIn.Mode, S::Release);
}

TEST(CharacterInput, RecordsAddedWithoutValuesPressByDefault)
{
    // Records built without explicit values fire on press, have a zero threshold and map no analog
    // action.
    EXPECT_EQ(CharacterInput::JoystickDigitalMapping{}.Mode, S::Press);
    EXPECT_EQ(CharacterInput::ComputerKeyDigitalMapping{}.Mode, S::Press);
    EXPECT_EQ(CharacterInput::AnalogToDigitalMapping{}.Threshold, 0.0f);
    EXPECT_EQ(CharacterInput::AnalogMapping{}.Action, CharacterInput::AnalogAction::None);
}

// The per-frame step on a scripted input backend.
namespace
{
    using TestSupport::FakeInputBackend;

    // Fixture for the per-frame step: a platform at the origin and one character at y = 100
    // carrying the input component.
    class CharacterInputFrame : public TestSupport::GameplayFixture
    {
    protected:
        void SetUp() override
        {
            GameplayFixture::SetUp();
            // The fake backend is set before Input::Init so that the input system reads the
            // scripted keys and pads.
            Input::SetInputBackend(&m_Fake);
            Input::Init();
            MakePlatform(0.0f, 0.0f);
            m_Player = MakeCharacter({0.0f, 100.0f});
            // The fighting controls only: the character-select stick actions need a ControlIcon.
            CharacterInput& input = Attach<CharacterInput>(m_Player);
            // resize(1) keeps only the first of the three default analog mappings.
            input.AnalogMappings.resize(1);
        }
        void TearDown() override
        {
            // Input is shut down and the fake detached before the member m_Fake is destroyed, so
            // the input system keeps no pointer to it.
            Input::Shutdown();
            Input::SetInputBackend(nullptr);
            // The log output from flushing the deferred events is captured so it does not reach
            // the test output.
            TestSupport::LogCapture quiet;
            // Deferred events queued during the test, such as the level load that SkipIntro queues
            // in one test, are run here while the fixture's world still exists.
            Engine::ProcessDeferredEvents();
            GameplayFixture::TearDown();
        }
        // Pause callback passed to Input::Update; it reports the game as never paused.
        static bool NotPaused() { return false; }
        // Input's frame, then the input component's.
        void Frame()
        {
            // 16'666'666 nanoseconds is one 60 Hz frame, the same step as the 1/60 s passed to the
            // event.
            Input::Update(16'666'666, &NotPaused);
            Engine::BroadcastEventWithValue(Engine::Events::PreLogicUpdate, 1.0f / 60);
        }
        // Replaces the held set rather than adding to it, so each case starts from exactly its own
        // keys. Each key goes through the game's key code to a scancode the fake understands.
        void SetKeys(std::initializer_list<K> keys)
        {
            m_Fake.KeysDown.clear();
            for (const K key : keys)
                m_Fake.KeysDown.insert(FakeInputBackend::ScancodeOf(Input::GetKeyCode(key)));
        }
        CharacterInput& PlayerInput() { return Get<CharacterInput>(m_Player); }

        FakeInputBackend m_Fake;
        std::uint64_t m_Player = 0;
    };

    TEST_F(CharacterInputFrame, KeysAndStickAddUpAndAreLimited)
    {
        struct Case
        {
            const char* name;
            std::initializer_list<K> keys;
            std::int16_t stick;
            float moveX;
        };
        // A and D cancel to 0. A full stick plus D would go past 1 and is clamped to 1, and the
        // same happens at -1 on the left. J belongs to the second controller's table, so the first
        // player ignores it.
        const Case cases[] = {
            {"A and D cancel", {K::A, K::D}, 0, 0.0f},
            {"D", {K::D}, 0, 1.0f},
            {"stick and D limited to 1", {K::D}, 32767, 1.0f},
            {"stick left and A limited to -1", {K::A}, -32768, -1.0f},
            {"second player's keys are ignored", {K::J}, 0, 0.0f},
        };
        // Pad 0 stays plugged across the cases, and each case overwrites its left X axis.
        FakeInputBackend::Device& pad = m_Fake.Plug(0);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            SetKeys(c.keys);
            pad.Axes[SDL_CONTROLLER_AXIS_LEFTX] = c.stick;
            Frame();
            Frame(); // held keys repeat from the second frame on
            EXPECT_EQ(PlayerInput().MoveX, c.moveX);
        }
    }

    TEST_F(CharacterInputFrame, AnalogToDigitalFiresStrictlyAboveItsThreshold)
    {
        // -20000 on the left stick. The value is read back below, so the thresholds are compared
        // with exactly what the input system reports.
        m_Fake.Plug(0).Axes[SDL_CONTROLLER_AXIS_LEFTX] = -20000;
        Frame();
        // The mapping's bool is set so that it reads the negated axis, and the expected value is
        // negated the same way, which makes a push to the left positive.
        const float inverted = -Input::GetJoystickAxis(0, Input::JoystickAxis::LeftStickX);
        ASSERT_GT(inverted, 0.0f);
        // Two thresholds: exactly the value, which must not fire, and the next float toward zero,
        // which must fire. Together they show the comparison is strictly greater than.
        for (const float threshold : {inverted, std::nextafter(inverted, 0.0f)})
        {
            CharacterInput& input = PlayerInput();
            // Clearing both digital tables leaves the analog-to-digital mapping as the only source
            // of Jump.
            input.JoystickDigitalMappings.clear();
            input.ComputerKeyDigitalMappings.clear();
            input.AnalogToDigitalMappings = {{D::Jump, CharacterInput::Joystick::Joystick0,
                                              CharacterInput::JoystickAxis::LeftStickX, true, threshold}};
            Frame();
            EXPECT_EQ(input.JumpRequested, threshold < inverted) << threshold;
        }
    }

    TEST_F(CharacterInputFrame, ControllerAJumpsAndSkipsOnPressOnly)
    {
        // Gives SkipIntro a next level to queue; the name names no real level.
        Serialization::CurrentLevelSettings().Set("NextLevel", "No_Such_Level.json");
        FakeInputBackend::Device& pad = m_Fake.Plug(0);
        // The queue is counted relative to its size at the start, because events may already be
        // waiting.
        const std::size_t queued = Engine::GetDeferredEventCount();
        pad.Buttons[SDL_CONTROLLER_BUTTON_A] = true;
        Frame();
        EXPECT_TRUE(PlayerInput().JumpRequested);
        // 2000 is the same vertical speed a full-strength Jump gives in the movement controller
        // tests.
        EXPECT_EQ(Body(m_Player).Velocity.y, 2000.0f);
        EXPECT_EQ(Engine::GetDeferredEventCount(), queued + 1) << "SkipIntro queued its load";
        // Releasing A must neither request a jump again nor queue a second load.
        pad.Buttons[SDL_CONTROLLER_BUTTON_A] = false;
        Frame();
        EXPECT_FALSE(PlayerInput().JumpRequested);
        EXPECT_EQ(Engine::GetDeferredEventCount(), queued + 1);
        // Resets the level settings so that later tests do not see this NextLevel.
        Serialization::CurrentLevelSettings().Reset();
    }

    TEST_F(CharacterInputFrame, NothingTriggersWhileFrozenStunnedOrLockedOut)
    {
        // Three ways to block input: 0 attaches a one-second Hitstop, 1 sets a stun timer, and any
        // other value clears InputAllowed.
        const auto freeze = [this](int how)
        {
            switch (how)
            {
            case 0:
                Attach<Engine::Hitstop>(m_Player, 1.0f);
                break;
            case 1:
                Get<Engine::Health>(m_Player).StunTimer = 1.0f;
                break;
            default:
                PlayerInput().InputAllowed = false;
            }
        };
        for (int how = 0; how < 3; ++how)
        {
            SCOPED_TRACE(how);
            // D and W would move right and jump if input were read.
            SetKeys({K::D, K::W});
            freeze(how);
            Frame();
            // A second frame, so a held D would also have reached its repeat.
            Frame();
            EXPECT_EQ(PlayerInput().MoveX, 0.0f);
            EXPECT_FALSE(PlayerInput().JumpRequested);
            EXPECT_EQ(Body(m_Player).Force, glm::vec2(0.0f)) << "Move was not called";
            EXPECT_EQ(Body(m_Player).Velocity, glm::vec2(0.0f));
            // All three blocks are undone after each case, so the cases stay independent. Setting
            // the component slot to -1 detaches the Hitstop.
            Engine::GetGameObject(m_Player).SetComponent(Engine::ComponentPool<Engine::Hitstop>::TypeId(), -1);
            Get<Engine::Health>(m_Player).StunTimer = 0.0f;
            PlayerInput().InputAllowed = true;
        }
    }

    TEST_F(CharacterInputFrame, EmptyListsIgnoreAllInputAndVerticalActionsDoNothing)
    {
        CharacterInput& input = PlayerInput();
        input.AnalogMappings.clear();
        input.JoystickDigitalMappings.clear();
        input.ComputerKeyDigitalMappings.clear();
        // With all three lists empty, even the default keys D and W do nothing.
        SetKeys({K::D, K::W, K::Q});
        Frame();
        Frame();
        EXPECT_EQ(input.MoveX, 0.0f);
        EXPECT_FALSE(input.JumpRequested);
        // Vertical move actions bound to D and W still leave MoveX at zero and apply no force to
        // this walking character.
        input.ComputerKeyDigitalMappings = {{D::MoveYPos, K::D, S::Repeat}, {D::MoveYNeg, K::W, S::Repeat}};
        Frame();
        EXPECT_EQ(input.MoveX, 0.0f);
        EXPECT_EQ(Body(m_Player).Force, glm::vec2(0.0f));
    }
} // namespace
