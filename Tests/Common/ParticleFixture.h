#pragma once
// Small helpers for tests of particle emitters and their components (header only).
#include "Graphics/Particles/ParticleEmitter.h"

#include <memory>

namespace TestSupport
{
    // An emitter whose first update spawns exactly one particle (then waits far longer than any
    // test runs): fixed lifetime, scale (10, 20) and rotation 0, no components.
    inline std::unique_ptr<Graphics::ParticleEmitter> SingleShotEmitter(float lifetime = 5.0f)
    {
        auto emitter = std::make_unique<Graphics::ParticleEmitter>();
        emitter->MinInterval = emitter->MaxInterval = 1.0e6f;
        emitter->MinParticleSettings.Lifetime = emitter->MaxParticleSettings.Lifetime = lifetime;
        emitter->MinParticleSettings.Scale = emitter->MaxParticleSettings.Scale = {10.0f, 20.0f};
        return emitter;
    }

    // Installs a default component of type T and returns it.
    template <class T> T& AddParticleComponent(Graphics::ParticleEmitter& emitter)
    {
        return static_cast<T&>(*emitter.AddComponent(std::make_unique<T>()));
    }

    // The first live particle in draw order (the test has made sure there is one).
    inline Graphics::Particle& FirstLive(Graphics::ParticleEmitter& emitter)
    {
        for (std::uint32_t r : emitter.GetDrawOrder())
            if (emitter.GetParticles()[r].Alive)
                return emitter.GetParticles()[r];
        return emitter.GetParticles().at(emitter.GetParticles().size());
    }
} // namespace TestSupport
