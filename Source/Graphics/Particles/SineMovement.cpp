/*
 * Moves each particle on a sine path per axis about the origin, timed by the total seconds that
 * PreUpdate reads once. At spawn each particle draws its own phases, frequencies, magnitudes and
 * angle swing between MinSettings and MaxSettings. Link vectors let one axis reuse another's draw.
 * Both update paths then call Swing with the particle's ordinal among the live particles.
 * PreUpdate must run before the updates of a pass, or Swing uses the previous pass's time.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Particles/SineMovement.h"

#include "Graphics/Particles/ParticleEnvironment.h"
#include "Utility/Random.h"

#include <algorithm>
#include <cmath>

namespace Graphics::ParticleComponents
{
    namespace
    {
        // This is one cycle in radians: phases and frequencies are in cycles, so every sine
        // argument is 2π times a number of cycles.
        constexpr float TwoPi = 6.2831855f;

        void DrawLinked(glm::vec3& out, const glm::vec3& lo, const glm::vec3& hi, const glm::ivec3& links)
        {
            for (int c = 0; c < 3; ++c)
            {
                // Link returns only c or a lower index, and lower components are written first in
                // this loop, so a copied value is always this particle's own fresh draw.
                const int link = SineMovement::Link(links[c], c);
                out[c] = link == c ? Utility::RandomFloat(lo[c], hi[c]) : out[link];
            }
        }
    } // namespace

    int SineMovement::Link(int link, int component)
    {
        // Example: Link(5, 1) clamps to 2, which is not below 1, so component 1 draws its own
        // value; Link(0, 2) returns 0, so z copies x.
        const int clamped = std::clamp(link, 0, 2);
        return clamped < component ? clamped : component;
    }

    void SineMovement::PreUpdate(const EmitterUpdateContext&) { m_Time = ParticleEnvironment::TotalSeconds(); }

    void SineMovement::OnParticleSpawn(const ParticleSpawnContext& context)
    {
        // The per-particle block reuses the Settings layout and holds one drawn value in each
        // field.
        Settings& d = *DataOf<Settings>(context);
        DrawLinked(d.StartOffset, MinSettings.StartOffset, MaxSettings.StartOffset, StartOffsetLink);
        DrawLinked(d.Frequency, MinSettings.Frequency, MaxSettings.Frequency, FrequencyLink);
        DrawLinked(d.Magnitude, MinSettings.Magnitude, MaxSettings.Magnitude, MagnitudeLink);
        // The depth factors and the angle values are drawn per field, with no linking.
        d.ScaleMagnitudeByDepth.x =
            Utility::RandomFloat(MinSettings.ScaleMagnitudeByDepth.x, MaxSettings.ScaleMagnitudeByDepth.x);
        d.ScaleMagnitudeByDepth.y =
            Utility::RandomFloat(MinSettings.ScaleMagnitudeByDepth.y, MaxSettings.ScaleMagnitudeByDepth.y);
        d.AngleFrequency = Utility::RandomFloat(MinSettings.AngleFrequency, MaxSettings.AngleFrequency);
        d.AngleMagnitude = Utility::RandomFloat(MinSettings.AngleMagnitude, MaxSettings.AngleMagnitude);
        d.AngleStartOffset = Utility::RandomFloat(MinSettings.AngleStartOffset, MaxSettings.AngleStartOffset);
        d.AngleBase = Utility::RandomFloat(MinSettings.AngleBase, MaxSettings.AngleBase);
    }

    void SineMovement::OnParticleUpdate(const ParticleUpdateContext& context)
    {
        Swing(*context.Particle, *DataOf<Settings>(context), context.ParticleOrdinal, context.LiveParticleCount);
    }

    void SineMovement::OnParticlesUpdate(const ParticleBatchUpdateContext& batch)
    {
        ForEachParticle<Settings>(batch, [this, &batch](Particle& p, const Settings& d, std::uint64_t i)
                                  { Swing(p, d, batch.FirstOrdinal + i, batch.LiveParticleCount); });
    }

    void SineMovement::Swing(Particle& p, const Settings& d, std::uint64_t ordinal, std::uint64_t live) const
    {
        const float t = m_Time;
        // This is the ordinal over the live count: with 4 live particles, the one at ordinal 1
        // gets r = 0.25, a quarter cycle.
        const float r = float(ordinal) / float(live);
        glm::vec3 phase = d.StartOffset;
        for (int c = 0; c < 3; ++c)
            phase[c] = EvenlySpaceParticles[c] ? r : phase[std::clamp(StartOffsetLink[c], 0, 2)] + r;
        const float sx = std::sin(TwoPi * (t * d.Frequency.x + phase.x));
        const float sy = std::sin(TwoPi * (t * d.Frequency.y + phase.y));
        const float sz = std::sin(TwoPi * (t * d.Frequency.z + phase.z));
        // k runs from 0 at the top of the z swing (sz = 1) to 1 at the bottom (sz = -1).
        const float k = (1.0f - sz) / 2.0f;
        // The x and y amplitude is thus scaled by ScaleMagnitudeByDepth at the top and by 1 at the
        // bottom; e.g. a factor of 0.5 with sz = 0 gives k = 0.5 and fx = 0.75.
        const float fx = d.ScaleMagnitudeByDepth.x + (1.0f - d.ScaleMagnitudeByDepth.x) * k;
        const float fy = d.ScaleMagnitudeByDepth.y + (1.0f - d.ScaleMagnitudeByDepth.y) * k;
        // z gets no depth factor of its own.
        p.Position = {sx * d.Magnitude.x * fx, sy * d.Magnitude.y * fy, sz * d.Magnitude.z};
        // Without a swing the angle is the base (a finite sine times 0 adds nothing).
        p.Rotation =
            d.AngleMagnitude == 0.0f
                ? d.AngleBase
                : std::sin(TwoPi * (t * d.AngleFrequency + d.AngleStartOffset)) * d.AngleMagnitude + d.AngleBase;
    }
} // namespace Graphics::ParticleComponents

UTILITY_REFLECT_CLASS(Graphics::ParticleComponents::SineMovement::Settings, "SineMovement::Settings",
                      "struct Graphics::ParticleComponents::SineMovement::Settings")
{
    UTILITY_REFLECT_MEMBER("StartOffset", StartOffset)
        .Range(0.0, 1.0)
        .Tooltip("The initial progress through the sine function when the particle spawns.");
    UTILITY_REFLECT_MEMBER("Frequency", Frequency).Tooltip("The frequency of the position oscillation.");
    UTILITY_REFLECT_MEMBER("Magnitude", Magnitude).Tooltip("The magnitude of the position oscillation.");
    UTILITY_REFLECT_MEMBER("ScaleMagnitudeByDepth", ScaleMagnitudeByDepth);
    UTILITY_REFLECT_MEMBER("AngleFrequency", AngleFrequency).Tooltip("The frequency of the angle oscillation.");
    UTILITY_REFLECT_MEMBER("AngleMagnitude", AngleMagnitude).Tooltip("The magnitude of the angle oscillation.");
    UTILITY_REFLECT_MEMBER("AngleStartOffset", AngleStartOffset)
        .Tooltip("The initial progress through the sine function when the particle spawns.");
    // The value is shown in degrees at 57.29578 per radian, and its default of 1.5707964 is a
    // quarter turn.
    UTILITY_REFLECT_MEMBER("AngleBase", AngleBase)
        .Scale(57.29578)
        .Range(0.0, 6.283185307179586)
        .Tooltip("The initial angle of the particle.");
}

UTILITY_REFLECT_CLASS(Graphics::ParticleComponents::SineMovement, "SineMovement",
                      "class Graphics::ParticleComponents::SineMovement")
{
    constexpr std::string_view frequencyLink =
        "Allows linking the randomization of frequency components together. Uses a zero-based index.";
    // Values outside this range are still clamped by Link when they are used.
    UTILITY_REFLECT_MEMBER("StartOffsetLink", StartOffsetLink).Range(0.0, 2.0).Tooltip(frequencyLink);
    UTILITY_REFLECT_MEMBER("FrequencyLink", FrequencyLink).Range(0.0, 2.0).Tooltip(frequencyLink);
    UTILITY_REFLECT_MEMBER("MagnitudeLink", MagnitudeLink)
        .Range(0.0, 2.0)
        .Tooltip("Allows linking the randomization of magnitude components together. Uses a zero-based index.");
    UTILITY_REFLECT_MEMBER("EvenlySpaceParticles", EvenlySpaceParticles)
        .Tooltip("If enabled, overrides StartOffset to evenly distribute particles over the whole range.");
    UTILITY_REFLECT_MEMBER("MinSettings", MinSettings).Tooltip(Graphics::ParticleComponents::MinSettingsTooltip);
    UTILITY_REFLECT_MEMBER("MaxSettings", MaxSettings).Tooltip(Graphics::ParticleComponents::MaxSettingsTooltip);
}
