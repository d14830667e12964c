/*
 * Adds components to the selected game objects, either from the editor's Add Component menu or by
 * label. Both paths search one list of types, computed once and ordered by MenuPlace. Both end in
 * AddToSelection, which skips objects that no longer exist or already hold the type and then
 * requests a snapshot. The menu draws one sub-menu per run of consecutive types that share a Menu
 * string, so the types of one sub-menu must sit next to each other in that order.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

// The Add Component menu of EditorFiles.h: one item per component type that the menu offers, grouped
// by sub-menu, as the rows of Game/ComponentTypeList.h place them.
#include "Editor/EditorFiles.h"

#include "Editor/Selection.h"
#include "Engine/GameObjectStore.h"
#include "Game/ComponentTypes.h"

#include <imgui.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace Editor
{
    // ---- Add Component ----

    namespace
    {
        // The menu's items, by their place.
        const std::vector<const Engine::ComponentType*>& AddItems()
        {
            // Computed on the first call only and reused afterwards.
            static const std::vector<const Engine::ComponentType*> items =
                Engine::GetComponentTypesInOrder(&Engine::ComponentType::MenuPlace);
            return items;
        }

        // Attaches a new component of the type unless the object has one.
        void Add(Engine::GameObject& object, const Engine::ComponentType& type)
        {
            // Each object holds at most one component per type, so adding to a mixed selection
            // only fills the objects that lack it.
            if (object.GetComponentIndex(type.Id) != -1)
                return;
            object.SetComponent(type.Id, static_cast<std::int64_t>(type.New()));
        }

        void AddToSelection(const Engine::ComponentType& type)
        {
            for (std::uint64_t id : GetSelection())
                if (Engine::GameObjectExists(id))
                    Add(Engine::GetGameObject(id), type);
            // The snapshot is requested even when nothing changed, for example when every selected
            // object already had the type.
            ForceSnapshot = true;
        }
    } // namespace

    // The label must match exactly, with case counting, and the first matching item wins; when no
    // type has that label, this returns false and changes nothing.
    bool AddComponentToSelection(std::string_view label)
    {
        for (const Engine::ComponentType* type : AddItems())
            if (label == type->Label)
            {
                AddToSelection(*type);
                return true;
            }
        return false;
    }

    void ShowAddComponentMenu()
    {
        // Without a selection there is nothing to add to, so no sub-menus are drawn.
        if (Selection.empty())
            return;
        const std::vector<const Engine::ComponentType*>& items = AddItems();
        // Menus A, A, B give the runs [0,2) and [2,3), which make two sub-menus; an A placed after
        // the B would form a separate run.
        for (std::size_t first = 0; first < items.size();)
        {
            std::size_t end = first;
            while (end < items.size() && std::string_view(items[end]->Menu) == items[first]->Menu)
                ++end;
            if (ImGui::BeginMenu(items[first]->Menu))
            {
                for (std::size_t i = first; i < end; ++i)
                {
                    if (ImGui::MenuItem(items[i]->Label))
                        AddToSelection(*items[i]);
                    if (std::string_view(items[i]->Label) == "Splash Screen Animator" && ImGui::IsItemHovered())
                        ImGui::SetTooltip("Made for the splash level: it plays the splash sequence and then\n"
                                          "switches to the main menu.");
                }
                ImGui::EndMenu();
            }
            first = end;
        }
    }
} // namespace Editor
