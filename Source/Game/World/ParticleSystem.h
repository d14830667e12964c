#pragma once
// Engine::ParticleSystem: attaches particle emitters to a game object, feeds them the object's
// position and the frame time, and draws them.
#include "Engine/BaseComponent.h"
#include "Graphics/Particles/ParticleEmitter.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string_view>
#include <vector>

namespace Engine
{
    class ParticleSystem : public BaseComponent<ParticleSystem>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::ParticleSystem";

        struct Entry
        {
            glm::vec2 Offset{0.0f}; // kept and edited; the update and drawing do not apply it
            std::unique_ptr<Graphics::ParticleEmitter> Emitter;
        };

        ParticleSystem();
        // Every emitter copied deeply (settings, material, component clones, live particles), so
        // the two systems never share an emitter and then evolve apart.
        ParticleSystem(const ParticleSystem& other);
        ParticleSystem& operator=(const ParticleSystem&) = delete;
        ~ParticleSystem() override;

        // Takes the emitter, stamps this component's owner id into it and its components, and
        // appends it.
        Graphics::ParticleEmitter& AddEmitter(std::unique_ptr<Graphics::ParticleEmitter> emitter,
                                              glm::vec2 offset = glm::vec2(0.0f));
        // Destroys the entry at the index (nothing for an index past the end).
        void RemoveEmitter(std::size_t index);
        const std::vector<Entry>& GetEmitters() const { return m_Emitters; }
        std::vector<Entry>& GetEmitters() { return m_Emitters; }

        // The owner's combined Transform position; the origin without a Transform.
        glm::vec3 GetOwnerPosition() const;
        // The frame's step for every emitter (the "LogicUpdate" work), at the owner's position.
        void UpdateEmitters(float frameSeconds);
        // Every emitter with vertices drawn through the renderer, unless "particles" is 0.
        // Returns the draws made.
        int DrawEmitters() const;

    private:
        void OnInit();

        std::vector<Entry> m_Emitters;
    };
} // namespace Engine

extern template class Engine::ComponentPool<Engine::ParticleSystem>;
