/*
 * Builds trees of UI elements: each element owns its named children through unique pointers and
 * points back at its parent, a copy clones the whole subtree through each child's virtual Clone,
 * and CombineTransforms turns a child's local transform into a world one under its parent. The
 * base Draw, Update and DebugDraw do nothing, so subclasses supply them.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/UI/UIElement.h"

#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>

namespace Engine::UI
{
    float InteractiveLayerZ = 0.0f;
    NavigationDirection LastNavigationDirection = NavigationDirection::None;

    // Local position is scaled by the parent's scale, rotated by the parent's rotation and moved
    // to the parent's position, while z only adds; e.g. parent at (10, 0) with scale (2, 2) and
    // rotation pi/2, local (1, 0): b = 2, c = 0, giving (10, 2). The centre point is always reset
    // to (0.5, 0.5).
    TransformValues CombineTransforms(const TransformValues& parent, const TransformValues& local)
    {
        TransformValues world;
        world.Rotation = parent.Rotation + local.Rotation;
        world.Scale = parent.Scale * local.Scale;
        const float b = parent.Scale.x * local.Position.x;
        const float c = parent.Scale.y * local.Position.y;
        const float cosine = std::cos(parent.Rotation);
        const float sine = std::sin(parent.Rotation);
        world.Position = glm::vec3(cosine * b - sine * c + parent.Position.x, sine * b + cosine * c + parent.Position.y,
                                   parent.Position.z + local.Position.z);
        world.CenterPoint = glm::vec2(0.5f);
        return world;
    }

    UIElement::UIElement(glm::vec3 position, glm::vec2 scale, float rotation)
    {
        Local.Position = position;
        Local.Scale = scale;
        Local.Rotation = rotation;
    }

    UIElement::UIElement(const UIElement& other)
        : Local(other.Local), ShakeOffset(other.ShakeOffset), ShakeTime(other.ShakeTime),
          ShakeAmplitude(other.ShakeAmplitude), ShakeFrequency(other.ShakeFrequency), ShakeTimer(other.ShakeTimer)
    {
        m_Children.reserve(other.m_Children.size());
        // Going through AddChild sets each clone's parent to this copy rather than to the source
        // element.
        for (const NamedElement& child : other.m_Children)
            AddChild(child.Name, child.Element->Clone());
    }

    UIElement::~UIElement()
    {
        m_Children.clear();
        // Destroying any element resets the shared InteractiveLayerZ to 0.
        InteractiveLayerZ = 0.0f;
    }

    void UIElement::Draw(const TransformValues&) {}
    void UIElement::Update(const TransformValues&, float, bool) {}
    void UIElement::DebugDraw(const TransformValues&) {}

    UIElement* UIElement::AddChild(std::string name, std::unique_ptr<UIElement> element)
    {
        // A null element or a name already used by a sibling gives nullptr, and the passed element
        // is destroyed with the parameter.
        if (!element || FindChild(name))
            return nullptr;
        element->m_Parent = this;
        m_Children.push_back(NamedElement{std::move(name), std::move(element)});
        return m_Children.back().Element.get();
    }

    // Linear search over the direct children only; nullptr when no child has that name.
    UIElement* UIElement::FindChild(std::string_view name) const
    {
        const auto it = std::find_if(m_Children.begin(), m_Children.end(),
                                     [name](const NamedElement& child) { return child.Name == name; });
        return it == m_Children.end() ? nullptr : it->Element.get();
    }
} // namespace Engine::UI
