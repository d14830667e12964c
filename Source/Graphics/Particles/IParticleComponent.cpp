/*
 * Holds the process-wide registry of component types and the default batch update. Registration
 * keeps the registry sorted by each type's update order and writes every type's position back
 * through its index pointer. CreateComponent and FindComponentIndex then look types up by that
 * position.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Particles/IParticleComponent.h"

#include "Utility/Log.h"

#include <algorithm>

namespace Graphics::ParticleComponents
{
    IParticleComponent::~IParticleComponent() = default;

    void IParticleComponent::OnParticlesUpdate(const ParticleBatchUpdateContext& batch)
    {
        // Holds one pointer per registered type. It is refilled for each particle, so a component
        // can read other components' blocks of the same particle; slots without a block stay null.
        std::vector<void*> data(batch.TypeCount, nullptr);
        ParticleUpdateContext update{nullptr, batch.Components,        data.data(),    batch.TextureFrameCount,
                                     0,       batch.LiveParticleCount, batch.DeltaTime};
        for (std::uint64_t i = 0; i < batch.Count; ++i)
        {
            for (std::uint64_t t = 0; t < batch.TypeCount; ++t)
                data[t] = batch.DataAt(t, i);
            update.Particle = &batch.ParticleAt(i);
            update.ParticleOrdinal = batch.FirstOrdinal + i;
            OnParticleUpdate(update);
        }
    }

    std::vector<ComponentTypeEntry>& GetComponentRegistry()
    {
        // A function-local static is built on first use, so registrations from other units' static
        // initialisers find it constructed, whatever the unit order.
        static std::vector<ComponentTypeEntry> registry;
        return registry;
    }

    std::uint64_t RegisterComponentType(ComponentFactory factory, const Utility::ReflectTypeInfo::ClassData& type,
                                        std::uint64_t& index)
    {
        std::vector<ComponentTypeEntry>& registry = GetComponentRegistry();
        registry.push_back(ComponentTypeEntry{factory, &type, &index});
        // Each key comes from a freshly made component, so every registration constructs one
        // object per registered type.
        const auto order = [](const ComponentTypeEntry& entry) { return entry.Factory()->GetUpdateOrder(); };
        std::vector<std::pair<std::int32_t, ComponentTypeEntry>> keyed;
        keyed.reserve(registry.size());
        for (const ComponentTypeEntry& entry : registry)
            keyed.emplace_back(order(entry), entry);
        // For example, A (order 0) registered alone gets index 0. Registering B (order -1) then
        // sorts to B, A, so B gets 0 and A moves to 1. Indices only settle once every type is
        // registered.
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < keyed.size(); ++i)
        {
            registry[i] = keyed[i].second;
            *registry[i].Index = i;
        }
        return index;
    }

    std::unique_ptr<IParticleComponent> CreateComponent(std::uint64_t typeIndex)
    {
        const std::vector<ComponentTypeEntry>& registry = GetComponentRegistry();
        if (typeIndex < registry.size())
            return registry[typeIndex].Factory();
        Utility::LogError() << "Attempted to create particle component with type index " << typeIndex
                            << ", but there are only " << registry.size() << " components registered" << std::endl;
        return nullptr;
    }

    std::uint64_t IParticleComponent::FindComponentIndex(std::string_view name)
    {
        const std::vector<ComponentTypeEntry>& registry = GetComponentRegistry();
        for (std::size_t i = 0; i < registry.size(); ++i)
            if (registry[i].ClassType->Name == name)
                return i;
        Utility::LogError() << "Graphics::ParticleComponents::IParticleComponent::FindComponentIndex"
                            << "(): Unable to find particle component named \"" << name << "\"" << std::endl;
        return InvalidTypeIndex;
    }
} // namespace Graphics::ParticleComponents
