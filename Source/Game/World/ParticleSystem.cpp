/*
 * Connects the particle library to the engine and runs a component that owns particle emitters.
 * Init stamps the owner id; LogicUpdate steps every emitter at the owner's position plus its
 * offset; Draw submits the emitters' meshes. A namespace-scope initializer runs once, when this
 * unit's statics are set up. It installs the callbacks through which particle code reads owner
 * positions, game time and debug drawing.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/World/ParticleSystem.h"

#include "Engine/EngineEvents.h"
#include "Engine/FrameClock.h"
#include "Engine/GameObject.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Graphics/Particles/ParticleEnvironment.h"
#include "Graphics/Rendering/DebugDrawQueue.h"
#include "Graphics/Rendering/IRenderer.h"
#include "Utility/Assert.h"
#include "Utility/ConVar.h"

#include <glm/mat4x4.hpp>

namespace Engine
{
    namespace
    {
        // The particle code below the engine asks for owner positions, the game time and the
        // debug-draw queue here.
        [[maybe_unused]] const bool s_EnvironmentInstalled = []
        {
            // The owner position is the local origin taken through the combined Transform matrix,
            // so every term of that matrix counts. Without a Transform the result is the origin.
            Graphics::ParticleEnvironment::SetOwnerPosition(
                [](std::uint64_t ownerId)
                {
                    const Transform* transform = GetGameObject(ownerId).GetComponent<Transform>();
                    if (!transform)
                        return glm::vec3(0.0f);
                    return glm::vec3(transform->GetCombinedValues().GetMatrix() * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
                });
            // TotalTime is in nanoseconds, so 1.5e9 gives 1.5 seconds.
            Graphics::ParticleEnvironment::SetTotalSeconds([] { return float(TotalTime) / 1e9f; });
            Graphics::ParticleEnvironment::SetDebugDraw(&Graphics::DebugDraw::DrawBox, &Graphics::DebugDraw::DrawLine);
            return true;
        }();
    } // namespace

    ParticleSystem::ParticleSystem()
    {
        AddEventHandler(Events::Init, [](ParticleSystem& system, const Event&) { system.OnInit(); });
        AddEventHandler(Events::LogicUpdate,
                        [](ParticleSystem& system, const Event& event) { system.UpdateEmitters(event.Value); });
        AddEventHandler(Events::Draw, [](ParticleSystem& system, const Event&) { system.DrawEmitters(); });
    }

    ParticleSystem::ParticleSystem(const ParticleSystem& other) : BaseComponent<ParticleSystem>(other)
    {
        // AddEmitter stamps the copy's owner id into each cloned emitter, and each offset carries
        // over.
        for (const Entry& entry : other.m_Emitters)
            AddEmitter(std::make_unique<Graphics::ParticleEmitter>(*entry.Emitter), entry.Offset);
    }

    ParticleSystem::~ParticleSystem() = default;

    Graphics::ParticleEmitter& ParticleSystem::AddEmitter(std::unique_ptr<Graphics::ParticleEmitter> emitter,
                                                          glm::vec2 offset)
    {
        RC_ASSERT(emitter != nullptr, "ParticleSystem::AddEmitter: pass an emitter");
        emitter->SetOwnerId(GetOwner());
        m_Emitters.push_back(Entry{offset, std::move(emitter)});
        // The reference stays valid when later additions grow the vector, since only the owning
        // pointer moves. Removing that entry ends it.
        return *m_Emitters.back().Emitter;
    }

    void ParticleSystem::RemoveEmitter(std::size_t index)
    {
        // Later entries shift down by one, so any stored index past this one changes.
        if (index < m_Emitters.size())
            m_Emitters.erase(m_Emitters.begin() + std::ptrdiff_t(index));
    }

    void ParticleSystem::OnInit()
    {
        // Emitters are stamped again at Init, so each carries the owner the component has then,
        // even if the id changed after AddEmitter.
        for (Entry& entry : m_Emitters)
            entry.Emitter->SetOwnerId(GetOwner());
    }

    glm::vec3 ParticleSystem::GetOwnerPosition() const
    {
        // An owner id of 0, or a destroyed owner, gives the origin without a lookup.
        if (!GetOwner() || !GameObjectExists(GetOwner()))
            return glm::vec3(0.0f);
        const Transform* transform = GetGameObject(GetOwner()).GetComponent<Transform>();
        return transform ? transform->GetCombinedValues().Position : glm::vec3(0.0f);
    }

    void ParticleSystem::UpdateEmitters(float frameSeconds)
    {
        const glm::vec3 position = GetOwnerPosition();
        for (Entry& entry : m_Emitters)
            // Each emitter spawns at its offset from the owner.
            entry.Emitter->Update(frameSeconds, position + glm::vec3(entry.Offset, 0.0f));
    }

    int ParticleSystem::DrawEmitters() const
    {
        // The variable is looked up once, on the first call. If no such console variable exists,
        // drawing stays on.
        static const Utility::ConVar* particles = Utility::FindConVar("particles");
        if (particles && particles->GetInt() == 0)
            return 0;
        int draws = 0;
        for (const Entry& entry : m_Emitters)
        {
            // Emitters with no vertices are skipped and not counted.
            if (entry.Emitter->GetMesh().GetVertexCount() == 0)
                continue;
            // With the identity matrix, the emitter mesh is drawn with its vertices as they are.
            Graphics::GetRenderer().Draw(glm::mat4(1.0f), entry.Emitter->GetMesh(), entry.Emitter->Material);
            ++draws;
        }
        return draws;
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::ParticleSystem>;
