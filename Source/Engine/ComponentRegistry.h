#pragma once
// The component-type registry: one record per component type, in registration order (a type's
// id is its index), and the same records sorted by update order for event dispatch. Types
// register once before the first frame (see RegisterComponentTypes); the registry never
// changes afterwards and lives until process exit. Main thread only.
#include "Utility/PooledString.h"

#include <cstdint>
#include <string_view>
#include <typeindex>
#include <vector>

namespace Engine
{
    class Component;
    struct Event;

    struct ComponentTypeRecord
    {
        std::type_index Type;
        // The type's readable name, with its kind word ("class Engine::Transform"); messages
        // about the type print it.
        std::string_view Name;
        // The operations of the type's pool.
        Component* (*Get)(std::uint64_t index); // null past the last slot or for an empty slot
        void (*Destroy)(std::uint64_t index);   // destroys the component and frees its slot
        void (*Dispatch)(const Event& event);   // every live component of the type
        bool (*HandlesEvent)(Utility::PooledString name);
        std::uint64_t (*Count)(); // number of slots, empty ones included
        std::int32_t UpdateOrder; // smaller orders receive events first

        // The name without its kind word ("Engine::Transform").
        std::string_view QualifiedName() const;
    };

    const std::vector<ComponentTypeRecord>& GetComponentRegistry();
    // Every record once, by ascending update order (registration order among equal orders).
    const std::vector<const ComponentTypeRecord*>& GetComponentUpdateOrder();

    // Appends the record, re-sorts the update order and returns the new type id.
    std::uint64_t RegisterComponentType(const ComponentTypeRecord& record);

    // Hands the event to every component type in update order; nothing is consumed.
    void DispatchToComponentTypes(const Event& event);
} // namespace Engine
