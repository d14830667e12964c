/*
 * Records every item and text line ImGui submits, through link-time wrappers that call the real
 * functions and store into file-level vectors, and drives ImGuiSystem frames with scripted keys,
 * mouse and characters. The constructor installs a fake input backend and makes ApplyInput
 * ImGuiSystem's input hook. Each Frame advances key states, copies the mouse state into the
 * backend, then runs the input update and ImGuiSystem::Update. ApplyInput clears the item record,
 * so FindItem and ClickItem search only the current frame's items by hashing a label with each
 * item's recorded ID-stack seeds. The records are shared by the whole process, not held by a
 * harness.
 */
#include "Common/Editor/ImGuiHarness.h"

#include "Editor/ImGuiSystem.h"
#include "Graphics/Rendering/IRenderer.h"
#include "Input/Input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>

// Every item ImGui adds passes through here (the test executables link with
// -Wl,--wrap=<ImGui::ItemAdd>, see rc_test_imgui): the item, the id seeds it was hashed from and
// where it reacts to the mouse are recorded for the frame, so tests find items by label. The
// texts widgets draw pass through the wrapped RenderText, RenderTextWrapped and
// RenderTextClipped the same way.
extern "C" bool __real__ZN5ImGui7ItemAddERK6ImRectjPS1_i(const ImRect& bb, ImGuiID id, const ImRect* navBb,
                                                         ImGuiItemFlags flags);
extern "C" void __real__ZN5ImGui10RenderTextE6ImVec2PKcS2_b(ImVec2 pos, const char* text, const char* textEnd,
                                                            bool hideTextAfterHash);
extern "C" void __real__ZN5ImGui17RenderTextWrappedE6ImVec2PKcS2_f(ImVec2 pos, const char* text, const char* textEnd,
                                                                   float wrapWidth);
extern "C" void __real__ZN5ImGui17RenderTextClippedERK6ImVec2S2_PKcS4_PS1_S2_PK6ImRect(
    const ImVec2& posMin, const ImVec2& posMax, const char* text, const char* textEnd, const ImVec2* textSizeIfKnown,
    const ImVec2& align, const ImRect* clipRect);

namespace
{
    // Keeps the hashing seeds private; the public Item has no seeds.
    struct RecordedItem
    {
        TestSupport::ImGuiHarness::Item Item;
        // Top of the window's ID stack when the item was added, the seed its label was hashed
        // with.
        ImGuiID Seed = 0;
        ImGuiID ParentSeed = 0; // the seed below Seed on the ID stack (0 at the window's root)
    };
    // Cleared at the start of each frame's input hook and when a harness is destroyed.
    std::vector<RecordedItem> s_Items;

    // The texts of the frame being drawn (or of the last one), one line each, per window.
    std::vector<std::pair<std::string, std::string>> s_Texts;
    // Starts at -1 so that the first recorded text always resets the list.
    int s_TextFrame = -1;

    void RecordText(const char* text, const char* textEnd, bool hideTextAfterHash)
    {
        const ImGuiContext* context = ImGui::GetCurrentContext();
        const ImGuiWindow* window = ImGui::GetCurrentWindowRead();
        if (!context || !window || !text)
            return;
        // The reset happens on the first text of a new frame, so a frame that draws no text leaves
        // the previous frame's lines in place.
        if (context->FrameCount != s_TextFrame)
        {
            s_Texts.clear();
            s_TextFrame = context->FrameCount;
        }
        // A null end means the text is NUL-terminated.
        if (!textEnd)
            textEnd = text + std::strlen(text);
        // Cuts the text at "##", so "Save##file" is recorded as "Save".
        if (hideTextAfterHash)
            textEnd = ImGui::FindRenderedTextEnd(text, textEnd);
        // Empty texts are not recorded.
        if (text != textEnd)
            s_Texts.emplace_back(window->Name, std::string(text, textEnd));
    }
} // namespace

extern "C" bool __wrap__ZN5ImGui7ItemAddERK6ImRectjPS1_i(const ImRect& bb, ImGuiID id, const ImRect* navBb,
                                                         ImGuiItemFlags flags)
{
    // The real ItemAdd runs first, so its clipping result can be recorded; items with id 0 are
    // left out.
    const bool visible = __real__ZN5ImGui7ItemAddERK6ImRectjPS1_i(bb, id, navBb, flags);
    const ImGuiWindow* window = ImGui::GetCurrentWindowRead();
    if (id != 0 && window)
    {
        const ImVector<ImGuiID>& stack = window->IDStack;
        // The navigation rectangle is preferred over bb when given. The parent seed is 0 when the
        // stack holds only one entry.
        s_Items.push_back({{id, navBb ? *navBb : bb, visible, window->Name},
                           stack.back(),
                           stack.Size > 1 ? stack[stack.Size - 2] : 0});
    }
    return visible;
}

extern "C" void __wrap__ZN5ImGui10RenderTextE6ImVec2PKcS2_b(ImVec2 pos, const char* text, const char* textEnd,
                                                            bool hideTextAfterHash)
{
    RecordText(text, textEnd, hideTextAfterHash);
    __real__ZN5ImGui10RenderTextE6ImVec2PKcS2_b(pos, text, textEnd, hideTextAfterHash);
}

extern "C" void __wrap__ZN5ImGui17RenderTextWrappedE6ImVec2PKcS2_f(ImVec2 pos, const char* text, const char* textEnd,
                                                                   float wrapWidth)
{
    RecordText(text, textEnd, false);
    __real__ZN5ImGui17RenderTextWrappedE6ImVec2PKcS2_f(pos, text, textEnd, wrapWidth);
}

extern "C" void __wrap__ZN5ImGui17RenderTextClippedERK6ImVec2S2_PKcS4_PS1_S2_PK6ImRect(
    const ImVec2& posMin, const ImVec2& posMax, const char* text, const char* textEnd, const ImVec2* textSizeIfKnown,
    const ImVec2& align, const ImRect* clipRect)
{
    // The clipped variant hides text after "##", as RenderText may; the wrapped one passes false.
    RecordText(text, textEnd, true);
    __real__ZN5ImGui17RenderTextClippedERK6ImVec2S2_PKcS4_PS1_S2_PK6ImRect(posMin, posMax, text, textEnd,
                                                                           textSizeIfKnown, align, clipRect);
}

namespace TestSupport
{
    ImGuiHarness::ImGuiHarness()
    {
        // The backend must be set before Input::Init.
        Input::SetInputBackend(&m_Backend);
        Input::Init();
        // Every harness starts with these tool windows closed, whatever a previous test left.
        ImGuiSystem::ConsoleOpen = ImGuiSystem::PerfOverlayOpen = ImGuiSystem::SoundTestOpen = false;
        ImGuiSystem::Init();
        // Nothing of a test's layout reaches the disk.
        ImGui::GetIO().IniFilename = nullptr;
        // The hook captures this, so the destructor removes it before shutting ImGui down.
        ImGuiSystem::SetInputHook([this](ImGuiIO& io) { ApplyInput(io); });
    }

    ImGuiHarness::~ImGuiHarness()
    {
        ImGuiSystem::SetInputHook({});
        ImGuiSystem::SetDrawHook({});
        ImGuiSystem::Shutdown();
        Input::Shutdown();
        Input::SetInputBackend(nullptr);
        s_Items.clear();
    }

    // Example: PressKey(A) then Frame(2). In frame 1 nothing is released, m_ReleaseNext becomes
    // {A} and A is held. In frame 2, A is released and m_ReleaseNext becomes empty.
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
            // Button bits follow SDL's masks: left (0) is 1, middle (2) is 2, right (1) is 4.
            m_Backend.MouseButtons =
                (m_MouseDown[0] ? 1u : 0u) | (m_MouseDown[2] ? 2u : 0u) | (m_MouseDown[1] ? 4u : 0u);
            Input::Update(0, nullptr);
            const bool renderer = Graphics::HasRenderer();
            if (renderer)
                Graphics::GetRenderer().BeginFrame();
            ImGuiSystem::Update();
            if (renderer)
                Graphics::GetRenderer().EndFrame();
            // Typed characters reach exactly one frame.
            m_Characters.clear();
        }
    }

    void ImGuiHarness::ApplyInput(ImGuiIO& io)
    {
        // Clearing here leaves s_Items holding only the items of the frame now being drawn.
        s_Items.clear();
        // Every frame of the harness lasts 1/60 s, however long the machine took to draw it.
        io.DeltaTime = 1.0f / 60.0f;
        io.MousePos = m_Mouse;
        for (int b = 0; b < 3; ++b)
            io.MouseDown[b] = m_MouseDown[b];
        // Key state is rebuilt from m_Held on every frame; scan codes outside the array are
        // ignored.
        std::fill(std::begin(io.KeysDown), std::end(io.KeysDown), false);
        for (std::int32_t key : m_Held)
            if (key >= 0 && key < IM_ARRAYSIZE(io.KeysDown))
                io.KeysDown[key] = true;
        const auto held = [&](std::int32_t a, std::int32_t b)
        {
            return std::find(m_Held.begin(), m_Held.end(), a) != m_Held.end() ||
                   std::find(m_Held.begin(), m_Held.end(), b) != m_Held.end();
        };
        // A modifier counts as down when either its left or its right key is held.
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
        // m_Held never holds the same key twice.
        if (std::find(m_Held.begin(), m_Held.end(), scanCode) == m_Held.end())
            m_Held.push_back(scanCode);
    }

    void ImGuiHarness::ReleaseKey(std::int32_t scanCode)
    {
        m_Backend.KeysDown.erase(scanCode);
        // Removes every copy, so a single release always lifts the key.
        m_Held.erase(std::remove(m_Held.begin(), m_Held.end(), scanCode), m_Held.end());
    }

    void ImGuiHarness::Draw(std::function<void()> draw) { ImGuiSystem::SetDrawHook(std::move(draw)); }

    void ImGuiHarness::Type(std::string_view text) { m_Characters += text; }

    void ImGuiHarness::MoveMouse(ImVec2 position) { m_Mouse = position; }

    // The mouse stays at the position after the click.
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
            // Matches the named window or any child window named "window/..." (for example
            // "Editor/Tools" matches "Editor"; "EditorX" does not).
            if (!window.empty() && name != window &&
                !(name.size() > window.size() && name.starts_with(window) && name[window.size()] == '/'))
                continue;
            // ImHashStr applies ImGui's "###" rule, so labels are compared as ImGui hashed them.
            if (ImHashStr(label.data(), label.size(), recorded.Seed) == recorded.Item.Id)
                return recorded.Item;
            // Menus and menu items push their label and add an item of an empty label inside it.
            if (recorded.Item.Id == recorded.Seed &&
                ImHashStr(label.data(), label.size(), recorded.ParentSeed) == recorded.Item.Id)
                return recorded.Item;
        }
        return std::nullopt;
    }

    // An empty window name returns the lines of every window; each line ends with '\n'.
    std::string ShownText(std::string_view window)
    {
        std::string text;
        for (const auto& [name, line] : s_Texts)
            if (window.empty() || name == window ||
                (name.size() > window.size() && name.starts_with(window) && name[window.size()] == '/'))
                text.append(line).push_back('\n');
        return text;
    }

    std::vector<ImGuiHarness::Item> ImGuiHarness::Items() const
    {
        std::vector<Item> items;
        for (const RecordedItem& recorded : s_Items)
            items.push_back(recorded.Item);
        return items;
    }

    // The rectangle comes from the last frame; Click then runs two more frames.
    bool ImGuiHarness::ClickItem(std::string_view label, std::string_view window)
    {
        const std::optional<Item> item = FindItem(label, window);
        if (!item)
            return false;
        Click(item->Rect.GetCenter());
        return true;
    }
} // namespace TestSupport
