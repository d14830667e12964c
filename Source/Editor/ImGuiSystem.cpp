#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Editor/ImGuiSystem.h"

#include "Audio/AudioEngine.h"
#include "Editor/ConsoleWindow.h"
#include "Editor/Editor.h"
#include "Editor/ImGuiRenderer.h"
#include "Editor/PerfVis.h"
#include "Editor/PlayControls.h"
#include "Graphics/Device/GraphicsDevice.h"
#include "Graphics/Device/Window.h"
#include "Graphics/Textures/TextureData.h"
#include "Input/Input.h"
#include "Utility/ConVar.h"
#include "Utility/FileReader.h"
#include "Utility/Log.h"
#include "Utility/SpinLock.h"
#include "Utility/UserFolders.h"

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_video.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_internal.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

namespace ImGuiSystem
{
    namespace
    {
        Utility::ConVar imgui_show_demo("imgui_show_demo", "0", "Shows the imgui demo window.");

        constexpr std::size_t k_SettingsPathSize = 260;
        // ImGui keeps a pointer to this text as its settings file name for the whole run.
        char s_SettingsPath[k_SettingsPathSize] = {};

        bool s_Initialized = false;
        // Never destroyed: at exit the device it would release may be gone already; Shutdown
        // lets everything go in its place.
        Editor::ImGuiRenderer& Renderer()
        {
            static auto* renderer = new Editor::ImGuiRenderer;
            return *renderer;
        }
        std::function<void(ImGuiIO&)> s_InputHook;
        std::function<void()> s_DrawHook;

        // The window's dots per inch (horizontal) as SDL knows them; 96 when it cannot tell.
        float WindowDpi(SDL_Window* window)
        {
            float dpi = 0.0f;
            const int display = SDL_GetWindowDisplayIndex(window);
            if (display < 0 || SDL_GetDisplayDPI(display, nullptr, &dpi, nullptr) != 0 || !(dpi > 0.0f))
                return 96.0f;
            return dpi;
        }

        // Each hot key toggles its flag on the frame its key is released; the window is drawn in
        // every frame its flag is set.
        void HotKeysAndWindows()
        {
            using Input::ComputerKey;
            const bool consoleWasOpen = ConsoleOpen;
            if (Input::IsKeyReleased(ComputerKey::Tilde))
                ConsoleOpen = !ConsoleOpen;
            if (ConsoleOpen)
                Console::ShowWindow(consoleWasOpen);
            if (Input::IsKeyReleased(ComputerKey::F3))
                PerfOverlayOpen = !PerfOverlayOpen;
            if (PerfOverlayOpen)
                PerfVis::ShowWindow();
            if (Input::IsKeyReleased(ComputerKey::F4))
                SoundTestOpen = !SoundTestOpen;
            if (SoundTestOpen)
                AudioEngine::ShowPlaySoundWindow(SoundTestOpen);

            if (Input::IsKeyReleased(ComputerKey::F1))
                Editor::Visible = !Editor::Visible;
            // Play and Stop snapshot and restore the level: only the editor's level is theirs.
            if (!Editor::IsEditorMode())
                return;
            if (Input::IsKeyReleased(ComputerKey::F5))
                Editor::TogglePlay();
            if (Input::IsKeyReleased(ComputerKey::F6))
                Editor::TogglePause();
            if (Input::IsKeyReleased(ComputerKey::F7))
                Editor::StepOneFrame();
        }

        // The column count of a "[Table][0x<id>,<count>]" header, or -1 when the header does not
        // read as one.
        int TableColumnCount(std::string_view header)
        {
            const std::size_t comma = header.find(',');
            const std::size_t close = header.find(']', comma == std::string_view::npos ? 0 : comma);
            if (comma == std::string_view::npos || close == std::string_view::npos)
                return -1;
            int count = -1;
            const char* first = header.data() + comma + 1;
            const char* last = header.data() + close;
            const auto [end, error] = std::from_chars(first, last, count);
            return error == std::errc() && end == last ? count : -1;
        }
        void RemoveDeadTextureCommands(ImDrawData& drawData)
        {
            const Utility::SpinLockGuard guard(Graphics::TextureData::DeadViewListFlag);
            std::vector<const void*>& dead = Graphics::TextureData::DeadViewList;
            if (dead.empty())
                return;
            RemoveCommandsWithTextures(drawData, dead);
            dead.clear();
        }
    } // namespace

    float FontScaleForDpi(float dpi) { return std::clamp(dpi / 96.0f, 1.0f, 5.0f); }

    void RemoveCommandsWithTextures(ImDrawData& drawData, std::span<const void* const> textures)
    {
        for (int n = 0; n < drawData.CmdListsCount; ++n)
        {
            ImVector<ImDrawCmd>& commands = drawData.CmdLists[n]->CmdBuffer;
            for (int i = 0; i < commands.Size;)
            {
                const void* texture = commands[i].GetTexID();
                if (std::find(textures.begin(), textures.end(), texture) != textures.end())
                    commands.erase(commands.Data + i);
                else
                    ++i;
            }
        }
    }

    std::string DropUnreadableTables(std::string_view text, int& dropped)
    {
        // The library's table reader trusts the header's column count: it sizes the entry's
        // storage by it, and a negative or huge count corrupts memory or exhausts it.
        constexpr std::string_view tableHeader = "[Table][";
        std::string kept;
        kept.reserve(text.size());
        dropped = 0;
        bool skipping = false;
        while (!text.empty())
        {
            const std::size_t end = text.find('\n');
            const std::string_view line = text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
            text.remove_prefix(line.size());
            if (line.starts_with('['))
            {
                const int count = line.starts_with(tableHeader) ? TableColumnCount(line.substr(tableHeader.size())) : 0;
                skipping = count < 0 || count > IMGUI_TABLE_MAX_COLUMNS;
                dropped += skipping;
            }
            if (!skipping)
                kept.append(line);
        }
        return kept;
    }

    bool LoadSettingsFile(const char* path)
    {
        // The library is always handed text from memory, empty when there are no settings: it
        // then counts its settings as loaded and never reads the file itself (its own reader
        // goes past the end of an empty file).
        std::string text;
        const Utility::UserFileState state = Utility::ReadUserFile(path, Utility::k_UserFileLimit, text);
        int dropped = 0;
        const std::string kept = DropUnreadableTables(text, dropped);
        if (dropped > 0)
            Utility::LogWarn() << "ImGuiSystem::Init(): " << path << ": " << dropped
                               << " table entries with a column count outside 0.." << IMGUI_TABLE_MAX_COLUMNS
                               << " were left out." << std::endl;
        ImGui::LoadIniSettingsFromMemory(kept.c_str(), kept.size());
        if (state != Utility::UserFileState::SetAside)
            return true;
        // Still there when it could not be renamed: the library's own save would open it for
        // writing (and wait forever on a FIFO), so this run keeps no settings file.
        std::error_code ec;
        return std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found;
    }

    const char* MakeSettingsPath()
    {
        s_SettingsPath[0] = '\0';
        try
        {
            const std::filesystem::path& folder = Utility::UserDataFolder();
            Utility::CreatePrivateDirectories(folder);
            const std::string path = (folder / "imgui.ini").string();
            if (path.size() < k_SettingsPathSize)
            {
                std::memcpy(s_SettingsPath, path.c_str(), path.size() + 1);
                return s_SettingsPath;
            }
        }
        catch (const std::exception&)
        {
        }
        Utility::LogError() << "ImGuiSystem::Init(): Filesystem couldn't find APPDATA or something went wrong."
                            << std::endl;
        return nullptr;
    }

    void Init()
    {
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.ConfigWindowsResizeFromEdges = true;

        // Without a usable per-user folder the layout is simply not kept: never a settings file
        // in the working folder.
        io.IniFilename = MakeSettingsPath();
        if (io.IniFilename && !LoadSettingsFile(io.IniFilename))
            io.IniFilename = nullptr;

        Renderer().Init(Graphics::GetDevice().Get(), Graphics::GetImmediateContext().Get());
        Graphics::Window& window = Graphics::GetMainWindow();
        // The library's SDL back end refuses its Direct3D entry outside Windows; our Direct3D 11
        // layer draws through GL, and the GL entry sets up the same input and cursor handling.
        ImGui_ImplSDL2_InitForOpenGL(window.GetSDLWindow(), nullptr);
        Graphics::Window::SetEventHook([](const SDL_Event& event) { ImGui_ImplSDL2_ProcessEvent(&event); });

        if (io.IniFilename)
            ImGui::SaveIniSettingsToDisk(io.IniFilename);
        ImGui::StyleColorsDark();
        s_Initialized = true;
    }

    bool IsInitialized() { return s_Initialized; }

    void Update()
    {
        if (!s_Initialized)
            return;
        const bool showDemo = imgui_show_demo.GetInt() != 0;
        ImGuiIO& io = ImGui::GetIO();
        SDL_Window* window = Graphics::GetMainWindow().GetSDLWindow();
        io.FontGlobalScale = FontScaleForDpi(WindowDpi(window));

        Renderer().NewFrame();
        ImGui_ImplSDL2_NewFrame();
        if (s_InputHook)
            s_InputHook(io);
        ImGui::NewFrame();

        if (showDemo)
            ImGui::ShowDemoWindow();
        HotKeysAndWindows();
        if (Editor::IsEditorMode() && Editor::Visible)
            Editor::Update();
        if (s_DrawHook)
            s_DrawHook();

        ImGui::Render();
        ImDrawData* drawData = ImGui::GetDrawData();
        RemoveDeadTextureCommands(*drawData);
        Renderer().RenderDrawData(drawData);
        ReleaseDeferredObjects();

        // The game's input leaves alone what ImGui takes: typed text, clicks on its windows.
        Input::SetImGuiCapture(io.WantCaptureKeyboard, io.WantCaptureMouse);
    }

    void Shutdown()
    {
        if (!s_Initialized)
            return;
        s_Initialized = false;
        Graphics::Window::SetEventHook({});
        Input::SetImGuiCapture(false, false);
        Renderer().Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        ReleaseDeferredObjects();
    }

    void SetPointerVisible(bool visible)
    {
        if (!s_Initialized || ImGui::GetIO().WantCaptureMouse)
            return;
        ImGui::SetMouseCursor(visible ? ImGuiMouseCursor_Arrow : ImGuiMouseCursor_None);
    }

    void SetInputHook(std::function<void(ImGuiIO&)> hook) { s_InputHook = std::move(hook); }
    void SetDrawHook(std::function<void()> hook) { s_DrawHook = std::move(hook); }
} // namespace ImGuiSystem
