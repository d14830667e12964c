// 200 animated skeletons of the sample (a weighted and an unweighted mesh, two regions, five
// bones), each a SpineAnimator on its own game object, drawn through the renderer into the
// 1600x900 frame (headless: SDL's offscreen driver, Mesa's software GL). Each skeleton has two
// mixed tracks: track 0 loops "run" and plays "attack" once every half second (PlayOnce, with
// the 0.1 s mix), track 1 plays "idle" at half weight on top. Per frame of 1/60 s:
// - update: what the animators' "LogicUpdate" does (the playback calls, the state's update and
//   apply, world transforms);
// - draw: what their "Draw" does (scale modifier, jump bone, the attachments' vertices and one
//   renderer draw per run of attachments with the same blend mode and page: two for the sample,
//   whose glow is additive), and the same with a renderer that takes the draws and does nothing
//   (the animators' own share, without the renderer's and the GL driver's per-draw cost).
// Both are measured as CPU time of the calling thread (the software rasteriser's own threads are
// not the game's frame cost), with the game's heap setting (Main.cpp): without it the software
// driver's per-draw buffers are given back to the system and faulted in again at every draw,
// which about doubles the figure. Reported: microseconds per skeleton for each, and the frame's total
// for 200 skeletons as a ratio to the 4 ms budget (1.0 = exactly the budget).
#include "Common/Graphics/RecordingRenderer.h"
#include "Engine/ComponentPool.h"
#include "Engine/ComponentRegistry.h"
#include "Engine/GameObject.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Game/Install.h"
#include "Game/World/SpineAnimator.h"
#include "Graphics/Device/GraphicsDevice.h"
#include "Graphics/Device/GraphicsObjects.h"
#include "Graphics/Rendering/IRenderer.h"
#include "Graphics/Rendering/RenderTarget.h"
#include "Graphics/Textures/TextureManager.h"
#include "Platform/Win32/Win32.h"
#include "ThreadTime.h"
#include "Utility/CommandLine.h"
#include "Utility/Console.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace
{
    constexpr int Skeletons = 200;
    constexpr float FrameSeconds = 1.0f / 60.0f;
    constexpr double BudgetSeconds = 0.004;

    struct Crowd
    {
        Crowd()
        {
            for (int i = 0; i < Skeletons; ++i)
            {
                const std::uint64_t id = Engine::CreateGameObject();
                // A grid over the frame, each skeleton about 80 pixels tall.
                const glm::vec3 position(40.0f + float(i % 20) * 78.0f, 20.0f + float(i / 20) * 88.0f, 0.0f);
                const auto transform = Engine::ComponentPool<Engine::Transform>::Create(position, glm::vec2(80.0f));
                Engine::GetGameObject(id).SetComponent(Engine::ComponentPool<Engine::Transform>::TypeId(),
                                                       std::int64_t(transform));
                const auto slot = Engine::ComponentPool<Engine::SpineAnimator>::Create("sample.atlas", "sample.json");
                Engine::GetGameObject(id).SetComponent(Engine::ComponentPool<Engine::SpineAnimator>::TypeId(),
                                                       std::int64_t(slot));
                slots.push_back(slot);
            }
            for (std::uint64_t slot : slots)
            {
                Engine::SpineAnimator& animator = At(slot);
                Engine::SpineAnimator::SpineResources* resources = nullptr;
                while (!(resources = animator.GetSpineResources()))
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                animator.SetDefaultAnimation("run");
                animator.PlayLooping("run", true, 1.0f);
                if (spTrackEntry* idle = spAnimationState_setAnimationByName(resources->state, 1, "idle", 1))
                    idle->alpha = 0.5f;
                // Spread the skeletons over the cycle.
                resources->Update(float(slot) * 0.013f);
            }
        }

        static Engine::SpineAnimator& At(std::uint64_t slot)
        {
            return *Engine::ComponentPool<Engine::SpineAnimator>::GetTyped(slot);
        }

        void Update()
        {
            ++frame;
            for (std::size_t i = 0; i < slots.size(); ++i)
            {
                Engine::SpineAnimator& animator = At(slots[i]);
                if ((frame + long(i)) % 30 == 0)
                    animator.PlayOnce("attack", 1.0f);
                if (Engine::SpineAnimator::SpineResources* resources = animator.GetSpineResources())
                    resources->Update(FrameSeconds);
            }
        }

        void Draw()
        {
            for (std::uint64_t slot : slots)
                At(slot).Draw();
        }

        // The animators' own share of the draw: everything but the renderer's work.
        void DrawWithoutRenderer()
        {
            for (std::uint64_t slot : slots)
                At(slot).Draw(nullRenderer);
        }

        TestSupport::NullRenderer nullRenderer;

        std::vector<std::uint64_t> slots;
        long frame = 0;
    };

    Crowd* g_Crowd = nullptr;

    void Report(benchmark::State& state, double seconds, long frames)
    {
        const double perFrame = seconds / static_cast<double>(frames);
        state.counters["us_per_skeleton"] = perFrame / Skeletons * 1e6;
        state.counters["frame_ms_200"] = perFrame * 1e3;
        state.counters["ratio_to_4ms"] = perFrame / BudgetSeconds;
    }

    // Runs whole frames (begin, update, draw, end) and times the parts asked for.
    void RunFrames(benchmark::State& state, bool timeUpdate, bool timeDraw)
    {
        Graphics::IRenderer& renderer = Graphics::GetRenderer();
        double seconds = 0;
        long frames = 0;
        for (auto _ : state)
        {
            renderer.BeginFrame();
            double start = Bench::ThreadSeconds();
            g_Crowd->Update();
            double end = Bench::ThreadSeconds();
            if (timeUpdate)
                seconds += end - start;
            start = Bench::ThreadSeconds();
            g_Crowd->Draw();
            end = Bench::ThreadSeconds();
            if (timeDraw)
                seconds += end - start;
            renderer.EndFrame();
            ++frames;
        }
        Report(state, seconds, frames);
    }

    void BM_DrawWithoutRenderer(benchmark::State& state)
    {
        double seconds = 0;
        long frames = 0;
        for (auto _ : state)
        {
            g_Crowd->Update();
            const double start = Bench::ThreadSeconds();
            g_Crowd->DrawWithoutRenderer();
            seconds += Bench::ThreadSeconds() - start;
            ++frames;
        }
        Report(state, seconds, frames);
    }

    void BM_Update(benchmark::State& state) { RunFrames(state, true, false); }
    void BM_DrawSubmission(benchmark::State& state) { RunFrames(state, false, true); }
    void BM_Frame(benchmark::State& state) { RunFrames(state, true, true); }
} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The repository's data root holds the sample skeleton and its page.
    std::filesystem::current_path(RC_SAMPLE_DATA);
    Win32::KeepHeapPages(); // the game's heap setting (Main.cpp)
    const char* engineArgs[] = {"spine_bench", "-sw"};
    Utility::CommandLine::Parse(2, engineArgs);
    Console::Execute("r_vsync 0");
    Graphics::Initialize();
    Graphics::GetRenderTargetManager().WaitForAllLoads();
    Graphics::GetTextureManager().WaitForAllLoads();
    Graphics::IRenderer& renderer = Graphics::GetRenderer();
    renderer.SetViewSize({1600.0f, 900.0f});
    renderer.SetCamera({800.0f, 450.0f}, 0.0f);
    Game::Install();

    {
        Crowd crowd;
        g_Crowd = &crowd;
        // One frame first: the page texture loads when first drawn, and the first draws make
        // their state objects and grow the builders once.
        crowd.Draw();
        Graphics::GetTextureManager().WaitForAllLoads();

        benchmark::RegisterBenchmark("BM_Update", BM_Update)->Iterations(60)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_DrawSubmission", BM_DrawSubmission)
            ->Iterations(60)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_DrawWithoutRenderer", BM_DrawWithoutRenderer)
            ->Iterations(600)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_Frame", BM_Frame)->Iterations(60)->Unit(benchmark::kMicrosecond);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        g_Crowd = nullptr;
    }
    Engine::ClearGameObjects();
    for (const Engine::ComponentTypeRecord& record : Engine::GetComponentRegistry())
        for (std::uint64_t i = 0, n = record.Count(); i < n; ++i)
            record.Destroy(i);
    Graphics::DestroyGraphicsObjects();
    Graphics::ReleaseDevice();
    return 0;
}
