// The emitter's simulation: spawn timing and limits, ageing and freeing, sorting, the vertex it
// writes per particle, copies, replacing components and what a layout change does to live
// particles.
#include "Graphics/Particles/ParticleEmitter.h"
#include "Common/LogCapture.h"
#include "Common/ParticleFixture.h"
#include "Graphics/Meshes/VertexAttribute.h"
#include "Graphics/Particles/ColorOverLifetime.h"
#include "Graphics/Particles/EllipseSpawner.h"
#include "Graphics/Particles/Movement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{
    using Graphics::ParticleEmitter;
    using namespace Graphics::ParticleComponents;

    // Builds the fixture's single-shot emitter and pins both interval bounds to one value, so
    // every spawn waits exactly `interval` and the spawn counts below can be traced by hand.
    std::unique_ptr<ParticleEmitter> Emitter(float interval, float lifetime = 5.0f)
    {
        auto emitter = TestSupport::SingleShotEmitter(lifetime);
        emitter->MinInterval = emitter->MaxInterval = interval;
        return emitter;
    }

    // Reads one attribute of one vertex straight from the mesh bytes: the vertex index times the
    // stride, plus the attribute's offset. memcpy copies into a properly typed value whatever the
    // byte alignment.
    template <class T>
    T VertexValue(const ParticleEmitter& emitter, std::uint32_t vertex, const Graphics::VertexAttributeBase& attribute)
    {
        const auto& mesh = emitter.GetMesh();
        T value;
        std::memcpy(&value,
                    mesh.GetVertexData().data() + std::size_t(vertex) * mesh.GetVertexStride() +
                        mesh.GetAttribState(attribute).m_Offset,
                    sizeof(T));
        return value;
    }

    TEST(ParticleEmitterSpawn, TimerSpawnsEverySecondFrameAndCarriesNoBacklogWhenFull)
    {
        // Interval 0.1 s and steps of 0.05 s: each spawn adds 0.1 to the timer and each frame
        // takes 0.05 off, so the timer alternates 0.05, 0 and a particle appears every second
        // frame.
        auto emitter = Emitter(0.1f);
        const float timers[] = {0.05f, 0.0f, 0.05f, 0.0f, 0.05f};
        const std::uint64_t spawned[] = {1, 1, 2, 2, 3};
        for (int frame = 0; frame < 5; ++frame)
        {
            emitter->Update(0.05f, glm::vec3(0.0f));
            EXPECT_FLOAT_EQ(emitter->GetSpawnTimer(), timers[frame]) << frame;
            EXPECT_EQ(emitter->GetSpawnedCount(), spawned[frame]) << frame;
        }

        // A timer of -3 stands for thirty overdue spawns, but with MaxParticles 0 none fit. The
        // update drops that backlog and the timer ends at 0, not negative.
        auto full = Emitter(0.1f);
        full->MaxParticles = 0;
        full->SetSpawnTimer(-3.0f);
        full->Update(10.0f, glm::vec3(0.0f));
        EXPECT_EQ(full->GetSpawnTimer(), 0.0f);
        EXPECT_EQ(full->GetSpawnedCount(), 0u);
    }

    TEST(ParticleEmitterSpawn, OneUpdateSpawnsAtMost25001AndTheRestCarriesOver)
    {
        // 1000 s at 0.001 s asks for a million spawns, but one update stops at 25001 and leaves
        // the timer negative. A zero-length update then spawns another 25001, and the 1e4 s
        // lifetime keeps all 50002 alive and drawn.
        auto emitter = Emitter(0.001f, 1.0e4f);
        emitter->Update(1000.0f, glm::vec3(0.0f));
        EXPECT_EQ(emitter->GetSpawnedCount(), 25001u);
        EXPECT_LT(emitter->GetSpawnTimer(), 0.0f);
        emitter->Update(0.0f, glm::vec3(0.0f));
        EXPECT_EQ(emitter->GetSpawnedCount(), 50002u);
        EXPECT_EQ(emitter->GetMesh().GetVertexCount(), 50002u);
    }

    TEST(ParticleEmitterSpawn, SpawnsMaxIsALifetimeCapAlsoWhileWaitingForRoom)
    {
        // Lifetime 0.05 s and room for one particle, so the timer keeps asking while the slot is
        // taken. ParticleSpawnsMax still caps the total at 3, and after 2 s all three have
        // expired.
        auto emitter = Emitter(0.01f, 0.05f);
        emitter->ParticleSpawnsMax = 3;
        emitter->MaxParticles = 1;
        for (int frame = 0; frame < 100; ++frame)
            emitter->Update(0.02f, glm::vec3(0.0f));
        EXPECT_EQ(emitter->GetSpawnedCount(), 3u);
        EXPECT_EQ(emitter->GetRemainingSpawns(), 0u);
        EXPECT_EQ(emitter->GetLiveParticleCount(), 0u);
        // The all-ones value means unlimited. It is reported as is, not reduced by the 3 already
        // spawned.
        emitter->ParticleSpawnsMax = ~std::uint64_t(0);
        EXPECT_EQ(emitter->GetRemainingSpawns(), ~std::uint64_t(0));
    }

    TEST(ParticleEmitterUpdate, ZeroLifetimeIsFreedInItsSpawningUpdateAndNeverDrawn)
    {
        // A zero lifetime still counts as a spawn, but the record goes straight back to the free
        // list and no vertex is written.
        auto emitter = TestSupport::SingleShotEmitter(0.0f);
        TestSupport::AddParticleComponent<ColorOverLifetime>(*emitter);
        emitter->Update(0.01f, glm::vec3(0.0f));
        EXPECT_EQ(emitter->GetSpawnedCount(), 1u);
        EXPECT_EQ(emitter->GetLiveParticleCount(), 0u);
        EXPECT_EQ(emitter->GetMesh().GetVertexCount(), 0u);
        EXPECT_EQ(emitter->GetFreeList().size(), 1u);
    }

    TEST(ParticleEmitterUpdate, VertexCarriesTheParticleAtTheEmitterPosition)
    {
        auto emitter = TestSupport::SingleShotEmitter();
        emitter->MinParticleSettings.Rotation = emitter->MaxParticleSettings.Rotation = 0.5f;
        const glm::vec3 at(5.0f, 6.0f, 7.0f);
        emitter->Update(0.25f, at);
        ASSERT_EQ(emitter->GetMesh().GetVertexCount(), 1u);
        namespace A = Graphics::VertexAttributes;
        // With no spawner component added, the particle sits exactly at the position passed to
        // Update.
        EXPECT_EQ(VertexValue<glm::vec3>(*emitter, 0, A::Position), at);
        EXPECT_EQ(VertexValue<glm::vec4>(*emitter, 0, A::Color), glm::vec4(1.0f));
        EXPECT_EQ(VertexValue<glm::vec4>(*emitter, 0, A::TexCoordBounds), glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
        EXPECT_EQ(VertexValue<glm::vec2>(*emitter, 0, A::ParticleSize), glm::vec2(5.0f, 10.0f));
        EXPECT_EQ(VertexValue<float>(*emitter, 0, A::ParticleRotation), 0.5f);
        EXPECT_EQ(VertexValue<float>(*emitter, 0, A::ParticleTextureFrame), 0.0f);
        EXPECT_FLOAT_EQ(TestSupport::FirstLive(*emitter).RemainingLifetime, 4.75f);
    }

    TEST(ParticleEmitterUpdate, LoweringMaxParticlesFreesTheTailOfTheDrawOrder)
    {
        auto emitter = Emitter(0.001f);
        // Spawns fall at 0, 1, ... 9 ms within 9.5 ms, giving 10 live particles.
        emitter->Update(0.0095f, glm::vec3(0.0f));
        ASSERT_EQ(emitter->GetLiveParticleCount(), 10u);
        // The huge interval stops new spawns, so only the lowered cap acts on the next update.
        emitter->MinInterval = emitter->MaxInterval = 1.0e6f;
        emitter->MaxParticles = 4;
        emitter->Update(0.01f, glm::vec3(0.0f));
        EXPECT_EQ(emitter->GetMesh().GetVertexCount(), 4u);
        const auto& order = emitter->GetDrawOrder();
        for (std::size_t i = 0; i < order.size(); ++i)
            EXPECT_EQ(emitter->GetParticles()[order[i]].Alive, i < 4) << i;
        // The most recently freed record is reused first and keeps its place in the draw order.
        emitter->MaxParticles = 10;
        // A negative timer forces a spawn even in a zero-length update.
        emitter->SetSpawnTimer(-0.5f);
        emitter->Update(0.0f, glm::vec3(0.0f));
        EXPECT_TRUE(emitter->GetParticles()[order[9]].Alive);
        EXPECT_FALSE(emitter->GetParticles()[order[4]].Alive);
    }

    TEST(ParticleEmitterSort, LiveParticlesByRemainingLifetimeDeadOnesLast)
    {
        for (const auto mode : {ParticleEmitter::SortMode::ByLifetime, ParticleEmitter::SortMode::ByLifetimeReversed})
        {
            auto emitter = Emitter(0.001f);
            // Lifetimes range from 5 ms to 200 ms, so some particles die during the 80 ms of
            // spawning and leave dead records among the live ones.
            emitter->MinParticleSettings.Lifetime = 0.005f;
            emitter->MaxParticleSettings.Lifetime = 0.2f;
            emitter->Sort = mode;
            for (int frame = 0; frame < 20; ++frame)
                emitter->Update(0.004f, glm::vec3(0.0f));
            // A huge timer stops spawning, so the last update only ages the particles and frees
            // the ones that expire.
            emitter->SetSpawnTimer(1.0e6f);
            emitter->Update(0.05f, glm::vec3(0.0f));
            const auto& order = emitter->GetDrawOrder();
            const auto& particles = emitter->GetParticles();
            const std::size_t live = emitter->GetLiveParticleCount();
            // Both dead and enough live records must exist, or the ordering checks would prove
            // nothing.
            ASSERT_GT(emitter->GetFreeList().size(), 0u);
            ASSERT_GT(live, 10u);
            emitter->SortParticles();
            for (std::size_t i = 0; i < order.size(); ++i)
                EXPECT_EQ(particles[order[i]].Alive, i < live);
            for (std::size_t i = 1; i < live; ++i)
            {
                const float before = particles[order[i - 1]].RemainingLifetime;
                const float after = particles[order[i]].RemainingLifetime;
                if (mode == ParticleEmitter::SortMode::ByLifetime)
                    EXPECT_LE(before, after);
                else
                    EXPECT_GE(before, after);
            }
        }

        // An out-of-range SortMode is reported once, with its numeric value in the message.
        auto emitter = Emitter(0.001f);
        emitter->Sort = ParticleEmitter::SortMode(7);
        TestSupport::LogCapture log;
        emitter->SortParticles();
        EXPECT_EQ(
            log.Count("Graphics::ParticleEmitter::SortParticles(): Unknown SortMode ParticleEmitter::SortMode(7)"), 1);
    }

    TEST(ParticleEmitterComponents, SecondOfATypeReplacesTheFirstAndTheOwnerIsStamped)
    {
        auto emitter = TestSupport::SingleShotEmitter();
        emitter->SetOwnerId(42);
        // The first Movement gets a velocity of 1. The second must come with its default of 25, so
        // nothing carries over from the component it replaces.
        TestSupport::AddParticleComponent<Movement>(*emitter).MinSettings.VelocityAmount = 1.0f;
        Movement& second = TestSupport::AddParticleComponent<Movement>(*emitter);
        EXPECT_EQ(emitter->GetComponent(Movement::TypeIndex), &second);
        EXPECT_EQ(second.MinSettings.VelocityAmount, 25.0f);
        EXPECT_EQ(second.OwnerId, 42u);
        // Changing the owner afterwards restamps components that are already attached.
        emitter->SetOwnerId(7);
        EXPECT_EQ(second.OwnerId, 7u);
    }

    TEST(ParticleEmitterComponents, ALayoutChangeKillsLiveParticlesADatalessComponentDoesNot)
    {
        auto emitter = Emitter(0.001f);
        TestSupport::AddParticleComponent<ColorOverLifetime>(*emitter);
        // Spawns at 0, 1, 2 and 3 ms give 4 live particles.
        emitter->Update(0.0035f, glm::vec3(0.0f));
        ASSERT_EQ(emitter->GetLiveParticleCount(), 4u);

        // EllipseSpawner adds no per-particle data, so the layout and the live particles stay as
        // they are.
        TestSupport::AddParticleComponent<EllipseSpawner>(*emitter);
        EXPECT_EQ(emitter->GetLiveParticleCount(), 4u);

        // Movement's block goes before ColorOverLifetime's, which moves: nothing may read it.
        TestSupport::AddParticleComponent<Movement>(*emitter);
        EXPECT_EQ(emitter->GetLiveParticleCount(), 0u);
        EXPECT_EQ(emitter->GetMesh().GetVertexCount(), 0u);
        // The timer walks up from -2.5 ms in 1 ms steps: -2.5, -1.5 and -0.5 each spawn, and +0.5
        // stops, giving 3 particles.
        emitter->SetSpawnTimer(-0.0025f);
        emitter->Update(0.0f, glm::vec3(0.0f));
        EXPECT_EQ(emitter->GetLiveParticleCount(), 3u);

        // Removing a component with data also changes the layout. It kills the particles and
        // shrinks the stride back to ColorOverLifetime's block alone.
        emitter->RemoveComponent(Movement::TypeIndex);
        EXPECT_EQ(emitter->GetLiveParticleCount(), 0u);
        EXPECT_EQ(emitter->GetComponent(Movement::TypeIndex), nullptr);
        EXPECT_EQ(emitter->GetParticleStride(), sizeof(ColorOverLifetime::ParticleData));
    }

    TEST(ParticleEmitterCopy, CopyContinuesWithTheSameParticlesAndIndependentComponents)
    {
        auto source = Emitter(0.01f);
        TestSupport::AddParticleComponent<Movement>(*source);
        for (int frame = 0; frame < 5; ++frame)
            source->Update(0.004f, glm::vec3(0.0f));
        // The copy must match the source's timer, spawn count, live particles and mesh, but hold
        // its own component objects.
        ParticleEmitter copy(*source);
        EXPECT_EQ(copy.GetSpawnTimer(), source->GetSpawnTimer());
        EXPECT_EQ(copy.GetSpawnedCount(), source->GetSpawnedCount());
        EXPECT_EQ(copy.GetLiveParticleCount(), source->GetLiveParticleCount());
        EXPECT_EQ(copy.GetMesh().GetVertexCount(), source->GetMesh().GetVertexCount());
        ASSERT_NE(copy.GetComponent(Movement::TypeIndex), source->GetComponent(Movement::TypeIndex));

        // Changing the copy's component leaves the source at its default of 25, so components are
        // duplicated, not shared.
        static_cast<Movement*>(copy.GetComponent(Movement::TypeIndex))->MaxSettings.VelocityAmount = 1000.0f;
        EXPECT_EQ(static_cast<Movement*>(source->GetComponent(Movement::TypeIndex))->MaxSettings.VelocityAmount, 25.0f);
        // Same step on both: the particles that existed move alike through their copied blocks.
        copy.Update(0.001f, glm::vec3(0.0f));
        source->Update(0.001f, glm::vec3(0.0f));
        EXPECT_EQ(TestSupport::FirstLive(copy).Position, TestSupport::FirstLive(*source).Position);
        EXPECT_NE(&TestSupport::FirstLive(copy), &TestSupport::FirstLive(*source));
    }
} // namespace
