#pragma once
// BaseComponent<T>: sits between Component and every concrete component type T (T derives
// from BaseComponent<T>) and supplies the operations that need T: cloning into T's pool and
// event delivery through T's handler table.
#include "Engine/ComponentPool.h"

namespace Engine
{
    template <class T> class BaseComponent : public Component
    {
    public:
        std::uint64_t CloneIntoPool() const override { return ComponentPool<T>::Create(static_cast<const T&>(*this)); }

        void HandleEvent(const Event& event) override
        {
            if (const EventHandler<T> handler = ComponentPool<T>::FindHandler(event.Name))
                handler(static_cast<T&>(*this), event);
        }

    protected:
        BaseComponent() = default;
        BaseComponent(const BaseComponent&) = default;
        BaseComponent(BaseComponent&&) = default;
        BaseComponent& operator=(const BaseComponent&) = default;
        BaseComponent& operator=(BaseComponent&&) = default;

        // For T's constructors: one call per event T handles.
        static void AddEventHandler(Utility::PooledString name, EventHandler<T> handler)
        {
            ComponentPool<T>::AddHandler(name, handler);
        }
    };
} // namespace Engine
