#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

// The game-object form's rows of the UI types (their writing order is in Game/Level/GameObjectJson.cpp).
#include "Game/Level/ComponentRows.h"
#include "Game/UI/ImageToggler.h"
#include "Game/UI/UIComponent.h"

namespace Serialization::ComponentRows
{
    ComponentRow UIComponent()
    {
        return RC_JSON_HAND(Engine::UI::UIComponent, "UIComponent", SerializeUIComponent, DeserializeUIComponent);
    }

    ComponentRow ImageToggler() { return RC_JSON_GENERIC(Engine::UI::ImageToggler, "ImageToggler", ReadGeneric); }
} // namespace Serialization::ComponentRows
