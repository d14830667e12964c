/*
 * The floor component's behaviour. PreUpdate fixes the floor height from the emitter position.
 * Both the single-particle and batch update paths lift any particle below that height onto it and
 * then scale its horizontal Movement velocity by a friction factor. Before the first update, the
 * inspector hook estimates the height from the owner's position.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Particles/ParticleFloor.h"

#include "Graphics/Particles/Movement.h"
#include "Graphics/Particles/ParticleEnvironment.h"

#include <algorithm>
#include <cmath>

namespace Graphics::ParticleComponents
{
    void ParticleFloor::PreUpdate(const EmitterUpdateContext& context)
    {
        // For example, an emitter at y 100 with FloorOffset 20 puts the floor at y 120.
        m_FloorHeight = context.EmitterPosition.y + FloorOffset;
    }

    bool ParticleFloor::Clamp(Particle& p) const
    {
        // The negated comparison makes a NaN height clamp nothing, and a particle exactly on the
        // floor counts as not below.
        if (!(m_FloorHeight > p.Position.y))
            return false;
        p.Position.y = m_FloorHeight;
        return true;
    }

    // For example, Friction 2 at dt 0.1 keeps 0.8 of the velocity, while dt 0.6 would give -0.2
    // and is clamped to 0.
    float ParticleFloor::FrictionFactor(float dt) const
    {
        // Friction slows the particle down to a stop; a long frame never turns it around.
        return std::max(0.0f, 1.0f - Friction * dt);
    }

    void ParticleFloor::OnParticleUpdate(const ParticleUpdateContext& context)
    {
        // Only particles lifted this step lose horizontal speed.
        if (!Clamp(*context.Particle))
            return;
        if (auto* movement = Movement::DataOf<Movement::ParticleData>(context))
            movement->Velocity.x *= FrictionFactor(context.DeltaTime);
    }

    void ParticleFloor::Callbacks::OnInspect(void* object, bool hovered) const
    {
        const auto& floor = *static_cast<const ParticleFloor*>(object);
        float height = floor.m_FloorHeight;
        // Before the emitter's first update (a level being edited) the line shows where that
        // update will put the floor.
        if (std::isnan(height))
            height = ParticleEnvironment::OwnerPosition(floor.OwnerId).y + floor.FloorOffset;
        // The ±100000 span reads as an unbounded line, and duration -1 shows it for a single
        // frame.
        ParticleEnvironment::DrawDebugLine({-100000.0f, height}, {100000.0f, height},
                                           {0.5f, 1.0f, 0.5f, hovered ? 1.0f : 0.5f}, -1.0f);
    }

    void ParticleFloor::OnParticlesUpdate(const ParticleBatchUpdateContext& batch)
    {
        // The Movement check and the friction factor are computed once for the whole batch.
        const bool moving = batch.HasData(Movement::TypeIndex);
        const float factor = FrictionFactor(batch.DeltaTime);
        for (std::uint64_t i = 0; i < batch.Count; ++i)
            if (Clamp(batch.ParticleAt(i)) && moving)
                static_cast<Movement::ParticleData*>(batch.DataAt(Movement::TypeIndex, i))->Velocity.x *= factor;
    }
} // namespace Graphics::ParticleComponents

UTILITY_REFLECT_CLASS(Graphics::ParticleComponents::ParticleFloor, "ParticleFloor",
                      "class Graphics::ParticleComponents::ParticleFloor")
{
    static const Graphics::ParticleComponents::ParticleFloor::Callbacks callbacks;
    builder.SetReflectionCallbacks(callbacks);
    UTILITY_REFLECT_MEMBER("FloorOffset", FloorOffset);
    // Min(0.0) bounds Friction at 0, because a negative value would give a factor above 1.
    UTILITY_REFLECT_MEMBER("Friction", Friction).Min(0.0).Speed(0.005);
}
