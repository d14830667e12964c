#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/Speaker.h"

#include "Engine/EngineEvents.h"
#include "Engine/GameObjectStore.h"

#include <algorithm>

namespace Engine
{
    Speaker::Speaker() { AddEventHandler(Events::LogicUpdate, &UpdateSounds); }

    Speaker::~Speaker()
    {
        // With the audio engine: AudioEngine::StopEvent on every name of m_InstanceNames (the
        // instances stay in the engine's table).
    }

    void Speaker::UpdateSounds(Speaker&, const Event&)
    {
        // With the audio engine: without an owner Transform report it and stop; with no instance
        // names yet CreateSoundInstances(); then AudioEngine::SetEvent3DAttributes for each
        // instance with the combined position and, when VelocityOn, the Physics::RigidBody's
        // velocity (reporting VelocityOn without a rigid body).
    }

    void Speaker::CreateSoundInstances()
    {
        const std::string& objectName = GetGameObject(GetOwner()).GetName();
        for (const std::string& sound : Sounds)
        {
            // With the audio engine: AudioEngine::CreateEventInstance(sound, sound + objectName),
            // which creates nothing for a sound it does not know.
            m_InstanceNames.push_back(sound + objectName);
        }
    }

    void Speaker::RemoveSound(std::string_view name) { std::erase(Sounds, name); }
} // namespace Engine

template class Engine::ComponentPool<Engine::Speaker>;
