/*
 * Defines the engine's and the physics' component descriptions. At compile time it checks that the
 * id, writing, menu and panel columns of the full list are permutations. It gathers every
 * description into an id-indexed table built on first use. GetComponentTypesInOrder reads that
 * table through a pointer to one int place field and returns the entries sorted by it.
 * RegisterComponentTypes walks the table once in id order to register each type, reports any id
 * that comes back different, and then installs the rigid body's hitstop query.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/ComponentTypes.h"

#include "Engine/ComponentRegistry.h"
#include "Engine/GameObject.h"
#include "Engine/Transform.h"
#include "Game/ComponentTypeRows.h"
#include "Game/Gameplay/Hitstop.h"
#include "Physics/ColliderCircle.h"
#include "Physics/ColliderLine.h"
#include "Physics/ColliderPolygon.h"
#include "Physics/RigidBody.h"
#include "Utility/Log.h"

#include <glm/vec2.hpp>

#include <algorithm>
#include <vector>

// The descriptions of the engine's and the physics' types; the game's are in the unit of their
// domain.
RC_ENGINE_COMPONENT_TYPES(RC_DEFINE_COMPONENT_TYPE)
RC_PHYSICS_COMPONENT_TYPES(RC_DEFINE_COMPONENT_TYPE)

namespace
{
    // True when the values are 0..N-1, each once (the entries equal to -1, the rows without a
    // place, left out).
    template <std::size_t N> constexpr bool IsPermutation(const std::array<int, N>& values)
    {
        // Example: {2, -1, 0, 1} marks 0, 1 and 2 with placed 3 and passes. {0, 2, -1} leaves
        // seen[1] unset with placed 2 and fails. {0, -5} fails because only -1 is skipped.
        std::array<bool, N> seen{};
        std::size_t placed = 0;
        for (const int value : values)
        {
            if (value == -1)
                continue;
            if (value < 0 || std::size_t(value) >= N || seen[std::size_t(value)])
                return false;
            seen[std::size_t(value)] = true;
            ++placed;
        }
        // Every placed value was below N and distinct, so they fill 0..placed-1 exactly when none
        // of those slots is missing.
        for (std::size_t i = 0; i < placed; ++i)
            if (!seen[i])
                return false;
        return true;
    }

// Each extractor picks one column by position, so its parameter list must match the column order
// of RC_DEFINE_COMPONENT_TYPE.
#define RC_ROW_ID(name, type, id, ...) id,
#define RC_ROW_WRITE_POSITION(name, type, id, update, json, key, write, ...) write,
#define RC_ROW_MENU_PLACE(name, type, id, update, json, key, write, menu, label, place, ...) place,
#define RC_ROW_PANEL_ORDER(name, type, id, update, json, key, write, menu, label, place, make, panel, order) order,
    // Count comes from the same list, so the braced initialiser fills the array exactly; a
    // duplicate or out-of-range column value stops the build here.
    static_assert(IsPermutation(std::array<int, Engine::ComponentTypes::Count>{RC_COMPONENT_TYPES(RC_ROW_ID)}),
                  "the component type ids are 0..N-1, each once");
    static_assert(IsPermutation(std::array<int, Engine::ComponentTypes::Count>{
                      RC_COMPONENT_TYPES(RC_ROW_WRITE_POSITION)}),
                  "the writing positions of the object form are 0..N-1, each once");
    static_assert(IsPermutation(std::array<int, Engine::ComponentTypes::Count>{RC_COMPONENT_TYPES(RC_ROW_MENU_PLACE)}),
                  "the places in the Add Component menu are 0..N-1, each once");
    static_assert(IsPermutation(std::array<int, Engine::ComponentTypes::Count>{RC_COMPONENT_TYPES(RC_ROW_PANEL_ORDER)}),
                  "the places in the Inspector's panel order are 0..N-1, each once");
#undef RC_ROW_ID
#undef RC_ROW_WRITE_POSITION
#undef RC_ROW_MENU_PLACE
#undef RC_ROW_PANEL_ORDER
} // namespace

namespace Engine
{
    const std::array<ComponentType, ComponentTypes::Count>& GetComponentTypes()
    {
        // A function-local static: the lambda runs on the first call only, and later calls return
        // the same array. This keeps the pointers handed out by GetComponentTypesInOrder valid.
        static const std::array<ComponentType, ComponentTypes::Count> types = []
        {
            std::array<ComponentType, ComponentTypes::Count> byId;
// The id static_assert keeps each placed id inside 0..Count-1, so byId[id] stays in bounds.
#define RC_PLACE_COMPONENT_TYPE(name, type, id, ...) byId[id] = ComponentTypes::name();
            RC_COMPONENT_TYPES(RC_PLACE_COMPONENT_TYPE)
#undef RC_PLACE_COMPONENT_TYPE
            return byId;
        }();
        return types;
    }

    // The pointer to member chooses the column, for example
    // GetComponentTypesInOrder(&ComponentType::MenuPlace). Entries whose value is negative are
    // left out.
    std::vector<const ComponentType*> GetComponentTypesInOrder(int ComponentType::*place)
    {
        std::vector<const ComponentType*> placed;
        for (const ComponentType& type : GetComponentTypes())
            if (type.*place >= 0)
                placed.push_back(&type);
        // std::sort is not stable, but the static_asserts reject duplicate places, so the order is
        // fully defined.
        std::sort(placed.begin(), placed.end(),
                  [place](const ComponentType* a, const ComponentType* b) { return a->*place < b->*place; });
        return placed;
    }

    void RegisterComponentTypes()
    {
        // The static lambda makes registration and the query installation happen once; every later
        // call only reads the flag.
        static const bool registered = []
        {
            // Ids are registration indices, so a type that is not registered shifts every later
            // type, and level files, object tables and per-object walks would then see the wrong
            // types.
            for (const ComponentType& type : GetComponentTypes())
            {
                // Registration follows table order, which is id order, so the registry's next
                // index should equal type.Id. On a mismatch the log names the type that actually
                // holds that id in the registry.
                const std::uint64_t id = type.Register(type.UpdateOrder);
                if (id != type.Id)
                    Utility::LogError() << "Engine::RegisterComponentTypes(): " << GetComponentRegistry()[id].Name
                                        << " registered with id " << id << " instead of its id " << type.Id
                                        << "; a type listed before it is not registered" << std::endl;
            }

            // Rigid bodies pause while their object carries the hit freeze, which lives here,
            // above physics.
            Physics::RigidBody::SetHitstopQuery([](const GameObject& object)
                                                { return object.GetComponent<Hitstop>() != nullptr; });
            // The returned value only feeds the static; it carries no status.
            return true;
        }();
        (void)registered;
    }
} // namespace Engine
