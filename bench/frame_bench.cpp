// The real game's frame: a shipped level played headless, focused and unpaused, at each window
// size given, next to the hand-written GL program that draws the same passes (the peer), with
// frames per second, the ratio to the peer and where the time goes.
//
//   build/bench/frame_bench [level] [frames] [WIDTHxHEIGHT ...]
//   (defaults: Level_1.json, 60 frames, 1280x720 and 1600x900; the level is a file of
//   Data/levels/)
//
// Frames are timed once the level is steady: the loading screen that covers the first level,
// and its wipe, have gone and no level load is pending. Per size: after 20 frames to settle,
// three runs of the timed frames as the game runs them (fixed 60 Hz step, no vsync, each frame
// waits for the GPU with a one-pixel read-back, as a presented frame would), each run bracketed by
// runs of the peer at the same size and number of frames, so both see the same machine load; the
// ratio is each run's median over the mean of the two peer medians around it, and the median of
// the three ratios is printed. Then the same number of frames run again with the GPU waited for
// at every pass border, so each renderer pass (its GPU event) and each system's handling of each
// event holds its own GPU work; those times are per frame, medians. Without a display SDL's
// offscreen driver (Mesa's software GL) is used, by both.
//
// The peer is gl_frame_peer.c of the shared peers folder beside the repository (../shared/peers,
// or the folder RC_PEER_DIR names); it is compiled at bench time with the command its header
// gives, into the bench folder. Without it the engine runs alone and the command to run next to
// it is printed. Last, per size, the peer runs with the engine's own pixel stages in place of its
// hand-written ones (its --engine-shaders switch): the Simple_PS variant Level_1's world pass draws
// with (lighting on, no alpha test, overbright, animation blend or swizzle) and the Bloom_PS blur
// variant, their GLSL written from the engine's embedded stages into the bench folder; runs with
// the engine's stages alternate with runs of the peer's own, and the median ratio is printed
// against its goal of 1.1x. With RC_FRAME_DUMP=prefix set, the last presented frame of each size is written
// to <prefix>_<W>x<H>.ppm (to compare pictures).
#include "App/Engine.h"
#include "Engine/ComponentPool.h"
#include "Engine/Event.h"
#include "Engine/EventDispatch.h"
#include "Engine/ISystem.h"
#include "Engine/ScoreTracker.h"
#include "EngineShaders.h"
#include "Game/Install.h"
#include "Game/Level/LoadingScreenLoad.h"
#include "Game/World/LoadingScreen.h"
#include "GlPeer.h"
#include "Graphics/Device/GraphicsDevice.h"
#include "Graphics/Device/Window.h"
#include "Graphics/Rendering/Renderer.h"
#include "Graphics/Textures/TextureManager.h"
#include "Platform/D3D11/EmbeddedShader.h"
#include "Platform/Win32/Win32.h"
#include "SampleData.h"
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
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace
{
    constexpr std::int64_t k_Step = 16'666'667;
    constexpr int k_SettleFrames = 20;
    constexpr int k_Runs = 3;
    // A level whose loading screen never leaves is timed as it is after this many frames.
    constexpr int k_MaxLoadingFrames = 3000;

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
        return Pool::Count() > Pool::FreeCount();
    }

    // Runs frames until the level is steady: no level switch pending and no loading screen (with
    // its wipe) left. Returns the frames it took.
    int WaitForSteadyLevel()
    {
        int frames = 0;
        while ((Serialization::DeferredLoad::IsActive() || LoadingScreenShown()) && frames < k_MaxLoadingFrames)
        {
            Frame();
            ++frames;
        }
        Graphics::GetTextureManager().WaitForAllLoads();
        return frames;
    }

    // Milliseconds of each of the frames, timed from the frame's start to the GPU's end.
    std::vector<double> TimeFrames(int frames)
    {
        std::vector<double> ms;
        for (int i = 0; i < frames; ++i)
        {
            const auto t0 = std::chrono::steady_clock::now();
            if (!Frame())
                break;
            ms.push_back(Milliseconds(std::chrono::steady_clock::now() - t0));
        }
        return ms;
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

    // The GLSL of the engine's stages, in the files the peer's --engine-shaders switch reads; the
    // folder, or empty when a stage is missing.
    std::string WriteEngineStages()
    {
        const std::string folder = std::string(RC_BENCH_DIR) + "/engine_stages";
        std::filesystem::create_directories(folder);
        const std::pair<const char*, const char*> stages[] = {{"Simple_PS@1", "engine_k_Simple_PS.glsl"},
                                                              {"Bloom_PS@2", "engine_k_Bloom_PS.glsl"}};
        for (const auto& [name, file] : stages)
        {
            const D3D11Layer::EmbeddedShader* stage = D3D11Layer::FindEmbeddedShader(EngineShaders(), name);
            if (!stage)
                return {};
            const std::string_view bytes(reinterpret_cast<const char*>(stage->Data), stage->Size);
            const std::size_t start = bytes.find("#version 450");
            if (start == std::string_view::npos)
                return {};
            const std::size_t end = bytes.find('\0', start);
            std::ofstream(folder + "/" + file, std::ios::binary)
                << bytes.substr(start, end == std::string_view::npos ? end : end - start);
        }
        return folder;
    }

    // The peer's arguments for a size and a number of frames.
    std::string PeerArguments(int width, int height, int frames)
    {
        return "--size " + std::to_string(width) + "x" + std::to_string(height) + " --frames " + std::to_string(frames);
    }

    // k_Runs runs of measure, each bracketed by runs of peer (P M P M P M P), so both see the same
    // machine load: the ms/frame of each, and the ratio of each measured run to the mean of the two
    // peer runs around it. A run that failed (no positive figure) gives no ratio.
    struct Bracketed
    {
        std::vector<double> Runs, PeerRuns, Ratios;
    };
    Bracketed Bracket(const std::function<double()>& measure, const std::function<double()>& peer)
    {
        Bracketed result;
        double before = peer();
        if (before > 0)
            result.PeerRuns.push_back(before);
        for (int run = 0; run < k_Runs; ++run)
        {
            result.Runs.push_back(measure());
            const double after = peer();
            if (after > 0)
                result.PeerRuns.push_back(after);
            if (before > 0 && after > 0 && result.Runs.back() > 0)
                result.Ratios.push_back(result.Runs.back() / ((before + after) / 2.0));
            before = after;
        }
        return result;
    }

    // The peer with the engine's stages, each run between runs of the peer with its own.
    void RunEngineStagesInPeer(int width, int height, int frames, const std::string& peer, const std::string& stages)
    {
        const std::string arguments = PeerArguments(width, height, frames);
        const auto run = [&](const std::string& extra) { return Bench::GlPeer::Run(peer, arguments + extra).FrameMs; };
        const Bracketed b = Bracket([&] { return run(" --engine-shaders '" + stages + "'"); }, [&] { return run(""); });
        if (b.Ratios.empty())
        {
            std::printf("  the peer with the engine's pixel stages did not run\n");
            return;
        }
        const double ratio = Median(b.Ratios);
        std::printf("  the peer with the engine's pixel stages (Simple_PS@1, Bloom_PS@2): %.2f ms against its own "
                    "%.2f ms, ratio %.2fx (per run",
                    Median(b.Runs), Median(b.PeerRuns), ratio);
        for (double r : b.Ratios)
            std::printf(" %.2fx", r);
        std::printf("; goal at most 1.1x): %s\n", ratio <= 1.1 ? "within" : "OVER");
    }

    void RunSize(int width, int height, int frames, const std::string& peer)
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

        // Engine runs bracketed by peer runs: P E P E P E P.
        const std::string peerArguments = PeerArguments(width, height, frames);
        std::vector<double> all;
        const Bracketed bracketed = Bracket(
            [&]
            {
                const std::vector<double> ms = TimeFrames(frames);
                all.insert(all.end(), ms.begin(), ms.end());
                return Median(ms);
            },
            [&] { return peer.empty() ? -1.0 : Bench::GlPeer::Run(peer, peerArguments).FrameMs; });
        const std::vector<double>& runs = bracketed.Runs;
        const std::vector<double>& peerRuns = bracketed.PeerRuns;
        const std::vector<double>& ratios = bracketed.Ratios;
        const double median = Median(all);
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

        std::printf("\n%dx%d (back buffer %ux%u): %.2f ms/frame median, %.1f frames/s over %zu frames (%d runs)\n",
                    width, height, size.x, size.y, median, median > 0 ? 1000.0 / median : 0.0, all.size(), k_Runs);
        if (!ratios.empty())
        {
            std::printf("  peer (gl_frame_peer %s), runs around each engine run:", peerArguments.c_str());
            for (double ms : peerRuns)
                std::printf(" %.2f", ms);
            std::printf(" ms/frame\n  engine runs:");
            for (double ms : runs)
                std::printf(" %.2f", ms);
            std::printf(" ms/frame\n  ratio engine/peer per run:");
            for (double ratio : ratios)
                std::printf(" %.2fx", ratio);
            const double ratio = Median(ratios);
            std::printf("\n  engine %.2f ms | peer %.2f ms | ratio %.2fx the peer's frame (goal at most 1.2x): %s\n",
                        median, Median(peerRuns), ratio, ratio <= 1.2 ? "within" : "OVER");
        }
        else if (!peer.empty())
            std::printf("  the peer did not run (%s %s)\n", peer.c_str(), peerArguments.c_str());
        std::printf("  with the GPU waited for at each pass border: %.2f ms/frame median\n", Median(synced));
        for (const auto& [key, values] : g_Frames)
        {
            // Per frame: spans missing from a frame count as 0.
            std::vector<double> perFrame = values;
            perFrame.resize(std::max(perFrame.size(), synced.size()), 0.0);
            const double m = Median(perFrame);
            if (m >= 0.005)
                std::printf("  %-64s %8.3f ms\n", key.c_str(), m);
        }
    }
} // namespace

int main(int argc, char** argv)
{
    const char* level = argc > 1 ? argv[1] : "Level_1.json";
    const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 60;
    std::vector<std::pair<int, int>> sizes;
    for (int i = 3; i < argc; ++i)
    {
        int w = 0, h = 0;
        if (std::sscanf(argv[i], "%dx%d", &w, &h) == 2 && w > 0 && h > 0)
            sizes.emplace_back(w, h);
    }
    if (sizes.empty())
        sizes = {{1280, 720}, {1600, 900}};

    if (!Bench::EnterSampleData("frame_bench"))
        return 1;

    Win32::KeepHeapPages(); // the game's heap setting (Main.cpp)
    const char* engineArgs[] = {"frame_bench", "-sw", "-level", level};
    Utility::CommandLine::Parse(4, engineArgs);
    Console::Execute("r_vsync 0");
    Console::Execute("engine_no_focus_sleep 0");
    Game::Install();
    const auto start = std::chrono::steady_clock::now();
    Engine::Initialize();
    std::printf("frame_bench: %s, %d frames per size; start-up to the first frame %.0f ms\n", level, frames,
                Milliseconds(std::chrono::steady_clock::now() - start));
    const int loadingFrames = WaitForSteadyLevel();
    std::printf("frame_bench: the level was steady after %d frames of loading screen and wipe (not timed)\n",
                loadingFrames);
    NameSystems();
    const std::string peer = Bench::GlPeer::Build();
    for (const auto& [w, h] : sizes)
        RunSize(w, h, frames, peer);
    if (!peer.empty())
    {
        const std::string stages = WriteEngineStages();
        std::printf("\nThe engine's pixel stages in the peer%s\n", stages.empty() ? ": a stage is missing" : "");
        for (const auto& [w, h] : sizes)
            if (!stages.empty())
            {
                std::printf("%dx%d\n", w, h);
                RunEngineStagesInPeer(w, h, frames, peer, stages);
            }
    }
    Engine::Shutdown();
    return 0;
}
