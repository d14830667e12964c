// The skeletal animation runtime on 200 skeletons of the sample (a weighted and an unweighted mesh,
// two regions, five bones), each with two tracks: track 0 switches between "run" and "attack"
// with 0.1 s mixes, track 1 plays "idle" on top. Per frame of 1/60 s:
// - update: animation state update, apply and world transforms (what the animators' "LogicUpdate"
//   does);
// - vertices: for every slot in draw order, the world vertices of its region or mesh written out
//   as a triangle list with texture coordinates (the runtime's share of the animators' "Draw";
//   the renderer submission is not part of this).
// Reported: microseconds per skeleton for each, and the frame's total for 200 skeletons as a
// ratio to the 4 ms budget (1.0 = exactly the budget).
#include "Platform/Spine/Spine.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
    constexpr int Skeletons = 200;
    constexpr float FrameSeconds = 1.0f / 60.0f;
    constexpr double BudgetSeconds = 0.004;

    std::string ReadText(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }

    struct Rigs
    {
        Rigs()
        {
            spSetAtlasPageTextureCallbacks(nullptr, nullptr);
            const std::string folder = std::string(RC_SAMPLE_DATA) + "/Assets/spine/";
            const std::string atlasText = ReadText(folder + "sample.atlas");
            atlas = spAtlas_create(atlasText.data(), static_cast<int>(atlasText.size()), "");
            spSkeletonJson* json = spSkeletonJson_create(atlas);
            data = spSkeletonJson_readSkeletonData(json, ReadText(folder + "sample.json").c_str());
            spSkeletonJson_dispose(json);
            stateData = spAnimationStateData_create(data);
            stateData->defaultMix = 0.1f;
            for (int i = 0; i < Skeletons; ++i)
            {
                spSkeleton* skeleton = spSkeleton_create(data);
                spAnimationState* state = spAnimationState_create(stateData);
                spAnimationState_setAnimationByName(state, 0, "run", 1);
                spAnimationState_setAnimationByName(state, 1, "idle", 1)->alpha = 0.5f;
                // Spread the skeletons over the cycle.
                spAnimationState_update(state, i * 0.013f);
                skeletons.push_back(skeleton);
                states.push_back(state);
            }
        }
        ~Rigs()
        {
            for (int i = 0; i < Skeletons; ++i)
            {
                spAnimationState_dispose(states[i]);
                spSkeleton_dispose(skeletons[i]);
            }
            spAnimationStateData_dispose(stateData);
            spSkeletonData_dispose(data);
            spAtlas_dispose(atlas);
        }

        void Update()
        {
            ++frame;
            for (int i = 0; i < Skeletons; ++i)
            {
                // Every half second each skeleton attacks once and goes back to running.
                if ((frame + i) % 30 == 0)
                {
                    spAnimationState_setAnimationByName(states[i], 0, "attack", 0);
                    spAnimationState_addAnimationByName(states[i], 0, "run", 1, 0);
                }
                spAnimationState_update(states[i], FrameSeconds);
                spAnimationState_apply(states[i], skeletons[i]);
                spSkeleton_updateWorldTransform(skeletons[i]);
            }
        }

        // Writes x, y, u, v per triangle corner; returns the floats written.
        size_t Vertices()
        {
            size_t written = 0;
            float world[2048];
            for (spSkeleton* skeleton : skeletons)
            {
                for (int s = 0; s < skeleton->slotsCount; ++s)
                {
                    spSlot* slot = skeleton->drawOrder[s];
                    spAttachment* attachment = slot->attachment;
                    if (!attachment)
                        continue;
                    if (attachment->type == SP_ATTACHMENT_REGION)
                    {
                        auto* region = reinterpret_cast<spRegionAttachment*>(attachment);
                        spRegionAttachment_computeWorldVertices(region, slot->bone, world, 0, 2);
                        for (int corner : {0, 1, 2, 2, 3, 0})
                        {
                            out[written++] = world[corner * 2];
                            out[written++] = world[corner * 2 + 1];
                            out[written++] = region->uvs[corner * 2];
                            out[written++] = 1 - region->uvs[corner * 2 + 1];
                        }
                    }
                    else if (attachment->type == SP_ATTACHMENT_MESH)
                    {
                        auto* mesh = reinterpret_cast<spMeshAttachment*>(attachment);
                        spVertexAttachment_computeWorldVertices(&mesh->super, slot, 0, mesh->super.worldVerticesLength,
                                                                world, 0, 2);
                        for (int t = 0; t < mesh->trianglesCount; ++t)
                        {
                            const int v = mesh->triangles[t] * 2;
                            out[written++] = world[v];
                            out[written++] = world[v + 1];
                            out[written++] = mesh->uvs[v];
                            out[written++] = 1 - mesh->uvs[v + 1];
                        }
                    }
                }
            }
            return written;
        }

        spAtlas* atlas = nullptr;
        spSkeletonData* data = nullptr;
        spAnimationStateData* stateData = nullptr;
        std::vector<spSkeleton*> skeletons;
        std::vector<spAnimationState*> states;
        long frame = 0;
        float out[Skeletons * 64 * 4];
    };

    void Report(benchmark::State& state, double seconds, long frames)
    {
        const double perFrame = seconds / static_cast<double>(frames);
        state.counters["us_per_skeleton"] = perFrame / Skeletons * 1e6;
        state.counters["frame_ms_200"] = perFrame * 1e3;
        state.counters["ratio_to_4ms"] = perFrame / BudgetSeconds;
    }

    void BM_Update(benchmark::State& state)
    {
        auto rigs = std::make_unique<Rigs>();
        double seconds = 0;
        long frames = 0;
        for (auto _ : state)
        {
            const auto start = std::chrono::steady_clock::now();
            rigs->Update();
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            ++frames;
        }
        Report(state, seconds, frames);
    }

    void BM_Vertices(benchmark::State& state)
    {
        auto rigs = std::make_unique<Rigs>();
        rigs->Update();
        double seconds = 0;
        long frames = 0;
        for (auto _ : state)
        {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(rigs->Vertices());
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            ++frames;
        }
        Report(state, seconds, frames);
    }

    // Both halves of a frame, side by side with the budget.
    void BM_Frame(benchmark::State& state)
    {
        auto rigs = std::make_unique<Rigs>();
        double seconds = 0;
        long frames = 0;
        for (auto _ : state)
        {
            const auto start = std::chrono::steady_clock::now();
            rigs->Update();
            benchmark::DoNotOptimize(rigs->Vertices());
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            ++frames;
        }
        Report(state, seconds, frames);
    }
} // namespace

BENCHMARK(BM_Update)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Vertices)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
