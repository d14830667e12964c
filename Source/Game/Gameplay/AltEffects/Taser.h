#pragma once
// Engine::AltEffects::Taser: lives on the "TaserObject"; for TimeLeft seconds damages and stuns
// the enemies near it and chains on from each enemy hit with a shrinking radius, then destroys
// its object. Run time only: no reflection record, never in files.
#include "Engine/BaseComponent.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace Engine::AltEffects
{
    class Taser : public BaseComponent<Taser>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::AltEffects::Taser";

        Taser(float time, float chainRadius, float chainDecay, float maxDistance, float damagePerSecond,
              std::int32_t maxEnemies);

        float TimeLeft;    // seconds
        float ChainRadius; // world units, of the first circle
        float ChainDecay;  // shrinks the radius at each chain level
        float MaxDistance; // enemies farther from the taser object are never hit
        float DamagePerSecond;
        std::int32_t MaxEnemies; // per frame; negative means no limit
        // Enemies already hit in the current frame; emptied at the start of each update.
        std::vector<std::uint64_t> HitList;

        // One frame: the countdown (the object goes once no time is left), then the chain.
        void Update(float seconds);
        // Hits the enemies in the circle of this level around the point, each one chaining on
        // from its own position (depth first); the hit list keeps an enemy to one hit a frame.
        void ChainHit(glm::vec2 point, std::int32_t level);
        // 1 at level 0, the decay at level 1, and the previous factor squared at each level after.
        float DecayFactor(std::int32_t level) const;

    private:
        // "LogicUpdate" with the frame time: the countdown and the chained hits.
        void OnLogicUpdate(const Event& event);
    };
} // namespace Engine::AltEffects

extern template class Engine::ComponentPool<Engine::AltEffects::Taser>;
