/*
 * Implements the element tree's transform math and its traversals. Each traversal takes the
 * parent's world transform, combines it with the element's Local through CombineTransforms and
 * hands the result down, so every call receives its parent's world rather than its own. Update and
 * debug drawing ignore the shake. Drawing adds a child's ShakeOffset before combining, so the
 * child and its whole subtree move together. The UI-wide globals shared by components, buttons and
 * sliders are defined here too.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/UI/UIElement.h"

#include "Game/UI/Text.h"
#include "Utility/Random.h"

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>

namespace Engine::UI
{
    float InteractiveLayerZ = 0.0f;
    float HoverDepth = 0.0f;
    NavigationDirection LastNavigationDirection = NavigationDirection::None;
    std::uint64_t UIUpdatePass = 0;

    TransformValues CombineTransforms(const TransformValues& parent, const TransformValues& local)
    {
        TransformValues world;
        world.Rotation = parent.Rotation + local.Rotation;
        world.Scale = parent.Scale * local.Scale;
        const float b = parent.Scale.x * local.Position.x;
        const float c = parent.Scale.y * local.Position.y;
        // Example: a parent at (100, 50) with scale 2 and rotation pi/2, and a local position of
        // (10, 0), give b = 20 and c = 0. That yields x = 100 and y = 70; z just adds, unscaled.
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
        // AddChild sets each clone's parent to this copy.
        m_Children.reserve(other.m_Children.size());
        for (const NamedElement& child : other.m_Children)
            AddChild(child.Name, child.Element->Clone());
    }

    UIElement::~UIElement()
    {
        // Children are destroyed first, each resetting the globals in its own destructor, before
        // this element resets them.
        m_Children.clear();
        InteractiveLayerZ = 0.0f;
        HoverDepth = 0.0f;
    }

    void RaiseHoverDepth(float z) { HoverDepth = std::max(HoverDepth, z); }

    void UIElement::Draw(const TransformValues&) {}
    void UIElement::Update(const TransformValues&, float, bool) {}
    void UIElement::DebugDraw(const TransformValues&) {}

    void UIElement::StepShake(float frameSeconds)
    {
        if (ShakeTime > 0.0f)
        {
            ShakeTime -= frameSeconds;
            ShakeTimer -= frameSeconds;
            if (ShakeTimer <= 0.0f)
            {
                // The period is added to the timer rather than assigned, so leftover time carries
                // over. Only one new offset is drawn per call, even when a long frame spans
                // several periods. The direction is drawn in a square and normalised, and its
                // length is uniform in [0, ShakeAmplitude].
                ShakeTimer += ShakeFrequency;
                const glm::vec2 direction(Utility::RandomFloat(-1.0f, 1.0f), Utility::RandomFloat(-1.0f, 1.0f));
                const float magnitude = Utility::RandomFloat(0.0f, ShakeAmplitude);
                const float length = glm::length(direction);
                // A direction of length 0 has no normal; the element stays at rest for that step.
                ShakeOffset = length > 0.0f ? direction / length * magnitude : glm::vec2(0.0f);
            }
            // An offset drawn in the same call in which the shake ends is discarded here.
            // ShakeTimer keeps its remainder.
            if (ShakeTime <= 0.0f)
            {
                ShakeTime = 0.0f;
                ShakeOffset = glm::vec2(0.0f);
            }
        }
    }

    void UIElement::UpdateChildren(const TransformValues& parentWorld, float frameSeconds, bool inWorldSpace)
    {
        const TransformValues world = CombineTransforms(parentWorld, Local);
        // By index: an action run by a child's update may add children to this element.
        for (std::size_t i = 0; i < m_Children.size(); ++i)
        {
            // The reference points at the child element itself, which stays where it is when the
            // vector of records reallocates.
            UIElement& child = *m_Children[i].Element;
            // A zero frame time skips every child's Update except a Text's, so texts still rebuild
            // their textures. Shake steps and grandchildren are still visited.
            if (frameSeconds != 0.0f || dynamic_cast<Text*>(&child))
                child.Update(world, frameSeconds, inWorldSpace);
            child.StepShake(frameSeconds);
            child.UpdateChildren(world, frameSeconds, inWorldSpace);
        }
    }

    void UIElement::DrawChildren(const TransformValues& parentWorld)
    {
        for (const NamedElement& entry : m_Children)
        {
            UIElement& child = *entry.Element;
            // The child's shake is added to this element's local position, in the parent's frame,
            // before combining. The result is then passed on as the child's parent world.
            TransformValues local = Local;
            local.Position.x += child.ShakeOffset.x;
            local.Position.y += child.ShakeOffset.y;
            const TransformValues world = CombineTransforms(parentWorld, local);
            child.Draw(world);
            child.DrawChildren(world);
        }
    }

    void UIElement::DebugDrawChildren(const TransformValues& parentWorld)
    {
        const TransformValues world = CombineTransforms(parentWorld, Local);
        for (const NamedElement& entry : m_Children)
        {
            entry.Element->DebugDraw(world);
            entry.Element->DebugDrawChildren(world);
        }
    }

    UIElement* UIElement::AddChild(std::string name, std::unique_ptr<UIElement> element)
    {
        // A null element or a taken name returns null. The offered element is then destroyed when
        // the parameter goes out of scope.
        if (!element || FindChild(name))
            return nullptr;
        element->m_Parent = this;
        m_Children.push_back(NamedElement{std::move(name), std::move(element)});
        return m_Children.back().Element.get();
    }

    UIElement* UIElement::FindChild(std::string_view name) const
    {
        // A linear search in insertion order.
        const auto it = std::find_if(m_Children.begin(), m_Children.end(),
                                     [name](const NamedElement& child) { return child.Name == name; });
        return it == m_Children.end() ? nullptr : it->Element.get();
    }
} // namespace Engine::UI
