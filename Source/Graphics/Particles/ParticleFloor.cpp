#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Particles/ParticleFloor.h"

#include "Graphics/Particles/Movement.h"

#include <algorithm>

namespace Graphics::ParticleComponents
{
    void ParticleFloor::PreUpdate(const EmitterUpdateContext& context)
    {
        m_FloorHeight = context.EmitterPosition.y + FloorOffset;
    }

    void ParticleFloor::OnParticleUpdate(const ParticleUpdateContext& context)
    {
        Particle& p = *context.Particle;
        if (!(m_FloorHeight > p.Position.y))
            return;
        p.Position.y = m_FloorHeight;
        if (auto* movement = Movement::DataOf<Movement::ParticleData>(context))
            // Friction slows the particle down to a stop; a long frame never turns it around.
            movement->Velocity.x *= std::max(0.0f, 1.0f - Friction * context.DeltaTime);
    }
} // namespace Graphics::ParticleComponents

UTILITY_REFLECT_CLASS(Graphics::ParticleComponents::ParticleFloor, "ParticleFloor",
                      "class Graphics::ParticleComponents::ParticleFloor")
{
    UTILITY_REFLECT_MEMBER("FloorOffset", FloorOffset);
    UTILITY_REFLECT_MEMBER("Friction", Friction).Min(0.0).Speed(0.005);
}
