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

        // Switches the beam on from StartPos toward EndPos and turns, places and flattens the
        // object's Transform along it.
        void SetOn();
        // One frame ("LogicUpdate"): growing, holding, retracting, ending, and the hits. A frame
        // time of 0 changes nothing. A beam that cannot grow (speed 0, no Transform) ends after
        // LifeTime instead of hurting for ever.
        void Update(float seconds);
        // The tip (ShootOut) or the base (ReelIn) moves toward the end point; false, with the
        // points unchanged, without a Transform.
        bool ShootOut(float seconds);
        bool ReelIn(float seconds);
        // Damage and knock-back to every player and band object touching the beam.
        void DealDamage();
        // Unit vector from the base toward the end point; zero when they coincide.
        glm::vec2 Direction() const;

    private:
        // The object at the beam's midpoint, its y scale the beam's length.
        bool Place(const char* function);
        // "DebugDraw": the beam.
        void OnDebugDraw(const Event& event);
    };
} // namespace Engine

extern template class Engine::ComponentPool<Engine::Laser>;
