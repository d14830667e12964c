#pragma once
// Graphics::ParticleComponents::BaseParticleComponent<T>: what every concrete component shares,
// given by the class itself: Clone as a copy of T, T's reflected class description, and T's own
// type index variable (written only by the registry).
#include "Graphics/Particles/IParticleComponent.h"
#include "Utility/ReflectBuilders.h"

namespace Graphics::ParticleComponents
{
    // The tooltips of every MinSettings / MaxSettings pair.
    inline constexpr std::string_view MinSettingsTooltip = "Minimum values for per-particle settings randomization.";
    inline constexpr std::string_view MaxSettingsTooltip = "Maximum values for per-particle settings randomization.";

    template <class T> class BaseParticleComponent : public IParticleComponent
    {
    public:
        std::unique_ptr<IParticleComponent> Clone() const override
        {
            return std::make_unique<T>(static_cast<const T&>(*this));
        }
        const Utility::ReflectTypeInfo::ClassData& GetClassType() const override { return Utility::GetClassData<T>(); }
        void* GetReflectedObject() override { return static_cast<T*>(this); }
        std::uint64_t GetTypeIndex() const override { return TypeIndex; }

        // Registers T with a factory that makes a default T.
        static std::uint64_t Register()
        {
            return RegisterComponentType([]() -> std::unique_ptr<IParticleComponent> { return std::make_unique<T>(); },
                                         Utility::GetClassData<T>(), TypeIndex);
        }

        static inline std::uint64_t TypeIndex = InvalidTypeIndex;

        // The per-particle block of this type in a spawn or update context (null when absent).
        template <class Data, class Context> static Data* DataOf(const Context& context)
        {
            return static_cast<Data*>(context.ParticleData[TypeIndex]);
        }

        // Calls step(particle, block, i) for the i-th particle of the run, in order, the block
        // being this type's (which must have one).
        template <class Data, class Step>
        static void ForEachParticle(const ParticleBatchUpdateContext& batch, Step step)
        {
            std::uint8_t* const data = batch.Data + batch.DataOffsets[TypeIndex];
            for (std::uint64_t i = 0; i < batch.Count; ++i)
            {
                const std::uint64_t record = batch.Records[i];
                step(batch.Particles[record], *reinterpret_cast<Data*>(data + record * batch.Stride), i);
            }
        }
    };
} // namespace Graphics::ParticleComponents
