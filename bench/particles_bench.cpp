// Particle emitter update and vertex writing against a plain loop that only integrates each
// particle's position and writes its vertex (the limit: within 4x per particle). One emitter of
// 25,000 live particles with six components, and 20 emitters of 2,000.
#include "BenchRatio.h"
#include "Graphics/Particles/ColorOverLifetime.h"
#include "Graphics/Particles/Movement.h"
#include "Graphics/Particles/ParticleEmitter.h"
#include "Graphics/Particles/ParticleFloor.h"
#include "Graphics/Particles/SineMovement.h"
#include "Graphics/Particles/SizeOverLifetime.h"
#include "Graphics/Particles/TextureAnimation.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
    using namespace Graphics::ParticleComponents;
    constexpr float FrameTime = 1.0f / 60.0f;

    // An emitter holding `count` live particles that never die, with the six components.
    std::unique_ptr<Graphics::ParticleEmitter> FullEmitter(std::uint32_t count)
    {
        auto emitter = std::make_unique<Graphics::ParticleEmitter>();
        emitter->MinParticleSettings.Lifetime = emitter->MaxParticleSettings.Lifetime = 1.0e9f;
        emitter->MinInterval = emitter->MaxInterval = 1.0e-6f;
        emitter->MaxParticles = count;
        emitter->AddComponent(std::make_unique<Movement>());
        emitter->AddComponent(std::make_unique<ColorOverLifetime>());
        emitter->AddComponent(std::make_unique<SizeOverLifetime>());
        emitter->AddComponent(std::make_unique<SineMovement>());
        emitter->AddComponent(std::make_unique<ParticleFloor>());
        emitter->AddComponent(std::make_unique<TextureAnimation>());
        while (emitter->GetLiveParticleCount() < count)
            emitter->Update(1.0f, glm::vec3(0.0f));
        return emitter;
    }

    void OneEmitter25000(benchmark::State& state)
    {
        auto emitter = FullEmitter(25000);
        for (auto _ : state)
        {
            emitter->Update(FrameTime, glm::vec3(0.0f));
            benchmark::DoNotOptimize(emitter->GetMesh().GetVertexData().data());
        }
        state.SetItemsProcessed(state.iterations() * 25000);
    }

    void TwentyEmitters2000(benchmark::State& state)
    {
        std::vector<std::unique_ptr<Graphics::ParticleEmitter>> emitters;
        for (int i = 0; i < 20; ++i)
            emitters.push_back(FullEmitter(2000));
        for (auto _ : state)
            for (auto& emitter : emitters)
            {
                emitter->Update(FrameTime, glm::vec3(0.0f));
                benchmark::DoNotOptimize(emitter->GetMesh().GetVertexData().data());
            }
        state.SetItemsProcessed(state.iterations() * 40000);
    }

    // The limit: integrate the position and write the same 60-byte vertex, nothing else.
    void PlainLoop(benchmark::State& state)
    {
        struct Body
        {
            glm::vec3 Position;
            glm::vec2 Velocity;
            glm::vec2 Scale;
            glm::vec4 Color;
            float Rotation, Frame;
        };
        const std::size_t count = std::size_t(state.range(0));
        std::vector<Body> bodies(
            count, Body{glm::vec3(0.0f), glm::vec2(25.0f, 0.0f), glm::vec2(25.0f), glm::vec4(1.0f), 0.0f, 0.0f});
        std::vector<std::uint8_t> vertices(count * 60);
        const glm::vec4 bounds(0.0f, 0.0f, 1.0f, 1.0f);
        for (auto _ : state)
        {
            std::uint8_t* v = vertices.data();
            for (Body& b : bodies)
            {
                b.Position.x += b.Velocity.x * FrameTime;
                b.Position.y += b.Velocity.y * FrameTime;
                const glm::vec2 half = b.Scale * 0.5f;
                std::memcpy(v, &b.Position, 12);
                std::memcpy(v + 12, &b.Color, 16);
                std::memcpy(v + 28, &bounds, 16);
                std::memcpy(v + 44, &half, 8);
                std::memcpy(v + 52, &b.Rotation, 4);
                std::memcpy(v + 56, &b.Frame, 4);
                v += 60;
            }
            benchmark::DoNotOptimize(vertices.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * std::int64_t(count));
    }
} // namespace

BENCHMARK(OneEmitter25000)->Unit(benchmark::kMicrosecond);
BENCHMARK(TwentyEmitters2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainLoop)->Arg(25000)->Arg(40000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return BenchRatio::Main(argc, argv,
                            [](const BenchRatio::Recorder& recorder)
                            {
                                const auto perParticle = [&](const char* name, double count)
                                {
                                    const auto* run = recorder.Find(name);
                                    if (run)
                                        std::printf("%-28s %8.2f ns per particle per frame\n", name,
                                                    run->GetAdjustedCPUTime() * 1000.0 / count);
                                };
                                perParticle("OneEmitter25000", 25000);
                                perParticle("TwentyEmitters2000", 40000);
                                perParticle("PlainLoop/25000", 25000);
                                perParticle("PlainLoop/40000", 40000);
                                recorder.PrintTimeRatio("OneEmitter25000", "PlainLoop/25000", 4.0);
                                recorder.PrintTimeRatio("TwentyEmitters2000", "PlainLoop/40000", 4.0);
                            });
}
