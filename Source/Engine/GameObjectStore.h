#pragma once
// The game-object store: every live game object, keyed by its id. Ids come from one counter
// that starts at 1 and are never reused; 0 means "no object" everywhere. Every pass over all
// objects walks the store's hash-map order (neither creation nor id order), and name lookups
// return the first match in that order. Main thread only.
#include "Engine/GameObject.h"
#include "Engine/StoreAllocator.h"
#include "Engine/StoreChanges.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Engine
{
    using GameObjectStore =
        std::unordered_map<std::uint64_t, GameObject, std::hash<std::uint64_t>, std::equal_to<std::uint64_t>,
                           StoreAllocator<std::pair<const std::uint64_t, GameObject>>>;

    GameObjectStore& GetGameObjectStore();

    // A new object named "GameObject" without components; returns its id.
    std::uint64_t CreateGameObject();
    // Throws std::runtime_error "GameObject with id: N doesn't exist!" for an unknown id.
    GameObject& GetGameObject(std::uint64_t id);
    bool GameObjectExists(std::uint64_t id);
    // The T of the object with this id; null when there is no such object or it has no T.
    template <class T> T* FindComponent(std::uint64_t id)
    {
        return GameObjectExists(id) ? GetGameObject(id).GetComponent<T>() : nullptr;
    }

    // The one form of the report of a missing sibling component:
    //   <function>(): Missing <type name> component on GameObject "<object name>"
    // Written to a stream as it is, so that a failure macro can end the line with its place.
    struct MissingComponent
    {
        std::string_view Function;
        std::string_view TypeName;
        std::string_view ObjectName;
    };
    std::ostream& operator<<(std::ostream& out, const MissingComponent& missing);
    // The report as one error line; an id that names no object reports an empty name.
    void LogMissingComponent(std::string_view function, std::string_view typeName, std::uint64_t object);
    void LogMissingComponent(std::string_view function, std::string_view typeName, const GameObject& object);
    // The T of the object, or null after the report naming `function`.
    template <class T> T* FindComponentOrReport(const GameObject& object, std::string_view function)
    {
        T* component = object.GetComponent<T>();
        if (!component)
            LogMissingComponent(function, T::TypeName, object);
        return component;
    }
    // As above for an id; an id that names no object is reported with an empty name.
    template <class T> T* FindComponentOrReport(std::uint64_t id, std::string_view function)
    {
        T* component = FindComponent<T>(id);
        if (!component)
            LogMissingComponent(function, T::TypeName, id);
        return component;
    }
    std::vector<std::uint64_t> GetAllGameObjects();
    // Exact, case-sensitive; 0 when no object has that name. An answer for a name that no object
    // or exactly one object has is kept until an object takes or leaves that name.
    std::uint64_t FindGameObjectByName(std::string_view name);
    // Objects whose names begin with the prefix; an empty prefix yields every object.
    std::vector<std::uint64_t> FindGameObjectsByPrefix(std::string_view prefix);

    // Every object's listing (GameObject's stream form), by increasing id.
    std::string ListGameObjects();

    // Objects that have a component of type T, in store order. The list is kept until the store
    // changes, as characters and AI ask for the same list every tick; the reference holds until
    // the next call after a change of the store.
    template <class T> const std::vector<std::uint64_t>& KeptObjectsWith()
    {
        static std::uint64_t version = ~std::uint64_t{0};
        static std::vector<std::uint64_t> ids;
        if (version != StoreVersion())
        {
            ids.clear();
            const std::uint64_t typeId = ComponentPool<T>::TypeId();
            for (const auto& [id, object] : GetGameObjectStore())
                if (object.GetComponentIndex(typeId) != -1)
                    ids.push_back(id);
            version = StoreVersion();
        }
        return ids;
    }
    // A copy of KeptObjectsWith, for callers that change the store while they walk the list.
    template <class T> std::vector<std::uint64_t> CollectObjectsWith() { return KeptObjectsWith<T>(); }

    // Removes every object whose destroy flag is set (the "CheckDestroy" step of a dispatch).
    void RemoveDestroyedGameObjects();
    // Destroys every object with its components (shut-down).
    void ClearGameObjects();
} // namespace Engine
