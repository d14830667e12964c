#pragma once
// The Transform of a component's owner, for the physics components that place themselves by
// it. A missing one is reported as a missing sibling, naming the calling function.
#include <string_view>

namespace Engine
{
    class Component;
    class Transform;
} // namespace Engine

namespace Physics
{
    // Null (after logging "<function>(): Missing class Engine::Transform component on GameObject
    // "<name>"") when the owner has no Transform. The owner must exist.
    const Engine::Transform* FindOwnerTransform(const Engine::Component& component, std::string_view function);
} // namespace Physics
