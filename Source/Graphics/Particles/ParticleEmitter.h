#pragma once
// Graphics::ParticleEmitter: one source of particles. It holds its reflected settings, one slot
// per registered particle-component type, the particle records with their per-particle component
// data, and the point mesh it refills on every Update. Drawing that mesh with the emitter's
// material (whose shader is always the Particle shader) expands each point into a quad.
//
// Records are never removed: a dead record waits in the free list and is reused last-freed
// first; the draw order lists every record exactly once. Main thread only.
#include "Graphics/Materials/Material.h"
#include "Graphics/Meshes/MeshBuilder.h"
#include "Graphics/Particles/IParticleComponent.h"
#include "Utility/Buffer.h"
#include "Utility/ReflectTypeInfo.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace Graphics
{
    class ParticleEmitter
    {
    public:
        using Particle = Graphics::Particle;

        struct BaseParticleSettings
        {
            float Lifetime = 5.0f;  // seconds
            glm::vec2 Scale{25.0f}; // width and height at spawn
            float Rotation = 0.0f;  // radians
        };

        enum class SortMode : std::int32_t
        {
            Disabled = 0,
            ByLifetime = 1,         // shortest remaining lifetime drawn first
            ByLifetimeReversed = 2, // longest remaining lifetime drawn first
        };

        struct ComponentSlot
        {
            std::unique_ptr<ParticleComponents::IParticleComponent> Component;
            std::uint64_t DataOffset = ~std::uint64_t(0);
            bool HasData = false;
        };

        // At most this many particles and one more are spawned by one update.
        static constexpr std::uint64_t MaxSpawnsPerUpdate = 25000;

        // The default material (Simple shader, nothing set), then as below.
        ParticleEmitter();
        // Default settings, a copy of the material drawn with the Particle shader, one empty slot
        // per registered component type, no particles.
        explicit ParticleEmitter(const Graphics::Material& material);
        // Deep: settings, material, a clone of every component, the particles and their data,
        // the free list, the mesh, the timer and the spawned count.
        ParticleEmitter(const ParticleEmitter& other);
        ParticleEmitter& operator=(const ParticleEmitter&) = delete;
        ~ParticleEmitter();

        // Installs the component in its type's slot (destroying one already there), stamps the
        // owner id into it and lays the per-particle data out again. Live particles are killed
        // when their blocks would move or the new component has a block of its own: no particle
        // ever reads bytes that were not written for its current layout.
        ParticleComponents::IParticleComponent*
        AddComponent(std::unique_ptr<ParticleComponents::IParticleComponent> component);
        // Empties the slot (nothing when it is empty), with the same layout rule.
        void RemoveComponent(std::uint64_t typeIndex);
        ParticleComponents::IParticleComponent* GetComponent(std::uint64_t typeIndex) const
        {
            return typeIndex < m_Slots.size() ? m_Slots[typeIndex].Component.get() : nullptr;
        }
        const std::vector<ComponentSlot>& GetSlots() const { return m_Slots; }

        // One simulation step: components prepare, particles spawn (timer, MaxParticles,
        // ParticleSpawnsMax, at most 25001 per update), the draw order is sorted, particles age,
        // survivors are updated by the components and written to the mesh.
        void Update(float deltaTime, const glm::vec3& emitterPosition);
        void SortParticles();

        // Back to the start of the effect: every live particle dies (its record joins the free
        // list, in record order), the mesh empties, the spawn timer and the spawned count are 0.
        void Restart();
        // All bits set without a cap; else what is left of ParticleSpawnsMax (never below 0).
        std::uint64_t GetRemainingSpawns() const;
        // Frames of the material's base texture; 1 while it is not loaded.
        std::uint32_t GetTextureFrameCount() const;

        // The owner object id, stamped into the emitter and all its components.
        void SetOwnerId(std::uint64_t ownerId);
        std::uint64_t GetOwnerId() const { return m_OwnerId; }

        const MeshBuilder& GetMesh() const { return m_Mesh; }
        const std::vector<Particle>& GetParticles() const { return m_Particles; }
        std::vector<Particle>& GetParticles() { return m_Particles; }
        const std::vector<std::uint32_t>& GetDrawOrder() const { return m_DrawOrder; }
        const std::vector<std::uint32_t>& GetFreeList() const { return m_FreeList; }
        std::uint64_t GetLiveParticleCount() const { return m_Particles.size() - m_FreeList.size(); }
        std::uint64_t GetParticleStride() const { return m_ParticleStride; }
        std::uint64_t GetDataStoreSize() const { return m_ParticleData.Size(); }
        // The block of a component slot for a record (null when the slot has no data).
        void* GetParticleData(std::uint64_t typeIndex, std::uint32_t record);
        float GetSpawnTimer() const { return m_SpawnTimer; }
        void SetSpawnTimer(float seconds) { m_SpawnTimer = seconds; }
        std::uint64_t GetSpawnedCount() const { return m_SpawnedCount; }

        // Reflected settings.
        BaseParticleSettings MinParticleSettings;
        BaseParticleSettings MaxParticleSettings;
        float MinInterval = 0.05f; // seconds between spawns
        float MaxInterval = 0.1f;
        std::uint32_t MaxParticles = ~std::uint32_t(0);      // live at once
        bool AutoRemove = true;                              // kept and saved; nothing acts on it
        std::uint64_t ParticleSpawnsMax = ~std::uint64_t(0); // ever; all bits set: no cap
        // JSON key "SortMode"; the member cannot share the nested type's name.
        SortMode Sort = SortMode::Disabled;
        Graphics::Material Material;

    private:
        std::uint32_t TakeRecord();
        void LayOutData();
        void FillDataPointers(std::uint32_t record);
        void EnsureDataStore();
        void KillAll();
        // Every active component's update over the run of survivors in m_Run, then their vertices.
        void UpdateRun(ParticleComponents::ParticleBatchUpdateContext& batch);

        std::vector<ComponentSlot> m_Slots;
        Utility::Buffer m_ParticleData;
        std::uint64_t m_ParticleStride = 0;
        std::vector<Particle> m_Particles;
        std::vector<std::uint32_t> m_DrawOrder;
        std::vector<std::uint32_t> m_FreeList;
        MeshBuilder m_Mesh;
        float m_SpawnTimer = 0.0f;
        std::uint64_t m_SpawnedCount = 0;
        std::uint64_t m_OwnerId = 0;

        // Per-update scratch, one entry per slot: the component pointers and this particle's
        // data blocks. The slots holding data are listed once per layout.
        std::vector<ParticleComponents::IParticleComponent*> m_ComponentPointers;
        std::vector<void*> m_DataPointers;
        std::vector<std::uint32_t> m_DataSlots;
        std::vector<ParticleComponents::IParticleComponent*> m_Active;
        // Per-update scratch of the update pass: each slot's data offset (NoData without a block)
        // and the records of the run of survivors being updated.
        std::vector<std::uint64_t> m_DataOffsets;
        std::vector<std::uint32_t> m_Run;
    };

    // The JSON form of an emitter: the reflected settings, then "Components", an object keyed by
    // class name holding each component's reflected members.
    class ParticleSerializeFns final : public Utility::ISerializeCallbacks
    {
    public:
        int Serialize(const Utility::SerializeContext& context) const override;
        int Deserialize(const Utility::DeserializeContext& context) const override;
        static const ParticleSerializeFns& Instance();
    };
} // namespace Graphics

UTILITY_REFLECT_DECLARE(Graphics::ParticleEmitter)
UTILITY_REFLECT_DECLARE(Graphics::ParticleEmitter::BaseParticleSettings)
UTILITY_REFLECT_DECLARE(Graphics::ParticleEmitter::SortMode)
