/*
 * Drives each particle's texture frame. On spawn it draws a start frame and a frame rate from the
 * MinSettings to MaxSettings ranges, and keeps the rate in the particle's one float of component
 * data. The single-particle and batch updates both pass that rate to Animate, which either
 * advances the frame by it or, in OverLifetime mode, sets the frame from the share of life used.
 * The reflection records expose the mode and both ranges.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Particles/TextureAnimation.h"

#include "Utility/Random.h"

#include <string>

namespace Graphics::ParticleComponents
{
    void TextureAnimation::OnParticleSpawn(const ParticleSpawnContext& context)
    {
        // Each field is drawn from its own Min/Max pair. In OverLifetime mode this start frame is
        // overwritten at the first update.
        context.Particle->TextureFrame = Utility::RandomFloat(MinSettings.StartFrame, MaxSettings.StartFrame);
        *DataOf<float>(context) = Utility::RandomFloat(MinSettings.Framerate, MaxSettings.Framerate);
    }

    void TextureAnimation::Animate(Particle& p, float framerate, float frameCount, float dt) const
    {
        // OverLifetime spreads life over frames 0 to frameCount-1: Lifetime 2, RemainingLifetime
        // 0.5 and 8 frames give 0.75 * 7 = 5.25. Framerate mode only accumulates: 12 fps over dt
        // 0.5 adds 6 frames.
        if (Mode == AnimateMode::OverLifetime)
            p.TextureFrame = (1.0f - p.RemainingLifetime / p.Lifetime) * (frameCount - 1.0f);
        else
            p.TextureFrame += dt * framerate;
    }

    void TextureAnimation::OnParticleUpdate(const ParticleUpdateContext& context)
    {
        Animate(*context.Particle, *DataOf<float>(context), context.TextureFrameCount, context.DeltaTime);
    }

    void TextureAnimation::OnParticlesUpdate(const ParticleBatchUpdateContext& batch)
    {
        // The float handed to the lambda is each particle's stored frame rate. The index argument
        // is not used.
        ForEachParticle<float>(batch, [&](Particle& p, float framerate, std::uint64_t)
                               { Animate(p, framerate, batch.TextureFrameCount, batch.DeltaTime); });
    }
} // namespace Graphics::ParticleComponents

UTILITY_REFLECT_ENUM(Graphics::ParticleComponents::TextureAnimation::AnimateMode, "TextureAnimation::AnimateMode",
                     "enum Graphics::ParticleComponents::TextureAnimation::AnimateMode", {"Framerate", 0},
                     {"OverLifetime", 1})

UTILITY_REFLECT_CLASS(Graphics::ParticleComponents::TextureAnimation::RandomizedSettings,
                      "TextureAnimation::RandomizedSettings",
                      "struct Graphics::ParticleComponents::TextureAnimation::RandomizedSettings")
{
    // The text form of the Framerate mode, from the finished enumeration record.
    const Utility::ReflectEnum& modes =
        Utility::GetReflectEnum<Graphics::ParticleComponents::TextureAnimation::AnimateMode>();
    // Entries[0] is the first entry listed in the enumeration record, Framerate, so this text
    // follows that order.
    const std::string framerate = std::string(modes.Name) + "::" + std::string(modes.Entries[0].Name);
    UTILITY_REFLECT_MEMBER("StartFrame", StartFrame)
        .Min(0.0)
        .Tooltip("If using " + framerate + ", sets the frame to start animating from.");
    UTILITY_REFLECT_MEMBER("Framerate", Framerate)
        .Min(0.0)
        .Tooltip("If using " + framerate + ", sets the frames per second of the animation.");
}

UTILITY_REFLECT_CLASS(Graphics::ParticleComponents::TextureAnimation, "TextureAnimation",
                      "class Graphics::ParticleComponents::TextureAnimation")
{
    UTILITY_REFLECT_MEMBER("AnimateMode", Mode).Tooltip("Controls the animation mode of the texture.");
    UTILITY_REFLECT_MEMBER("MinSettings", MinSettings);
    UTILITY_REFLECT_MEMBER("MaxSettings", MaxSettings);
}
