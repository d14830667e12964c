#pragma once
// Lookups of a sibling component on a collider's or body's object, for the physics units. A
// missing one is reported as "<function>(): Missing <type> component on GameObject "<name>"".
#include "Engine/GameObject.h"

#include <cstdint>
#include <string_view>

namespace Engine
{
    class Component;
    class Transform;
} // namespace Engine

namespace Physics
{
    // Writes the missing-component error line for the object.
    void ReportMissingComponent(const Engine::GameObject& object, std::string_view typeName, std::string_view function);

    // The object's T, or null after reporting it missing.
    template <class T> T* FindComponent(const Engine::GameObject& object, std::string_view function)
    {
        T* component = object.GetComponent<T>();
        if (!component)
            ReportMissingComponent(object, T::TypeName, function);
        return component;
    }

    // The Transform of the component's owner, or null after reporting it missing. The owner must
    // exist.
    Engine::Transform* FindOwnerTransform(const Engine::Component& component, std::string_view function);
} // namespace Physics
