// Updating particles a run at a time: every component's run update leaves the particles and their
// blocks exactly as its per-particle update does, the default run update hands each particle its
// ordinal and blocks, and the emitter numbers particles on across its runs.
#include "Common/ParticleFixture.h"
#include "Graphics/Meshes/VertexAttribute.h"
#include "Graphics/Particles/ColorKeyframes.h"
#include "Graphics/Particles/ColorOverLifetime.h"
#include "Graphics/Particles/EllipseSpawner.h"
#include "Graphics/Particles/IParticleComponent.h"
#include "Graphics/Particles/Movement.h"
#include "Graphics/Particles/ParticleFloor.h"
#include "Graphics/Particles/RectangleSpawner.h"
#include "Graphics/Particles/RotationByVelocity.h"
#include "Graphics/Particles/ScaleFromDepth.h"
#include "Graphics/Particles/SineMovement.h"
#include "Graphics/Particles/SizeOverLifetime.h"
#include "Graphics/Particles/TextureAnimation.h"
#include "Utility/Easing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
    using Graphics::Particle;
    using Graphics::ParticleEmitter;
    using namespace Graphics::ParticleComponents;

    // An emitter with every component type, settings away from their defaults, 300 particles of
    // varied age, moving and ageing for a few frames.
    std::unique_ptr<ParticleEmitter> BusyEmitter()
    {
        auto emitter = TestSupport::SingleShotEmitter();
        // A 1 ms interval over four 0.1 s frames would spawn about 400 particles, but the cap of
        // 300 holds. The 1 s minimum lifetime means none of them die within 0.4 s.
        emitter->MinInterval = emitter->MaxInterval = 0.001f;
        emitter->MinParticleSettings.Lifetime = 1.0f;
        emitter->MaxParticleSettings.Lifetime = 3.0f;
        emitter->MaxParticles = 300;
        auto& keys = TestSupport::AddParticleComponent<ColorKeyframes>(*emitter);
        // Four stops with different alphas put particles of different ages in different segments.
        keys.Stops = {{0.0f, {0, 0, 0, 1}}, {0.3f, {1, 0, 0, 1}}, {0.6f, {0, 1, 0, 0.5f}}, {1.0f, {0, 0, 1, 0}}};
        TestSupport::AddParticleComponent<EllipseSpawner>(*emitter);
        auto& movement = TestSupport::AddParticleComponent<Movement>(*emitter);
        // The acceleration range spans negative and positive amounts and several angles, so
        // particles move apart and some reach the floor.
        movement.MinSettings.AccelerationAmount = -30.0f;
        movement.MaxSettings.AccelerationAmount = 40.0f;
        movement.MaxSettings.AccelerationAngle = 3.0f;
        movement.MaxSettings.VelocityAngle = 6.0f;
        movement.MaxSettings.AngularVelocity = 2.0f;
        movement.MaxSettings.AngularAcceleration = 1.0f;
        TestSupport::AddParticleComponent<RectangleSpawner>(*emitter);
        TestSupport::AddParticleComponent<RotationByVelocity>(*emitter);
        TestSupport::AddParticleComponent<ScaleFromDepth>(*emitter);
        auto& sine = TestSupport::AddParticleComponent<SineMovement>(*emitter);
        // Only x is evenly spaced, so both the ordinal-based phase and the random phase are
        // exercised.
        sine.EvenlySpaceParticles = {true, false, false};
        sine.MaxSettings.AngleMagnitude = 0.5f;
        sine.MaxSettings.Frequency = glm::vec3(3.0f);
        auto& size = TestSupport::AddParticleComponent<SizeOverLifetime>(*emitter);
        size.EaseY = "QuadInOut";
        size.LookUpEasing();
        TestSupport::AddParticleComponent<TextureAnimation>(*emitter).MaxSettings.Framerate = 12.0f;
        TestSupport::AddParticleComponent<ColorOverLifetime>(*emitter).RandomizationUniformity = 0.5f;
        auto& floor = TestSupport::AddParticleComponent<ParticleFloor>(*emitter);
        // The floor at −10 is what the on-floor count in the first test looks for.
        floor.FloorOffset = -10.0f;
        floor.Friction = 2.0f;
        for (int frame = 0; frame < 4; ++frame)
            emitter->Update(0.1f, glm::vec3(0.0f));
        return emitter;
    }

    // A copy of an emitter's records and data store that the test updates itself.
    struct Snapshot
    {
        // Particles is a copy of the emitter's records, updated apart from the emitter.
        std::vector<Particle> Particles;
        // Data is a copy of the data store, laid out one stride per record.
        std::vector<std::uint8_t> Data;
        // Offsets holds one entry per type index: a slot's data offset, or NoData when the slot
        // has no block.
        std::vector<std::uint64_t> Offsets;
        // These are the emitter's own component objects, not copies. Both snapshots share them,
        // and the emitter must outlive every Snapshot.
        std::vector<IParticleComponent*> Components;
        std::uint64_t Stride = 0;

        explicit Snapshot(ParticleEmitter& emitter)
            : Particles(emitter.GetParticles()), Stride(emitter.GetParticleStride())
        {
            const auto& slots = emitter.GetSlots();
            std::uint8_t* start = nullptr;
            for (std::size_t t = 0; t < slots.size(); ++t)
            {
                Components.push_back(slots[t].Component.get());
                Offsets.push_back(slots[t].HasData ? slots[t].DataOffset : ParticleBatchUpdateContext::NoData);
                // The block at offset 0 of record 0 is where the store begins, so it marks the
                // start of the copy.
                if (slots[t].HasData && slots[t].DataOffset == 0)
                    start = static_cast<std::uint8_t*>(emitter.GetParticleData(std::uint64_t(t), 0));
            }
            // The copy runs for Particles.size() × Stride bytes, one stride for each record.
            Data.assign(start, start + Particles.size() * Stride);
        }

        // Batch builds a run over records[begin, end). It passes a texture frame count of 4, the
        // given live count and a step of 0.05 s.
        ParticleBatchUpdateContext Batch(const std::vector<std::uint32_t>& records, std::uint64_t begin,
                                         std::uint64_t end, std::uint64_t live)
        {
            return {Particles.data(),
                    records.data() + begin,
                    end - begin,
                    begin + 5,
                    Components.data(),
                    Data.data(),
                    Stride,
                    Offsets.data(),
                    Offsets.size(),
                    4.0f,
                    live,
                    0.05f};
        }
    };

    // Fields are compared bitwise, so both paths must do the same float work in the same order.
    void ExpectSameParticle(const Particle& a, const Particle& b, std::uint32_t record)
    {
        EXPECT_EQ(a.Position, b.Position) << record;
        EXPECT_EQ(a.Scale, b.Scale) << record;
        EXPECT_EQ(a.Rotation, b.Rotation) << record;
        EXPECT_EQ(a.Color, b.Color) << record;
        EXPECT_EQ(a.TextureFrame, b.TextureFrame) << record;
        EXPECT_EQ(a.RemainingLifetime, b.RemainingLifetime) << record;
    }

    TEST(ParticleBatchUpdate, EveryComponentsRunUpdateMatchesItsPerParticleUpdate)
    {
        auto emitter = BusyEmitter();
        ASSERT_EQ(emitter->GetLiveParticleCount(), 300u);
        // The two snapshots start from identical copies. One is updated a particle at a time, the
        // other a run at a time.
        Snapshot perParticle(*emitter), batched(*emitter);
        // Live records against the draw order, so blocks are reached by record and not by place.
        std::vector<std::uint32_t> records;
        for (std::uint32_t r : emitter->GetDrawOrder())
            if (emitter->GetParticles()[r].Alive)
                records.insert(records.begin(), r);
        // The live count is offset by 5, like the ordinals, and both paths receive the same value.
        const std::uint64_t live = records.size() + 5;

        // One particle at a time through every component, against each component over two runs.
        std::vector<void*> blocks(perParticle.Offsets.size());
        for (std::uint64_t i = 0; i < records.size(); ++i)
        {
            const ParticleBatchUpdateContext one = perParticle.Batch(records, i, i + 1, live);
            for (std::size_t t = 0; t < blocks.size(); ++t)
                blocks[t] = one.DataAt(t, 0);
            const ParticleUpdateContext update{&one.ParticleAt(0), one.Components, blocks.data(), 4.0f,
                                               one.FirstOrdinal,   live,           0.05f};
            // Particle-major here, component-major below. Both apply a particle's components in
            // slot order and differ only in how particles interleave, so a match also shows no
            // component's update reads another particle.
            for (IParticleComponent* component : perParticle.Components)
                if (component)
                    component->OnParticleUpdate(update);
        }
        // The split at 137 puts a boundary mid-way, so the second run must start at the right
        // record, ordinal and blocks.
        const std::uint64_t split = 137;
        for (IParticleComponent* component : batched.Components)
            if (component)
            {
                component->OnParticlesUpdate(batched.Batch(records, 0, split, live));
                component->OnParticlesUpdate(batched.Batch(records, split, records.size(), live));
            }

        for (std::uint32_t r : records)
            ExpectSameParticle(batched.Particles[r], perParticle.Particles[r], r);
        // The whole data store must match byte for byte, including every component's per-particle
        // state.
        EXPECT_TRUE(perParticle.Data == batched.Data);
        // The settings reached every kind of work: colours, movement and the floor all acted.
        const auto onFloor = std::count_if(records.begin(), records.end(),
                                           [&](std::uint32_t r) { return batched.Particles[r].Position.y == -10.0f; });
        // Some but not all particles rest on the floor, so both the on-floor and the moving
        // branches are compared.
        EXPECT_GT(onFloor, 0);
        EXPECT_LT(std::size_t(onFloor), records.size());
    }

    // A component that keeps only the per-particle update, recording what each call was given.
    class Recorder final : public IParticleComponent
    {
    public:
        struct Call
        {
            const Particle* P;
            std::uint64_t Ordinal, Live;
            void* Block0;
            void* Block1;
            float Frames, DeltaTime;
        };
        // Clone copies the recorded calls along with the component.
        std::unique_ptr<IParticleComponent> Clone() const override { return std::make_unique<Recorder>(*this); }
        const Utility::ReflectTypeInfo::ClassData& GetClassType() const override
        {
            return Utility::GetClassData<Movement>(); // never asked here
        }
        void* GetReflectedObject() override { return this; }
        // Type index 0 is reported only to satisfy the interface. The direct calls below never
        // look it up.
        std::uint64_t GetTypeIndex() const override { return 0; }
        void OnParticleUpdate(const ParticleUpdateContext& context) override
        {
            // Only data blocks 0 and 1 are read, so the context must offer at least two slots; the
            // test passes two offsets.
            Calls.push_back({context.Particle, context.ParticleOrdinal, context.LiveParticleCount,
                             context.ParticleData[0], context.ParticleData[1], context.TextureFrameCount,
                             context.DeltaTime});
        }
        std::vector<Call> Calls;
    };

    TEST(ParticleBatchUpdate, DefaultRunUpdateCallsThePerParticleUpdateInOrderWithOrdinalsAndBlocks)
    {
        std::vector<Particle> particles(10);
        // There are ten particles, each with a 16-byte block in the store.
        std::vector<std::uint8_t> data(10 * 16);
        const std::vector<std::uint32_t> records{7, 2, 9};
        // Slot 0 has no block, and slot 1's block sits 8 bytes into each stride.
        const std::uint64_t offsets[] = {ParticleBatchUpdateContext::NoData, 8};
        Recorder recorder;
        recorder.OnParticlesUpdate(
            {particles.data(), records.data(), 3, 40, nullptr, data.data(), 16, offsets, 2, 3.0f, 50, 0.25f});
        ASSERT_EQ(recorder.Calls.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i)
        {
            const Recorder::Call& call = recorder.Calls[i];
            // The particle is reached through its record, not through the loop position: call 0
            // gets particles[7].
            EXPECT_EQ(call.P, &particles[records[i]]) << i;
            // Ordinals count up from the first ordinal in record order: 40, 41 and 42.
            EXPECT_EQ(call.Ordinal, 40 + i);
            EXPECT_EQ(call.Live, 50u);
            EXPECT_EQ(call.Block0, nullptr);
            // The block address is store + record × stride + offset. For record 7 that is 7 × 16 +
            // 8 = 120 bytes in.
            EXPECT_EQ(call.Block1, data.data() + records[i] * 16 + 8);
            EXPECT_EQ(call.Frames, 3.0f);
            EXPECT_EQ(call.DeltaTime, 0.25f);
        }
        recorder.Calls.clear();
        recorder.OnParticlesUpdate(
            {particles.data(), records.data(), 0, 0, nullptr, data.data(), 16, offsets, 2, 1.0f, 0, 0.1f});
        EXPECT_TRUE(recorder.Calls.empty());
    }

    TEST(ParticleBatchUpdate, EmitterNumbersParticlesOnAcrossRunsAndDrawsThemInOrder)
    {
        // More particles than one run holds: the evenly spaced phase follows the rank among all.
        for (const std::uint32_t count : {255u, 256u, 257u, 700u})
        {
            auto emitter = TestSupport::SingleShotEmitter();
            // A 1 ms interval over 1 s would spawn about 1000 particles, so the cap of count is
            // reached.
            emitter->MinInterval = emitter->MaxInterval = 0.001f;
            emitter->MaxParticles = count;
            TestSupport::AddParticleComponent<SineMovement>(*emitter).EvenlySpaceParticles = glm::bvec3(true);
            emitter->Update(1.0f, glm::vec3(0.0f));
            ASSERT_EQ(emitter->GetLiveParticleCount(), count);
            // The second update rebuilds the mesh, one vertex per live particle in draw order.
            emitter->Update(0.01f, glm::vec3(0.0f));
            const auto& mesh = emitter->GetMesh();
            ASSERT_EQ(mesh.GetVertexCount(), count);
            for (std::uint32_t k = 0; k < count; ++k)
            {
                glm::vec3 position;
                // Each vertex's position is read from its stride-sized slot at the Position
                // attribute's offset.
                std::memcpy(&position,
                            mesh.GetVertexData().data() + std::size_t(k) * mesh.GetVertexStride() +
                                mesh.GetAttribState(Graphics::VertexAttributes::Position).m_Offset,
                            sizeof position);
                // The phase is 2π × k/count, rank k among all particles and not within a run. For
                // count 256 and k 64 that is a quarter turn: s = 1 and z = 50.
                const float s = std::sin(6.2831855f * (float(k) / float(count)));
                ASSERT_NEAR(position.z, s * 50.0f, 1e-3f) << count << " " << k;
                // x is s × 50 × (1 − s)/2. It is 0 where s is 0 or 1 and −50 where s is −1.
                ASSERT_NEAR(position.x, s * 50.0f * (1.0f - s) / 2.0f, 1e-3f) << count << " " << k;
            }
        }
    }
} // namespace
