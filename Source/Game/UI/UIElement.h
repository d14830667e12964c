#pragma once
// Engine::UI::UIElement: the abstract base of the UI element kinds (Image, Button, Slider,
// Text). An element owns its children, kept in insertion order under names unique among
// siblings; that order is also the update and draw order. A UI component owns the root of
// each tree. Main thread only.
#include "Engine/Transform.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::UI
{
    class UIElement;

    // One child of an element: its name and the element, which the record owns.
    struct NamedElement
    {
        std::string Name;
        std::unique_ptr<UIElement> Element;
    };

    // Directions of controller and keyboard navigation; there is no value 4.
    enum class NavigationDirection : int
    {
        Up = 0,
        Down = 1,
        Left = 2,
        Right = 3,
        None = 5,
    };

    // The greatest world z of the interactive elements updated since the last element was
    // destroyed; lower elements ignore input. Every element's destructor sets it back to 0.
    extern float InteractiveLayerZ;
    // The greatest world z of the buttons and sliders the pointer was over since the last element
    // was destroyed; above 0 the engine frame shows the pointer. Every element's destructor sets
    // it back to 0.
    extern float HoverDepth;
    void RaiseHoverDepth(float z);
    // The direction of the last navigation step, shared by buttons and sliders.
    extern NavigationDirection LastNavigationDirection;
    // Counts the UI components' logic updates. An element that receives the controller selection
    // during an update starts its repeat delay with the next one, whether it comes before or
    // after the element that passed the selection on in the update order.
    extern std::uint64_t UIUpdatePass;

    // The world transform of a child from its parent's world transform and its local one:
    // rotation adds, scale multiplies, the local position is scaled by the parent's scale and
    // rotated by its rotation; the centre point is always the middle.
    TransformValues CombineTransforms(const TransformValues& parent, const TransformValues& local);

    class UIElement
    {
    public:
        // Destroys the children and resets InteractiveLayerZ.
        virtual ~UIElement();
        UIElement& operator=(const UIElement&) = delete;

        // A new element of the same kind with every field copied and every child cloned under
        // its name; the caller owns it.
        virtual std::unique_ptr<UIElement> Clone() const = 0;
        virtual void Draw(const TransformValues& parentWorld);
        virtual void Update(const TransformValues& parentWorld, float frameSeconds, bool inWorldSpace);
        virtual void DebugDraw(const TransformValues& parentWorld);

        // Appends the element under the name and makes this element its parent; returns it. When
        // a child of that name exists the offered element is destroyed and null is returned.
        UIElement* AddChild(std::string name, std::unique_ptr<UIElement> element);
        // For each child in order: its update (skipped for a zero frame time except for texts),
        // its shake step, then its own children; `parentWorld` is this element's parent's world
        // transform.
        void UpdateChildren(const TransformValues& parentWorld, float frameSeconds, bool inWorldSpace);
        // For each child in order: drawn at its world transform (with its shake offset), then its
        // children, so later children draw over earlier ones and a subtree shakes as one.
        void DrawChildren(const TransformValues& parentWorld);
        // DebugDraw on every descendant.
        void DebugDrawChildren(const TransformValues& parentWorld);
        // One shake step: a new random offset of at most ShakeAmplitude every ShakeFrequency
        // seconds while ShakeTime lasts, back to rest when it runs out.
        void StepShake(float frameSeconds);

        // The first direct child of exactly that name, or null.
        UIElement* FindChild(std::string_view name) const;
        const std::vector<NamedElement>& GetChildren() const { return m_Children; }
        // Null for a root.
        UIElement* GetParent() const { return m_Parent; }

        // Position, Scale (the size in the parent frame's units) and Rotation relative to the
        // parent; the centre point stays the middle.
        TransformValues Local;
        // Displacement added while drawing a shaking element.
        glm::vec2 ShakeOffset{0.0f};
        float ShakeTime = 0.0f;        // seconds left; 0 = not shaking
        float ShakeAmplitude = 1.0f;   // largest displacement, UI units
        float ShakeFrequency = 0.017f; // seconds between two new displacements
        float ShakeTimer = 0.0f;       // seconds until the next displacement

    protected:
        UIElement() = default;
        UIElement(glm::vec3 position, glm::vec2 scale, float rotation);
        // Copies the transform and the shake and clones every child of the source; the copy has
        // no parent.
        UIElement(const UIElement& other);

    private:
        UIElement* m_Parent = nullptr;
        std::vector<NamedElement> m_Children;
    };
} // namespace Engine::UI
