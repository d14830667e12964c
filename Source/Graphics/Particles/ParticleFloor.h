#pragma once
// ParticleFloor: keeps particles from sinking below a horizontal floor placed relative to the
// emitter, and slows their horizontal Movement velocity while they lie on it. It runs after
// every other component (update order 1), so it corrects the positions they produced. While the
// inspector shows its settings, the floor is drawn as a long horizontal line.
#include "Graphics/Particles/BaseParticleComponent.h"

#include <limits>

namespace Graphics::ParticleComponents
{
    class ParticleFloor final : public BaseParticleComponent<ParticleFloor>
    {
    public:
        // The inspector's hooks: the floor line in the debug draw, brighter while hovered.
        class Callbacks final : public Utility::IReflectionCallbacks
        {
        public:
            void OnInspect(void* object, bool hovered) const override;
        };

        void PreUpdate(const EmitterUpdateContext& context) override;
        void OnParticleUpdate(const ParticleUpdateContext& context) override;
        void OnParticlesUpdate(const ParticleBatchUpdateContext& batch) override;
        std::int32_t GetUpdateOrder() const override { return 1; }

        float GetFloorHeight() const { return m_FloorHeight; }

        float FloorOffset = 0.0f; // above the emitter's world position
        float Friction = 0.0f;    // fraction of horizontal velocity removed per second on the floor

    private:
        // Lifts the particle onto the floor when it is below; true when it was.
        bool Clamp(Particle& p) const;
        float FrictionFactor(float dt) const;

        // World y of the floor, set before every spawn pass; NaN (nothing clamped) until then.
        float m_FloorHeight = std::numeric_limits<float>::quiet_NaN();
    };
} // namespace Graphics::ParticleComponents

UTILITY_REFLECT_DECLARE(Graphics::ParticleComponents::ParticleFloor)
