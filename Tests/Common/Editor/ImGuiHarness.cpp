#include "Common/Editor/ImGuiHarness.h"

#include "Editor/ImGuiSystem.h"
#include "Graphics/Rendering/IRenderer.h"
#include "Input/Input.h"

#include <gtest/gtest.h>

#include <algorithm>

// Every item ImGui adds passes through here (the test executables link with
// -Wl,--wrap=<ImGui::ItemAdd>, see rc_test_imgui): the item, the id seed it was hashed from and
// where it reacts to the mouse are recorded for the frame, so tests find items by label.
extern "C" bool __real__ZN5ImGui7ItemAddERK6ImRectjPS1_i(const ImRect& bb, ImGuiID id, const ImRect* navBb,
                                                         ImGuiItemFlags flags);

namespace
{
    struct RecordedItem
    {
        TestSupport::ImGuiHarness::Item Item;
        ImGuiID Seed = 0;
    };
    std::vector<RecordedItem> s_Items;
} // namespace

extern "C" bool __wrap__ZN5ImGui7ItemAddERK6ImRectjPS1_i(const ImRect& bb, ImGuiID id, const ImRect* navBb,
                                                         ImGuiItemFlags flags)
{
    const bool visible = __real__ZN5ImGui7ItemAddERK6ImRectjPS1_i(bb, id, navBb, flags);
    const ImGuiWindow* window = ImGui::GetCurrentWindowRead();
    if (id != 0 && window)
        s_Items.push_back({{id, navBb ? *navBb : bb, visible, window->Name}, window->IDStack.back()});
    return visible;
}

namespace TestSupport
{
    ImGuiHarness::ImGuiHarness()
    {
        Input::SetInputBackend(&m_Backend);
        Input::Init();
        ImGuiSystem::ConsoleOpen = ImGuiSystem::PerfOverlayOpen = ImGuiSystem::SoundTestOpen = false;
        ImGuiSystem::Init();
        // Nothing of a test's layout reaches the disk.
        ImGui::GetIO().IniFilename = nullptr;
        ImGuiSystem::SetInputHook([this](ImGuiIO& io) { ApplyInput(io); });
    }

    ImGuiHarness::~ImGuiHarness()
    {
        ImGuiSystem::SetInputHook({});
        ImGuiSystem::Shutdown();
        Input::Shutdown();
        Input::SetInputBackend(nullptr);
        s_Items.clear();
    }

    void ImGuiHarness::Frame(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // Keys pressed for one frame go up in the next.
            for (std::int32_t key : m_ReleaseNext)
                ReleaseKey(key);
            m_ReleaseNext = std::move(m_PressNext);
            m_PressNext.clear();
            for (std::int32_t key : m_ReleaseNext)
                HoldKey(key);

            m_Backend.MouseX = static_cast<std::int32_t>(m_Mouse.x);
            m_Backend.MouseY = static_cast<std::int32_t>(m_Mouse.y);
            m_Backend.MouseButtons =
                (m_MouseDown[0] ? 1u : 0u) | (m_MouseDown[2] ? 2u : 0u) | (m_MouseDown[1] ? 4u : 0u);
            Input::Update(0, nullptr);
            const bool renderer = Graphics::HasRenderer();
            if (renderer)
                Graphics::GetRenderer().BeginFrame();
            ImGuiSystem::Update();
            if (renderer)
                Graphics::GetRenderer().EndFrame();
            m_Characters.clear();
        }
    }

    void ImGuiHarness::ApplyInput(ImGuiIO& io)
    {
        s_Items.clear();
        io.MousePos = m_Mouse;
        for (int b = 0; b < 3; ++b)
            io.MouseDown[b] = m_MouseDown[b];
        std::fill(std::begin(io.KeysDown), std::end(io.KeysDown), false);
        for (std::int32_t key : m_Held)
            if (key >= 0 && key < IM_ARRAYSIZE(io.KeysDown))
                io.KeysDown[key] = true;
        const auto held = [&](std::int32_t a, std::int32_t b)
        {
            return std::find(m_Held.begin(), m_Held.end(), a) != m_Held.end() ||
                   std::find(m_Held.begin(), m_Held.end(), b) != m_Held.end();
        };
        io.KeyCtrl = held(SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL);
        io.KeyShift = held(SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT);
        io.KeyAlt = held(SDL_SCANCODE_LALT, SDL_SCANCODE_RALT);
        if (!m_Characters.empty())
            io.AddInputCharactersUTF8(m_Characters.c_str());
    }

    void ImGuiHarness::PressKey(std::int32_t scanCode) { m_PressNext.push_back(scanCode); }

    void ImGuiHarness::HoldKey(std::int32_t scanCode)
    {
        m_Backend.KeysDown.insert(scanCode);
        if (std::find(m_Held.begin(), m_Held.end(), scanCode) == m_Held.end())
            m_Held.push_back(scanCode);
    }

    void ImGuiHarness::ReleaseKey(std::int32_t scanCode)
    {
        m_Backend.KeysDown.erase(scanCode);
        m_Held.erase(std::remove(m_Held.begin(), m_Held.end(), scanCode), m_Held.end());
    }

    void ImGuiHarness::Type(std::string_view text) { m_Characters += text; }

    void ImGuiHarness::MoveMouse(ImVec2 position) { m_Mouse = position; }

    void ImGuiHarness::Click(ImVec2 position, int button)
    {
        MoveMouse(position);
        m_MouseDown[button] = true;
        Frame();
        m_MouseDown[button] = false;
        Frame();
    }

    std::optional<ImGuiHarness::Item> ImGuiHarness::FindItem(std::string_view label, std::string_view window) const
    {
        for (const RecordedItem& recorded : s_Items)
        {
            const std::string& name = recorded.Item.Window;
            if (!window.empty() && name != window &&
                !(name.size() > window.size() && name.starts_with(window) && name[window.size()] == '/'))
                continue;
            if (ImHashStr(label.data(), label.size(), recorded.Seed) == recorded.Item.Id)
                return recorded.Item;
        }
        return std::nullopt;
    }

    bool ImGuiHarness::ClickItem(std::string_view label, std::string_view window)
    {
        const std::optional<Item> item = FindItem(label, window);
        if (!item)
            return false;
        Click(item->Rect.GetCenter());
        return true;
    }
} // namespace TestSupport
