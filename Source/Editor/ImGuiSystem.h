#pragma once
// ImGuiSystem: Dear ImGui over the program's SDL window and Direct3D 11 device, one ImGui frame per
// engine frame. Inside that frame it acts on the developer hot keys (each on the frame its key is
// released, with or without "-editor"), draws the developer windows whose flags are set (the
// demo window, the console, the performance overlay, the sound test window and, with "-editor",
// the editor), renders the draw data and keeps the two lists that let graphics objects die while
// ImGui may still name them.
//
//   backquote  console window         F1  editor windows shown or hidden
//   F3         performance overlay    F5  editor play / stop
//   F4         "Play Sound" window    F6  editor pause,  F7  one editor frame
//
// Main thread only, except AddDeferredRelease and the dead-texture list of Graphics::TextureData,
// which any thread may fill (each under its own spin flag). Init after the window and the device
// exist; Update once per frame while the window exists; Shutdown before audio and the device go.
#include "Editor/DeferredRelease.h"
#include "Editor/ToolWindows.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>

struct ImDrawData;
struct ImGuiIO;

namespace ImGuiSystem
{
    // The window flags are in ToolWindows.h, the held device objects in DeferredRelease.h.

    // The ImGui context, "imgui.ini" in the per-user data folder, the renderer and SDL back ends,
    // the event hook of the window's pump and the dark style.
    void Init();
    void Update();
    // The renderer back end, the SDL back end, then the context.
    void Shutdown();
    bool IsInitialized();

    // The pointer rule's outcome for the coming frames: ImGui's arrow cursor or none. While the
    // pointer is over a tool window, the tools' own cursor shapes are left as they are.
    void SetPointerVisible(bool visible);

    // The font scale for a display's dots per inch: dpi / 96 clamped to 1..5.
    float FontScaleForDpi(float dpi);
    // Removes every draw command naming one of the texture identities.
    void RemoveCommandsWithTextures(ImDrawData& drawData, std::span<const void* const> textures);
    // "imgui.ini" in the per-user data folder, or null (with the error line) when the folder
    // cannot be made or the path does not fit the settings path buffer of 260 characters.
    const char* MakeSettingsPath();
    // Loads ImGui's settings from the file (at most Utility::k_UserFileLimit bytes): a missing
    // file loads nothing; one that cannot be used (not a regular file, too large, unreadable) is
    // reported and renamed aside (Utility::ReadUserFile) and the defaults stay. False when such a
    // file is still at the name, so the library must not write settings there.
    bool LoadSettingsFile(const char* path);
    // The settings text without the "[Table]" sections whose column count the library cannot
    // hold (below 0, above its column limit, or unreadable); dropped counts them.
    std::string DropUnreadableTables(std::string_view text, int& dropped);

    // Tests: called every frame after the SDL back end's new frame and before ImGui's, to set
    // the frame's mouse, keys and characters. Empty: none.
    void SetInputHook(std::function<void(ImGuiIO& io)> hook);
    // Tests: called every frame after the developer and editor windows, inside ImGui's frame, to
    // draw what a test looks at. Empty: none.
    void SetDrawHook(std::function<void()> hook);
} // namespace ImGuiSystem
