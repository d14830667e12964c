#pragma once
// Base of every component. Components live in the pool of their type (ComponentPool<T>), are
// constructed and destroyed in place there and are reached by slot index, never owned by
// pointer. Copies carry the owner id and the remove flag over. Main thread only.
#include <cstdint>

namespace Engine
{
    struct Event;

    class Component
    {
    public:
        virtual ~Component() = default;
        // Only types whose parts need the owner too override this.
        virtual void SetOwner(std::uint64_t ownerId) { m_Owner = ownerId; }
        // Places a copy of this component in its type's pool; returns the copy's slot index.
        virtual std::uint64_t CloneIntoPool() const = 0;
        // Hands the event to this component through its type's handler table.
        virtual void HandleEvent(const Event& event) = 0;
        // Drawing depth: the z of the owner's combined Transform position, 0 without one
        // (defined with the Transform, in Transform.cpp). The owner must exist.
        virtual float GetDepth() const;

        // 0 until the component is attached to a game object.
        std::uint64_t GetOwner() const { return m_Owner; }
        // A flagged component is destroyed when its owner handles "CheckDestroy".
        bool GetRemoveFlag() const { return m_Remove; }
        void SetRemoveFlag(bool remove) { m_Remove = remove; }

    protected:
        Component() = default;
        Component(const Component&) = default;
        Component(Component&&) = default;
        Component& operator=(const Component&) = default;
        Component& operator=(Component&&) = default;

    private:
        std::uint64_t m_Owner = 0;
        bool m_Remove = false;
    };
} // namespace Engine
