#pragma once
// ColorKeyframes: moves a particle's colour through colour stops placed along its life. Entering
// a segment restarts the colour at the segment's first stop; it then changes at a constant rate
// toward the next stop. The first segment always begins at life 0 and the last ends at life 1.
#include "Graphics/Particles/BaseParticleComponent.h"

#include <glm/vec4.hpp>

#include <vector>

namespace Graphics::ParticleComponents
{
    class ColorKeyframes final : public BaseParticleComponent<ColorKeyframes>
    {
    public:
        struct Stop
        {
            float Ratio = 0.0f; // fraction of the particle's life
            glm::vec4 Color{0.0f};
        };

        struct alignas(16) ParticleData
        {
            float NextRatio;                 // life fraction at which the current segment ends
            alignas(16) glm::vec4 ColorRate; // change per second
            std::uint64_t StopIndex;         // stop that starts the current segment
        };

        ColorKeyframes();

        // Enters segment i (the one starting at stop i) for the particle: its colour, rate and end.
        void ApplyStops(Particle& particle, ParticleData& data, std::uint64_t i) const;

        ParticleDataInfo GetParticleDataInfo() const override { return {sizeof(ParticleData), alignof(ParticleData)}; }
        void OnParticleSpawn(const ParticleSpawnContext& context) override;
        void OnParticleUpdate(const ParticleUpdateContext& context) override;
        void OnParticlesUpdate(const ParticleBatchUpdateContext& batch) override;

        std::vector<Stop> Stops;

    private:
        // One update of a particle with at least two stops.
        void Advance(Particle& p, ParticleData& d, float dt) const;

        // "Must have at least 2 stops" is reported once per component, not once per particle,
        // until the stops are fixed.
        bool m_ReportedTooFewStops = false;
    };
} // namespace Graphics::ParticleComponents

UTILITY_REFLECT_DECLARE(Graphics::ParticleComponents::ColorKeyframes)
UTILITY_REFLECT_DECLARE(Graphics::ParticleComponents::ColorKeyframes::Stop)
