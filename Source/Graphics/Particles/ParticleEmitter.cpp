/*
 * Owns one emitter's particles: records reused through a free list, a draw order listing every
 * record, and one byte store holding each record's component data blocks at offsets laid out from
 * the components present. Components sit in slots indexed by their registered type index. Each
 * Update refreshes the component and pointer tables, runs PreUpdate, spawns, sorts, and then ages
 * the particles, passing survivors in runs to every component and writing them as point vertices.
 * Adding or removing a component with data lays the store out again and kills all live particles.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Particles/ParticleEmitter.h"

#include "Graphics/Meshes/VertexAttribute.h"
#include "Graphics/Particles/ParticleEnvironment.h"
#include "Graphics/Shaders/ShaderLibrary.h"
#include "Graphics/Textures/Texture.h"
#include "Graphics/Textures/TextureData.h"
#include "Utility/Assert.h"
#include "Utility/ConVar.h"
#include "Utility/Log.h"
#include "Utility/Random.h"

#include <algorithm>
#include <cstring>

namespace Graphics
{
    namespace
    {
        // Read by the particle system when it draws; updating goes on regardless.
        Utility::ConVar particles("particles", "1");

        // Runs from the constructor and from every Update, so the particle shader is applied once
        // a shader library with that slot exists, and again after Material is replaced.
        void UseParticleShader(Graphics::Material& material)
        {
            if (HasShaderLibrary())
                if (const auto& shader = GetShaderLibrary().GetSlot(ShaderLibrary::ParticleSlot))
                    material.SetShader(*shader);
        }

        // For example, RoundUp(20, 16) is 32 and RoundUp(32, 16) stays 32. Alignments of 0 and 1
        // leave the value unchanged.
        std::uint64_t RoundUp(std::uint64_t value, std::uint64_t alignment)
        {
            return alignment > 1 ? (value + alignment - 1) / alignment * alignment : value;
        }

        // Survivors of ageing are updated and written in runs of this many, so that a run's
        // records and data blocks stay in the cache while every component passes over them.
        constexpr std::size_t RunLength = 256;
    } // namespace

    ParticleEmitter::ParticleEmitter() : ParticleEmitter(Graphics::Material()) {}

    // The slot and pointer tables take the registry's size here, and AddComponent rejects type
    // indices past it.
    ParticleEmitter::ParticleEmitter(const Graphics::Material& material)
        : Material(material), m_Mesh(PrimitiveType::Points, false)
    {
        const std::size_t types = ParticleComponents::GetComponentRegistry().size();
        m_Slots.resize(types);
        m_ComponentPointers.assign(types, nullptr);
        m_DataPointers.assign(types, nullptr);
        m_Mesh.SetAttribEnabled(VertexAttributes::Position);
        m_Mesh.SetAttribEnabled(VertexAttributes::Color);
        m_Mesh.SetAttribEnabled(VertexAttributes::TexCoordBounds);
        m_Mesh.SetAttribEnabled(VertexAttributes::ParticleSize);
        m_Mesh.SetAttribEnabled(VertexAttributes::ParticleRotation);
        m_Mesh.SetAttribEnabled(VertexAttributes::ParticleTextureFrame);
        m_Mesh.CommitAttribs();
        // Every vertex uses the whole texture, so the bounds are set once here rather than per
        // vertex in UpdateRun.
        m_Mesh.SetAttrib(VertexAttributes::TexCoordBounds, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
        UseParticleShader(Material);
    }

    // Records, draw order, free list and data store are copied with the same stride and offsets,
    // so the copy's particles keep valid blocks. Components are cloned rather than shared. The
    // pointer tables start null, and the active list and run start empty, because Update rebuilds
    // them.
    ParticleEmitter::ParticleEmitter(const ParticleEmitter& other)
        : MinParticleSettings(other.MinParticleSettings), MaxParticleSettings(other.MaxParticleSettings),
          MinInterval(other.MinInterval), MaxInterval(other.MaxInterval), MaxParticles(other.MaxParticles),
          AutoRemove(other.AutoRemove), ParticleSpawnsMax(other.ParticleSpawnsMax), Sort(other.Sort),
          Material(other.Material), m_Slots(other.m_Slots.size()), m_ParticleData(other.m_ParticleData),
          m_ParticleStride(other.m_ParticleStride), m_Particles(other.m_Particles), m_DrawOrder(other.m_DrawOrder),
          m_FreeList(other.m_FreeList), m_Mesh(other.m_Mesh), m_SpawnTimer(other.m_SpawnTimer),
          m_SpawnedCount(other.m_SpawnedCount), m_OwnerId(other.m_OwnerId),
          m_ComponentPointers(other.m_ComponentPointers.size(), nullptr),
          m_DataPointers(other.m_DataPointers.size(), nullptr), m_DataSlots(other.m_DataSlots)
    {
        for (std::size_t i = 0; i < m_Slots.size(); ++i)
        {
            const ComponentSlot& source = other.m_Slots[i];
            m_Slots[i].Component = source.Component ? source.Component->Clone() : nullptr;
            m_Slots[i].DataOffset = source.DataOffset;
            m_Slots[i].HasData = source.HasData;
        }
    }

    ParticleEmitter::~ParticleEmitter() = default;

    ParticleComponents::IParticleComponent*
    ParticleEmitter::AddComponent(std::unique_ptr<ParticleComponents::IParticleComponent> component)
    {
        RC_ASSERT(component != nullptr, "ParticleEmitter::AddComponent: pass a component");
        // The type index selects the slot, so adding a component of a type already present
        // replaces the old one.
        const std::uint64_t index = component->GetTypeIndex();
        RC_ASSERT(index < m_Slots.size(), "ParticleEmitter::AddComponent: the component's type is not registered "
                                          "(register every type before making emitters)");
        ComponentSlot& slot = m_Slots[index];
        // Read before the move, while component still owns the object.
        slot.HasData = component->GetParticleDataInfo().Size != 0;
        slot.Component = std::move(component);
        slot.Component->OwnerId = m_OwnerId;
        // The offsets and stride from before the layout tell whether any existing block moved.
        std::vector<std::uint64_t> offsetsBefore(m_Slots.size());
        for (std::size_t i = 0; i < m_Slots.size(); ++i)
            offsetsBefore[i] = m_Slots[i].DataOffset;
        const std::uint64_t strideBefore = m_ParticleStride;
        LayOutData();
        // A new block holds nothing written for the live particles, and a moved block would be
        // read at its new offset: either way the live particles go.
        bool moved = slot.HasData || strideBefore != m_ParticleStride;
        // For example, adding a component with no block to an emitter whose blocks keep their
        // offsets and stride leaves the live particles running.
        for (std::size_t i = 0; i < m_Slots.size() && !moved; ++i)
            moved = m_Slots[i].HasData && m_Slots[i].DataOffset != offsetsBefore[i];
        if (moved)
            KillAll();
        return m_Slots[index].Component.get();
    }

    // Unknown types and empty slots are ignored. Removing a component without a block changes no
    // offset, so the particles survive.
    void ParticleEmitter::RemoveComponent(std::uint64_t typeIndex)
    {
        if (typeIndex >= m_Slots.size() || !m_Slots[typeIndex].Component)
            return;
        ComponentSlot& slot = m_Slots[typeIndex];
        const bool hadData = slot.HasData;
        slot.Component.reset();
        slot.HasData = false;
        slot.DataOffset = ~std::uint64_t(0);
        if (!hadData)
            return;
        LayOutData();
        KillAll();
    }

    // Walks the draw order, which lists every record ever taken, so each live record goes to the
    // free list once. Unlike Restart, this keeps the spawn timer and the spawn count.
    void ParticleEmitter::KillAll()
    {
        for (std::uint32_t r : m_DrawOrder)
            if (m_Particles[r].Alive)
            {
                m_Particles[r].Alive = false;
                m_FreeList.push_back(r);
            }
        m_Mesh.Clear();
    }

    void ParticleEmitter::Restart()
    {
        for (std::uint32_t r = 0; r < m_Particles.size(); ++r)
            if (m_Particles[r].Alive)
            {
                m_Particles[r].Alive = false;
                m_FreeList.push_back(r);
            }
        m_Mesh.Clear();
        // Resetting the count gives back the whole ParticleSpawnsMax budget. With a zero timer,
        // the next Update with a positive deltaTime spawns at once.
        m_SpawnTimer = 0.0f;
        m_SpawnedCount = 0;
    }

    // Blocks are placed in type-index order, each at the next offset rounded up to its alignment,
    // and the stride is rounded to the largest alignment. For example, a 24-byte block aligned to
    // 8 and a 48-byte block aligned to 16 get offsets 0 and 32, giving a size of 80 and a stride
    // of 80.
    void ParticleEmitter::LayOutData()
    {
        std::uint64_t size = 0, largest = 1;
        m_DataSlots.clear();
        for (std::size_t i = 0; i < m_Slots.size(); ++i)
        {
            ComponentSlot& slot = m_Slots[i];
            if (!slot.Component || !slot.HasData)
                continue;
            const ParticleComponents::ParticleDataInfo info = slot.Component->GetParticleDataInfo();
            const std::uint64_t alignment = std::max<std::uint64_t>(info.Alignment, 1);
            RC_ASSERT((alignment & (alignment - 1)) == 0,
                      "a particle component's data alignment must be a power of two");
            size = RoundUp(size, alignment);
            slot.DataOffset = size;
            size += info.Size;
            largest = std::max(largest, alignment);
            m_DataSlots.push_back(std::uint32_t(i));
        }
        m_ParticleStride = m_DataSlots.empty() ? 0 : RoundUp(size, largest);
        EnsureDataStore();
    }

    void ParticleEmitter::EnsureDataStore()
    {
        const std::uint64_t need = m_ParticleStride * m_Particles.size();
        // Grows to half again the need, so adding records one by one resizes rarely: stride 80
        // with 10 records needs 800 and reserves 1200. The store never shrinks.
        if (m_ParticleData.Size() < need)
            m_ParticleData.Resize(need + need / 2);
    }

    void* ParticleEmitter::GetParticleData(std::uint64_t typeIndex, std::uint32_t record)
    {
        if (typeIndex >= m_Slots.size() || !m_Slots[typeIndex].Component || !m_Slots[typeIndex].HasData ||
            record >= m_Particles.size())
            return nullptr;
        return m_ParticleData.Data() + std::uint64_t(record) * m_ParticleStride + m_Slots[typeIndex].DataOffset;
    }

    void ParticleEmitter::FillDataPointers(std::uint32_t record)
    {
        std::uint8_t* base = m_ParticleData.Data() + std::uint64_t(record) * m_ParticleStride;
        // Only slots with blocks are written; the others stay null from the reset at the start of
        // Update.
        for (std::uint32_t i : m_DataSlots)
            m_DataPointers[i] = base + m_Slots[i].DataOffset;
    }

    void ParticleEmitter::SetOwnerId(std::uint64_t ownerId)
    {
        m_OwnerId = ownerId;
        for (ComponentSlot& slot : m_Slots)
            if (slot.Component)
                slot.Component->OwnerId = ownerId;
    }

    std::uint64_t ParticleEmitter::GetRemainingSpawns() const
    {
        // All bits set means no limit. A limit at or below the count spawned so far, for example
        // 10 after 12 spawns, yields 0.
        if (ParticleSpawnsMax == ~std::uint64_t(0))
            return ~std::uint64_t(0);
        return ParticleSpawnsMax > m_SpawnedCount ? ParticleSpawnsMax - m_SpawnedCount : 0;
    }

    // A 2D texture's depth resolution is read as its frame count. A texture that is not loaded,
    // lacks data or has another dimension counts as one frame.
    std::uint32_t ParticleEmitter::GetTextureFrameCount() const
    {
        // Unset, the parameter reads as the built-in white texture: one frame.
        if (!Material.IsSet(MaterialParams::BaseTexture.m_Texture))
            return 1;
        const Texture& texture = Material.GetParam(MaterialParams::BaseTexture.m_Texture);
        const auto snapshot = texture.GetTypedSnapshot();
        if (snapshot.State != ResourceLoadState::Loaded || !snapshot.Data)
            return 1;
        const TextureData& data = *snapshot.Data;
        if (data.m_Dimension != TextureDimension::Tex2D)
            return 1;
        return std::max<std::uint32_t>(data.m_Resolution.z, 1);
    }

    std::uint32_t ParticleEmitter::TakeRecord()
    {
        std::uint32_t record;
        // A reused record is reset to a default live Particle, but its data blocks keep their old
        // bytes, which the spawn hooks must overwrite. A new record is appended to the draw order,
        // and the store grows to fit it.
        if (!m_FreeList.empty())
        {
            record = m_FreeList.back();
            m_FreeList.pop_back();
            m_Particles[record] = Particle{};
        }
        else
        {
            record = std::uint32_t(m_Particles.size());
            m_Particles.emplace_back();
            m_DrawOrder.push_back(record);
            EnsureDataStore();
        }
        return record;
    }

    void ParticleEmitter::Update(float deltaTime, const glm::vec3& emitterPosition)
    {
        using namespace ParticleComponents;
        UseParticleShader(Material);

        // Rebuilt on each update, since components may be added or removed between updates.
        // m_Active keeps type-index order, which is update order.
        m_Active.clear();
        for (std::size_t i = 0; i < m_Slots.size(); ++i)
        {
            m_ComponentPointers[i] = m_Slots[i].Component.get();
            m_DataPointers[i] = nullptr;
            if (m_ComponentPointers[i])
                m_Active.push_back(m_ComponentPointers[i]);
        }
        IParticleComponent* const* components = m_ComponentPointers.data();

        // PreUpdate sees the owner's position from the environment, while spawned particles are
        // offset by the emitterPosition argument.
        const EmitterUpdateContext emitterContext{this, components, deltaTime,
                                                  ParticleEnvironment::OwnerPosition(m_OwnerId)};
        for (IParticleComponent* component : m_Active)
            component->PreUpdate(emitterContext);

        // Spawning.
        if (GetLiveParticleCount() >= MaxParticles)
            m_SpawnTimer = std::max(m_SpawnTimer, 0.0f);
        else
        {
            // At the cap the timer is clamped to no less than 0, so time spent full does not pile
            // up spawns. Below the cap each spawn adds a random interval: with dt 0.05 and
            // intervals of 0.01, about five particles spawn this update.
            m_SpawnTimer -= deltaTime;
            const float frames = float(GetTextureFrameCount());
            std::uint64_t spawnedNow = 0;
            while (m_SpawnTimer < 0.0f && GetLiveParticleCount() < MaxParticles && GetRemainingSpawns() != 0)
            {
                m_SpawnTimer += Utility::RandomFloat(MinInterval, MaxInterval);
                const std::uint32_t record = TakeRecord();
                Particle& p = m_Particles[record];
                // Lifetime keeps the total while RemainingLifetime counts down, which gives
                // components the life fraction.
                p.Lifetime = p.RemainingLifetime =
                    Utility::RandomFloat(MinParticleSettings.Lifetime, MaxParticleSettings.Lifetime);
                p.Scale.x = Utility::RandomFloat(MinParticleSettings.Scale.x, MaxParticleSettings.Scale.x);
                p.Scale.y = Utility::RandomFloat(MinParticleSettings.Scale.y, MaxParticleSettings.Scale.y);
                p.Rotation = Utility::RandomFloat(MinParticleSettings.Rotation, MaxParticleSettings.Rotation);
                // Points this record's data slots at its own blocks before the spawn hooks read
                // them.
                FillDataPointers(record);
                const ParticleSpawnContext spawn{&p, components, m_DataPointers.data(), frames};
                for (IParticleComponent* component : m_Active)
                    component->OnParticleSpawn(spawn);
                // Spawn hooks place the particle relative to the emitter, and the offset is added
                // once, after every hook.
                p.Position += emitterPosition;
                ++m_SpawnedCount;
                // The check runs after each spawn, so one update spawns at most MaxSpawnsPerUpdate
                // + 1 particles. A timer still negative after the break is spent in later updates.
                if (++spawnedNow > MaxSpawnsPerUpdate)
                    break;
            }
        }

        m_Mesh.Clear();
        // Sorting uses remaining lifetimes from before this update's ageing, and the runs below
        // follow the sorted order.
        SortParticles();

        // Ageing walks the draw order; the survivors go in runs through every component (one call
        // per component and run) and into the mesh, in draw order.
        const std::uint64_t liveAtStart = GetLiveParticleCount();
        // Includes the particles spawned this update, so at least as many vertices are reserved as
        // will be kept.
        m_Mesh.ReserveVertices(liveAtStart);
        m_DataOffsets.assign(m_Slots.size(), ParticleBatchUpdateContext::NoData);
        for (const std::uint32_t i : m_DataSlots)
            m_DataOffsets[i] = m_Slots[i].DataOffset;
        ParticleBatchUpdateContext batch{m_Particles.data(),
                                         m_Run.data(),
                                         0,
                                         0,
                                         components,
                                         m_ParticleData.Data(),
                                         m_ParticleStride,
                                         m_DataOffsets.data(),
                                         m_DataOffsets.size(),
                                         float(GetTextureFrameCount()),
                                         liveAtStart,
                                         deltaTime};
        std::uint64_t kept = 0;
        m_Run.clear();
        m_Run.reserve(RunLength);
        for (const std::uint32_t record : m_DrawOrder)
        {
            Particle& p = m_Particles[record];
            if (!p.Alive)
                continue;
            p.RemainingLifetime -= deltaTime;
            // Survivors past MaxParticles die too, which trims the count after MaxParticles is
            // lowered: with 120 live and a cap of 100, the last 20 in draw order go.
            if (p.RemainingLifetime <= 0.0f || kept >= MaxParticles)
            {
                p.Alive = false;
                m_FreeList.push_back(record);
                continue;
            }
            m_Run.push_back(record);
            // A full run is flushed every RunLength survivors, and the last partial run is flushed
            // after the loop.
            if (++kept % RunLength == 0)
                UpdateRun(batch);
        }
        UpdateRun(batch);
    }

    // Every active component passes over the whole run before any vertex is written, so the
    // vertices carry the run's final state. FirstOrdinal then moves on, so ordinals keep counting
    // across runs.
    void ParticleEmitter::UpdateRun(ParticleComponents::ParticleBatchUpdateContext& batch)
    {
        if (m_Run.empty())
            return;
        batch.Records = m_Run.data();
        batch.Count = m_Run.size();
        for (ParticleComponents::IParticleComponent* component : m_Active)
            component->OnParticlesUpdate(batch);

        const auto offsetOf = [this](const VertexAttributeBase& attribute)
        { return m_Mesh.GetAttribState(attribute).m_Offset; };
        const std::uint32_t position = offsetOf(VertexAttributes::Position), color = offsetOf(VertexAttributes::Color),
                            size = offsetOf(VertexAttributes::ParticleSize),
                            rotation = offsetOf(VertexAttributes::ParticleRotation),
                            frame = offsetOf(VertexAttributes::ParticleTextureFrame);
        const std::uint32_t stride = m_Mesh.GetVertexStride();
        std::uint8_t* vertex = m_Mesh.AddVertices(std::uint32_t(m_Run.size()));
        for (const std::uint32_t record : m_Run)
        {
            const Particle& p = m_Particles[record];
            const glm::vec2 halfSize = p.Scale * 0.5f;
            std::memcpy(vertex + position, &p.Position, sizeof(glm::vec3));
            std::memcpy(vertex + color, &p.Color, sizeof(glm::vec4));
            std::memcpy(vertex + size, &halfSize, sizeof(glm::vec2));
            std::memcpy(vertex + rotation, &p.Rotation, sizeof(float));
            std::memcpy(vertex + frame, &p.TextureFrame, sizeof(float));
            vertex += stride;
        }
        batch.FirstOrdinal += batch.Count;
        m_Run.clear();
    }

    // The partition moves live records ahead of dead ones, and only the live part is sorted.
    // ByLifetime puts the shortest remaining lifetime first, and the reversed mode puts the
    // longest first. The sort is not stable, so ties may swap between updates.
    void ParticleEmitter::SortParticles()
    {
        const auto live = [this](std::uint32_t r) { return m_Particles[r].Alive; };
        switch (Sort)
        {
        case SortMode::Disabled:
            return;
        case SortMode::ByLifetime:
        case SortMode::ByLifetimeReversed:
        {
            const auto end = std::partition(m_DrawOrder.begin(), m_DrawOrder.end(), live);
            const bool reversed = Sort == SortMode::ByLifetimeReversed;
            std::sort(m_DrawOrder.begin(), end,
                      [this, reversed](std::uint32_t a, std::uint32_t b)
                      {
                          const float ka = m_Particles[a].RemainingLifetime, kb = m_Particles[b].RemainingLifetime;
                          return reversed ? kb < ka : ka < kb;
                      });
            return;
        }
        }
        // Reached only for a value outside the enum; the draw order then stays as it was.
        Utility::LogError() << "Graphics::ParticleEmitter::SortParticles"
                            << "(): Unknown SortMode ParticleEmitter::SortMode(" << std::int32_t(Sort) << ")"
                            << std::endl;
    }
} // namespace Graphics

#include "Utility/ReflectBuilders.h"

#include <numbers>

UTILITY_REFLECT_ENUM(Graphics::ParticleEmitter::SortMode, "ParticleEmitter::SortMode",
                     "enum Graphics::ParticleEmitter::SortMode", {"Disabled", 0}, {"ByLifetime", 1},
                     {"ByLifetimeReversed", 2})

UTILITY_REFLECT_CLASS(Graphics::ParticleEmitter::BaseParticleSettings, "ParticleEmitter::BaseParticleSettings",
                      "struct Graphics::ParticleEmitter::BaseParticleSettings")
{
    UTILITY_REFLECT_MEMBER("Lifetime", Lifetime)
        .Speed(0.001)
        .Tooltip("The time the particle will exist before being removed.");
    UTILITY_REFLECT_MEMBER("Scale", Scale).Tooltip("The size of the particle when spawned.");
    // Stored in radians, and shown in degrees over the range 0 to 2 pi.
    UTILITY_REFLECT_MEMBER("Rotation", Rotation)
        .Optional()
        .Scale(180.0 / std::numbers::pi)
        .Range(0.0, 2.0 * std::numbers::pi)
        .Tooltip("The rotation of the particle when spawned.");
}

UTILITY_REFLECT_CLASS(Graphics::ParticleEmitter, "ParticleEmitter", "class Graphics::ParticleEmitter")
{
    builder.SetSerializeCallbacks(Graphics::ParticleSerializeFns::Instance());
    UTILITY_REFLECT_MEMBER("MinParticleSettings", MinParticleSettings)
        .Tooltip("Minimum values when randomly choosing settings for new particles.");
    UTILITY_REFLECT_MEMBER("MaxParticleSettings", MaxParticleSettings)
        .Tooltip("Maximum values when randomly choosing settings for new particles.");
    UTILITY_REFLECT_MEMBER("MinInterval", MinInterval)
        .Min(0.0)
        .Speed(0.00001)
        .Precision(5)
        .Tooltip("Minimum seconds between particle spawns.");
    UTILITY_REFLECT_MEMBER("MaxInterval", MaxInterval)
        .Min(0.0)
        .Speed(0.00001)
        .Precision(5)
        .Tooltip("Maximum seconds between particle spawns.");
    UTILITY_REFLECT_MEMBER("MaxParticles", MaxParticles)
        .Tooltip("Maximum number of particles from this emitter that can be alive at once.");
    UTILITY_REFLECT_MEMBER("AutoRemove", AutoRemove).Optional();
    // Its all-bits-set value means no limit, as GetRemainingSpawns checks.
    UTILITY_REFLECT_MEMBER("ParticleSpawnsMax", ParticleSpawnsMax)
        .Optional()
        .Tooltip("Maximum number of particles this emitter will *ever* emit.");
    UTILITY_REFLECT_MEMBER("SortMode", Sort).Optional().Tooltip("Sorting mode for particles.");
    UTILITY_REFLECT_MEMBER("Material", Material).Tooltip("The material to use for particles from this emitter.");
}
