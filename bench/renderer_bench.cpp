// Sprites through Renderer::Draw against SDL2's own batched 2D renderer, in one run.
//
// The scene (the same for both): a 1600x900 frame cleared to (20, 20, 30); one 64x64 RGBA8
// checker texture, bilinear, alpha blended; N sprites of 32x32 pixels at positions from one LCG,
// sprite i rotated by (i * 7 + frame) degrees and tinted (128 + (i & 127), 255, 255); no vsync;
// each frame ends when the GPU has finished (a 1-pixel read-back). Ours draws each sprite with the
// unit mesh and the Simple shader, then the end of frame (gamma pass, Present).
//
// The SDL scene runs in a child process forked before our device exists, so the two GL users never
// share a process. Printed per N: both median frame times, sprites per second and the ratio
// (ours / SDL's; above 1 is faster), plus our heap allocations per draw.
//
// The hand-written GL peer (gl_frame_peer.c of the shared peers folder, see GlPeer.h) draws the
// level frame's passes with 10,000 sprites of the same 32 pixels, lit, in one instanced draw; it
// runs in a child process before and after ours, and its frame and its world-sprites pass are
// printed next to our lit and plain scenes with the ratios (peer time / ours; above 1 is faster).
//
// The lit scene: the same 10,000 sprites with the Simple shader's lighting on (the world pass,
// sampling the light buffer, into which 8 additive light quads are drawn first) and the frame's
// bloom, merge and tone-map chain before the gamma pass; its frame time is printed next to the
// plain scene's.
//
// Then the full engine frame (Engine::Update): 10,000 game objects with a Transform and a
// Renderable at random depths (sorted every frame), 8 Lights, the light pass, bloom, merge, tone
// map and the gamma pass, at 1600x900, against the same SDL scene of 10,000 plain sprites (the
// peer has no lighting). Printed: frames per second of both, the ratio, and the heap allocations
// of one "Draw" dispatch (gathering and depth sort included) after warm-up. It is a plain timed
// loop after the Google Benchmark run: the library runs its benchmarks once per process.
#include "App/Engine.h"
#include "Engine/ComponentPool.h"
#include "Engine/EngineEvents.h"
#include "Engine/Event.h"
#include "Engine/EventDispatch.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Game/Install.h"
#include "Game/World/Light.h"
#include "Game/World/Renderable.h"
#include "GlPeer.h"
#include "Graphics/Device/GraphicsDevice.h"
#include "Graphics/Device/GraphicsObjects.h"
#include "Graphics/Device/IStateAPI.h"
#include "Graphics/Materials/Material.h"
#include "Graphics/Meshes/OptimizedMesh.h"
#include "Graphics/Rendering/RenderTarget.h"
#include "Graphics/Rendering/Renderer.h"
#include "Graphics/Textures/TextureConfigInternal.h"
#include "Graphics/Textures/TextureManager.h"
#include "Platform/Win32/Win32.h"
#include "Systems/LightingSystem.h"
#include "Utility/CommandLine.h"
#include "Utility/ConVar.h"
#include "Utility/Console.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <glm/ext/matrix_transform.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace
{
    // Heap allocations of the drawing thread while it submits draws (other threads, such as the
    // logger and the loaders, allocate for their own reasons).
    std::atomic<std::uint64_t> g_Allocations{0};
    thread_local bool t_CountAllocations = false;
    constexpr int k_Width = 1600, k_Height = 900;
    constexpr int k_SpriteCounts[] = {1000, 10000, 50000};

    int FramesFor(int n) { return n >= 50000 ? 5 : n >= 10000 ? 10 : 30; }

    unsigned Lcg(unsigned& s) { return s = s * 1664525u + 1013904223u; }

    std::vector<glm::vec2> SpritePositions(int n)
    {
        std::vector<glm::vec2> positions(static_cast<std::size_t>(n));
        unsigned seed = 5489u;
        for (glm::vec2& p : positions)
        {
            const float x = float(Lcg(seed) % 1600u) - 16.0f;
            const float y = float(Lcg(seed) % 900u) - 16.0f;
            p = {x, y};
        }
        return positions;
    }

    std::uint32_t CheckerTexel(int i) { return ((i / 64 + i % 64) & 8) ? 0xff80c0ffu : 0x80ffffffu; }

    double Median(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }

    // ------------------------------------------------------------------------------------------
    // The peer: SDL2's renderer (opengl driver, batching on), the scene of the reference program.
    double RunSdlScene(int n, int frames)
    {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        if (SDL_Init(SDL_INIT_VIDEO))
            return -1.0;
        SDL_Window* w = SDL_CreateWindow("sprites", 0, 0, k_Width, k_Height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        if (!r)
            return -1.0;
        SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 64, 64);
        std::vector<std::uint32_t> px(64 * 64);
        for (int i = 0; i < 64 * 64; i++)
            px[std::size_t(i)] = CheckerTexel(i);
        SDL_UpdateTexture(t, nullptr, px.data(), 64 * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        std::vector<SDL_FRect> dst;
        for (const glm::vec2& p : SpritePositions(n))
            dst.push_back({p.x, p.y, 32.0f, 32.0f});
        std::vector<double> ms;
        for (int f = 0; f < frames; f++)
        {
            const Uint64 t0 = SDL_GetPerformanceCounter();
            SDL_SetRenderDrawColor(r, 20, 20, 30, 255);
            SDL_RenderClear(r);
            for (int i = 0; i < n; i++)
            {
                SDL_SetTextureColorMod(t, Uint8(128 + (i & 127)), 255, 255);
                SDL_RenderCopyExF(r, t, nullptr, &dst[std::size_t(i)], double((i * 7 + f) % 360), nullptr,
                                  SDL_FLIP_NONE);
            }
            SDL_RenderPresent(r);
            unsigned char probe[4];
            SDL_Rect one = {0, 0, 1, 1};
            SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA32, probe, 4);
            ms.push_back(double(SDL_GetPerformanceCounter() - t0) * 1000.0 / double(SDL_GetPerformanceFrequency()));
        }
        SDL_DestroyRenderer(r);
        SDL_DestroyWindow(w);
        SDL_Quit();
        return Median(ms);
    }

    // Median frame milliseconds of the SDL scene, from a child process.
    double SdlSceneInChild(int n)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return -1.0;
        const pid_t child = fork();
        if (child == 0)
        {
            close(fds[0]);
            const double ms = RunSdlScene(n, FramesFor(n));
            (void)!write(fds[1], &ms, sizeof(ms));
            _exit(0);
        }
        close(fds[1]);
        double ms = -1.0;
        if (child < 0 || read(fds[0], &ms, sizeof(ms)) != sizeof(ms))
            ms = -1.0;
        close(fds[0]);
        if (child > 0)
            waitpid(child, nullptr, 0);
        return ms;
    }

    // ------------------------------------------------------------------------------------------
    // Ours.
    struct EngineScene
    {
        Graphics::Texture Checker;
        Graphics::RenderTarget Probe;
        Graphics::UnknownPtr<ID3D11Texture2D> ProbeStaging;
    };

    EngineScene MakeEngineScene()
    {
        EngineScene scene;
        std::vector<std::uint32_t> px(64 * 64);
        for (int i = 0; i < 64 * 64; i++)
            px[std::size_t(i)] = CheckerTexel(i);
        const D3D11_TEXTURE2D_DESC desc{
            64, 64, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_IMMUTABLE, D3D11_BIND_SHADER_RESOURCE, 0, 0};
        const D3D11_SUBRESOURCE_DATA data{px.data(), 64 * 4, 0};
        ID3D11Texture2D* raw = nullptr;
        Graphics::GetDevice()->CreateTexture2D(&desc, &data, &raw);
        auto config = std::make_shared<Graphics::TextureConfigInternal>();
        config->Name = Utility::PooledString("bench_checker");
        config->m_InternalTexture = Graphics::UnknownPtr<ID3D11Texture2D>::Attach(raw);
        scene.Checker = Graphics::Texture(config, Graphics::ResourceCreateMode::Replace);
        Graphics::GetTextureManager().WaitForAllLoads();

        auto probe = std::make_shared<Graphics::RenderTargetConfig>();
        probe->Name = Utility::PooledString("bench_probe");
        probe->m_Size = {1, 1};
        probe->m_DepthMode = Graphics::RenderTargetDepthMode::None;
        scene.Probe = Graphics::RenderTarget(probe);
        Graphics::GetRenderTargetManager().WaitForAllLoads();
        const D3D11_TEXTURE2D_DESC staging{
            1, 1, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ, 0};
        ID3D11Texture2D* stagingRaw = nullptr;
        Graphics::GetDevice()->CreateTexture2D(&staging, nullptr, &stagingRaw);
        scene.ProbeStaging = Graphics::UnknownPtr<ID3D11Texture2D>::Attach(stagingRaw);
        return scene;
    }

    constexpr int k_LitLights = 8;

    // The light pass of the lit scene: 8 additive quads of 400x400 into the cleared light buffer.
    void DrawLightBuffer(const EngineScene& scene)
    {
        Graphics::IRenderer& renderer = Graphics::GetRenderer();
        const Graphics::RenderTarget& lighting = Graphics::GetRenderTargetManager().m_LightingBuffer;
        renderer.PushRenderTargets(std::span(&lighting, 1));
        renderer.SetClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        renderer.Clear(true, false, false);
        renderer.SetLetterboxViewport();
        Graphics::Material light;
        light.SetBlendMode(Graphics::BlendMode::AddColor);
        light.DisableDepthTest();
        light.SetBaseTexture(scene.Checker);
        const Graphics::OptimizedMesh& unit = Graphics::GetOptimizedMeshManager().GetUnitMesh();
        for (int i = 0; i < k_LitLights; ++i)
        {
            const glm::vec3 centre(100.0f + 200.0f * float(i), 450.0f, 0.0f);
            renderer.Draw(glm::scale(glm::translate(glm::mat4(1.0f), centre), glm::vec3(400.0f, 400.0f, 1.0f)), unit,
                          light);
        }
        renderer.PopRenderTargets();
    }

    // One frame of the scene, lit or plain; returns the sprite draws' heap allocations.
    std::uint64_t DrawEngineFrame(const EngineScene& scene, const std::vector<glm::vec2>& positions, int frame,
                                  bool lit = false)
    {
        Graphics::IRenderer& renderer = Graphics::GetRenderer();
        renderer.BeginFrame();
        if (lit)
            DrawLightBuffer(scene);
        renderer.SetClearColor(20 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1.0f);
        renderer.Clear(true, false, false);
        // The Simple shader lights only in the world pass, which the lighting system's flag marks.
        if (lit)
            LightingSystem::Get().OnEvent(Engine::Event(Engine::Events::Draw));
        Graphics::Material material;
        material.SetBlendMode(Graphics::BlendMode::Blend);
        material.DisableDepthTest();
        material.SetBaseTexture(scene.Checker);
        // Bilinear, as the peer samples (materials default to 8x anisotropic filtering).
        material.SetParam(Graphics::MaterialParams::BaseTexture.m_Anisotropy, 0.0f);
        const Graphics::OptimizedMesh& unit = Graphics::GetOptimizedMeshManager().GetUnitMesh();
        const std::uint64_t before = g_Allocations.load();
        t_CountAllocations = true;
        for (std::size_t i = 0; i < positions.size(); ++i)
        {
            material.SetColorScalar({float(128 + (i & 127)) / 255.0f, 1.0f, 1.0f, 1.0f});
            // SDL's y runs down, ours up; the sprite turns about its centre.
            const glm::vec2 centre(positions[i].x + 16.0f, float(k_Height) - (positions[i].y + 16.0f));
            glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(centre, 0.0f));
            model = glm::rotate(model, -glm::radians(float((int(i) * 7 + frame) % 360)), glm::vec3(0, 0, 1));
            model = glm::scale(model, glm::vec3(32.0f, 32.0f, 1.0f));
            renderer.Draw(model, unit, material);
        }
        t_CountAllocations = false;
        const std::uint64_t allocations = g_Allocations.load() - before;
        if (lit)
        {
            LightingSystem::Get().OnEvent(Engine::Event(Engine::Events::BloomDraw));
            LightingSystem::Get().HandleEvent(Engine::Event(Engine::Events::BloomDraw));
        }
        renderer.EndFrame();
        // Wait for the GPU: a one-pixel target drawn last and read back.
        renderer.PushRenderTargets(std::span(&scene.Probe, 1));
        renderer.DrawFullscreen(material);
        renderer.PopRenderTargets();
        const auto probe = std::static_pointer_cast<Graphics::TextureData>(scene.Probe.GetTexture().GetSnapshot().Data);
        ID3D11DeviceContext* context = Graphics::GetImmediateContext().Get();
        if (probe && probe->m_Texture)
        {
            context->CopyResource(scene.ProbeStaging.Get(), probe->m_Texture.Get());
            D3D11_MAPPED_SUBRESOURCE mapped{};
            if (SUCCEEDED(context->Map(scene.ProbeStaging.Get(), 0, D3D11_MAP_READ, 0, &mapped)))
                context->Unmap(scene.ProbeStaging.Get(), 0);
        }
        return allocations;
    }

    // ------------------------------------------------------------------------------------------
    // The full engine frame.
    constexpr int k_EngineSprites = 10000;
    constexpr int k_EngineLights = 8;
    constexpr int k_EngineFrames = 10;

    template <class T, class... Args> void Attach(std::uint64_t id, Args&&... args)
    {
        const std::uint64_t slot = Engine::ComponentPool<T>::Create(std::forward<Args>(args)...);
        Engine::GetGameObject(id).SetComponent(Engine::ComponentPool<T>::TypeId(), std::int64_t(slot));
    }

    void BuildEngineScene(const EngineScene& scene)
    {
        Graphics::Material sprite;
        sprite.SetBlendMode(Graphics::BlendMode::Blend);
        sprite.SetBaseTexture(scene.Checker);
        const Graphics::OptimizedMesh& unit = Graphics::GetOptimizedMeshManager().GetUnitMesh();
        unsigned seed = 5489u;
        for (int i = 0; i < k_EngineSprites; ++i)
        {
            const std::uint64_t id = Engine::CreateGameObject();
            const float x = float(Lcg(seed) % 1920u) - 960.0f;
            const float y = float(Lcg(seed) % 1080u) - 540.0f;
            const float z = float(Lcg(seed) % 1000u) / 100.0f;
            Attach<Engine::Transform>(id, glm::vec3(x, y, z), glm::vec2(32.0f), float(i % 360) * 0.0174533f);
            sprite.SetColorScalar({float(128 + (i & 127)) / 255.0f, 1.0f, 1.0f, 1.0f});
            Attach<Engine::Renderable>(id, sprite, unit);
        }
        for (int i = 0; i < k_EngineLights; ++i)
        {
            const std::uint64_t id = Engine::CreateGameObject();
            Attach<Engine::Transform>(id, glm::vec3(-840.0f + 240.0f * float(i), 0.0f, 0.0f), glm::vec2(400.0f));
            Engine::Light light;
            light.Material.SetBaseTexture(scene.Checker);
            Attach<Engine::Light>(id, light);
        }
    }

    // Waits for the GPU with a one-pixel read-back of the back buffer's probe copy.
    void WaitForGpu(const EngineScene& scene)
    {
        Graphics::IRenderer& renderer = Graphics::GetRenderer();
        Graphics::Material material;
        material.SetBaseTexture(scene.Checker);
        renderer.PushRenderTargets(std::span(&scene.Probe, 1));
        renderer.DrawFullscreen(material);
        renderer.PopRenderTargets();
        const auto probe = std::static_pointer_cast<Graphics::TextureData>(scene.Probe.GetTexture().GetSnapshot().Data);
        ID3D11DeviceContext* context = Graphics::GetImmediateContext().Get();
        if (probe && probe->m_Texture)
        {
            context->CopyResource(scene.ProbeStaging.Get(), probe->m_Texture.Get());
            D3D11_MAPPED_SUBRESOURCE mapped{};
            if (SUCCEEDED(context->Map(scene.ProbeStaging.Get(), 0, D3D11_MAP_READ, 0, &mapped)))
                context->Unmap(scene.ProbeStaging.Get(), 0);
        }
    }

    double g_EngineFrameMs = 0.0;
    double g_DrawEventAllocations = 0.0;

    // The engine frame as a plain timed loop; fills g_EngineFrameMs and g_DrawEventAllocations.
    void TimeEngineFrames(const EngineScene& scene)
    {
        constexpr std::int64_t step = 16'666'667;
        Engine::Update(step);
        WaitForGpu(scene);
        std::vector<double> ms;
        for (int i = 0; i < k_EngineFrames; ++i)
        {
            const auto t0 = std::chrono::steady_clock::now();
            Engine::Update(step);
            WaitForGpu(scene);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        g_EngineFrameMs = Median(ms);

        // One "Draw" dispatch on its own, counted: gathering, the depth sort and the draws.
        Graphics::GetRenderer().BeginFrame();
        const std::uint64_t before = g_Allocations.load();
        t_CountAllocations = true;
        Engine::BroadcastEvent(Engine::Events::Draw);
        t_CountAllocations = false;
        g_DrawEventAllocations = double(g_Allocations.load() - before);
        Graphics::GetRenderer().EndFrame();
    }

    std::map<int, double> g_SdlMs;
    std::map<int, double> g_OurMs;
    std::map<int, double> g_AllocationsPerDraw;
    double g_LitMs = 0.0;
    const EngineScene* g_Scene = nullptr;
    constexpr int k_LitSprites = 10000;

    void BM_RendererSprites(benchmark::State& state)
    {
        const int n = int(state.range(0));
        const bool lit = state.range(1) != 0;
        const std::vector<glm::vec2> positions = SpritePositions(n);
        std::vector<double> ms;
        std::uint64_t allocations = 0;
        int frame = 0;
        // One frame first: what the first draws create once (state objects, the shader
        // pipeline, buffer growth) is not a per-draw cost.
        DrawEngineFrame(*g_Scene, positions, frame++, lit);
        for (auto _ : state)
        {
            const auto t0 = std::chrono::steady_clock::now();
            allocations += DrawEngineFrame(*g_Scene, positions, frame++, lit);
            const auto t1 = std::chrono::steady_clock::now();
            const double seconds = std::chrono::duration<double>(t1 - t0).count();
            ms.push_back(seconds * 1000.0);
            state.SetIterationTime(seconds);
        }
        const double median = Median(ms);
        if (lit)
        {
            g_LitMs = median;
            state.counters["median_frame_ms"] = median;
            state.counters["fps"] = 1000.0 / median;
            return;
        }
        g_OurMs[n] = median;
        g_AllocationsPerDraw[n] = double(allocations) / double(std::max(1, frame - 1)) / double(n);
        state.counters["median_frame_ms"] = median;
        state.counters["sprites_per_s"] = double(n) * 1000.0 / median;
        state.counters["sdl_sprites_per_s"] = g_SdlMs[n] > 0 ? double(n) * 1000.0 / g_SdlMs[n] : 0.0;
        state.counters["ratio_vs_sdl"] = g_SdlMs[n] > 0 ? g_SdlMs[n] / median : 0.0;
        state.counters["allocs_per_draw"] = g_AllocationsPerDraw[n];
    }
} // namespace

void* operator new(std::size_t size)
{
    if (t_CountAllocations)
        g_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace
{
    // The peer's frame with our sprites: 10,000 of 32 pixels at 1600x900 (38.4 units of its
    // 1920-unit view), bilinear as ours, each pass timed.
    const std::string k_PeerArguments = "--size 1600x900 --sprites 10000 --sprite-size 38.4 --aniso 1 --passes "
                                        "--frames 10";

    struct PeerFigures
    {
        double FrameMs = -1.0;
        double SpritesMs = -1.0;
    };

    PeerFigures RunPeer(const std::string& peer)
    {
        if (peer.empty())
            return {};
        const Bench::GlPeer::Result result = Bench::GlPeer::Run(peer, k_PeerArguments);
        const auto sprites = result.Passes.find("world sprites");
        return {result.FrameMs, sprites == result.Passes.end() ? -1.0 : sprites->second};
    }

    double Mean(double a, double b) { return a > 0 && b > 0 ? (a + b) / 2.0 : std::max(a, b); }
} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const std::string peer = Bench::GlPeer::Build();
    const PeerFigures peerBefore = RunPeer(peer);
    for (int n : k_SpriteCounts)
        g_SdlMs[n] = SdlSceneInChild(n);

    Win32::KeepHeapPages(); // the game's heap setting (Main.cpp)
    const char* engineArgs[] = {"renderer_bench", "-sw"};
    Utility::CommandLine::Parse(2, engineArgs);
    Console::Execute("r_vsync 0");
    Graphics::Initialize();
    Graphics::GetRenderTargetManager().WaitForAllLoads();
    Graphics::GetTextureManager().WaitForAllLoads();
    Graphics::IRenderer& renderer = Graphics::GetRenderer();
    // One world unit per pixel of the 1600x900 frame, (0, 0) at the bottom-left corner.
    renderer.SetViewSize({float(k_Width), float(k_Height)});
    renderer.SetCamera({k_Width / 2.0f, k_Height / 2.0f}, 0.0f);
    EngineScene scene = MakeEngineScene();
    g_Scene = &scene;

    for (int n : k_SpriteCounts)
        benchmark::RegisterBenchmark("BM_RendererSprites", BM_RendererSprites)
            ->Args({n, 0})
            ->Iterations(FramesFor(n))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    LightingSystem::Get().Init();
    Graphics::GetRenderTargetManager().WaitForAllLoads();
    benchmark::RegisterBenchmark("BM_RendererLitSprites", BM_RendererSprites)
        ->Args({k_LitSprites, 1})
        ->Iterations(FramesFor(k_LitSprites))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    for (int n : k_SpriteCounts)
    {
        if (!g_OurMs.count(n))
            continue;
        const double ours = double(n) * 1000.0 / g_OurMs[n];
        const double sdl = g_SdlMs[n] > 0 ? double(n) * 1000.0 / g_SdlMs[n] : 0.0;
        std::printf("sprites=%d renderer: %.2f ms/frame %.0f sprites/s | SDL2 opengl: %.2f ms/frame %.0f sprites/s | "
                    "ratio %.3f | %.3f allocations per draw\n",
                    n, g_OurMs[n], ours, g_SdlMs[n], sdl, sdl > 0 ? ours / sdl : 0.0, g_AllocationsPerDraw[n]);
    }

    if (g_LitMs > 0 && g_OurMs.count(k_LitSprites))
        std::printf("lit scene: %d sprites, lighting, bloom, tone map, gamma at %dx%d: %.2f ms/frame %.1f fps | plain "
                    "scene %.2f ms/frame | lit/plain frame time %.2fx\n",
                    k_LitSprites, k_Width, k_Height, g_LitMs, 1000.0 / g_LitMs, g_OurMs[k_LitSprites],
                    g_LitMs / g_OurMs[k_LitSprites]);

    // The peer once more after ours; the two runs around ours are averaged.
    const PeerFigures peerAfter = RunPeer(peer);
    const double peerFrame = Mean(peerBefore.FrameMs, peerAfter.FrameMs);
    const double peerSprites = Mean(peerBefore.SpritesMs, peerAfter.SpritesMs);
    if (peerFrame > 0 && g_OurMs.count(k_LitSprites))
    {
        const double sdl = g_SdlMs[k_LitSprites];
        const double plain = g_OurMs[k_LitSprites];
        std::printf("side by side, %d sprites at %dx%d (ms/frame; ratio = other's time / ours, above 1 is faster):\n",
                    k_LitSprites, k_Width, k_Height);
        std::printf("  plain scene %.2f | SDL2 renderer %.2f: ratio %.3f (goal at least 0.5): %s\n", plain, sdl,
                    sdl > 0 ? sdl / plain : 0.0, sdl > 0 && sdl / plain >= 0.5 ? "within" : "UNDER");
        std::printf("  plain scene %.2f | peer's world-sprites pass %.2f (backdrop and lit sprites, one instanced "
                    "draw): ratio %.3f\n",
                    plain, peerSprites, peerSprites > 0 ? peerSprites / plain : 0.0);
        if (g_LitMs > 0)
            std::printf("  lit scene %.2f | peer's whole frame %.2f (gl_frame_peer %s): ratio %.3f\n", g_LitMs,
                        peerFrame, k_PeerArguments.c_str(), peerFrame / g_LitMs);
    }

    LightingSystem::Get().Shutdown();
    g_Scene = nullptr;
    scene = EngineScene{};
    Graphics::DestroyGraphicsObjects();
    Graphics::ReleaseDevice();

    // The full engine frame, from a fresh start-up as the game makes it.
    Console::Execute("engine_no_focus_sleep 0");
    Game::Install();
    Engine::Initialize();
    Graphics::GetRenderer().SetViewSize({1920.0f, 1080.0f});
    EngineScene engineScene = MakeEngineScene();
    BuildEngineScene(engineScene);
    TimeEngineFrames(engineScene);
    const double sdlMs = g_SdlMs[k_EngineSprites];
    if (g_EngineFrameMs > 0)
        std::printf(
            "engine frame: %d renderables, %d lights, bloom, tone map, gamma at %dx%d: %.2f ms/frame %.1f fps | "
            "SDL2 opengl %d plain sprites: %.2f ms/frame %.1f fps | ratio %.3f | %.0f allocations per "
            "\"Draw\" dispatch\n",
            k_EngineSprites, k_EngineLights, k_Width, k_Height, g_EngineFrameMs, 1000.0 / g_EngineFrameMs,
            k_EngineSprites, sdlMs, sdlMs > 0 ? 1000.0 / sdlMs : 0.0, sdlMs > 0 ? sdlMs / g_EngineFrameMs : 0.0,
            g_DrawEventAllocations);
    benchmark::Shutdown();
    engineScene = EngineScene{};
    Engine::Shutdown();
    return 0;
}
