/*
 * Scales each particle from its birth size to an end size over its lifetime, along an easing curve
 * per axis. At spawn the particle's current Scale goes into a per-particle block, together with
 * its change to the end size, drawn with DrawPair. Updates then apply the eased fraction of life
 * elapsed. The easing function pointers are looked up from EaseX and EaseY by the constructor, by
 * deserialization and by both edit callbacks. Any other path that changes those names must call
 * LookUpEasing as well.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Particles/SizeOverLifetime.h"

#include "Utility/Random.h"

namespace Graphics::ParticleComponents
{
    SizeOverLifetime::SizeOverLifetime() { LookUpEasing(); }

    void SizeOverLifetime::LookUpEasing()
    {
        m_EaseX = Utility::GetEasingByName(EaseX);
        m_EaseY = Utility::GetEasingByName(EaseY);
    }

    glm::vec2 SizeOverLifetime::DrawPair(const glm::vec2& lo, const glm::vec2& hi, float uniformity)
    {
        // This one fraction is shared by both axes.
        const float f = Utility::RandomFloat(0.0f, 1.0f);
        const glm::vec2 shared = lo + (hi - lo) * f;
        glm::vec2 q;
        q.x = Utility::RandomFloat(lo.x, hi.x);
        q.y = Utility::RandomFloat(lo.y, hi.y);
        // Blends the independent draw toward the shared one; uniformity 0.5 lands halfway, e.g. q
        // = (2, 4) and shared = (3, 3) give (2.5, 3.5).
        return q + (shared - q) * uniformity;
    }

    void SizeOverLifetime::OnParticleSpawn(const ParticleSpawnContext& context)
    {
        ParticleData& d = *DataOf<ParticleData>(context);
        // The birth size is whatever Scale the particle holds when this spawn runs.
        d.InitialScale = context.Particle->Scale;
        const glm::vec2 scalar = DrawPair(MinSettings.EndScalar, MaxSettings.EndScalar, RandomizationUniformity);
        const glm::vec2 add = DrawPair(MinSettings.EndAdd, MaxSettings.EndAdd, RandomizationUniformity);
        // The size is stored as a change, so Resize needs one multiply-add per axis; e.g. birth
        // (10, 10), scalar (2, 2) and add (0, 0) give a change of (10, 10) and an end size of (20,
        // 20).
        d.ScaleChange = d.InitialScale * scalar + add - d.InitialScale;
    }

    void SizeOverLifetime::Resize(Particle& p, const ParticleData& d) const
    {
        // This is the fraction of life elapsed, 0 at birth and 1 when RemainingLifetime reaches 0;
        // a lifetime of 4 with 1 remaining gives 0.75.
        const float f = (p.Lifetime - p.RemainingLifetime) / p.Lifetime;
        p.Scale.x = m_EaseX(f) * d.ScaleChange.x + d.InitialScale.x;
        p.Scale.y = m_EaseY(f) * d.ScaleChange.y + d.InitialScale.y;
    }

    void SizeOverLifetime::OnParticleUpdate(const ParticleUpdateContext& context)
    {
        Resize(*context.Particle, *DataOf<ParticleData>(context));
    }

    void SizeOverLifetime::OnParticlesUpdate(const ParticleBatchUpdateContext& batch)
    {
        ForEachParticle<ParticleData>(batch,
                                      [this](Particle& p, const ParticleData& d, std::uint64_t) { Resize(p, d); });
    }

    int SizeOverLifetime::SerializeFns::Serialize(const Utility::SerializeContext& context) const
    {
        // Writing needs nothing beyond the generic member serializer.
        return Utility::GenericSerializeClassCallbacks::Instance().Serialize(context);
    }

    int SizeOverLifetime::SerializeFns::Deserialize(const Utility::DeserializeContext& context) const
    {
        const int result = Utility::GenericSerializeClassCallbacks::Instance().Deserialize(context);
        // The easing is looked up again even when reading failed, so the pointers match whatever
        // names the object now holds; the generic result is returned unchanged.
        static_cast<SizeOverLifetime*>(context.Object)->LookUpEasing();
        return result;
    }

    void SizeOverLifetime::Callbacks::OnEdited(void* object) const
    {
        // This refreshes after every edit, not only at its end, so the pointers follow the names
        // while an edit is still in progress.
        static_cast<SizeOverLifetime*>(object)->LookUpEasing();
    }

    void SizeOverLifetime::Callbacks::OnEndEdit(void* object) const
    {
        static_cast<SizeOverLifetime*>(object)->LookUpEasing();
    }
} // namespace Graphics::ParticleComponents

UTILITY_REFLECT_CLASS(Graphics::ParticleComponents::SizeOverLifetime::RandomizedSettings,
                      "SizeOverLifetime::RandomizedSettings",
                      "struct Graphics::ParticleComponents::SizeOverLifetime::RandomizedSettings")
{
    UTILITY_REFLECT_MEMBER("EndScalar", EndScalar).Tooltip("Scalar to be used at the end of the particle's lifetime.");
    UTILITY_REFLECT_MEMBER("EndAdd", EndAdd)
        .Tooltip("Value to add to the initial scale by the end of the particle's lifetime.");
}

UTILITY_REFLECT_CLASS(Graphics::ParticleComponents::SizeOverLifetime, "SizeOverLifetime",
                      "class Graphics::ParticleComponents::SizeOverLifetime")
{
    using Component = Graphics::ParticleComponents::SizeOverLifetime;
    // These are static, so one callbacks object of each kind exists for the whole program.
    static const Component::SerializeFns serializeFns;
    static const Component::Callbacks callbacks;
    builder.SetSerializeCallbacks(serializeFns);
    builder.SetReflectionCallbacks(callbacks);
    // The reflected key is "Randomization Uniformity", with a space, unlike the member name.
    UTILITY_REFLECT_MEMBER("Randomization Uniformity", RandomizationUniformity)
        .Optional()
        .Flags(Utility::ReflectTypeInfo::MemberAttributes::Slider)
        .Range(0.0, 1.0)
        .Tooltip("Controls how the randomization for colors between MinSettings and MaxSettings happens.\n0 = "
                 "randomize color components randomly, 1 = randomize all color components together.");
    UTILITY_REFLECT_MEMBER("MinSettings", MinSettings).Tooltip(Graphics::ParticleComponents::MinSettingsTooltip);
    UTILITY_REFLECT_MEMBER("MaxSettings", MaxSettings).Tooltip(Graphics::ParticleComponents::MaxSettingsTooltip);
    UTILITY_REFLECT_MEMBER("EaseX", EaseX)
        .Flags(Utility::ReflectTypeInfo::MemberAttributes::EasingList)
        .Tooltip("Easing mode for X scalar");
    UTILITY_REFLECT_MEMBER("EaseY", EaseY)
        .Flags(Utility::ReflectTypeInfo::MemberAttributes::EasingList)
        .Tooltip("Easing mode for Y scalar");
}
