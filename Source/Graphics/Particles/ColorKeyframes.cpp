/*
 * Drives a particle's colour through a list of stops. Spawn enters the first segment. Each update
 * checks whether the life fraction has passed the segment's end, enters the segment the particle
 * now lies in, then adds the per-second rate to the colour. The per-particle block keeps the
 * segment's start stop, end fraction and rate, so the stop list is read only when a segment is
 * entered. With fewer than two stops the colours are left untouched.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Particles/ColorKeyframes.h"

#include "Utility/Assert.h"
#include "Utility/Log.h"

#include <algorithm>

namespace Graphics::ParticleComponents
{
    // Defaults to two stops: opaque black at life 0, fading to opaque red at life 1.
    ColorKeyframes::ColorKeyframes() : Stops{{0.0f, {0.0f, 0.0f, 0.0f, 1.0f}}, {1.0f, {1.0f, 0.0f, 0.0f, 1.0f}}} {}

    void ColorKeyframes::ApplyStops(Particle& particle, ParticleData& data, std::uint64_t i) const
    {
        const std::uint64_t n = Stops.size();
        // With n stops there are n - 1 segments, so valid indices run from 0 to n - 2. The n < 2
        // test comes first, so n - 2 cannot wrap.
        RC_FAIL_COND_MSG(n < 2 || i > n - 2,
                         "Graphics::ParticleComponents::ColorKeyframes::ApplyStops(): Invalid stop index " << i);
        particle.Color = Stops[i].Color;
        data.StopIndex = i;
        const float begin = i == 0 ? 0.0f : Stops[i].Ratio;
        const float end = i == n - 2 ? 1.0f : Stops[i + 1].Ratio;
        float span = end - begin;
        // The negated test also catches a NaN span, and the tiny fallback keeps the division below
        // finite.
        if (!(span > 0.0f))
        {
            Utility::LogError() << "Graphics::ParticleComponents::ColorKeyframes::ApplyStops"
                                << "(): End ratio is less than or equal to begin ratio" << std::endl;
            span = 0.0001f;
        }
        // The rate is the colour change across the segment divided by the segment's length in
        // seconds. For example, the two default stops and a 2 s lifetime give begin 0, end 1, span
        // 1 and rate (0.5, 0, 0, 0), so red rises from 0 to 1 over the life.
        data.ColorRate = (Stops[i + 1].Color - Stops[i].Color) / (span * particle.Lifetime);
        data.NextRatio = end;
    }

    void ColorKeyframes::OnParticleSpawn(const ParticleSpawnContext& context)
    {
        if (Stops.size() < 2)
        {
            if (!m_ReportedTooFewStops)
                Utility::LogError() << "Graphics::ParticleComponents::ColorKeyframes::OnParticleSpawn"
                                    << "(): Must have at least 2 stops" << std::endl;
            m_ReportedTooFewStops = true;
            // The particle keeps its colour; its block is made to enter the right segment at
            // its first update after the stops are fixed, so it never holds unwritten bytes.
            ParticleData& d = *DataOf<ParticleData>(context);
            // In Advance, StopIndex + 1 wraps to 0, and any life fraction exceeds -1, so the first
            // update enters segment 0.
            d.NextRatio = -1.0f;
            d.ColorRate = glm::vec4(0.0f);
            d.StopIndex = ~std::uint64_t(0);
            return;
        }
        // Clearing the flag on a good spawn lets a later shortage be reported again.
        m_ReportedTooFewStops = false;
        ApplyStops(*context.Particle, *DataOf<ParticleData>(context), 0);
    }

    void ColorKeyframes::OnParticleUpdate(const ParticleUpdateContext& context)
    {
        // Advance computes n - 2, so it is called only when there are at least two stops.
        if (Stops.size() >= 2)
            Advance(*context.Particle, *DataOf<ParticleData>(context), context.DeltaTime);
    }

    void ColorKeyframes::OnParticlesUpdate(const ParticleBatchUpdateContext& batch)
    {
        if (Stops.size() < 2)
            return;
        const float dt = batch.DeltaTime;
        ForEachParticle<ParticleData>(batch,
                                      [this, dt](Particle& p, ParticleData& d, std::uint64_t) { Advance(p, d, dt); });
    }

    void ColorKeyframes::Advance(Particle& p, ParticleData& d, float dt) const
    {
        const std::uint64_t n = Stops.size();
        const float a = 1.0f - p.RemainingLifetime / p.Lifetime;
        // For example, with ratios 0, 0.3, 0.6 and 1, a particle in segment 0 that jumps to
        // fraction 0.7 starts at i = 1, steps past 0.6 to i = 2 and stops there, because that is
        // the last segment.
        if (a > d.NextRatio)
        {
            // A particle spawned while the list was shorter may hold an index past the end.
            std::uint64_t i = std::min(n - 2, d.StopIndex + 1);
            while (i < n - 2 && a > Stops[i + 1].Ratio)
                ++i;
            ApplyStops(p, d, i);
        }
        p.Color += dt * d.ColorRate;
    }
} // namespace Graphics::ParticleComponents

UTILITY_REFLECT_CLASS(Graphics::ParticleComponents::ColorKeyframes::Stop, "ColorKeyframes::Stop",
                      "struct Graphics::ParticleComponents::ColorKeyframes::Stop")
{
    UTILITY_REFLECT_MEMBER("Ratio", Ratio).Range(0.0, 1.0).Speed(0.001);
    UTILITY_REFLECT_MEMBER("Color", Color).Flags(Utility::ReflectTypeInfo::MemberAttributes::Color).Speed(0.001);
}

UTILITY_REFLECT_CLASS(Graphics::ParticleComponents::ColorKeyframes, "ColorKeyframes",
                      "class Graphics::ParticleComponents::ColorKeyframes")
{
    UTILITY_REFLECT_MEMBER("Stops", Stops);
}
