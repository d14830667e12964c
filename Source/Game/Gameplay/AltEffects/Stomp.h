#pragma once
// Engine::AltEffects::Stomp: drives the "Stomp Box" object: runs its one attack and slides it
// along x, slowing from TopSpeed to rest over LifeTime, then destroys the object.
// Run time only: no reflection record, never in files.
#include "Engine/BaseComponent.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine::AltEffects
{
    class Stomp : public BaseComponent<Stomp>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::AltEffects::Stomp";

        Stomp(std::int32_t facing, float topSpeed, float lifeTime, std::string easingName);

        std::int32_t Facing; // +1 right, -1 left, used as a factor
        float TopSpeed;      // units per second at the start
        float LifeTime;      // seconds
        float Elapsed = 0.0f;
        std::string EasingName; // shapes the slow-down

        // One frame ("LogicUpdate"): the attack starts on the first update, the box slides by
        // TopSpeed x (1 - easing(Elapsed / LifeTime)) along Facing, and goes once LifeTime is up.
        void Update(float seconds);
    };
} // namespace Engine::AltEffects

extern template class Engine::ComponentPool<Engine::AltEffects::Stomp>;
