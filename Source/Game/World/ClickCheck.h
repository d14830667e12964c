#pragma once
// Engine::ClickCheck: intro and menu flow. In bypass mode a mouse press skips to the level's
// next level; otherwise the space bar leads to the keyboard tutorial and the main menu switches
// its music variant.
#include "Engine/BaseComponent.h"
#include "Utility/ReflectTypeInfo.h"

#include <string_view>

namespace Engine
{
    class ClickCheck : public BaseComponent<ClickCheck>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::ClickCheck";

        ClickCheck();

        bool IntroBypass = true;

    private:
        // "LogicUpdate": the music parameter and the mouse or space-bar level change.
        void OnLogicUpdate();
    };
} // namespace Engine

UTILITY_REFLECT_DECLARE(Engine::ClickCheck)

extern template class Engine::ComponentPool<Engine::ClickCheck>;
