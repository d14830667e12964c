#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Audio/Speaker.h"

#include "Audio/AudioEngine.h"
#include "Engine/EngineEvents.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Physics/RigidBody.h"
#include "Utility/Log.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace Engine
{
    namespace
    {
        // Which object last created each instance name: two objects of one name share the name,
        // and destroying the one that no longer owns it must not stop the other's sound.
        std::unordered_map<std::string, std::uint64_t>& InstanceOwners()
        {
            static auto* owners = new std::unordered_map<std::string, std::uint64_t>();
            return *owners;
        }
    } // namespace

    Speaker::Speaker() { AddEventHandler(Events::LogicUpdate, &UpdateSounds); }

    Speaker::~Speaker()
    {
        auto& owners = InstanceOwners();
        for (const std::string& name : m_InstanceNames)
        {
            auto it = owners.find(name);
            if (it == owners.end() || it->second != GetOwner())
                continue;
            AudioEngine::StopEvent(name);
            owners.erase(it);
        }
    }

    void Speaker::CreateInstance(const std::string& sound, const std::string& objectName)
    {
        const std::string name = sound + objectName;
        AudioEngine::CreateEventInstance(sound, name);
        InstanceOwners()[name] = GetOwner();
        m_InstanceNames.push_back(name);
    }

    void Speaker::UpdateSounds(Speaker& speaker, const Event&)
    {
        const GameObject& owner = GetGameObject(speaker.GetOwner());
        const Transform* transform = owner.GetComponent<Transform>();
        if (!transform)
        {
            Utility::LogError() << "Engine::Speaker::UpdateSounds"
                                << "(): Missing " << Transform::TypeName << " component on GameObject \""
                                << owner.GetName() << "\"" << std::endl;
            return;
        }
        if (speaker.m_InstanceNames.empty())
            speaker.CreateSoundInstances();
        else
        {
            // Sounds added after the first update get their instances too.
            for (const std::string& sound : speaker.Sounds)
            {
                const std::string name = sound + owner.GetName();
                if (std::find(speaker.m_InstanceNames.begin(), speaker.m_InstanceNames.end(), name) ==
                    speaker.m_InstanceNames.end())
                    speaker.CreateInstance(sound, owner.GetName());
            }
        }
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
            if (speaker.VelocityOn)
                Utility::LogError() << "This Speaker wants to use velocity but has no RigidBody!" << std::endl;
            AudioEngine::SetEvent3DAttributes(name, position, {0.0f, 0.0f});
        }
    }

    void Speaker::CreateSoundInstances()
    {
        const std::string& objectName = GetGameObject(GetOwner()).GetName();
        for (const std::string& sound : Sounds)
            CreateInstance(sound, objectName);
    }

    void Speaker::RemoveSound(std::string_view name) { std::erase(Sounds, name); }
} // namespace Engine

template class Engine::ComponentPool<Engine::Speaker>;
