#pragma once
// The program's component types, described from their rows in Game/ComponentTypeList.h. A
// description carries what the type's consumers need without including the type: how to
// register it, its object form, how the Add Component menu makes one and, for the Inspector, how
// to reach the typed component and its reflected class. Each description is made in the unit of
// its domain (ComponentTypeRows.h), which alone includes the domain's types.
#include "Game/ComponentTypeList.h"
#include "Utility/ReflectTypeInfo.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Serialization
{
    struct ComponentRow;
}

namespace Engine
{
    class Component;

    struct ComponentType
    {
        std::string_view Name; // the row's name in the list
        std::uint64_t Id = 0;
        std::int32_t UpdateOrder = 0;
        // Registers the type in the component registry and returns the id it got.
        std::uint64_t (*Register)(std::int32_t updateOrder) = nullptr;
        // The component as a pointer to its own type (for callers that name the type but do not
        // see its definition).
        void* (*Typed)(Component& component) = nullptr;

        // The object form's row (a row with an empty key for a type without a form) and its place
        // in the writing order.
        Serialization::ComponentRow (*JsonRow)() = nullptr;
        int WritePosition = -1;

        // The Add Component menu: null New for a type the menu does not offer.
        const char* Menu = "";
        const char* Label = "";
        int MenuPlace = -1;
        std::uint64_t (*New)() = nullptr; // creates one in its pool and returns its index

        // The Inspector: the place of the type's panel in the panel order (-1 without a panel)
        // and the reflected class, for the field editor of a generic panel (null for others).
        int PanelOrder = -1;
        const Utility::ReflectTypeInfo::ClassData& (*Reflection)() = nullptr;
    };

    namespace ComponentTypes
    {
#define RC_DECLARE_COMPONENT_TYPE(name, ...) ComponentType name();
        RC_COMPONENT_TYPES(RC_DECLARE_COMPONENT_TYPE)
#undef RC_DECLARE_COMPONENT_TYPE

#define RC_COUNT_COMPONENT_TYPE(...) +1
        inline constexpr std::size_t Count = 0 RC_COMPONENT_TYPES(RC_COUNT_COMPONENT_TYPE);
#undef RC_COUNT_COMPONENT_TYPE
    } // namespace ComponentTypes

    // Every description, indexed by type id. Made on first use; main thread only.
    const std::array<ComponentType, ComponentTypes::Count>& GetComponentTypes();
    // The descriptions that have a place in that order (WritePosition, MenuPlace, PanelOrder), by
    // their place.
    std::vector<const ComponentType*> GetComponentTypesInOrder(int ComponentType::*place);

    // The one ordered registration of the program's component types: a type's id is its row's
    // Id, which level files, object tables and every per-object walk depend on, so the order
    // never comes from link or static-initialisation order. Called once through Game::Install()
    // before Engine::Initialize, before any game object exists; later calls do nothing. A type
    // that registers at another id than its row's is reported as an error.
    void RegisterComponentTypes();
} // namespace Engine
