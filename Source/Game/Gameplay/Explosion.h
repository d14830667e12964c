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
        float Age = 0.0f; // seconds since the first update

        // Seconds after which a blast that cannot reach its Max Radius (Expand Speed 0 or less) ends.
        static constexpr float k_StalledLifetime = 1.0f;

        // One frame ("LogicUpdate"): the ripple centre, the growth, the hits and pushes of every
        // target inside, and the end at Max Radius.
        void Update(float seconds);
        // The ripple shader's centre follows the blast's place on screen.
        void MoveRipple();

    private:
        // "DebugDraw": the current blast circle.
        void OnDebugDraw(const Event& event);
    };
} // namespace Engine

UTILITY_REFLECT_DECLARE(Engine::Explosion)

extern template class Engine::ComponentPool<Engine::Explosion>;
