#pragma once
// A headless ImGui harness for the developer tools and the editor: one ImGui context made by
// ImGuiSystem::Init over the test's graphics device, frames run as the engine runs them (input
// update, ImGuiSystem::Update), and synthetic input. A key or a click is pressed in one frame and
// released in the next, for ImGui and for the game's input alike (a scripted input backend stands
// in for SDL); characters arrive in one frame. Items are found by their label, as ImGui hashes it
// (the "##" and "###" rules included), among those the last frame submitted, so a test can click
// them.
//
// Needs the graphics objects (TestSupport::StartGraphics or a graphics fixture) before it is
// made; each harness starts with fresh window flags and an empty settings file name (nothing is
// read from or written to disk). The executable links rc_test_imgui, which records the items.
#include "Common/Graphics/GraphicsDeviceFixture.h"
#include "Common/Input/FakeInputBackend.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TestSupport
{
    class ImGuiHarness
    {
    public:
        ImGuiHarness();
        ~ImGuiHarness();
        ImGuiHarness(const ImGuiHarness&) = delete;
        ImGuiHarness& operator=(const ImGuiHarness&) = delete;

        // Runs frames: the game's input update, the renderer's frame begin (when a renderer
        // exists), ImGuiSystem::Update, the renderer's frame end. Input given before a frame
        // reaches that frame.
        void Frame(int count = 1);

        // Down in the next frame, up in the one after. Scan codes are SDL's.
        void PressKey(std::int32_t scanCode);
        // Down from the next frame on, until Release.
        void HoldKey(std::int32_t scanCode);
        void ReleaseKey(std::int32_t scanCode);
        // UTF-8 characters typed in the next frame.
        void Type(std::string_view text);
        void MoveMouse(ImVec2 position);
        // Moves there, presses the button in the next frame and releases it in the one after
        // (two frames run).
        void Click(ImVec2 position, int button = 0);

        struct Item
        {
            ImGuiID Id = 0;
            ImRect Rect;  // where the item reacts to the mouse
            bool Visible; // not clipped away
            std::string Window;
        };
        // The item of that label submitted in the last frame (the first one when several match),
        // optionally only in the window of that name.
        std::optional<Item> FindItem(std::string_view label, std::string_view window = {}) const;
        // Clicks the centre of the item; false (nothing clicked) when the last frame had none.
        bool ClickItem(std::string_view label, std::string_view window = {});

        FakeInputBackend& Backend() { return m_Backend; }
        ImGuiIO& IO() { return ImGui::GetIO(); }

    private:
        void ApplyInput(ImGuiIO& io);

        FakeInputBackend m_Backend;
        std::vector<std::int32_t> m_PressNext;   // down next frame, released after it
        std::vector<std::int32_t> m_ReleaseNext; // up next frame
        std::vector<std::int32_t> m_Held;        // ImGui's view of the keys down
        std::string m_Characters;
        ImVec2 m_Mouse{-1.0f, -1.0f};
        bool m_MouseDown[3] = {};
    };

    // The graphics objects once per suite, a fresh harness per test.
    class ImGuiHarnessTest : public GraphicsObjectsSuite
    {
    protected:
        void SetUp() override { m_Harness.emplace(); }
        void TearDown() override { m_Harness.reset(); }
        ImGuiHarness& Harness() { return *m_Harness; }

    private:
        std::optional<ImGuiHarness> m_Harness;
    };
} // namespace TestSupport
