/*
 * A Speaker creates one audio-engine instance per listed sound, named per owner, and each logic
 * update places every instance at the owner's combined Transform position. Instances are created
 * lazily: all of them on the first update that finds none, then any sound added since. The
 * destructor stops every name recorded in m_InstanceNames.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Audio/Speaker.h"

#include "Audio/AudioEngine.h"
#include "Engine/EngineEvents.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Physics/RigidBody.h"
#include "Utility/Assert.h"
#include "Utility/Log.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace Engine
{
    std::string ObjectSoundName(std::string_view sound, std::uint64_t object)
    {
        // For sound "Step" on object 7 this returns "Step#7".
        return std::string(sound) + "#" + std::to_string(object);
    }

    Speaker::Speaker() { AddEventHandler(Events::LogicUpdate, &UpdateSounds); }

    Speaker::~Speaker()
    {
        for (const std::string& name : m_InstanceNames)
            AudioEngine::StopEvent(name);
    }

    void Speaker::CreateInstance(const std::string& sound)
    {
        // The name embeds GetOwner(), so the owner must be set before this runs.
        const std::string name = ObjectSoundName(sound, GetOwner());
        AudioEngine::CreateEventInstance(sound, name);
        m_InstanceNames.push_back(name);
    }

    void Speaker::UpdateSounds(Speaker& speaker, const Event&)
    {
        const GameObject& owner = GetGameObject(speaker.GetOwner());
        const Transform* transform = owner.GetComponent<Transform>();
        RC_FAIL_COND_MSG(!transform,
                         MissingComponent("Engine::Speaker::UpdateSounds", Transform::TypeName, owner.GetName()));
        // An empty list means nothing was created yet; with no Sounds this branch runs every frame
        // and creates nothing.
        if (speaker.m_InstanceNames.empty())
            speaker.CreateSoundInstances();
        else
        {
            // Sounds added after the first update get their instances too.
            for (const std::string& sound : speaker.Sounds)
            {
                // A sound listed twice maps to one name, so this branch does not create it again.
                if (std::find(speaker.m_InstanceNames.begin(), speaker.m_InstanceNames.end(),
                              ObjectSoundName(sound, speaker.GetOwner())) == speaker.m_InstanceNames.end())
                    speaker.CreateInstance(sound);
            }
        }
        // insert().second is true only on the first miss of a name, which limits the error to once
        // per speaker.
        for (const std::string& name : speaker.m_InstanceNames)
            if (!AudioEngine::GetEventInstance(name) && speaker.m_Reported.insert(name).second)
                Utility::LogError() << "Engine::Speaker::UpdateSounds(): No sound instance \"" << name
                                    << "\" on GameObject \"" << owner.GetName()
                                    << "\": its sound is not loaded, so it stays silent." << std::endl;

        const glm::vec3 position = transform->GetCombinedValues().Position;
        const Physics::RigidBody* body = speaker.VelocityOn ? owner.GetComponent<Physics::RigidBody>() : nullptr;
        for (const std::string& name : speaker.m_InstanceNames)
        {
            if (body)
            {
                AudioEngine::SetEvent3DAttributes(name, position, body->Velocity);
                continue;
            }
            // Logged once per instance per frame while VelocityOn has no body.
            if (speaker.VelocityOn)
                Utility::LogError() << "This Speaker wants to use velocity but has no RigidBody!" << std::endl;
            AudioEngine::SetEvent3DAttributes(name, position, {0.0f, 0.0f});
        }
    }

    void Speaker::CreateSoundInstances()
    {
        for (const std::string& sound : Sounds)
            CreateInstance(sound);
    }

    // The removed sound's instance stays in m_InstanceNames, keeps being placed and is stopped
    // only by the destructor.
    void Speaker::RemoveSound(std::string_view name) { std::erase(Sounds, name); }
} // namespace Engine

template class Engine::ComponentPool<Engine::Speaker>;
