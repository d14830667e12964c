#pragma once
// Engine::Explosion: a blast whose radius grows from 0 to its maximum, hurting and pushing the
// players, enemies and band objects inside it every frame; removes its object when fully grown.
#include "Engine/BaseComponent.h"
#include "Utility/ReflectTypeInfo.h"

#include <glm/vec2.hpp>

#include <string_view>

namespace Engine
{
    class Explosion : public BaseComponent<Explosion>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::Explosion";

        Explosion();

        float ExpandSpeed = 0.0f; // radius growth, units per second
        float MaxRadius = 0.0f;
        float Damage = 0.0f; // per target, per frame inside
        glm::vec2 KnockBack{0.0f};
        float CurrentRadius = 0.0f;

    private:
        // "LogicUpdate" with the frame time: growth, the hits and the ripple centre.
        void OnLogicUpdate(const Event& event);
        // "DebugDraw": the current blast circle.
        void OnDebugDraw(const Event& event);
    };
} // namespace Engine

UTILITY_REFLECT_DECLARE(Engine::Explosion)

extern template class Engine::ComponentPool<Engine::Explosion>;
