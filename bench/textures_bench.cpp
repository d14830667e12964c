// Texture loading from files: 200 distinct 256x256 PNG textures with mip chains loaded through
// the texture manager from a cold start (a new manager, nothing loaded) until every device
// texture exists, next to stb_image decoding the same files on all cores with nothing else (the
// limit). Prints textures per second, MB/s of decoded pixels and the ratio of the two; the limit
// is measured twice, at normal priority and at the loading pool's background priority, since on
// a shared machine the background loaders get only what the other processes leave.
// Runs headless (SDL offscreen driver, Mesa) when there is no display.
#include "Graphics/Textures/TextureConfigFile.h"
#include "Graphics/Textures/TextureCreation.h"
#include "Graphics/Textures/TextureManager.h"
#include "Platform/Win32/Win32.h"
#include "Utility/Log.h"

#include <benchmark/benchmark.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <SDL2/SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace
{
    namespace fs = std::filesystem;
    constexpr int Count = 200;
    constexpr int Side = 256;
    constexpr double PixelMB = double(Count) * Side * Side * 4 / (1024.0 * 1024.0);

    fs::path s_Root;
    double s_ManagerSeconds = 0;        // best iteration of each side
    double s_DecodeSeconds[2] = {0, 0}; // threads at normal priority, at the loaders' priority

    std::string FrameName(int i)
    {
        char name[32];
        std::snprintf(name, sizeof name, "bench/%03d.png", i);
        return name;
    }

    // Distinct images with the texture of real art: smooth gradients, edges and some noise.
    void WriteFiles()
    {
        s_Root = fs::temp_directory_path() / ("rc-textures-bench-" + std::to_string(::getpid()));
        fs::create_directories(s_Root / "Assets" / "textures" / "bench");
        std::vector<std::uint8_t> pixels(Side * Side * 4);
        std::uint32_t seed = 12345;
        for (int i = 0; i < Count; ++i)
        {
            for (int y = 0; y < Side; ++y)
                for (int x = 0; x < Side; ++x)
                {
                    seed = seed * 1664525u + 1013904223u;
                    std::uint8_t* p = &pixels[(y * Side + x) * 4];
                    p[0] = std::uint8_t(x + i * 7);
                    p[1] = std::uint8_t(y * 2 + ((x / 32 + y / 32 + i) % 2) * 64);
                    p[2] = std::uint8_t((x * y) / 256 + (seed >> 29));
                    p[3] = std::uint8_t(((x - 128) * (x - 128) + (y - 128) * (y - 128)) < 100 * 100 ? 255 : 128);
                }
            stbi_write_png((s_Root / "Assets" / "textures" / FrameName(i)).c_str(), Side, Side, 4, pixels.data(),
                           Side * 4);
        }
    }

    struct BenchDevice
    {
        SDL_Window* Window = nullptr;
        IDXGISwapChain* Chain = nullptr;
        ID3D11Device* Device = nullptr;
        ID3D11DeviceContext* Context = nullptr;

        bool Create()
        {
            SDL_InitSubSystem(SDL_INIT_VIDEO);
            Window = SDL_CreateWindow("textures bench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            if (!Window)
                return false;
            DXGI_SWAP_CHAIN_DESC sc{};
            sc.BufferDesc = {64,
                             64,
                             {0, 0},
                             DXGI_FORMAT_R8G8B8A8_UNORM,
                             DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED,
                             DXGI_MODE_SCALING_UNSPECIFIED};
            sc.SampleDesc = {1, 0};
            sc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
            sc.BufferCount = 2;
            sc.OutputWindow = Window;
            sc.Windowed = TRUE;
            return D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0,
                                                 D3D11_SDK_VERSION, &sc, &Chain, &Device, nullptr, &Context) == S_OK;
        }
        ~BenchDevice()
        {
            if (Context)
                Context->Release();
            if (Chain)
                Chain->Release();
            if (Device)
                Device->Release();
            if (Window)
                SDL_DestroyWindow(Window);
        }
    };

    void Report(benchmark::State& state, double best)
    {
        state.counters["textures/s"] = Count / best;
        state.counters["MB/s"] = PixelMB / best;
    }

    // The manager: a fresh one per iteration, every texture requested at once, timed until every
    // load finished and the device holds every texture (the context realises them on Flush).
    void ManagerLoad(benchmark::State& state)
    {
        BenchDevice device;
        if (!device.Create())
        {
            state.SkipWithError("no device");
            return;
        }
        const fs::path previous = fs::current_path();
        fs::current_path(s_Root);
        Graphics::SetTextureDevice(Graphics::UnknownPtr<ID3D11Device>(device.Device));
        double best = 1e9;
        for (auto _ : state)
        {
            state.PauseTiming();
            Graphics::TextureManager& manager = Graphics::CreateTextureManager();
            manager.WaitForAllLoads();
            device.Context->Flush();
            std::vector<Graphics::Texture> textures;
            textures.reserve(Count);
            state.ResumeTiming();

            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < Count; ++i)
            {
                auto config = std::make_shared<Graphics::TextureConfigFile>(FrameName(i));
                config->LazyLoad = false;
                textures.emplace_back(std::move(config), Graphics::ResourceCreateMode::GetOrCreate);
            }
            manager.WaitForAllLoads();
            device.Context->Flush();
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());

            state.PauseTiming();
            for (const auto& texture : textures)
                if (texture.GetTypedSnapshot().State != Graphics::ResourceLoadState::Loaded)
                    state.SkipWithError("a texture failed to load");
            textures.clear();
            manager.ShutdownAll();
            Graphics::DestroyTextureManager();
            state.ResumeTiming();
        }
        Graphics::SetTextureDevice(nullptr);
        fs::current_path(previous);
        s_ManagerSeconds = best;
        Report(state, best);
    }

    // The limit: the same files decoded by stb_image on every core, nothing else. With the
    // argument 1 the decoding threads run at the loading pool's background priority, which on a
    // shared machine makes them compete for the processors as the loaders do.
    void DecodeOnAllCores(benchmark::State& state)
    {
        const bool background = state.range(0) != 0;
        const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
        std::vector<std::string> paths;
        for (int i = 0; i < Count; ++i)
            paths.push_back((s_Root / "Assets" / "textures" / FrameName(i)).string());
        double best = 1e9;
        for (auto _ : state)
        {
            const auto start = std::chrono::steady_clock::now();
            std::atomic<int> next{0};
            std::vector<std::thread> workers;
            for (unsigned t = 0; t < threads; ++t)
                workers.emplace_back(
                    [&]
                    {
                        if (background)
                            Win32::SetThreadBackgroundMode(true);
                        for (int i; (i = next.fetch_add(1)) < Count;)
                        {
                            int w, h, c;
                            stbi_uc* pixels = stbi_load(paths[std::size_t(i)].c_str(), &w, &h, &c, 0);
                            benchmark::DoNotOptimize(pixels);
                            stbi_image_free(pixels);
                        }
                    });
            for (auto& worker : workers)
                worker.join();
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        s_DecodeSeconds[background ? 1 : 0] = best;
        Report(state, best);
    }

    BENCHMARK(DecodeOnAllCores)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
    BENCHMARK(ManagerLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Utility::SetLogLineSink([](std::string_view, int) {}); // the per-load timer lines are not the subject
    Win32::KeepHeapPages();                                // the game's heap setting (Main.cpp), for both sides
    WriteFiles();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (s_ManagerSeconds > 0 && s_DecodeSeconds[0] > 0 && s_DecodeSeconds[1] > 0)
        std::printf("Texture manager: %.0f textures/s, %.1f MB/s; stb_image on %u cores: %.0f textures/s, %.1f MB/s "
                    "(ratio %.2f), at the loaders' priority %.0f textures/s (ratio %.2f); goal >= 0.70\n",
                    Count / s_ManagerSeconds, PixelMB / s_ManagerSeconds, std::thread::hardware_concurrency(),
                    Count / s_DecodeSeconds[0], PixelMB / s_DecodeSeconds[0], s_DecodeSeconds[0] / s_ManagerSeconds,
                    Count / s_DecodeSeconds[1], s_DecodeSeconds[1] / s_ManagerSeconds);
    std::error_code ignored;
    fs::remove_all(s_Root, ignored);
    return 0;
}
