#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Editor/Inspector/PanelKit.h"

#include "Engine/EngineEvents.h"
#include "Engine/GameObjectStore.h"

namespace Inspector
{
    bool RemoveComponentMenu(Engine::Component& component)
    {
        bool remove = false;
        if (ImGui::BeginPopupContextItem(nullptr, 1))
        {
            remove = ImGui::MenuItem("Remove Component");
            ImGui::EndPopup();
        }
        // Only a removal chosen now destroys at once; a flag set by the game waits for its frame.
        if (!remove)
            return false;
        component.SetRemoveFlag(true);
        Engine::GetGameObject(component.GetOwner()).SendEvent(Engine::Events::CheckDestroy, false);
        return true;
    }
} // namespace Inspector
