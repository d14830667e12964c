// Input on a scripted backend: the per-frame button rule for keys, mouse buttons and controller
// buttons, the wheel, UsingController, controller connection and axes, joy_switch, rumble and the
// vibe command.
#include "Input/Input.h"
#include "Common/Input/FakeInputBackend.h"
#include "Common/LogCapture.h"
#include "Input/Controllers.h"
#include "Utility/ConVar.h"
#include "Utility/Console.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <stdexcept>

namespace
{
    using Input::ComputerKey;
    using Input::JoystickAxis;
    using Input::JoystickButton;
    using TestSupport::FakeInputBackend;

    // One frame step of about 16.7 ms. Update takes nanoseconds, as the rumble test shows: four
    // steps of 125'000'000 end a 500 ms rumble.
    constexpr std::int64_t k_Frame = 16'666'666;

    class InputTest : public ::testing::Test
    {
    protected:
        // The backend must be installed before Init, which opens devices through it.
        void SetUp() override
        {
            Input::SetInputBackend(&m_Fake);
            Input::Init();
        }
        void TearDown() override
        {
            // Shutdown must close every controller, joystick and haptic the backend opened; the
            // fake's open counts prove it.
            Input::Shutdown();
            EXPECT_EQ(m_Fake.OpenControllers, 0);
            EXPECT_EQ(m_Fake.OpenJoysticks, 0);
            EXPECT_EQ(m_Fake.OpenHaptics, 0);
            Input::SetInputBackend(nullptr);
            // Both console variables are global, and tests change them, so each is returned to its
            // default.
            for (const char* name : {"jDeadZone", "joy_switch"})
                Utility::FindConVar(name)->Set(Utility::FindConVar(name)->GetDefault());
        }

        // Static so that Paused can be passed to Update as a plain function pointer; the rumble
        // test flips it for one frame.
        static bool s_Paused;
        static bool Paused() { return s_Paused; }
        // Each call is one input frame: the fake's current keys, buttons, axes and devices are
        // sampled and the per-button states advance.
        void Frame(std::int64_t step = k_Frame) { Input::Update(step, &Paused); }
        // The key goes from key code to scancode and into the fake's down set. It takes effect on
        // the next Frame, not at once.
        void Hold(ComputerKey key) { m_Fake.KeysDown.insert(FakeInputBackend::ScancodeOf(Input::GetKeyCode(key))); }
        void Let(ComputerKey key) { m_Fake.KeysDown.erase(FakeInputBackend::ScancodeOf(Input::GetKeyCode(key))); }

        static std::string KeyState(ComputerKey key)
        {
            // Pressed is tested first, so a key reads Press on its first frame, then Held, then
            // Release once, then up.
            return Input::IsKeyPressed(key)    ? "Press"
                   : Input::IsKeyHeld(key)     ? "Held"
                   : Input::IsKeyReleased(key) ? "Release"
                                               : "up";
        }

        FakeInputBackend m_Fake;
    };
    bool InputTest::s_Paused = false;

    TEST_F(InputTest, KeysGoPressHeldReleaseUpAndOnlyTheLeftControlAndShiftCount)
    {
        std::vector<std::string> seen;
        // The key stays down for three frames, giving Press, Held, Held.
        Hold(ComputerKey::W);
        for (int i = 0; i < 3; ++i)
        {
            Frame();
            seen.push_back(KeyState(ComputerKey::W));
        }
        // Letting go gives Release for one frame and then up.
        Let(ComputerKey::W);
        Frame();
        seen.push_back(KeyState(ComputerKey::W));
        Frame();
        seen.push_back(KeyState(ComputerKey::W));
        EXPECT_THAT(seen, ::testing::ElementsAre("Press", "Held", "Held", "Release", "up"));
        // A key that was never down does not report Release.
        EXPECT_FALSE(Input::IsKeyReleased(ComputerKey::Esc));

        // The right control and shift scancodes do not drive Control and Shift; only the left ones
        // do.
        m_Fake.KeysDown = {SDL_SCANCODE_RCTRL, SDL_SCANCODE_RSHIFT};
        Frame();
        EXPECT_FALSE(Input::IsKeyPressed(ComputerKey::Control));
        EXPECT_FALSE(Input::IsKeyPressed(ComputerKey::Shift));
        m_Fake.KeysDown = {SDL_SCANCODE_LCTRL, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_0};
        Frame();
        EXPECT_TRUE(Input::IsKeyPressed(ComputerKey::Control));
        EXPECT_TRUE(Input::IsKeyPressed(ComputerKey::Shift));
        EXPECT_TRUE(Input::IsKeyPressed(ComputerKey::Alpha0));

        // The table holds keys 0 to 46, so key 47 throws std::out_of_range.
        EXPECT_EQ(Input::GetKeyboardTable().size(), 47u);
        EXPECT_THROW(Input::IsKeyPressed(ComputerKey(47)), std::out_of_range);
    }

    TEST_F(InputTest, MouseButtonsReadTheirMaskBits)
    {
        // The mask bit 4 is the right button and bit 2 is the middle one. Two frames pass, so the
        // state reads Held rather than Press.
        m_Fake.MouseButtons = 4; // right
        Frame();
        Frame();
        EXPECT_TRUE(Input::IsMouseButtonHeld(Input::MouseButton::Right));
        EXPECT_FALSE(Input::IsMouseButtonHeld(Input::MouseButton::Middle));
        m_Fake.MouseButtons = 2; // middle
        Frame();
        Frame();
        EXPECT_TRUE(Input::IsMouseButtonHeld(Input::MouseButton::Middle));
        EXPECT_FALSE(Input::IsMouseButtonHeld(Input::MouseButton::Right));
        EXPECT_FALSE(Input::IsMouseButtonHeld(Input::MouseButton::Left));
    }

    TEST_F(InputTest, WheelShowsInOneFrameAndTheLastEventWins)
    {
        // Two wheel events arrive in one frame. The last one replaces the first instead of adding
        // to it, and the next frame with no event resets both to 0.
        m_Fake.Wheel(0, 1);
        m_Fake.Wheel(2, -3);
        Frame();
        EXPECT_EQ(Input::Mouse.WheelX, 2);
        EXPECT_EQ(Input::Mouse.WheelY, -3);
        Frame();
        EXPECT_EQ(Input::Mouse.WheelX, 0);
        EXPECT_EQ(Input::Mouse.WheelY, 0);
    }

    TEST_F(InputTest, UsingControllerFollowsTheLastDeviceAndTheControllerWinsAFrameOfBoth)
    {
        // The pad is at device index 0; pressing A makes the controller the device in use.
        FakeInputBackend::Device& pad = m_Fake.Plug(0);
        pad.Buttons[SDL_CONTROLLER_BUTTON_A] = true;
        Frame();
        EXPECT_TRUE(Input::UsingController);

        // Keyboard in the same frame as the controller: the controller wins.
        Hold(ComputerKey::Space);
        // Space is pressed while A is still down, and the controller still wins that frame.
        Frame();
        EXPECT_TRUE(Input::UsingController);

        // With A released and Space still down, the keyboard takes over.
        m_Fake.Devices[0].Buttons[SDL_CONTROLLER_BUTTON_A] = false;
        Frame();
        EXPECT_FALSE(Input::UsingController);
        Let(ComputerKey::Space);

        // A one-pixel move clears it; a still mouse does not.
        m_Fake.Devices[0].Axes[SDL_CONTROLLER_AXIS_LEFTX] = 32767;
        Frame();
        EXPECT_TRUE(Input::UsingController);
        m_Fake.Devices[0].Axes[SDL_CONTROLLER_AXIS_LEFTX] = 0;
        Frame();
        EXPECT_TRUE(Input::UsingController);
        m_Fake.MouseX = 1;
        Frame();
        EXPECT_FALSE(Input::UsingController);
    }

    TEST_F(InputTest, AxesMapToMinusOneToOneBehindTheDeadZone)
    {
        m_Fake.Plug(1);
        // Raw values map as (raw + 32768) / 65535 × 2 − 1, so −32768 gives −1 and 32767 gives 1.
        // For 16384: 49152 / 65535 × 2 − 1 = 32769 / 65535, the expected sum. Raw 0 (about 1.5e-5
        // after mapping) and −9830 both read 0 inside the default dead zone.
        const struct
        {
            std::int16_t Raw;
            float Expected;
        } cases[] = {{0, 0.0f},
                     {-32768, -1.0f},
                     {32767, 1.0f},
                     {-9830, 0.0f},
                     {16384, 16384.0f * 2.0f / 65535.0f + 1.0f / 65535.0f}};
        for (const auto& c : cases)
        {
            m_Fake.Devices[1].Axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] = c.Raw;
            Frame();
            EXPECT_NEAR(Input::GetJoystickAxis(1, JoystickAxis::RightTrigger), c.Expected, 1e-6f) << c.Raw;
        }

        // A value exactly at the dead zone reads 0 and is not controller use.
        const std::int16_t raw = 20000;
        // This is the mapping that Update applies to raw 20000. "%.9g" prints enough digits for a
        // float to round-trip, and the ASSERT confirms that the dead zone equals the mapped value
        // exactly.
        const float value = (static_cast<float>(raw + 32768) / 65535.0f) * 2.0f - 1.0f;
        char text[32];
        std::snprintf(text, sizeof text, "%.9g", double(value));
        Utility::FindConVar("jDeadZone")->Set(text);
        ASSERT_EQ(Utility::FindConVar("jDeadZone")->GetFloat(), value);
        m_Fake.Devices[1].Axes = {};
        m_Fake.Devices[1].Axes[SDL_CONTROLLER_AXIS_LEFTY] = raw;
        // The A key is pressed in the same frame, so the keyboard is the device in use. An axis
        // exactly at the dead zone then reads 0 and does not switch to the controller.
        Hold(ComputerKey::A);
        Frame();
        Let(ComputerKey::A);
        EXPECT_EQ(Input::GetJoystickAxis(1, JoystickAxis::LeftStickY), 0.0f);
        EXPECT_FALSE(Input::UsingController);
        // One raw step past the dead zone reads above it and marks controller use.
        m_Fake.Devices[1].Axes[SDL_CONTROLLER_AXIS_LEFTY] = raw + 1;
        Frame();
        EXPECT_GT(Input::GetJoystickAxis(1, JoystickAxis::LeftStickY), value);
        EXPECT_TRUE(Input::UsingController);
    }

    TEST_F(InputTest, ConnectionsAreLoggedOnceAndUnpluggingReleasesEverything)
    {
        TestSupport::LogCapture log;
        FakeInputBackend::Device& pad = m_Fake.Plug(0, "Pad One");
        pad.Buttons[SDL_CONTROLLER_BUTTON_START] = true;
        pad.Axes[SDL_CONTROLLER_AXIS_LEFTX] = -32768;
        // Two frames pass but the connection is logged only once.
        Frame();
        Frame();
        EXPECT_EQ(log.Texts(Utility::LogLevelInfo),
                  (std::vector<std::string>{"INPUT: New Game Controller Connected!", "INPUT: ID: 0",
                                            "INPUT: Name : Pad One"}));
        EXPECT_TRUE(Input::IsJoystickButtonHeld(0, JoystickButton::Menu));
        EXPECT_EQ(Input::GetJoystickAxis(0, JoystickAxis::LeftStickX), -1.0f);
        EXPECT_EQ(m_Fake.OpenControllers, 1);

        log.Clear();
        // Unplugging drops held buttons straight to k_Up, with no Release frame, and zeroes the
        // axes. It also closes the controller.
        m_Fake.Unplug(0);
        Frame();
        Frame();
        EXPECT_EQ(log.Texts(Utility::LogLevelInfo),
                  (std::vector<std::string>{"INPUT: Game Controller Disconnected!", "INPUT: ID: 0"}));
        EXPECT_FALSE(Input::GetControllerState(0).Connected);
        EXPECT_FALSE(Input::IsJoystickButtonHeld(0, JoystickButton::Menu));
        EXPECT_FALSE(Input::IsJoystickButtonPressed(0, JoystickButton::Menu));
        EXPECT_EQ(Input::GetControllerState(0).Buttons.at(int(JoystickButton::Menu)), Input::k_Up);
        EXPECT_EQ(Input::GetJoystickAxis(0, JoystickAxis::LeftStickX), 0.0f);
        EXPECT_EQ(m_Fake.OpenControllers, 0);

        log.Clear();
        // Plugging the same pad back in logs one new connection and marks the slot connected.
        m_Fake.Plug(0, "Pad One");
        Frame();
        EXPECT_EQ(log.Count("INPUT: New Game Controller Connected!"), 1);
        EXPECT_TRUE(Input::GetControllerState(0).Connected);
    }

    // Unplugging the first of two controllers moves the second to device index 0.
    TEST_F(InputTest, AnotherControllerAtTheSlotsIndexReplacesTheOneThatLeft)
    {
        m_Fake.Plug(0, "First");
        FakeInputBackend::Device& second = m_Fake.Plug(1, "Second");
        second.Buttons[SDL_CONTROLLER_BUTTON_B] = true;
        Frame();
        EXPECT_TRUE(Input::IsJoystickButtonPressed(1, JoystickButton::B));

        TestSupport::LogCapture log;
        // The second pad is copied before the map is cleared, then put back at index 0, as if the
        // first pad had been removed.
        const FakeInputBackend::Device moved = m_Fake.Devices[1];
        m_Fake.Devices.clear();
        m_Fake.Devices[0] = moved;
        Frame();
        // Both old slots log a disconnection, and slot 0 reconnects with the second pad's name.
        // Its held B reads as a fresh press there, and only one controller stays open.
        EXPECT_EQ(log.Count("INPUT: Game Controller Disconnected!"), 2);
        EXPECT_TRUE(log.Contains(Utility::LogLevelInfo, "INPUT: Name : Second"));
        EXPECT_TRUE(Input::GetControllerState(0).Connected);
        EXPECT_FALSE(Input::GetControllerState(1).Connected);
        EXPECT_TRUE(Input::IsJoystickButtonPressed(0, JoystickButton::B));
        EXPECT_EQ(m_Fake.OpenControllers, 1);
    }

    TEST_F(InputTest, JoySwitchSwapsQueriesAndRumble)
    {
        m_Fake.Plug(0, "Left");
        FakeInputBackend::Device& right = m_Fake.Plug(1, "Right");
        right.Buttons[SDL_CONTROLLER_BUTTON_A] = true;
        Frame();
        EXPECT_FALSE(Input::IsJoystickButtonPressed(0, JoystickButton::A));
        // Setting joy_switch takes effect at once, with no Frame: queries for 0 read the pad at
        // index 1, and queries for 1 read the pad at index 0.
        Utility::FindConVar("joy_switch")->Set("1");
        EXPECT_TRUE(Input::IsJoystickButtonPressed(0, JoystickButton::A));
        EXPECT_FALSE(Input::IsJoystickButtonPressed(1, JoystickButton::A));
        EXPECT_EQ(Input::GetJoystickButtonTable(0).at(int(JoystickButton::A)), std::uint8_t(Input::Status::Press));

        // Rumble on controller 0 is also switched, so it plays on the Right pad, whose joystick is
        // opened by index 1.
        EXPECT_EQ(Input::Rumble(0, 0.5f, 100), 0);
        ASSERT_EQ(m_Fake.Plays.size(), 1u);
        EXPECT_EQ(m_Fake.Plays[0].Instance, right.Instance);
        EXPECT_EQ(m_Fake.JoystickOpensByIndex, std::vector<std::int32_t>{1});
    }

    TEST_F(InputTest, RumbleEndsWhenTheScaledStepsAddUpAndPauseStopsAll)
    {
        m_Fake.Plug(0);
        m_Fake.Plug(1);
        // 500 ms of rumble is used up by four steps of 125 ms. After three it is still listed;
        // after the fourth it is removed and its joystick and haptic are closed.
        ASSERT_EQ(Input::Rumble(0, 1.0f, 500), 0);
        for (int i = 0; i < 3; ++i)
        {
            Frame(125'000'000);
            EXPECT_EQ(Input::GetRumbles().size(), 1u);
        }
        Frame(125'000'000);
        EXPECT_TRUE(Input::GetRumbles().empty());
        EXPECT_EQ(m_Fake.OpenHaptics, 0);
        EXPECT_EQ(m_Fake.OpenJoysticks, 0);

        ASSERT_EQ(Input::Rumble(0, 1.0f, 5000), 0);
        ASSERT_EQ(Input::Rumble(1, 0.25f, 5000), 0);
        // A paused frame stops every rumble and closes their devices, whatever time they had left.
        s_Paused = true;
        Frame();
        s_Paused = false;
        EXPECT_TRUE(Input::GetRumbles().empty());
        EXPECT_EQ(m_Fake.OpenHaptics, 0);
        EXPECT_EQ(m_Fake.OpenJoysticks, 0);
    }

    TEST_F(InputTest, RumbleFailuresSayWhyAndCloseWhatTheyOpened)
    {
        const struct
        {
            const char* Setup;
            float Strength;
            std::uint32_t Milliseconds;
            const char* Message; // null: no message
        } cases[] = {
            {"pad", 0.0f, 100, nullptr},
            {"pad", 0.5f, 0, nullptr},
            {"none", 0.5f, 100, "JS was null"},
            {"no haptic", 0.5f, 100, "Haptic was null"},
            {"init fails", 0.5f, 100, "Rumble Init Failed"},
            {"play fails", 0.5f, 100, "Rumble Play Failed"},
        };
        for (const auto& c : cases)
        {
            // Each case starts with no devices, then plugs a pad configured for that case's
            // failure.
            m_Fake.Devices.clear();
            const std::string setup = c.Setup;
            if (setup != "none")
            {
                FakeInputBackend::Device& pad = m_Fake.Plug(0);
                pad.HasHaptic = setup != "no haptic";
                pad.RumbleInitFails = setup == "init fails";
                pad.RumblePlayFails = setup == "play fails";
            }
            TestSupport::LogCapture log;
            // Every case returns −1. Zero strength or zero duration fails without a log line,
            // while the others log their reason.
            EXPECT_EQ(Input::Rumble(0, c.Strength, c.Milliseconds), -1) << setup;
            if (c.Message)
                EXPECT_EQ(log.Texts(Utility::LogLevelInfo), std::vector<std::string>{c.Message}) << setup;
            else
                EXPECT_TRUE(log.Lines().empty()) << setup;
            // Even a failure partway through must close whatever it opened.
            EXPECT_EQ(m_Fake.OpenJoysticks, 0) << setup;
            EXPECT_EQ(m_Fake.OpenHaptics, 0) << setup;
        }
        EXPECT_TRUE(Input::GetRumbles().empty());
    }

    TEST_F(InputTest, VibeTakesControllerStrengthAndMillisecondsOrPrintsItsUsage)
    {
        m_Fake.Plug(0);
        m_Fake.Plug(1);
        // The arguments are controller 1, strength 0.75 and 250 ms, so the rumble is stored with
        // 0.25 seconds left and played on the pad at index 1.
        Console::Execute("vibe 1 0.75 250");
        ASSERT_EQ(Input::GetRumbles().size(), 1u);
        EXPECT_FLOAT_EQ(Input::GetRumbles()[0].SecondsLeft, 0.25f);
        ASSERT_EQ(m_Fake.Plays.size(), 1u);
        EXPECT_EQ(m_Fake.Plays[0].Instance, m_Fake.Devices[1].Instance);
        EXPECT_EQ(m_Fake.Plays[0].Strength, 0.75f);
        EXPECT_EQ(m_Fake.Plays[0].Milliseconds, 250u);
        // Clears the rumble list so each bad line below can be checked for starting nothing.
        Input::StopAllRumble();

        // Each line has missing or extra arguments, non-numeric or trailing text, a negative,
        // fractional or too-large duration, a NaN strength, or a controller outside 0 and 1. Every
        // one prints the usage error.
        for (const char* line : {"vibe", "vibe 0 0.5", "vibe x 0.5 100", "vibe 0 abc 100", "vibe 0 0.5x 100",
                                 "vibe 0 0.5 -3", "vibe 0 0.5 1.5", "vibe 2 0.5 100", "vibe -1 0.5 100",
                                 "vibe 0 0.5 100 7", "vibe 0 nan 100", "vibe 0 0.5 99999999999"})
        {
            TestSupport::LogCapture log;
            Console::Execute(line);
            EXPECT_TRUE(
                log.Contains(Utility::LogLevelError, "Usage: vibe <controller 0/1> <strength 0-1> <milliseconds>"))
                << line;
            EXPECT_TRUE(Input::GetRumbles().empty()) << line;
        }
        // Only the one valid command opened a joystick; none of the rejected lines did.
        EXPECT_EQ(m_Fake.JoystickOpensByIndex, std::vector<std::int32_t>{1});
    }
} // namespace
