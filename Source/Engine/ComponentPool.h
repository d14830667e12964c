#pragma once
// ComponentPool<T>: the one pool of component type T for the whole run.
//
// Slots are numbered from 0 and never move: storage grows by adding blocks, so a component's
// address stays valid for its whole life, also while a handler of T creates more Ts. Freed
// slots are reused oldest first. A game object refers to its T only by slot index.
// "ReserveCapacity" keeps room for the live count plus 100; every growth of the capacity
// broadcasts "RevalidateParents" so owners are set again.
//
// All state is static (one pool per type); main thread only, no locks.
//
// The pool's code is compiled once per type: T's header declares
// `extern template class Engine::ComponentPool<T>;` and T's own unit holds the one
// `template class Engine::ComponentPool<T>;`. The registration table and the tests, which name
// every type, then only call it. The pool state and its growth are defined below the class, not
// inside it: a unit that only looks components up or creates them calls them instead of building
// its own inline copy of every pool's state, which made units naming many types slow to compile.
#include "Engine/Component.h"
#include "Engine/ComponentRegistry.h"
#include "Engine/EngineEvents.h"
#include "Engine/Event.h"
#include "Engine/EventDispatch.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Engine
{
    template <class T> using EventHandler = void (*)(T& component, const Event& event);
    template <class T> using EventHandlerMap = std::unordered_map<Utility::PooledString, EventHandler<T>>;

    inline constexpr std::uint64_t UnregisteredTypeId = std::numeric_limits<std::uint64_t>::max();

    // T provides `static constexpr std::string_view TypeName` (its readable name, for example
    // "class Engine::Transform").
    template <class T> class ComponentPool
    {
    public:
        // Registers T with its update order; once per type, before the first game object exists.
        static std::uint64_t Register(std::int32_t updateOrder)
        {
            State& s = GetState();
            if (s.TypeId != UnregisteredTypeId)
                throw std::runtime_error("Engine::ComponentPool::Register(): " + std::string(T::TypeName) +
                                         " registered twice");
            s.TypeId = RegisterComponentType(ComponentTypeRecord{typeid(T), T::TypeName, &Get, &Destroy, &Dispatch,
                                                                 &HandlesEvent, &Count, updateOrder});
            return s.TypeId;
        }

        static std::uint64_t TypeId() { return GetState().TypeId; }

        // Registry operations.
        static Component* Get(std::uint64_t index) { return GetTyped(index); }
        static void Destroy(std::uint64_t index)
        {
            State& s = GetState();
            if (index >= s.Count || !s.Slots[index]->has_value())
                return;
            s.Slots[index]->reset();
            s.Free.push_back(index);
        }
        static void Dispatch(const Event& event)
        {
            if (event.Name == Events::ReserveCapacity)
            {
                Reserve();
                return;
            }
            State& s = GetState();
            const auto it = s.Handlers.find(event.Name);
            if (it == s.Handlers.end())
                return;
            const EventHandler<T> handler = it->second;
            // Slots appended by a handler wait for the next event; the slot table is read afresh
            // at every step because it may grow meanwhile.
            const std::uint64_t count = s.Count;
            for (std::uint64_t i = 0; i < count; ++i)
            {
                std::optional<T>* slot = s.Slots[i];
                if (slot->has_value())
                    handler(**slot, event);
            }
        }
        static bool HandlesEvent(Utility::PooledString name) { return GetState().Handlers.contains(name); }
        static std::uint64_t Count() { return GetState().Count; }

        static T* GetTyped(std::uint64_t index)
        {
            State& s = GetState();
            if (index >= s.Count || !s.Slots[index]->has_value())
                return nullptr;
            return &**s.Slots[index];
        }

        // Builds a T from the arguments (or as a copy of a T) in the oldest freed slot, else in a
        // new slot at the end; returns its index. When the capacity grew, "RevalidateParents" is
        // broadcast after the new T is in place. A throwing constructor leaves the pool as it was.
        template <class... Args> static std::uint64_t Create(Args&&... args)
        {
            State& s = GetState();
            if (!s.Free.empty())
            {
                const std::uint64_t index = s.Free.front();
                std::optional<T>& slot = *s.Slots[index];
                slot.reset();
                slot.emplace(std::forward<Args>(args)...);
                s.Free.pop_front();
                return index;
            }
            const std::uint64_t capacityBefore = s.Capacity;
            const std::uint64_t index = s.Count;
            if (index == s.Capacity)
                Grow(std::max<std::uint64_t>(s.Capacity + s.Capacity / 2, index + 1));
            try
            {
                s.Slots[index]->emplace(std::forward<Args>(args)...);
            }
            catch (...)
            {
                // The constructor threw: drop the block this call added, so the pool is exactly
                // as it was (the next growth broadcasts as usual).
                if (s.Capacity != capacityBefore)
                    Shrink(capacityBefore);
                throw;
            }
            ++s.Count;
            if (s.Capacity != capacityBefore)
                BroadcastEvent(Events::RevalidateParents);
            return index;
        }

        // Slots for which storage exists; never shrinks.
        static std::uint64_t Capacity() { return GetState().Capacity; }
        static std::uint64_t FreeCount() { return GetState().Free.size(); }

        // Called by T's constructors for every event T handles: adds the handler only when the
        // name has none yet, so the first T built fills the table.
        static void AddHandler(Utility::PooledString name, EventHandler<T> handler)
        {
            GetState().Handlers.try_emplace(name, handler);
        }
        static EventHandler<T> FindHandler(Utility::PooledString name)
        {
            const auto& handlers = GetState().Handlers;
            const auto it = handlers.find(name);
            return it == handlers.end() ? nullptr : it->second;
        }

    private:
        struct State
        {
            // Blocks never move; Slots maps every index below Capacity into them.
            std::vector<std::unique_ptr<std::optional<T>[]>> Blocks;
            std::vector<std::optional<T>*> Slots;
            std::uint64_t Count = 0;
            std::uint64_t Capacity = 0;
            std::deque<std::uint64_t> Free;
            EventHandlerMap<T> Handlers;
            std::uint64_t TypeId = UnregisteredTypeId;

            State() = default;
            State(const State&) = delete;
            State& operator=(const State&) = delete;
            // At process exit, after the shut-down's leak report: components still here go in
            // slot order.
            ~State()
            {
                for (std::uint64_t i = 0; i < Count; ++i)
                    Slots[i]->reset();
            }
        };

        // Constructed on first use, so the pool exists before T registers.
        static State& GetState();
        static void Grow(std::uint64_t capacity);
        // Undoes the last Grow.
        static void Shrink(std::uint64_t capacity);

        static void Reserve()
        {
            State& s = GetState();
            const std::uint64_t needed = s.Count - s.Free.size() + 100;
            if (s.Capacity >= needed)
                return;
            Grow(needed);
            BroadcastEvent(Events::RevalidateParents);
        }
    };

    template <class T> typename ComponentPool<T>::State& ComponentPool<T>::GetState()
    {
        static State state;
        return state;
    }

    template <class T> void ComponentPool<T>::Grow(std::uint64_t capacity)
    {
        State& s = GetState();
        const std::uint64_t added = capacity - s.Capacity;
        s.Blocks.push_back(std::make_unique<std::optional<T>[]>(added));
        std::optional<T>* block = s.Blocks.back().get();
        s.Slots.reserve(capacity);
        for (std::uint64_t i = 0; i < added; ++i)
            s.Slots.push_back(block + i);
        s.Capacity = capacity;
    }

    template <class T> void ComponentPool<T>::Shrink(std::uint64_t capacity)
    {
        State& s = GetState();
        s.Blocks.pop_back();
        s.Slots.resize(capacity);
        s.Capacity = capacity;
    }
} // namespace Engine
