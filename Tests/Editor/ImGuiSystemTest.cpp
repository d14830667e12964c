// The ImGui frame of the developer tools: hot keys act on release, the font scale follows the
// display's DPI, dead textures leave the draw data, the renderer leaves the device's state as it
// found it, and the game's input leaves alone what an active tool item or a tool window under the
// pointer takes.
#include "Editor/ImGuiSystem.h"
#include "Common/ChildProcess.h"
#include "Common/ComponentFixture.h"
#include "Common/Editor/ImGuiHarness.h"
#include "Common/LogCapture.h"
#include "Common/TempFolder.h"
#include "Editor/EditorSettings.h"
#include "Editor/PlayControls.h"
#include "Graphics/Device/GraphicsDevice.h"
#include "Graphics/Textures/TextureData.h"
#include "Input/Input.h"
#include "Utility/CommandLine.h"
#include "Utility/SpinLock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstring>

namespace
{
    // Frame tests that need only the harness and no components.
    class ImGuiFrame : public TestSupport::ImGuiHarnessTest
    {
    };

    // ImGui keeps a window after it stops being drawn, and Active is true only for a window drawn
    // in the latest frame. This therefore reads whether the window is on screen now, and returns
    // false for a window that was never made.
    bool WindowShown(const char* name)
    {
        const ImGuiWindow* window = ImGui::FindWindowByName(name);
        return window && window->Active;
    }

    TEST_F(ImGuiFrame, BackquoteTogglesTheConsoleWhenReleased)
    {
        Harness().HoldKey(SDL_SCANCODE_GRAVE);
        // Three frames of holding the key with no change show that the console does not open on
        // press or while the key is down.
        Harness().Frame(3);
        EXPECT_FALSE(ImGuiSystem::ConsoleOpen) << "pressed and held: nothing yet";
        Harness().ReleaseKey(SDL_SCANCODE_GRAVE);
        Harness().Frame();
        EXPECT_TRUE(ImGuiSystem::ConsoleOpen);
        EXPECT_TRUE(WindowShown("Glimmerforge Console"));

        Harness().PressKey(SDL_SCANCODE_GRAVE);
        // After PressKey the console is still open one frame later and closed the frame after
        // that; its window is reported inactive only in the following frame, once it is no longer
        // drawn.
        Harness().Frame();
        EXPECT_TRUE(ImGuiSystem::ConsoleOpen);
        Harness().Frame();
        EXPECT_FALSE(ImGuiSystem::ConsoleOpen);
        Harness().Frame();
        EXPECT_FALSE(WindowShown("Glimmerforge Console"));
    }

    // Worked cases: 144/96 = 1.5 and 240/96 = 2.5 pass through unchanged, 72/96 = 0.75 is raised
    // to 1, 600/96 = 6.25 is lowered to 5, and 96 gives exactly 1.
    TEST(ImGuiSystem, FontScaleIsTheDpiOver96ClampedToOneToFive)
    {
        const struct
        {
            float Dpi, Scale;
        } cases[] = {{144.0f, 1.5f}, {72.0f, 1.0f}, {600.0f, 5.0f}, {96.0f, 1.0f}, {240.0f, 2.5f}};
        for (const auto& c : cases)
            EXPECT_FLOAT_EQ(ImGuiSystem::FontScaleForDpi(c.Dpi), c.Scale) << c.Dpi;
    }

    // Run only in the child process started by the test below, since gtest skips DISABLED_ tests
    // in a normal run. The child is given the long home; a null path together with the logged
    // error is its pass condition, and the parent reads the outcome from the child's exit status.
    TEST(ImGuiSettings, DISABLED_ChildWithALongHome)
    {
        TestSupport::LogCapture log;
        EXPECT_EQ(ImGuiSystem::MakeSettingsPath(), nullptr);
        EXPECT_TRUE(log.Contains(2, "ImGuiSystem::Init(): Filesystem couldn't find APPDATA or something went wrong."));
    }

    // The settings path buffer holds 259 characters: a longer path keeps no settings file at all
    // (never one in the working folder), and nothing is written past the buffer.
    TEST(ImGuiSettings, APathThatDoesNotFitIsALoggedFailure)
    {
        // In this process the normal home gives a path that fits in the buffer.
        const char* path = ImGuiSystem::MakeSettingsPath();
        ASSERT_NE(path, nullptr);
        EXPECT_TRUE(std::string_view(path).ends_with("/Kestrova/Ferrowick/Rattlecage/imgui.ini")) << path;

        TestSupport::TempFolder folder;
        // Two segments of 100 'h' characters, plus the separator between them, already take 201
        // characters before the temporary folder's own path and the settings part after the home
        // are added.
        const auto home = folder.Path() / std::string(100, 'h') / std::string(100, 'h');
        const int status = TestSupport::RunTestInChild("ImGuiSettings.DISABLED_ChildWithALongHome", home);
        // A false WIFEXITED means the child was ended by a signal, for example a crash. Only a
        // normal exit with status 0 counts as a pass.
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }

    TEST_F(ImGuiFrame, CommandsOfADestroyedTextureLeaveTheRenderedDrawData)
    {
        // With the console open, text drawn with the font texture is certain to be present in the
        // draw data.
        ImGuiSystem::ConsoleOpen = true;
        Harness().Frame(2);
        const ImTextureID font = ImGui::GetIO().Fonts->TexID;
        // Counts the commands that use the texture across every command list of the last rendered
        // draw data.
        const auto countWith = [](ImTextureID texture)
        {
            int count = 0;
            const ImDrawData* data = ImGui::GetDrawData();
            for (int n = 0; n < data->CmdListsCount; ++n)
                for (const ImDrawCmd& command : data->CmdLists[n]->CmdBuffer)
                    count += command.GetTexID() == texture;
            return count;
        };
        ASSERT_GT(countWith(font), 0);

        {
            // The dead-view list is guarded by this spin lock, and the font is added to it as if
            // its texture had been destroyed.
            const Utility::SpinLockGuard guard(Graphics::TextureData::DeadViewListFlag);
            Graphics::TextureData::DeadViewList.push_back(font);
        }
        Harness().Frame();
        EXPECT_EQ(countWith(font), 0);
        // The frame that dropped the commands also emptied the list.
        EXPECT_TRUE(Graphics::TextureData::DeadViewList.empty());
        Harness().Frame();
        // The font texture is still alive, so once it is off the list its commands return in the
        // next frame; a list that stayed filled would hide the font for good.
        EXPECT_GT(countWith(font), 0) << "the list is emptied once its commands were dropped";
    }

    TEST_F(ImGuiFrame, RemovingCommandsKeepsTheOthersInOrder)
    {
        // The shared draw-list data comes from the current ImGui context, which has now been
        // through one frame.
        Harness().Frame();
        ImDrawList list(ImGui::GetDrawListSharedData());
        // Resets the list to an empty state with its first command, the same state ImGui starts
        // each frame in.
        list._ResetForNewFrame();
        list.PushClipRectFullScreen();
        int ids[3];
        // Each image whose texture differs from the previous one starts a new command, so the list
        // holds commands for the textures 0, 1, 2, 1, 0 in that order.
        for (int i : {0, 1, 2, 1, 0})
            list.AddImage(&ids[i], ImVec2(0, 0), ImVec2(1, 1));
        ImDrawList* lists[] = {&list};
        ImDrawData data;
        data.CmdLists = lists;
        data.CmdListsCount = 1;
        // Both commands using ids[1] are removed. What remains must read 0, 2, 0, with the two 0
        // commands kept separate and in their original places.
        const void* dead[] = {&ids[1]};
        ImGuiSystem::RemoveCommandsWithTextures(data, dead);
        std::vector<const void*> left;
        for (const ImDrawCmd& command : list.CmdBuffer)
            if (command.ElemCount)
                left.push_back(command.GetTexID());
        EXPECT_EQ(left, (std::vector<const void*>{&ids[0], &ids[2], &ids[0]}));
    }

    // The state the game's frame had bound before the tools drew is bound again after them.
    TEST_F(ImGuiFrame, DrawingLeavesTheContextStateAsItWas)
    {
        // With the console open, Update has something to render and so changes the device state.
        ImGuiSystem::ConsoleOpen = true;
        Harness().Frame();
        ID3D11DeviceContext& context = *Graphics::GetImmediateContext().Get();
        const D3D11_RECT scissor{3, 4, 50, 60};
        // Distinctive scissor, viewport and topology values make any change made by the tools'
        // drawing visible afterwards.
        context.RSSetScissorRects(1, &scissor);
        const D3D11_VIEWPORT viewport{1.0f, 2.0f, 300.0f, 200.0f, 0.0f, 1.0f};
        context.RSSetViewports(1, &viewport);
        context.IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_LINELIST);
        ID3D11BlendState* blendBefore = nullptr;
        FLOAT factor[4];
        UINT mask = 0;
        // OMGetBlendState adds a reference to the state it returns, which is released at the end
        // of the test.
        context.OMGetBlendState(&blendBefore, factor, &mask);

        // Runs the tools' frame, which binds its own scissor, viewport, topology and blend state
        // while drawing.
        ImGuiSystem::Update();

        // The count is both input and output: it first gives the room in the buffer, then receives
        // how many rectangles are bound.
        UINT count = 1;
        D3D11_RECT scissorAfter{};
        context.RSGetScissorRects(&count, &scissorAfter);
        EXPECT_EQ(count, 1u);
        EXPECT_EQ(scissorAfter.left, 3);
        EXPECT_EQ(scissorAfter.bottom, 60);
        D3D11_VIEWPORT viewportAfter{};
        // Set again, because the previous call wrote the bound scissor count into it.
        count = 1;
        context.RSGetViewports(&count, &viewportAfter);
        EXPECT_EQ(viewportAfter.Width, 300.0f);
        D3D11_PRIMITIVE_TOPOLOGY topology{};
        context.IAGetPrimitiveTopology(&topology);
        EXPECT_EQ(topology, D3D11_PRIMITIVE_TOPOLOGY_LINELIST);
        ID3D11BlendState* blendAfter = nullptr;
        context.OMGetBlendState(&blendAfter, factor, &mask);
        // Compares the pointers: the same state object must be bound again, and it may be null if
        // the game had none bound.
        EXPECT_EQ(blendAfter, blendBefore);
        // Each non-null state received a reference from OMGetBlendState, so each is released once.
        for (ID3D11BlendState* held : {blendBefore, blendAfter})
            if (held)
                held->Release();
    }

    TEST_F(ImGuiFrame, TheGameIgnoresKeysAnActiveToolItemTakesButNotTheHotKeys)
    {
        // Open; the input line takes the keyboard in the next frame, ImGui reports it from the
        // one after.
        Harness().PressKey(SDL_SCANCODE_GRAVE);
        Harness().Frame(4);
        ASSERT_TRUE(ImGuiSystem::ConsoleOpen);
        // The rest of the test depends on the console's input line holding the keyboard at this
        // point.
        ASSERT_TRUE(ImGui::GetIO().WantCaptureKeyboard);
        Harness().HoldKey(SDL_SCANCODE_W);
        Harness().Frame();
        // While a tool item has the keyboard, the game reads W as not pressed.
        EXPECT_FALSE(Input::IsKeyPressed(Input::ComputerKey::W));
        Harness().ReleaseKey(SDL_SCANCODE_W);

        // The backquote hot key is still handled even though the keyboard is captured.
        Harness().PressKey(SDL_SCANCODE_GRAVE);
        Harness().Frame(2);
        EXPECT_FALSE(ImGuiSystem::ConsoleOpen) << "backquote still closes the console";
        // Two more frames let the capture end after the console closes, just as it took frames to
        // begin.
        Harness().Frame(2);
        Harness().HoldKey(SDL_SCANCODE_W);
        Harness().Frame();
        EXPECT_TRUE(Input::IsKeyPressed(Input::ComputerKey::W)) << "nothing active: the game sees its keys";
    }

    // TearDown resets every global the hot keys change: the command line, play state and snapshot,
    // editor visibility, and the two overlay flags. The test calls it directly between cases so
    // one case cannot leak into the next.
    class HotKeys : public TestSupport::ComponentFixtureOn<TestSupport::ImGuiHarnessTest>
    {
    protected:
        void TearDown() override
        {
            Utility::CommandLine::Clear();
            Editor::PlayState = Editor::Stopped;
            Editor::PlaySnapshot.clear();
            Editor::Visible = true;
            ImGuiSystem::PerfOverlayOpen = ImGuiSystem::SoundTestOpen = false;
            ComponentFixtureOn::TearDown();
        }
    };

    // Each developer hot key acts on the frame its key is released, not while it is held: the
    // window keys and F1 in every mode, the play keys (F5 play, F6 pause, F7 one step) with
    // "-editor" only.
    TEST_F(HotKeys, EachActsWhenItsKeyIsReleased)
    {
        // The play state is read as a number, so bool and enum observations can share a single
        // Before/After column.
        const auto playState = [] { return std::int64_t(Editor::PlayState); };
        const struct
        {
            const char* Name;
            std::int32_t ScanCode;
            bool EditorMode;
            std::function<std::int64_t()> Observe;
            std::int64_t Before, After;
        } cases[] = {
            {"F1", SDL_SCANCODE_F1, false, [] { return std::int64_t(Editor::Visible); }, 1, 0},
            {"F1 -editor", SDL_SCANCODE_F1, true, [] { return std::int64_t(Editor::Visible); }, 1, 0},
            {"F3", SDL_SCANCODE_F3, false, [] { return std::int64_t(WindowShown("PerfVis")); }, 0, 1},
            {"F4", SDL_SCANCODE_F4, false, [] { return std::int64_t(ImGuiSystem::SoundTestOpen); }, 0, 1},
            {"F5 -editor", SDL_SCANCODE_F5, true, playState, Editor::Stopped, Editor::Playing},
            {"F6 -editor", SDL_SCANCODE_F6, true, playState, Editor::Stopped, Editor::PausedWhileStopped},
            {"F7 -editor", SDL_SCANCODE_F7, true, playState, Editor::Stopped, Editor::PausedWhilePlaying},
            {"F5", SDL_SCANCODE_F5, false, playState, Editor::Stopped, Editor::Stopped},
            {"F6", SDL_SCANCODE_F6, false, playState, Editor::Stopped, Editor::Stopped},
            {"F7", SDL_SCANCODE_F7, false, playState, Editor::Stopped, Editor::Stopped},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.Name);
            // Each case first tears down what the previous one left (for the first case, what
            // gtest's SetUp made) and then sets up afresh. gtest's own TearDown runs once more
            // after the last case.
            TearDown();
            ComponentFixtureOn::SetUp();
            const char* args[] = {"rattlecage", "-editor"};
            // A count of 1 passes only the program name, so "-editor" is seen only by the cases
            // that pass a count of 2.
            Utility::CommandLine::Parse(c.EditorMode ? 2 : 1, args);
            Editor::SettingsLoaded = true; // no settings file is read
            Harness().Frame();
            // Checked one frame in, so the starting value is the one the case measures its change
            // from.
            ASSERT_EQ(c.Observe(), c.Before);
            Harness().HoldKey(c.ScanCode);
            // Three frames with the key held and no effect show that the key acts neither on press
            // nor while it is down.
            Harness().Frame(3);
            EXPECT_EQ(c.Observe(), c.Before) << "held: nothing yet";
            Harness().ReleaseKey(c.ScanCode);
            Harness().Frame();
            EXPECT_EQ(c.Observe(), c.After) << "released";
            // Two further frames without change show that a single release acts once, with no
            // repeat and no toggling back.
            Harness().Frame(2);
            EXPECT_EQ(c.Observe(), c.After) << "once per release";
        }
    }

    class PointerRule : public ImGuiFrame
    {
    };

    // While the pointer is over a tool window the game's mouse buttons read as up and its wheel as
    // still; elsewhere the game gets both.
    TEST_F(PointerRule, TheGameDoesNotGetTheMouseOverAToolWindow)
    {
        struct Seen
        {
            // Indexed by button number, which ImGui and the game share, as the comment on the
            // Click call notes.
            bool Pressed[3] = {};
            std::int32_t Wheel = 0;
        } seen;
        // The callback draws a 300x200 tool window at the origin and samples the game's mouse
        // input in the same frame.
        Harness().Draw(
            [&seen]
            {
                ImGui::SetNextWindowPos({0, 0});
                ImGui::SetNextWindowSize({300, 200});
                ImGui::Begin("Tool");
                ImGui::TextUnformatted("a tool window");
                ImGui::End();
                const Input::ButtonStateTable& table = Input::GetMouseTable();
                // The |= keeps a press that was seen in any frame of the click, since Press or
                // Repeat may show only in some of the frames that are run.
                for (int b = 0; b < 3; ++b)
                    seen.Pressed[b] |= table.at(b) == std::uint8_t(Input::Status::Press) ||
                                       table.at(b) == std::uint8_t(Input::Status::Repeat);
                if (Input::Mouse.WheelY != 0)
                    seen.Wheel = Input::Mouse.WheelY;
            });
        const struct
        {
            const char* Where;
            ImVec2 Pointer;
            bool GameGetsTheMouse;
        } cases[] = {{"over the tool window", {150, 100}, false}, {"over the game", {800, 600}, true}};
        for (const auto& c : cases)
            for (const Input::MouseButton button :
                 {Input::MouseButton::Left, Input::MouseButton::Right, Input::MouseButton::Middle})
            {
                SCOPED_TRACE(testing::Message() << c.Where << ", button " << int(button));
                // The pointer is moved and two frames are run first, so ImGui already knows what
                // is under it. seen is cleared only after that, so only the click and the wheel
                // are counted.
                Harness().MoveMouse(c.Pointer);
                Harness().Frame(2);
                seen = {};
                Harness().Click(c.Pointer, int(button)); // ImGui numbers the buttons as the game does
                // One notch of the vertical wheel: the game sees WheelY as 1, but only when the
                // pointer is not over the tool window.
                Harness().Backend().Wheel(0, 1);
                Harness().Frame(2);
                EXPECT_EQ(seen.Pressed[int(button)], c.GameGetsTheMouse);
                EXPECT_EQ(seen.Wheel, c.GameGetsTheMouse ? 1 : 0);
                // ImGui's own claim on the mouse must be the exact opposite of what the game
                // receives.
                EXPECT_EQ(ImGui::GetIO().WantCaptureMouse, !c.GameGetsTheMouse);
            }
    }
} // namespace
