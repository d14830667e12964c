#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/ParticleSystem.h"

#include "Engine/EngineEvents.h"

namespace Engine
{
    ParticleSystem::ParticleSystem()
    {
        AddEventHandler(Events::Init, [](ParticleSystem& system, const Event&) { system.OnInit(); });
        AddEventHandler(Events::LogicUpdate,
                        [](ParticleSystem& system, const Event& event) { system.OnLogicUpdate(event.Value); });
        AddEventHandler(Events::Draw, [](ParticleSystem& system, const Event&) { system.OnDraw(); });
    }

    void ParticleSystem::OnInit()
    {
        // The owner id is handed to the emitters here.
    }

    void ParticleSystem::OnLogicUpdate(float)
    {
        // Graphics::ParticleEmitter::Update with the frame time and the owner's position.
    }

    void ParticleSystem::OnDraw()
    {
        // The emitters' meshes drawn unless "particles" is 0 or a mesh is empty.
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::ParticleSystem>;
