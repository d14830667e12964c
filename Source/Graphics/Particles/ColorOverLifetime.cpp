/*
 * Gives each particle a start and an end colour, drawn at spawn between the minimum and maximum
 * settings, and stores both in its block. Every update then sets the colour by linear blend on the
 * elapsed life fraction. Spawn does not write the colour itself, so the colour is first set at the
 * particle's first update.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Particles/ColorOverLifetime.h"

#include "Utility/Random.h"

namespace Graphics::ParticleComponents
{
    namespace
    {
        void Blend(Particle& p, const ColorOverLifetime::ParticleData& d)
        {
            // t is 0 at spawn and reaches 1 as RemainingLifetime reaches 0. The colour is
            // recomputed from the block each time, not accumulated.
            const float t = (p.Lifetime - p.RemainingLifetime) / p.Lifetime;
            p.Color = d.StartColor + t * (d.EndColor - d.StartColor);
        }
    } // namespace

    glm::vec4 ColorOverLifetime::DrawColor(const glm::vec4& lo, const glm::vec4& hi, float uniformity)
    {
        const float s = Utility::RandomFloat(0.0f, 1.0f);
        const glm::vec4 shared = lo + s * (hi - lo);
        glm::vec4 each;
        for (int i = 0; i < 4; ++i)
            each[i] = Utility::RandomFloat(lo[i], hi[i]);
        // For example, lo 0, hi 1, s = 0.2, each = (0.8, 0.4, 0, 1) and uniformity 0.5 give (0.5,
        // 0.3, 0.1, 0.6), halfway between the per-component draw and the shared draw.
        return each + uniformity * (shared - each);
    }

    void ColorOverLifetime::OnParticleSpawn(const ParticleSpawnContext& context)
    {
        ParticleData& d = *DataOf<ParticleData>(context);
        // Start and end are drawn separately, so they need not sit at the same point of their
        // ranges.
        d.StartColor = DrawColor(MinSettings.StartColor, MaxSettings.StartColor, RandomizationUniformity);
        d.EndColor = DrawColor(MinSettings.EndColor, MaxSettings.EndColor, RandomizationUniformity);
    }

    void ColorOverLifetime::OnParticleUpdate(const ParticleUpdateContext& context)
    {
        Blend(*context.Particle, *DataOf<ParticleData>(context));
    }

    void ColorOverLifetime::OnParticlesUpdate(const ParticleBatchUpdateContext& batch)
    {
        ForEachParticle<ParticleData>(batch, [](Particle& p, const ParticleData& d, std::uint64_t) { Blend(p, d); });
    }
} // namespace Graphics::ParticleComponents

using Flags = Utility::ReflectTypeInfo::MemberAttributes;

UTILITY_REFLECT_CLASS(Graphics::ParticleComponents::ColorOverLifetime::RandomizedSettings,
                      "ColorOverLifetime::RandomizedSettings",
                      "struct Graphics::ParticleComponents::ColorOverLifetime::RandomizedSettings")
{
    UTILITY_REFLECT_MEMBER("StartColor", StartColor)
        .Flags(Flags::Color)
        .Speed(0.001)
        .Tooltip("Color scalar to be used when the particle first spawns.");
    UTILITY_REFLECT_MEMBER("EndColor", EndColor)
        .Flags(Flags::Color)
        .Speed(0.001)
        .Tooltip("Color scalar to be used when the particle is about to be removed.");
}

UTILITY_REFLECT_CLASS(Graphics::ParticleComponents::ColorOverLifetime, "ColorOverLifetime",
                      "class Graphics::ParticleComponents::ColorOverLifetime")
{
    UTILITY_REFLECT_MEMBER("Randomization Uniformity", RandomizationUniformity)
        .Optional()
        .Flags(Flags::Slider)
        .Range(0.0, 1.0)
        .Tooltip("Controls how the randomization for colors between MinSettings and MaxSettings happens.\n0 = "
                 "randomize color components randomly, 1 = randomize all color components together.");
    UTILITY_REFLECT_MEMBER("MinSettings", MinSettings).Tooltip(Graphics::ParticleComponents::MinSettingsTooltip);
    UTILITY_REFLECT_MEMBER("MaxSettings", MaxSettings).Tooltip(Graphics::ParticleComponents::MaxSettingsTooltip);
}
