#pragma once
// Engine::AltEffects::Buff: for TimeLeft seconds the buffed object's hits deal more damage and
// knock-back, it moves faster and regains health faster; removes only itself when the time is up.
// Run time only: no reflection record, never in files.
#include "Engine/BaseComponent.h"

#include <string_view>

namespace Engine::AltEffects
{
    class Buff : public BaseComponent<Buff>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::AltEffects::Buff";

        Buff(float time, float damageMultiplier, float knockbackMultiplier, float speedMultiplier, float healthRegain);

        float TimeLeft; // seconds
        float DamageMultiplier;
        float KnockbackMultiplier; // both components of a hit's knock-back
        float SpeedMultiplier;
        float HealthRegain; // health per second, added to a non-zero regeneration

    private:
        // "LogicUpdate" with the frame time: the countdown and the self-removal.
        void OnLogicUpdate(const Event& event);
    };
} // namespace Engine::AltEffects

extern template class Engine::ComponentPool<Engine::AltEffects::Buff>;
