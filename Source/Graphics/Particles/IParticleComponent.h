#pragma once
// Graphics::ParticleComponents::IParticleComponent: the plug-in model of particle behaviour.
// Every component type derives from BaseParticleComponent<T> (BaseParticleComponent.h),
// registers once during start-up and gets a type index from the process-wide registry. The
// index is the slot the type occupies in every emitter, the order in which an emitter calls its
// components, and the order of their per-particle data blocks.
//
// Per-particle data: a component whose GetParticleDataInfo has a non-zero Size gets one block of
// that size and alignment for every particle record of its emitter. Blocks are reused with their
// records, so OnParticleSpawn must write the whole block. Another component's block of the same
// particle is reached through ParticleData at that type's index (null when absent). Pointers in
// the contexts are valid only during the call.
#include "Utility/ReflectTypeInfo.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace Graphics
{
    class ParticleEmitter;

    // One particle record of an emitter (also reachable as ParticleEmitter::Particle). The emitter
    // turns Position, Color, Scale, Rotation and TextureFrame into its vertex.
    struct Particle
    {
        glm::vec3 Position{0.0f};
        glm::vec2 Scale{1.0f};
        float Rotation = 0.0f; // radians
        glm::vec4 Color{1.0f};
        float RemainingLifetime = 0.0f; // seconds
        float Lifetime = 0.0f;          // the total, seconds
        float TextureFrame = 0.0f;
        bool Alive = true;
    };

    namespace ParticleComponents
    {
        class IParticleComponent;

        struct ParticleDataInfo
        {
            std::uint64_t Size = 0;
            std::uint64_t Alignment = 0; // a power of two, at least 1 when Size is non-zero
        };

        struct EmitterUpdateContext
        {
            ParticleEmitter* Emitter = nullptr;
            IParticleComponent* const* Components = nullptr; // one per registered type, null when absent
            float DeltaTime = 0.0f;
            glm::vec3 EmitterPosition{0.0f}; // the owner's world position; the origin without a Transform
        };

        struct ParticleSpawnContext
        {
            Graphics::Particle* Particle = nullptr;
            IParticleComponent* const* Components = nullptr;
            void* const* ParticleData = nullptr; // this particle's block per type index, or null
            float TextureFrameCount = 1.0f;
        };

        struct ParticleUpdateContext
        {
            Graphics::Particle* Particle = nullptr;
            IParticleComponent* const* Components = nullptr;
            void* const* ParticleData = nullptr;
            float TextureFrameCount = 1.0f;
            std::uint64_t ParticleOrdinal = 0;   // particles that survived ageing earlier in this pass
            std::uint64_t LiveParticleCount = 0; // live particles when the pass began
            float DeltaTime = 0.0f;
        };

        // A run of live particles for one update pass of one component: the survivors of ageing
        // in draw order, the i-th being record Records[i] with ordinal FirstOrdinal + i. A
        // particle's block of type t lies at Data + record * Stride + DataOffsets[t];
        // DataOffsets[t] is NoData when that slot has no block.
        struct ParticleBatchUpdateContext
        {
            static constexpr std::uint64_t NoData = ~std::uint64_t(0);

            Graphics::Particle* Particles = nullptr; // the emitter's records
            const std::uint32_t* Records = nullptr;
            std::uint64_t Count = 0;
            std::uint64_t FirstOrdinal = 0;
            IParticleComponent* const* Components = nullptr;
            std::uint8_t* Data = nullptr;
            std::uint64_t Stride = 0;
            const std::uint64_t* DataOffsets = nullptr; // one per registered type
            std::uint64_t TypeCount = 0;
            float TextureFrameCount = 1.0f;
            std::uint64_t LiveParticleCount = 0;
            float DeltaTime = 0.0f;

            Graphics::Particle& ParticleAt(std::uint64_t i) const { return Particles[Records[i]]; }
            bool HasData(std::uint64_t t) const { return t < TypeCount && DataOffsets[t] != NoData; }
            // The block of type t of the i-th particle, or null when the slot has none.
            void* DataAt(std::uint64_t t, std::uint64_t i) const
            {
                return HasData(t) ? Data + Records[i] * Stride + DataOffsets[t] : nullptr;
            }
        };

        class IParticleComponent
        {
        public:
            IParticleComponent() = default;
            IParticleComponent(const IParticleComponent&) = default;
            IParticleComponent& operator=(const IParticleComponent&) = default;
            virtual ~IParticleComponent();

            virtual std::unique_ptr<IParticleComponent> Clone() const = 0;
            virtual const Utility::ReflectTypeInfo::ClassData& GetClassType() const = 0;
            virtual void* GetReflectedObject() = 0;
            virtual std::uint64_t GetTypeIndex() const = 0;
            virtual ParticleDataInfo GetParticleDataInfo() const { return {}; }
            virtual void PreUpdate(const EmitterUpdateContext&) {}
            virtual void OnParticleSpawn(const ParticleSpawnContext&) {}
            virtual void OnParticleUpdate(const ParticleUpdateContext&) {}
            // The update of a whole run of particles, one call per component and run. By default
            // OnParticleUpdate for each particle in order; components on the hot path override it
            // with a loop over the run that gives every particle the same result.
            virtual void OnParticlesUpdate(const ParticleBatchUpdateContext& batch);
            virtual std::int32_t GetUpdateOrder() const { return 0; }

            // The type index of the registered class of that exact name (case-sensitive), or all
            // bits set (reported) when none has it.
            static std::uint64_t FindComponentIndex(std::string_view name);

            // The game object whose particle system holds the emitter; 0 until stamped.
            std::uint64_t OwnerId = 0;
        };

        using ComponentFactory = std::unique_ptr<IParticleComponent> (*)();

        struct ComponentTypeEntry
        {
            ComponentFactory Factory = nullptr;
            const Utility::ReflectTypeInfo::ClassData* ClassType = nullptr;
            std::uint64_t* Index = nullptr;
        };

        // Filled during start-up, in update order (stable); an entry's position is its type index.
        std::vector<ComponentTypeEntry>& GetComponentRegistry();
        // Appends, re-sorts by update order and rewrites every index variable; returns the new
        // type's index as it stands after this registration.
        std::uint64_t RegisterComponentType(ComponentFactory factory, const Utility::ReflectTypeInfo::ClassData& type,
                                            std::uint64_t& index);
        // A new default component of that type, or null (reported) for an index past the registry.
        std::unique_ptr<IParticleComponent> CreateComponent(std::uint64_t typeIndex);

        inline constexpr std::uint64_t InvalidTypeIndex = ~std::uint64_t(0);
    } // namespace ParticleComponents
} // namespace Graphics
