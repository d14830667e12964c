#pragma once
// Engine::UI::UIComponent: hangs a tree of UI elements under a game object. It owns the tree's
// root (a default Image that is itself never updated or drawn; its direct children are the
// top-level elements that UI paths start from), places the tree by its UITransform, optionally
// follows the owner's Transform, and updates and draws the elements. Copies own a tree of
// their own: the root's children are cloned, never shared.
#include "Engine/BaseComponent.h"
#include "Game/UI/UIElement.h"
#include "Game/UI/UITransform.h"

#include <memory>
#include <string_view>

namespace Engine::UI
{
    class UIComponent : public BaseComponent<UIComponent>, public UITransform
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::UI::UIComponent";

        // Throws std::runtime_error "UITransform construction failed. Check anchorPoint." when
        // the low four bits of the alignment are not 0, 1, 2, 4 or 8.
        explicit UIComponent(int alignment = 0, glm::vec3 offset = glm::vec3(0.0f), glm::vec2 scale = glm::vec2(1.0f),
                             float rotation = 0.0f);
        // The placement and both flags, a fresh default root and a clone of every child of the
        // source's root under its name.
        UIComponent(const UIComponent& other);
        UIComponent& operator=(const UIComponent& other);
        ~UIComponent() override;

        // The owner's combined Transform z when InfluencedByTransform is set and the owner has a
        // Transform (else 0), minus the Offset's z: a greater Offset z draws on top.
        float GetDepth() const override;

        UIElement& GetRoot() const { return *m_Root; }

        // "LogicUpdate": the element tree's update for the frame time.
        void OnLogicUpdate(float frameSeconds);
        // "UIDraw": the element tree's drawing.
        void OnUIDraw();
        // "DebugDraw": the elements' outlines.
        void OnDebugDraw();

        // The tree is placed and drawn in world units; anchoring does not apply.
        bool InWorldSpace = false;
        // The owner's combined Transform moves, scales and rotates the tree.
        bool InfluencedByTransform = false;

        // The anchored transform, combined with the owner's Transform when InfluencedByTransform
        // is set and the owner has one (its z counted downwards).
        TransformValues ComputeTransform();

    private:
        // A fresh default root holding a clone of every child of the source root.
        static std::unique_ptr<UIElement> CloneTree(const UIElement& sourceRoot);

        std::unique_ptr<UIElement> m_Root;
    };
} // namespace Engine::UI

extern template class Engine::ComponentPool<Engine::UI::UIComponent>;
