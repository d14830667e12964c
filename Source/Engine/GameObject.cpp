/*
 * Implements the game object's component table: one slot index per type registered at
 * construction, plus a 64-bit mask of which of the first 64 types are attached, so walks jump from
 * one attached type to the next. Every table write goes through SetEntry, which keeps table and
 * mask in step. HandleEvent serves three dispatch steps: removing flagged components, revalidating
 * owners and plain delivery.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/GameObject.h"

#include "Engine/Component.h"
#include "Engine/ComponentRegistry.h"
#include "Engine/EngineEvents.h"
#include "Engine/Event.h"
#include "Engine/PlacementWatch.h"
#include "Engine/StoreChanges.h"

#include <bit>
#include <stdexcept>
#include <string>

namespace Engine
{
    namespace
    {
        // Types with ids below this have a bit in the attached mask.
        constexpr std::size_t MaskedTypes = 64;
    } // namespace

    // The table is sized by the registry at this moment; a type registered later has no entry here
    // and SetComponent throws for it.
    GameObject::GameObject(std::uint64_t id) : m_Components(GetComponentRegistry().size(), -1), m_Id(id)
    {
        NoteNameChange(m_Name);
    }

    GameObject::~GameObject()
    {
        // The changes are noted before any component goes; entries and mask are not cleared, since
        // they die with the object.
        PlacementWatch::NoteStructureChange();
        NoteStoreChange();
        NoteNameChange(m_Name);
        const auto& registry = GetComponentRegistry();
        for (std::size_t type = NextAttached(0); type < m_Components.size(); type = NextAttached(type + 1))
            registry[type].Destroy(static_cast<std::uint64_t>(m_Components[type]));
        NoteStoreChange();
        // A component's destructor may have asked for the name while the object was leaving.
        NoteNameChange(m_Name);
    }

    void GameObject::SetName(std::string name)
    {
        // The old name is noted before it changes and the new one after, so kept answers for
        // either name are dropped.
        NoteNameChange(m_Name);
        m_Name = std::move(name);
        NoteNameChange(m_Name);
        NoteStoreChange();
    }

    Component* GameObject::SetComponent(std::uint64_t typeId, std::int64_t index)
    {
        // Every type registers before the first object exists, so the table covers every id.
        if (typeId >= m_Components.size())
            throw std::runtime_error("Engine::GameObject::SetComponent(): Component type id " + std::to_string(typeId) +
                                     " was not registered when GameObject " + std::to_string(m_Id) + " was created");
        const ComponentTypeRecord& record = GetComponentRegistry()[typeId];
        const std::int64_t entry = m_Components[typeId];
        PlacementWatch::NoteComponentChange(typeId);
        // The type's old component is destroyed before the new slot is recorded, so the object
        // never holds two of one type.
        if (entry != -1)
            record.Destroy(static_cast<std::uint64_t>(entry));
        SetEntry(typeId, index);
        NoteStoreChange();
        if (index == -1)
            return nullptr;
        // When Get answers null, the entry stays recorded but no owner is set and no "Init" is
        // sent; otherwise the owner is set first, so the component knows its object while handling
        // "Init".
        Component* component = record.Get(static_cast<std::uint64_t>(index));
        if (!component)
            return nullptr;
        component->SetOwner(m_Id);
        component->HandleEvent(Event(Events::Init));
        return component;
    }

    void GameObject::SetEntry(std::uint64_t typeId, std::int64_t index)
    {
        m_Components[typeId] = index;
        if (typeId < MaskedTypes)
        {
            // Example: type 3 gives bit 0b1000; index -1 clears it and any other index sets it.
            // Types from 64 on live only in the table.
            const std::uint64_t bit = std::uint64_t{1} << typeId;
            m_AttachedLow = index == -1 ? m_AttachedLow & ~bit : m_AttachedLow | bit;
        }
    }

    std::size_t GameObject::NextAttached(std::size_t typeId) const
    {
        if (typeId < MaskedTypes)
        {
            // The all-ones word shifted left by typeId loses the bits of earlier types: mask
            // 0b100100 with typeId 3 leaves 0b100000, and countr_zero answers 5.
            const std::uint64_t later = m_AttachedLow & (~std::uint64_t{0} << typeId);
            if (later != 0)
                return static_cast<std::size_t>(std::countr_zero(later));
            // With no masked type left, the scan continues linearly from type 64.
            typeId = MaskedTypes;
        }
        while (typeId < m_Components.size() && m_Components[typeId] == -1)
            ++typeId;
        return typeId;
    }

    std::size_t GameObject::GetComponentCount() const
    {
        std::size_t count = 0;
        // Counts over the whole table, so types from 64 on are included.
        for (std::int64_t index : m_Components)
            count += index != -1;
        return count;
    }

    void GameObject::HandleEvent(const Event& event, bool deliver)
    {
        const auto& registry = GetComponentRegistry();
        // These two events are handled here whatever deliver says, and neither reaches the
        // components' HandleEvent.
        if (event.Name == Events::CheckDestroy)
        {
            for (std::size_t type = NextAttached(0); type < m_Components.size(); type = NextAttached(type + 1))
            {
                const auto index = static_cast<std::uint64_t>(m_Components[type]);
                Component* component = registry[type].Get(index);
                if (component && component->GetRemoveFlag())
                {
                    registry[type].Destroy(index);
                    // Clearing the entry also clears the mask bit, so the walk resumes with the
                    // next attached type.
                    SetEntry(type, -1);
                    PlacementWatch::NoteComponentChange(type);
                    NoteStoreChange();
                }
            }
        }
        else if (event.Name == Events::RevalidateParents)
        {
            for (std::size_t type = NextAttached(0); type < m_Components.size(); type = NextAttached(type + 1))
                if (Component* component = registry[type].Get(static_cast<std::uint64_t>(m_Components[type])))
                    component->SetOwner(m_Id);
        }
        else if (deliver)
        {
            // The table is read afresh at every step: a component may attach or remove others.
            for (std::size_t type = NextAttached(0); type < m_Components.size(); type = NextAttached(type + 1))
                if (Component* component = registry[type].Get(static_cast<std::uint64_t>(m_Components[type])))
                    component->HandleEvent(event);
        }
    }

    void GameObject::SendEvent(Utility::PooledString name, bool deliver) { HandleEvent(Event(name), deliver); }

    std::ostream& operator<<(std::ostream& out, const GameObject& object)
    {
        out << object.m_Name << ": id=" << object.m_Id << '\n' << "Components:" << '\n';
        const auto& registry = GetComponentRegistry();
        // The full table is walked in type-id order; the "id" printed for a type is its slot index
        // in that type's pool.
        for (std::size_t type = 0; type < object.m_Components.size(); ++type)
            if (object.m_Components[type] != -1)
                out << registry[type].QualifiedName() << ": id=" << object.m_Components[type] << '\n';
        return out;
    }
} // namespace Engine
