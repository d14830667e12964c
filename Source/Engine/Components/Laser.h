#pragma once
// Engine::Laser: a damaging beam. Once switched on its tip grows from the base point toward the
// end point, stays at full length for LifeTime, then the base follows the tip and the object is
// destroyed. Inert until switched on. Read and written by its own JSON code.
#include "Engine/BaseComponent.h"

#include <glm/vec2.hpp>

#include <string_view>

namespace Engine
{
    class Laser : public BaseComponent<Laser>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::Laser";

        Laser(glm::vec2 startPos = glm::vec2(0.0f), glm::vec2 endPos = glm::vec2(0.0f), float speed = 0.0f,
              float damage = 0.0f, float lifeTime = 0.0f, glm::vec2 knockback = glm::vec2(0.0f));

        glm::vec2 StartPos; // base point; moves toward EndPos while retracting
        glm::vec2 TipPos;   // equals the base point until the beam grows
        glm::vec2 EndPos;
        float Speed; // units per second, of the tip and then of the base
        float Damage;
        float LifeTime; // seconds at full length
        float TimeAtFullLength = 0.0f;
        bool On = false;
        bool Retracting = false;
        glm::vec2 Knockback;

    private:
        // "LogicUpdate" with the frame time: growing, holding, retracting and the hits.
        void OnLogicUpdate(const Event& event);
        // "DebugDraw": the beam.
        void OnDebugDraw(const Event& event);
    };
} // namespace Engine

extern template class Engine::ComponentPool<Engine::Laser>;
