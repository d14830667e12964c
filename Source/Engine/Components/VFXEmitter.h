#pragma once
// Engine::VFXEmitter: makes short-lived dust and impact objects (a Transform and a Renderable
// each) when its owner runs, jumps, lands or is hit, and destroys them after their life time.
#include "Engine/BaseComponent.h"
#include "Graphics/Material.h"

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

        // Ids of the live effect objects (0 = none) and how long each has existed.
        std::uint64_t RunObject = 0;
        std::uint64_t JumpObject = 0;
        std::uint64_t LandObject = 0;
        std::uint64_t HitObject = 0;
        float RunTime = 0.0f;
        float JumpTime = 0.0f;
        float LandTime = 0.0f;
        float HitTime = 0.0f;

    private:
        // "LogicUpdate": the run, jump, land and hit steps of the frame.
        void OnLogicUpdate(float frameSeconds);
    };
} // namespace Engine

extern template class Engine::ComponentPool<Engine::VFXEmitter>;
