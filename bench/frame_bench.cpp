// The real game's frame: a shipped level played headless for a fixed number of frames, focused
// and unpaused, at each window size given, with frames per second and where the time goes.
//
//   [RC_FRAME_DUMP=prefix] build/bench/frame_bench [level] [frames] [WIDTHxHEIGHT ...]
//   (defaults: Level_1.json, 120 frames, 1280x720 and 1600x900; the level is a file of
//   Data/levels/)
//
// First the loading screen that brings the level in and its wipe play out, so only the level's
// own frames are timed. Per size: after 20 frames to settle, the timed frames run as the game runs them (fixed 60 Hz
// step, no vsync, each frame waits for the GPU with a one-pixel read-back, as a presented frame
// would) and give the frames per second. Then the same number of frames run again with the GPU
// waited for at every pass border, so each renderer pass (its GPU event) and each system's
// handling of each event holds its own GPU work; those times are per frame, medians. Without a
// display SDL's offscreen driver (Mesa's software GL) is used. With RC_FRAME_DUMP set, the last
// presented frame of each size is written to <prefix>_<W>x<H>.ppm (to compare pictures).
#include "App/Engine.h"
#include "Engine/Event.h"
#include "Engine/EventDispatch.h"
#include "Engine/ISystem.h"
#include "Engine/ScoreTracker.h"
#include "Game/ComponentTypes.h"
#include "Game/Level/LoadingScreenLoad.h"
#include "Game/World/LoadingScreen.h"
#include "Graphics/Device/GraphicsDevice.h"
#include "Graphics/Device/Window.h"
#include "Graphics/Rendering/Renderer.h"
#include "Systems/DebugDrawSystem.h"
#include "Systems/LightingSystem.h"
#include "Systems/RenderingSystem.h"
#include "Systems/TelemetrySystem.h"
#include "Utility/CommandLine.h"
#include "Utility/Console.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace
{
    constexpr std::int64_t k_Step = 16'666'667;
    constexpr int k_SettleFrames = 20;
    // A bound on the loading screen's frames, for a level that never finishes loading.
    constexpr int k_MaxLoadingFrames = 2000;

    double Median(std::vector<double> values)
    {
        if (values.empty())
            return 0.0;
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }

    double Milliseconds(std::chrono::steady_clock::duration d)
    {
        return std::chrono::duration<double, std::milli>(d).count();
    }

    // Per frame: milliseconds per key, summed over the frame's spans of that key.
    std::map<std::string, double> g_Frame;
    std::map<std::string, std::vector<double>> g_Frames;
    std::map<const Engine::ISystem*, std::string> g_SystemNames;

    void OnPass(std::string_view pass, int depth, std::int64_t ns)
    {
        g_Frame["pass " + std::string(std::size_t(depth) * 2, ' ') + std::string(pass)] += double(ns) / 1e6;
    }

    void OnDispatch(Utility::PooledString event, const Engine::ISystem* system, std::int64_t ns)
    {
        const auto name = g_SystemNames.find(system);
        const std::string handler =
            system ? (name != g_SystemNames.end() ? name->second : "other system") : "objects and components";
        g_Frame["event " + std::string(event.Str()) + ": " + handler] += double(ns) / 1e6;
    }

    // Draws the device holds back to merge are issued first.
    void WaitForGpu()
    {
        Graphics::GetImmediateContext()->Flush();
        glFinish();
    }

    void NameSystems()
    {
        for (const Engine::ISystem* system : Engine::GetSystems())
        {
            if (dynamic_cast<const LightingSystem*>(system))
                g_SystemNames[system] = "LightingSystem";
            else if (dynamic_cast<const RenderingSystem*>(system))
                g_SystemNames[system] = "RenderingSystem";
            else if (dynamic_cast<const DebugDrawSystem*>(system))
                g_SystemNames[system] = "DebugDrawSystem";
            else if (dynamic_cast<const TelemetrySystem*>(system))
                g_SystemNames[system] = "TelemetrySystem";
            else if (dynamic_cast<const Engine::ScoreTracker*>(system))
                g_SystemNames[system] = "ScoreTracker";
        }
    }

    // The window keeps the input focus the offscreen driver never gives it.
    void Focus()
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        event.window.windowID = SDL_GetWindowID(Graphics::GetMainWindow().GetSDLWindow());
        SDL_PushEvent(&event);
    }

    bool Frame()
    {
        Focus();
        Engine::SetPaused(false);
        const bool go = Engine::Update(k_Step);
        // The read-back a presented frame waits for.
        WaitForGpu();
        return go;
    }

    bool LoadingScreenShown()
    {
        using Pool = Engine::ComponentPool<Engine::LoadingScreen>;
        return Serialization::DeferredLoad::IsActive() || Pool::Count() > Pool::FreeCount();
    }

    // The frames of the loading screen and its wipe; the number run.
    int PlayLoadingScreen()
    {
        int count = 0;
        while (count < k_MaxLoadingFrames && LoadingScreenShown())
        {
            Frame();
            ++count;
        }
        return count;
    }

    // The window's pixels as presented, bottom row last.
    void DumpFrame(int width, int height)
    {
        const char* prefix = std::getenv("RC_FRAME_DUMP");
        if (!prefix || !*prefix)
            return;
        std::vector<unsigned char> pixels(std::size_t(width) * std::size_t(height) * 3);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        const std::string path =
            std::string(prefix) + "_" + std::to_string(width) + "x" + std::to_string(height) + ".ppm";
        if (FILE* file = std::fopen(path.c_str(), "wb"))
        {
            std::fprintf(file, "P6\n%d %d\n255\n", width, height);
            for (int y = height - 1; y >= 0; --y)
                std::fwrite(pixels.data() + std::size_t(y) * std::size_t(width) * 3, 1, std::size_t(width) * 3, file);
            std::fclose(file);
        }
    }

    void RunSize(int width, int height, int frames)
    {
        SDL_Window* window = Graphics::GetMainWindow().GetSDLWindow();
        SDL_SetWindowSize(window, width, height);
        // The offscreen driver sends no size event of its own.
        SDL_Event resized{};
        resized.type = SDL_WINDOWEVENT;
        resized.window.event = SDL_WINDOWEVENT_RESIZED;
        resized.window.windowID = SDL_GetWindowID(window);
        resized.window.data1 = width;
        resized.window.data2 = height;
        SDL_PushEvent(&resized);
        for (int i = 0; i < k_SettleFrames; ++i)
            Frame();
        const glm::uvec2 size = Graphics::GetRenderer().GetBackbufferSize();

        std::vector<double> ms;
        for (int i = 0; i < frames; ++i)
        {
            const auto t0 = std::chrono::steady_clock::now();
            if (!Frame())
                break;
            ms.push_back(Milliseconds(std::chrono::steady_clock::now() - t0));
        }
        const double median = Median(ms);
        DumpFrame(width, height);

        g_Frames.clear();
        Graphics::SetPassTimer(&OnPass, &WaitForGpu);
        Engine::SetDispatchTimer(&OnDispatch);
        std::vector<double> synced;
        for (int i = 0; i < frames; ++i)
        {
            g_Frame.clear();
            const auto t0 = std::chrono::steady_clock::now();
            if (!Frame())
                break;
            synced.push_back(Milliseconds(std::chrono::steady_clock::now() - t0));
            for (const auto& [key, value] : g_Frame)
                g_Frames[key].push_back(value);
        }
        Graphics::SetPassTimer(nullptr);
        Engine::SetDispatchTimer(nullptr);

        std::printf("\n%dx%d (back buffer %ux%u): %.2f ms/frame median, %.1f frames/s over %zu frames\n", width, height,
                    size.x, size.y, median, median > 0 ? 1000.0 / median : 0.0, ms.size());
        std::printf("  with the GPU waited for at each pass border: %.2f ms/frame median\n", Median(synced));
        for (const auto& [key, values] : g_Frames)
        {
            // Per frame: spans missing from a frame count as 0.
            std::vector<double> all = values;
            all.resize(std::max(all.size(), synced.size()), 0.0);
            const double m = Median(all);
            if (m >= 0.005)
                std::printf("  %-64s %8.3f ms\n", key.c_str(), m);
        }
    }
} // namespace

int main(int argc, char** argv)
{
    const char* level = argc > 1 ? argv[1] : "Level_1.json";
    const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 120;
    std::vector<std::pair<int, int>> sizes;
    for (int i = 3; i < argc; ++i)
    {
        int w = 0, h = 0;
        if (std::sscanf(argv[i], "%dx%d", &w, &h) == 2 && w > 0 && h > 0)
            sizes.emplace_back(w, h);
    }
    if (sizes.empty())
        sizes = {{1280, 720}, {1600, 900}};

    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (!std::getenv("SDL_AUDIODRIVER"))
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (chdir(RC_SAMPLE_DATA) != 0)
    {
        std::fprintf(stderr, "frame_bench: cannot enter the data folder %s\n", RC_SAMPLE_DATA);
        return 1;
    }

    const char* engineArgs[] = {"frame_bench", "-sw", "-level", level};
    Utility::CommandLine::Parse(4, engineArgs);
    Console::Execute("r_vsync 0");
    Console::Execute("engine_no_focus_sleep 0");
    Engine::RegisterComponentTypes();
    const auto start = std::chrono::steady_clock::now();
    Engine::Initialize();
    std::printf("frame_bench: %s, %d frames per size; start-up to the first frame %.0f ms\n", level, frames,
                Milliseconds(std::chrono::steady_clock::now() - start));
    NameSystems();
    std::printf("  loading screen and wipe: %d frames, not timed\n", PlayLoadingScreen());
    for (const auto& [w, h] : sizes)
        RunSize(w, h, frames);
    Engine::Shutdown();
    return 0;
}
