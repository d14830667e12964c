/*
 * Sizes each particle from its depth. At spawn it draws its own near and far depth and near and
 * far scale between MinSettings and MaxSettings, and stores them in a per-particle block. Every
 * update then maps the current z onto the line through those two points.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Particles/ScaleFromDepth.h"

#include "Utility/Random.h"

namespace Graphics::ParticleComponents
{
    namespace
    {
        void Resize(Particle& p, const ScaleFromDepth::ParticleData& d)
        {
            const float range = d.MaxDepth - d.MinDepth;
            // Equal depths would divide by zero: such a particle keeps the near size.
            const float t = range != 0.0f ? (p.Position.z - d.MinDepth) / range : 0.0f;
            // Example: depths 0 and 100 with scales 20 and 100 at z = 50 give t = 0.5 and a scale
            // of 60, while z = 150 gives t = 1.5 and a scale of 140.
            p.Scale = d.MinScale + (d.MaxScale - d.MinScale) * t;
        }
    } // namespace

    void ScaleFromDepth::OnParticleSpawn(const ParticleSpawnContext& context)
    {
        ParticleData& d = *DataOf<ParticleData>(context);
        // Each bound is drawn on its own, so one particle's MinDepth can come out above its
        // MaxDepth; the line then simply slopes the other way.
        d.MinDepth = Utility::RandomFloat(MinSettings.MinDepth, MaxSettings.MinDepth);
        d.MaxDepth = Utility::RandomFloat(MinSettings.MaxDepth, MaxSettings.MaxDepth);
        // x and y are drawn separately, so the scale's aspect can differ between particles.
        d.MinScale.x = Utility::RandomFloat(MinSettings.MinScale.x, MaxSettings.MinScale.x);
        d.MinScale.y = Utility::RandomFloat(MinSettings.MinScale.y, MaxSettings.MinScale.y);
        d.MaxScale.x = Utility::RandomFloat(MinSettings.MaxScale.x, MaxSettings.MaxScale.x);
        d.MaxScale.y = Utility::RandomFloat(MinSettings.MaxScale.y, MaxSettings.MaxScale.y);
    }

    void ScaleFromDepth::OnParticleUpdate(const ParticleUpdateContext& context)
    {
        Resize(*context.Particle, *DataOf<ParticleData>(context));
    }

    void ScaleFromDepth::OnParticlesUpdate(const ParticleBatchUpdateContext& batch)
    {
        // The batch pass applies the same Resize as the single-particle update.
        ForEachParticle<ParticleData>(batch, [](Particle& p, const ParticleData& d, std::uint64_t) { Resize(p, d); });
    }
} // namespace Graphics::ParticleComponents

UTILITY_REFLECT_CLASS(Graphics::ParticleComponents::ScaleFromDepth::Settings, "ScaleFromDepth::Settings",
                      "struct Graphics::ParticleComponents::ScaleFromDepth::Settings")
{
    UTILITY_REFLECT_MEMBER("MinDepth", MinDepth);
    UTILITY_REFLECT_MEMBER("MaxDepth", MaxDepth);
    UTILITY_REFLECT_MEMBER("MinScale", MinScale);
    UTILITY_REFLECT_MEMBER("MaxScale", MaxScale);
}

UTILITY_REFLECT_CLASS(Graphics::ParticleComponents::ScaleFromDepth, "ScaleFromDepth",
                      "class Graphics::ParticleComponents::ScaleFromDepth")
{
    UTILITY_REFLECT_MEMBER("MinSettings", MinSettings).Tooltip(Graphics::ParticleComponents::MinSettingsTooltip);
    UTILITY_REFLECT_MEMBER("MaxSettings", MaxSettings).Tooltip(Graphics::ParticleComponents::MaxSettingsTooltip);
}
