/*
 * Keeps the keyboard and mouse button states and advances them, then the controllers, once per
 * frame in Update. Init builds the tables: each mapped key's scan code and the three mouse buttons
 * start at 3, and Update only ever advances entries that already exist. The wheel reaches Mouse
 * through an event watch, and Update ages the reading so each step shows for one frame. The ImGui
 * capture flags hide input from the game, and UsingController follows whichever device was used
 * last. RecordTelemetry runs at the end of Update and records the frame's button edges and every
 * controller axis.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Input/Input.h"

#include "Graphics/Rendering/IRenderer.h"
#include "Input/Controllers.h"
#include "Input/InputBackend.h"
#include "Input/InputTelemetry.h"
#include "Utility/Assert.h"
#include "Utility/ConVar.h"
#include "Utility/ReflectBuilders.h"

#include <SDL2/SDL_keycode.h>

#include <limits>

UTILITY_REFLECT_ENUM(Input::Status, "Input::Status", "enum Input::Status", {"Release", 0}, {"Press", 1}, {"Repeat", 2})
// The order editors show; the values are those of the enumeration.
UTILITY_REFLECT_ENUM(Input::ComputerKey, "Input::ComputerKey", "enum Input::ComputerKey", {"W", 0}, {"A", 1}, {"S", 2},
                     {"D", 3}, {"E", 4}, {"R", 5}, {"Q", 6}, {"U", 7}, {"I", 8}, {"O", 9}, {"J", 10}, {"K", 11},
                     {"L", 12}, {"Up", 13}, {"Left", 14}, {"Down", 15}, {"Right", 16}, {"Tilde", 17}, {"F3", 18},
                     {"F4", 19}, {"Alpha1", 37}, {"Alpha2", 38}, {"Alpha3", 39}, {"Alpha4", 40}, {"Alpha5", 41},
                     {"Alpha6", 42}, {"Alpha7", 43}, {"Alpha8", 44}, {"Alpha9", 45}, {"Alpha0", 46}, {"Control", 20},
                     {"Shift", 21}, {"Z", 22}, {"X", 23}, {"Y", 24}, {"C", 25}, {"V", 26}, {"N", 27}, {"Delete", 28},
                     {"Enter", 29}, {"F1", 30}, {"F5", 31}, {"F6", 32}, {"F7", 33}, {"F11", 34}, {"Space", 35},
                     {"Esc", 36})
UTILITY_REFLECT_ENUM(Input::MouseButton, "Input::MouseButton", "enum Input::MouseButton", {"Left", 0}, {"Right", 1},
                     {"Middle", 2})

namespace Input
{
    MouseState Mouse;
    // Keyboard and mouse activity clear it and controller activity sets it; controllers update
    // last in a frame, so when both are used in one frame the controller wins.
    bool UsingController = false;

    namespace
    {
        Utility::ConVar cursor_force_on("cursor_force_on", "0", "Forces the cursor to display");

        // Keyed by SDL scan code and filled by Init; a key outside the map is never tracked, and
        // every query of it returns false.
        ButtonStateTable s_Keyboard;
        ButtonStateTable s_MouseButtons;
        // Null until SetTelemetryRecorder sets it; RecordTelemetry does nothing while it is null.
        ITelemetryRecorder* s_Telemetry = nullptr;
        // Lets Shutdown remove the watch only when Init has added one.
        bool s_WatchInstalled = false;
        bool s_KeyboardCaptured = false;
        bool s_MouseCaptured = false;

        // The developer hot keys reach the tools even while a tool window takes the keyboard.
        bool IsDeveloperKey(std::int32_t keyCode)
        {
            // Compared as key codes, so Update converts each scan code back to a key code before
            // asking.
            switch (keyCode)
            {
            case SDLK_BACKQUOTE:
            case SDLK_F1:
            case SDLK_F3:
            case SDLK_F4:
            case SDLK_F5:
            case SDLK_F6:
            case SDLK_F7:
            case SDLK_F11:
                return true;
            default:
                return false;
            }
        }

        using KeyMap = std::unordered_map<std::int32_t, std::int32_t>;

        const KeyMap& GetKeyMap()
        {
            // Indexed by ComputerKey value. Every key code here is distinct, so GetReverseKeyMap
            // maps each code back to exactly one key.
            static const KeyMap map = {
                {0, SDLK_w},      {1, SDLK_a},       {2, SDLK_s},          {3, SDLK_d},       {4, SDLK_e},
                {5, SDLK_r},      {6, SDLK_q},       {7, SDLK_u},          {8, SDLK_i},       {9, SDLK_o},
                {10, SDLK_j},     {11, SDLK_k},      {12, SDLK_l},         {13, SDLK_UP},     {14, SDLK_LEFT},
                {15, SDLK_DOWN},  {16, SDLK_RIGHT},  {17, SDLK_BACKQUOTE}, {18, SDLK_F3},     {19, SDLK_F4},
                {20, SDLK_LCTRL}, {21, SDLK_LSHIFT}, {22, SDLK_z},         {23, SDLK_x},      {24, SDLK_y},
                {25, SDLK_c},     {26, SDLK_v},      {27, SDLK_n},         {28, SDLK_DELETE}, {29, SDLK_RETURN},
                {30, SDLK_F1},    {31, SDLK_F5},     {32, SDLK_F6},        {33, SDLK_F7},     {34, SDLK_F11},
                {35, SDLK_SPACE}, {36, SDLK_ESCAPE}, {37, SDLK_1},         {38, SDLK_2},      {39, SDLK_3},
                {40, SDLK_4},     {41, SDLK_5},      {42, SDLK_6},         {43, SDLK_7},      {44, SDLK_8},
                {45, SDLK_9},     {46, SDLK_0},
            };
            return map;
        }

        // Telemetry's way back from a key code.
        const KeyMap& GetReverseKeyMap()
        {
            static const KeyMap map = []
            {
                KeyMap reverse;
                // emplace keeps the first key when a code repeats; the map above repeats none.
                for (const auto& [key, code] : GetKeyMap())
                    reverse.emplace(code, key);
                return reverse;
            }();
            return map;
        }

        constexpr std::uint32_t MouseButtonMask(std::int32_t button)
        {
            // These are SDL's masks (left 1, middle 2, right 4), so Right (1) and Middle (2) do
            // not map by position. Any other value gives 0 and never reads down.
            switch (MouseButton(button))
            {
            case MouseButton::Left:
                return 1;
            case MouseButton::Middle:
                return 2;
            case MouseButton::Right:
                return 4;
            }
            return 0;
        }

        bool HasState(const ButtonStateTable& table, std::int32_t key, Status state)
        {
            // A key with no entry has no state at all, so every Is... query returns false for it.
            const auto it = table.find(key);
            return it != table.end() && it->second == std::uint8_t(state);
        }

        bool KeyHasState(ComputerKey key, Status state)
        {
            // Goes from key to key code to scan code, the table's key; GetKeyCode throws
            // std::out_of_range for a value outside the 47 keys.
            return HasState(s_Keyboard, GetInputBackend().GetScancodeFromKey(GetKeyCode(key)), state);
        }

        void WatchEvent(const InputEvent& event)
        {
            // Only wheel events are used here; buttons and pointer position are polled in Update.
            if (event.Kind == InputEvent::Type::MouseWheel)
                OnMouseWheel(event.X, event.Y);
        }

        bool IsReleaseOrPress(std::uint8_t state)
        {
            // The edges of the button rule; telemetry records these and skips 3 and Repeat.
            return state == std::uint8_t(Status::Release) || state == std::uint8_t(Status::Press);
        }
    } // namespace

    void Init()
    {
        RC_ASSERT_MAIN_THREAD("Input::Init");
        IInputBackend& backend = GetInputBackend();
        backend.AddEventWatch(&WatchEvent);
        s_WatchInstalled = true;

        Mouse = {};
        UsingController = false;
        s_Keyboard.clear();
        // Key codes become scan codes once, here, so the keyboard table follows the keyboard
        // layout in effect at Init.
        for (const auto& [key, code] : GetKeyMap())
            s_Keyboard[backend.GetScancodeFromKey(code)] = k_Up;
        s_MouseButtons.clear();
        for (MouseButton button : {MouseButton::Left, MouseButton::Right, MouseButton::Middle})
            s_MouseButtons[std::int32_t(button)] = k_Up;
        InitControllers();
    }

    void Shutdown()
    {
        RC_ASSERT_MAIN_THREAD("Input::Shutdown");
        if (s_WatchInstalled)
            GetInputBackend().RemoveEventWatch(&WatchEvent);
        s_WatchInstalled = false;
        ShutdownControllers();
    }

    void OnMouseWheel(std::int32_t x, std::int32_t y)
    {
        // Not summed: the last event of a frame wins.
        Mouse.WheelX = x;
        Mouse.WheelY = y;
        // Update raises the age to 1 in the same frame, which keeps the values, and to 2 in the
        // next frame, which clears them.
        Mouse.WheelAge = 0;
    }

    void Update(std::int64_t frameTimeNs, bool (*isPaused)())
    {
        RC_ASSERT_MAIN_THREAD("Input::Update");
        IInputBackend& backend = GetInputBackend();

        for (auto& [scanCode, state] : s_Keyboard)
        {
            // With the keyboard captured, only the developer hot keys can read down; any other
            // held key drops through Release to 3, just like a real release.
            const bool down = backend.IsScancodeDown(scanCode) &&
                              (!s_KeyboardCaptured || IsDeveloperKey(backend.GetKeyFromScancode(scanCode)));
            state = NextState(state, down);
            if (down)
                UsingController = false;
        }

        const std::int32_t oldX = Mouse.X, oldY = Mouse.Y;
        // Mouse.X and Mouse.Y receive the new position; any move, even one pixel, counts as mouse
        // use.
        const std::uint32_t buttons = backend.GetMouseState(Mouse.X, Mouse.Y);
        if (Mouse.X != oldX || Mouse.Y != oldY)
            UsingController = false;

        // The watch set the age to 0 during this frame's event pump, so a wheel step shows in
        // exactly that frame.
        if (Mouse.WheelAge < std::numeric_limits<std::int32_t>::max())
            ++Mouse.WheelAge;
        // Example: a wheel event this frame leaves the age at 1 and the step shows; with no new
        // event the next frame reaches 2 and clears it. The cap above keeps the count from
        // overflowing while the wheel rests.
        if (Mouse.WheelAge > 1 || s_MouseCaptured)
            Mouse.WheelX = Mouse.WheelY = 0;

        for (auto& [button, state] : s_MouseButtons)
        {
            // A captured mouse makes every button read up, so a held button goes to Release and
            // then to 3.
            const bool down = (buttons & MouseButtonMask(button)) != 0 && !s_MouseCaptured;
            state = NextState(state, down);
            if (down)
                UsingController = false;
        }

        // Controllers run last, so their UsingController = true overrides keyboard or mouse use in
        // the same frame, and telemetry then sees every state of this frame.
        UpdateControllers(frameTimeNs, isPaused);
        RecordTelemetry();
    }

    void SetImGuiCapture(bool keyboard, bool mouse)
    {
        s_KeyboardCaptured = keyboard;
        s_MouseCaptured = mouse;
    }

    std::int32_t GetKeyCode(ComputerKey key) { return GetKeyMap().at(std::int32_t(key)); }

    bool FindComputerKey(std::int32_t keyCode, ComputerKey& key)
    {
        const auto it = GetReverseKeyMap().find(keyCode);
        // key is left unchanged when the code is not one of the 47.
        if (it == GetReverseKeyMap().end())
            return false;
        key = ComputerKey(it->second);
        return true;
    }

    // Release holds only on the frame the key went up; a key that has been up since an earlier
    // frame holds 3 and reads false.
    bool IsKeyReleased(ComputerKey key) { return KeyHasState(key, Status::Release); }
    bool IsKeyPressed(ComputerKey key) { return KeyHasState(key, Status::Press); }
    bool IsKeyHeld(ComputerKey key) { return KeyHasState(key, Status::Repeat); }

    bool IsMouseButtonHeld(MouseButton button)
    {
        return HasState(s_MouseButtons, std::int32_t(button), Status::Repeat);
    }

    const ButtonStateTable& GetKeyboardTable() { return s_Keyboard; }
    const ButtonStateTable& GetMouseTable() { return s_MouseButtons; }

    glm::vec2 ScreenToWorld(double x, double y)
    {
        const Graphics::IRenderer& renderer = Graphics::GetRenderer();
        const glm::vec2 c = renderer.GetCameraPosition();
        const float z = renderer.GetZoom();
        const glm::vec2 v = renderer.GetViewSize();
        glm::vec2 r0, r1;
        renderer.GetLetterboxRect(r0, r1);
        // Half the view in world units: zoom times view size, halved.
        const float hx = z * v.x * 0.5f;
        const float hy = z * v.y * 0.5f;
        // r0 is the box's bottom-left pixel corner (larger pixel y), r1 its top-right one, so the
        // top of the box is the top of the world view (y up).
        const float wx = (static_cast<float>(x) - r0.x) / (r1.x - r0.x) * ((c.x + hx) - (c.x - hx)) + (c.x - hx);
        const float wy = (static_cast<float>(y) - r0.y) / (r1.y - r0.y) * ((c.y + hy) - (c.y - hy)) + (c.y - hy);
        return {wx, wy};
    }

    bool IsCursorForcedOn() { return cursor_force_on.GetInt() != 0; }

    void SetTelemetryRecorder(ITelemetryRecorder* recorder) { s_Telemetry = recorder; }

    void RecordTelemetry()
    {
        // Nothing is recorded without a recorder or while the recorder is not recording.
        if (!s_Telemetry || !s_Telemetry->IsRecording())
            return;
        IInputBackend& backend = GetInputBackend();
        for (const auto& [scanCode, state] : s_Keyboard)
        {
            ComputerKey key{};
            // Converts the scan code back to a key code and then to a ComputerKey; an edge on a
            // key with no ComputerKey is skipped.
            if (IsReleaseOrPress(state) && FindComputerKey(backend.GetKeyFromScancode(scanCode), key))
                s_Telemetry->RecordKey(key, Status(state));
        }
        for (const auto& [button, state] : s_MouseButtons)
            if (IsReleaseOrPress(state))
                s_Telemetry->RecordMouseButton(MouseButton(button), Status(state), ScreenToWorld(Mouse.X, Mouse.Y));
        for (std::int32_t slot = 0; slot < k_ControllerSlots; ++slot)
        {
            // Slots are recorded as stored, without the joy_switch swap that the game's queries
            // apply.
            const ControllerState& controller = GetControllerState(slot);
            // Every axis is recorded every frame, zeros included, unlike the buttons, which record
            // only their edges.
            for (std::int32_t axis = 0; axis < k_JoystickAxisCount; ++axis)
                s_Telemetry->RecordJoystickAxis(slot, JoystickAxis(axis), controller.Axes.at(axis));
            for (std::int32_t button = 0; button < k_JoystickButtonCount; ++button)
            {
                const std::uint8_t state = controller.Buttons.at(button);
                if (IsReleaseOrPress(state))
                    s_Telemetry->RecordJoystickButton(slot, JoystickButton(button), Status(state));
            }
        }
    }
} // namespace Input
