#pragma once
// Engine::Overtime: ends an overtime phase by bringing its object's Health to 0 once no enemy
// is left, so that the object's on-death actions carry the game on. No fields.
#include "Engine/BaseComponent.h"

#include <string_view>

namespace Engine
{
    class Overtime : public BaseComponent<Overtime>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::Overtime";

        Overtime();

    private:
        // "LogicUpdate": with no Engine::AI left, the own Health's current value is set to 0.
        void OnLogicUpdate();
    };
} // namespace Engine

extern template class Engine::ComponentPool<Engine::Overtime>;
