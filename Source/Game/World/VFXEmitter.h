#pragma once
// Engine::VFXEmitter: makes short-lived dust and impact objects (a Transform and a Renderable
// each) when its owner runs, jumps, lands or is hit, and destroys them after their life time.
#include "Engine/BaseComponent.h"
#include "Graphics/Materials/Material.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <string_view>

namespace Engine
{
    class VFXEmitter : public BaseComponent<VFXEmitter>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::VFXEmitter";

        // Bits of Type.
        enum EffectKind : std::int32_t
        {
            Run = 1,
            Land = 2,
            Jump = 4,
            Hit = 8,
        };

        explicit VFXEmitter(std::int32_t type);

        std::int32_t Type;
        // The effect sprites' materials (each the default material).
        Graphics::Material RunMaterial;
        Graphics::Material JumpMaterial;
        Graphics::Material LandMaterial;
        Graphics::Material HitMaterial;

        float RunLifeTime = 0.3f;
        glm::vec3 RunOffset{0.0f}; // x mirrored against the facing
        glm::vec2 RunScale{0.0f};  // x mirrored against the facing
        float RunAniScale = 30.0f; // texture frames per second of the effect's Renderable

        float JumpLifeTime = 0.0f;
        glm::vec3 JumpOffset{0.0f};
        glm::vec2 JumpScale{0.0f};
        float JumpAniScale = 30.0f;

        glm::vec3 LandOffset{0.0f};
        glm::vec2 LandScale{0.0f};
        float LandLifeTime = 0.0f;
        float LandAniScale = 30.0f;

        glm::vec3 HitOffset{0.0f}; // from the hit point
        float HitLifeTime = 0.0f;
        float HitAniScale = 30.0f;
        glm::vec2 HitScale{0.0f};
        float HitDamageScale = 0.0f; // added to both scale components per point of damage

        // One live effect object of a kind: its id (0 = none) and how long it has existed. It
        // belongs to this emitter alone: a copied emitter starts without one, and an emitter that
        // goes first takes its object with it, so no effect is left behind.
        struct EffectObject
        {
            EffectObject() = default;
            EffectObject(const EffectObject&) noexcept {}
            EffectObject& operator=(const EffectObject&) noexcept { return *this; }
            ~EffectObject();
            // Present while the object exists and is not marked for destruction.
            bool Alive() const;
            // Marks the object for destruction (when it still exists) and forgets it.
            void Destroy();

            std::uint64_t Id = 0;
            float Time = 0.0f;
        };
        EffectObject RunObject;
        EffectObject JumpObject;
        EffectObject LandObject;
        EffectObject HitObject;

        // One frame ("LogicUpdate"); nothing at all with a frame time of 0.
        void Update(float seconds);
        void RunningLogic(float seconds);
        void JumpDownLogic(float seconds);
        void CreateRunningObject();
        void CreateJumpUpObject();
        void CreateJumpDownObject();
        void CreateGenericHitObject(glm::vec3 hitPoint, float damage);

    private:
        // Makes the named object with a Transform and a Renderable of a copy of the material.
        void MakeEffect(EffectObject& slot, const char* name, glm::vec3 position, glm::vec2 scale,
                        const Graphics::Material& material, float animationRate);
    };
} // namespace Engine

extern template class Engine::ComponentPool<Engine::VFXEmitter>;
