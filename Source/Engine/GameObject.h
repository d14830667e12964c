#pragma once
// A game object: a named, numbered holder of at most one component per registered type. It
// keeps each component's slot index in that type's pool (-1 for none), never a pointer, so pool
// storage may change without it noticing. Objects live in the game-object store
// (GameObjectStore.h), which creates and destroys them. Main thread only.
//
// The pools are named, not included: GetComponent<T> is compiled where T is known, and T's own
// header brings its pool (ComponentPool.h). So the objects sit below the pools and the event
// dispatch that the pools call.
#include "Utility/PooledString.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace Engine
{
    class Component;
    struct Event;
    template <class T> class ComponentPool;

    class GameObject
    {
    public:
        // One table entry per type registered at this moment, all -1.
        explicit GameObject(std::uint64_t id);
        // Destroys every component of the object, in type-id order.
        ~GameObject();
        GameObject(const GameObject&) = delete;
        GameObject& operator=(const GameObject&) = delete;

        std::uint64_t GetId() const { return m_Id; }
        const std::string& GetName() const { return m_Name; }
        void SetName(std::string name);
        // A flagged object is removed from the store at the next "CheckDestroy".
        bool GetDestroyFlag() const { return m_Destroy; }
        void SetDestroyFlag(bool destroy) { m_Destroy = destroy; }

        // The slot index of the component of that type, -1 when there is none.
        std::int64_t GetComponentIndex(std::uint64_t typeId) const
        {
            return typeId < m_Components.size() ? m_Components[typeId] : -1;
        }
        // Attaches the component in that slot (destroying a component of the type that the object
        // had), makes this object its owner and sends it "Init". Index -1 only detaches and
        // destroys. Returns the attached component, or null.
        Component* SetComponent(std::uint64_t typeId, std::int64_t index);
        std::size_t GetComponentCount() const;

        // The object's component of type T, or null. The pointer stays valid until that
        // component is destroyed.
        template <class T> T* GetComponent() const
        {
            const std::int64_t index = GetComponentIndex(ComponentPool<T>::TypeId());
            return index < 0 ? nullptr : ComponentPool<T>::GetTyped(static_cast<std::uint64_t>(index));
        }

        // "CheckDestroy": destroys the components flagged for removal. "RevalidateParents": sets
        // every component's owner again. Any other event goes to every component, in type-id
        // order, only when deliver is set.
        void HandleEvent(const Event& event, bool deliver);
        void SendEvent(Utility::PooledString name, bool deliver);

        // "Name: id=N", "Components:", then one "Type: id=slot" line per component.
        friend std::ostream& operator<<(std::ostream& out, const GameObject& object);

    private:
        // Attaches, detaches or replaces the table entry of that type.
        void SetEntry(std::uint64_t typeId, std::int64_t index);
        // The first type at or after typeId that has a component here; the table size or more
        // when none does.
        std::size_t NextAttached(std::size_t typeId) const;

        std::string m_Name = "GameObject";
        bool m_Destroy = false;
        std::vector<std::int64_t> m_Components;
        // Bit t set when type t (below 64) has a component here, so walks skip absent types.
        std::uint64_t m_AttachedLow = 0;
        std::uint64_t m_Id;
    };
} // namespace Engine
