// Particle emitter update and vertex writing against a plain loop doing the same work per particle
// over one flat array (the limit: within 4x per particle). One emitter of 25,000 live particles
// with six components, and 20 emitters of 2,000. A loop that only moves the particles and writes
// their vertices is shown for comparison.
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

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
    using namespace Graphics::ParticleComponents;
    // One frame at 60 frames per second. Each timed emitter update and each plain loop step by it,
    // so both sides advance by the same amount per frame.
    constexpr float FrameTime = 1.0f / 60.0f;

    // An emitter holding `count` live particles that never die, with the six components.
    std::unique_ptr<Graphics::ParticleEmitter> FullEmitter(std::uint32_t count)
    {
        auto emitter = std::make_unique<Graphics::ParticleEmitter>();
        // A lifetime of 1e9 seconds keeps every particle alive for any run length, so the live
        // count stays at `count` during timing.
        emitter->MinParticleSettings.Lifetime = emitter->MaxParticleSettings.Lifetime = 1.0e9f;
        // With the interval far below the one-second fill step, each fill update asks for many
        // spawns.
        emitter->MinInterval = emitter->MaxInterval = 1.0e-6f;
        // The emitter is capped at `count` particles, which is the total the fill loop below waits
        // for.
        emitter->MaxParticles = count;
        emitter->AddComponent(std::make_unique<Movement>());
        emitter->AddComponent(std::make_unique<ColorOverLifetime>());
        emitter->AddComponent(std::make_unique<SizeOverLifetime>());
        emitter->AddComponent(std::make_unique<SineMovement>());
        emitter->AddComponent(std::make_unique<ParticleFloor>());
        emitter->AddComponent(std::make_unique<TextureAnimation>());
        // Whole-second updates fill the emitter before it is returned, so the timed frames always
        // work on a full set of particles.
        while (emitter->GetLiveParticleCount() < count)
            emitter->Update(1.0f, glm::vec3(0.0f));
        return emitter;
    }

    // The emitter's 60-byte vertex of a body: position, colour, texture bounds, half size,
    // rotation and frame. Returns where the next one goes.
    template <class Body> std::uint8_t* WriteVertex(std::uint8_t* v, const Body& b, const glm::vec4& bounds)
    {
        // The vertex stores half the scale. For example, a Scale of 25 by 25 is written as 12.5 by
        // 12.5.
        const glm::vec2 half = b.Scale * 0.5f;
        // The layout is position 12 bytes, colour 16, bounds 16, half size 8, rotation 4 and frame
        // 4, for 60 in all. `Body` must have these fields with these float sizes.
        std::memcpy(v, &b.Position, 12);
        std::memcpy(v + 12, &b.Color, 16);
        std::memcpy(v + 28, &bounds, 16);
        std::memcpy(v + 44, &half, 8);
        std::memcpy(v + 52, &b.Rotation, 4);
        std::memcpy(v + 56, &b.Frame, 4);
        return v + 60;
    }

    void OneEmitter25000(benchmark::State& state)
    {
        auto emitter = FullEmitter(25000);
        // Each timed iteration is one frame: a single update that moves the particles and rebuilds
        // their vertices.
        for (auto _ : state)
        {
            emitter->Update(FrameTime, glm::vec3(0.0f));
            // Passing the vertex data to DoNotOptimize keeps the mesh writing from being treated
            // as unused work.
            benchmark::DoNotOptimize(emitter->GetMesh().GetVertexData().data());
        }
        // Counting 25,000 particles per frame makes the reported rate a count of particles per
        // second.
        state.SetItemsProcessed(state.iterations() * 25000);
    }

    void TwentyEmitters2000(benchmark::State& state)
    {
        std::vector<std::unique_ptr<Graphics::ParticleEmitter>> emitters;
        // Twenty emitters of 2,000 particles give 40,000 in total, the same count as
        // PlainLoop/40000 that it is compared with.
        for (int i = 0; i < 20; ++i)
            emitters.push_back(FullEmitter(2000));
        for (auto _ : state)
            for (auto& emitter : emitters)
            {
                emitter->Update(FrameTime, glm::vec3(0.0f));
                benchmark::DoNotOptimize(emitter->GetMesh().GetVertexData().data());
            }
        // Twenty emitters times 2,000 particles gives 40,000 items per frame.
        state.SetItemsProcessed(state.iterations() * 40000);
    }

    // The limit: the same work per particle as the emitter with its six default components, in a
    // plain loop over one flat array: ageing, Movement's semi-implicit Euler, the colour and size
    // blends over life, the sine swing (three sines, ordinal spacing), the floor, the texture
    // frame, and the same 60-byte vertex.
    void PlainLoop(benchmark::State& state)
    {
        // All fields of all six components sit in one struct, so the work per particle runs over a
        // single contiguous array.
        struct Body
        {
            glm::vec3 Position;
            glm::vec2 Scale;
            float Rotation;
            glm::vec4 Color;
            float RemainingLifetime, Lifetime, Frame;
            glm::vec2 Velocity, Acceleration;
            float AngularVelocity, AngularAcceleration;
            glm::vec4 StartColor, EndColor;
            glm::vec2 InitialScale, ScaleChange;
            glm::vec3 SineOffset, SineFrequency, SineMagnitude;
            glm::vec2 DepthScale;
            float AngleFrequency, AngleMagnitude, AngleOffset, AngleBase;
            float Framerate;
        };
        constexpr float TwoPi = 6.2831855f;
        // The count comes from the registered argument, 25,000 or 40,000, matching the two emitter
        // setups.
        const std::size_t count = std::size_t(state.range(0));
        // Every body starts the same way. The lifetime is 1e9 so none dies, the velocity is (25,
        // 0), the colour goes from white to zero, the scale goes from 25 with a change of 25, the
        // sine frequency is 1 and its magnitude is 50, the angle base is pi/2 and the frame rate
        // is 1.
        std::vector<Body> bodies(count, Body{glm::vec3(0.0f),
                                             glm::vec2(25.0f),
                                             0.0f,
                                             glm::vec4(1.0f),
                                             1.0e9f,
                                             1.0e9f,
                                             0.0f,
                                             glm::vec2(25.0f, 0.0f),
                                             glm::vec2(0.0f),
                                             0.0f,
                                             0.0f,
                                             glm::vec4(1.0f),
                                             glm::vec4(0.0f),
                                             glm::vec2(25.0f),
                                             glm::vec2(25.0f),
                                             glm::vec3(0.0f),
                                             glm::vec3(1.0f),
                                             glm::vec3(50.0f),
                                             glm::vec2(0.0f),
                                             1.0f,
                                             0.0f,
                                             0.0f,
                                             1.5707964f,
                                             1.0f});
        // Each particle takes 60 bytes, so 25,000 particles fill 1.5 MB per frame.
        std::vector<std::uint8_t> vertices(count * 60);
        const glm::vec4 bounds(0.0f, 0.0f, 1.0f, 1.0f);
        // Read at run time, as the components read their settings and the engine's clock.
        float time = 0.0f, floor = 0.0f, friction = 0.0f;
        // These values stay zero, but hiding them from the optimiser stops it from folding the
        // sines and the floor test into constants.
        benchmark::DoNotOptimize(time);
        benchmark::DoNotOptimize(floor);
        benchmark::DoNotOptimize(friction);
        for (auto _ : state)
        {
            std::uint8_t* v = vertices.data();
            // `kept` counts the particles written so far this frame. It provides the ordinal used
            // to space the sine phases.
            std::uint64_t kept = 0;
            for (Body& b : bodies)
            {
                b.RemainingLifetime -= FrameTime;
                // A dead particle writes no vertex and does not advance `kept`.
                if (b.RemainingLifetime <= 0.0f)
                    continue;
                // This is semi-implicit Euler: the velocity is updated first, and the position
                // then uses the new velocity.
                b.Velocity += b.Acceleration * FrameTime;
                b.Position.x += b.Velocity.x * FrameTime;
                b.Position.y += b.Velocity.y * FrameTime;
                b.AngularVelocity += b.AngularAcceleration * FrameTime;
                b.Rotation += b.AngularVelocity * FrameTime;
                // This is the fraction of life used, from 0 to 1. After one second of a 1e9-second
                // life it is about 1e-9.
                const float age = (b.Lifetime - b.RemainingLifetime) / b.Lifetime;
                b.Color = b.StartColor + age * (b.EndColor - b.StartColor);
                b.Scale = age * b.ScaleChange + b.InitialScale;
                // The ordinal spreads the phases over one cycle. For example, particle 12,500 of
                // 25,000 is shifted by 0.5.
                const glm::vec3 phase = b.SineOffset + float(kept) / float(count);
                const float sx = std::sin(TwoPi * (time * b.SineFrequency.x + phase.x));
                const float sy = std::sin(TwoPi * (time * b.SineFrequency.y + phase.y));
                const float sz = std::sin(TwoPi * (time * b.SineFrequency.z + phase.z));
                // This maps sz from the range -1..1 onto 1..0. With sz = -1, k = 1; with sz = 1, k
                // = 0. That k then blends the x and y magnitudes toward DepthScale.
                const float k = (1.0f - sz) / 2.0f;
                // The swing assigns the whole position, replacing the result of the integration
                // above.
                b.Position = {sx * b.SineMagnitude.x * (b.DepthScale.x + (1.0f - b.DepthScale.x) * k),
                              sy * b.SineMagnitude.y * (b.DepthScale.y + (1.0f - b.DepthScale.y) * k),
                              sz * b.SineMagnitude.z};
                // A zero magnitude skips the sine. With the values set above, the rotation is
                // therefore the base pi/2 on every frame.
                b.Rotation =
                    b.AngleMagnitude == 0.0f
                        ? b.AngleBase
                        : std::sin(TwoPi * (time * b.AngleFrequency + b.AngleOffset)) * b.AngleMagnitude + b.AngleBase;
                // Below the floor, the particle is lifted onto it and its x velocity is damped. A
                // friction of 6 at 1/60 s gives a factor of 0.9, and the factor is clamped at 0
                // once friction times FrameTime reaches 1.
                if (floor > b.Position.y)
                {
                    b.Position.y = floor;
                    b.Velocity.x *= std::max(0.0f, 1.0f - friction * FrameTime);
                }
                // At a frame rate of 1, the frame index grows by 1/60 per frame.
                b.Frame += FrameTime * b.Framerate;
                v = WriteVertex(v, b, bounds);
                ++kept;
            }
            benchmark::DoNotOptimize(vertices.data());
            // Together with DoNotOptimize on the buffer, this forces the vertex writes to happen
            // inside the timed region.
            benchmark::ClobberMemory();
        }
        // Items count every body, including any skipped as dead.
        state.SetItemsProcessed(state.iterations() * std::int64_t(count));
    }

    // For comparison only: integrate the position and write the vertex, nothing else.
    void MoveOnlyLoop(benchmark::State& state)
    {
        // This body holds only the velocity plus the fields WriteVertex reads, so the loop
        // measures movement and vertex output alone.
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
                // Only x and y move; z keeps its starting value.
                b.Position.x += b.Velocity.x * FrameTime;
                b.Position.y += b.Velocity.y * FrameTime;
                v = WriteVertex(v, b, bounds);
            }
            benchmark::DoNotOptimize(vertices.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * std::int64_t(count));
    }
} // namespace

BENCHMARK(OneEmitter25000)->Unit(benchmark::kMicrosecond);
BENCHMARK(TwentyEmitters2000)->Unit(benchmark::kMicrosecond);
// Both plain loops run at 25,000 and 40,000 particles to pair with the one-emitter and
// twenty-emitter runs.
BENCHMARK(PlainLoop)->Arg(25000)->Arg(40000)->Unit(benchmark::kMicrosecond);
BENCHMARK(MoveOnlyLoop)->Arg(25000)->Arg(40000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return BenchRatio::Main(argc, argv,
                            [](const BenchRatio::Recorder& recorder)
                            {
                                const auto perParticle = [&](const char* name, double count)
                                {
                                    // A name with no recorded run, for example one filtered out on
                                    // the command line, prints nothing.
                                    const auto* run = recorder.Find(name);
                                    if (run)
                                        std::printf("%-28s %8.2f ns per particle per frame\n", name,
                                                    run->GetAdjustedCPUTime() * 1000.0 / count);
                                };
                                perParticle("OneEmitter25000", 25000);
                                perParticle("TwentyEmitters2000", 40000);
                                perParticle("PlainLoop/25000", 25000);
                                perParticle("PlainLoop/40000", 40000);
                                perParticle("MoveOnlyLoop/25000", 25000);
                                perParticle("MoveOnlyLoop/40000", 40000);
                                // Each emitter setup is set against the plain loop of equal
                                // particle count, with 4.0 as the limit.
                                recorder.PrintTimeRatio("OneEmitter25000", "PlainLoop/25000", 4.0);
                                recorder.PrintTimeRatio("TwentyEmitters2000", "PlainLoop/40000", 4.0);
                                // The move-only comparisons are printed as information, without a
                                // limit.
                                recorder.PrintInformationRatio("OneEmitter25000", "MoveOnlyLoop/25000");
                                recorder.PrintInformationRatio("TwentyEmitters2000", "MoveOnlyLoop/40000");
                            });
}
