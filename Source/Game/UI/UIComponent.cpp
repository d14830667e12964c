/*
 * Routes the engine's LogicUpdate, UIDraw and DebugDraw events to the element tree under m_Root.
 * The constructor registers these handlers. Each update and draw computes the placement afresh,
 * anchoring first and then the owner's Transform when followed, and hands it to the root. The
 * root's Local is combined in, but the root itself is never updated or drawn. Copies and
 * assignments give the component a new root holding clones of the source's top-level elements.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/UI/UIComponent.h"

#include "Engine/EngineEvents.h"
#include "Engine/GameObjectStore.h"
#include "Game/UI/Image.h"
#include "Graphics/Rendering/IRenderer.h"

namespace Engine::UI
{
    UIComponent::UIComponent(int alignment, glm::vec3 offset, glm::vec2 scale, float rotation)
        : UITransform(static_cast<std::uint32_t>(alignment), offset, scale, rotation), m_Root(CreateDefaultImage())
    {
        // The event's Value is passed on as the frame time in seconds.
        AddEventHandler(Events::LogicUpdate,
                        [](UIComponent& ui, const Event& event) { ui.OnLogicUpdate(event.Value); });
        AddEventHandler(Events::UIDraw, [](UIComponent& ui, const Event&) { ui.OnUIDraw(); });
        AddEventHandler(Events::DebugDraw, [](UIComponent& ui, const Event&) { ui.OnDebugDraw(); });
    }

    UIComponent::UIComponent(const UIComponent& other)
        : BaseComponent(other), UITransform(other), InWorldSpace(other.InWorldSpace),
          InfluencedByTransform(other.InfluencedByTransform), m_Root(CloneTree(*other.m_Root))
    {
    }

    UIComponent& UIComponent::operator=(const UIComponent& other)
    {
        if (this == &other)
            return *this;
        // Built first, so a failing clone leaves this component as it was.
        std::unique_ptr<UIElement> root = CloneTree(*other.m_Root);
        BaseComponent::operator=(other);
        UITransform::operator=(other);
        InWorldSpace = other.InWorldSpace;
        InfluencedByTransform = other.InfluencedByTransform;
        m_Root = std::move(root);
        return *this;
    }

    UIComponent::~UIComponent() = default;

    // Only the children are carried over: the new root is a default Image, so the source root's
    // Local and other fields are not copied. Names are unique among the source's children, so
    // AddChild keeps every clone.
    std::unique_ptr<UIElement> UIComponent::CloneTree(const UIElement& sourceRoot)
    {
        std::unique_ptr<UIElement> root = CreateDefaultImage();
        for (const NamedElement& child : sourceRoot.GetChildren())
            root->AddChild(child.Name, child.Element->Clone());
        return root;
    }

    float UIComponent::GetDepth() const
    {
        float depth = 0.0f;
        if (InfluencedByTransform)
            if (const Transform* transform = GetGameObject(GetOwner()).GetComponent<Transform>())
                depth = transform->GetCombinedValues().Position.z;
        // Example: an owner z of 5 and an Offset z of 2 give a depth of 3.
        return depth - GetOffset().z;
    }

    TransformValues UIComponent::ComputeTransform()
    {
        // Anchoring is refreshed first so that GetTransform below returns the placement for the
        // current InWorldSpace setting.
        UpdateAnchor(InWorldSpace);
        TransformValues transform = GetTransform();
        if (InfluencedByTransform && GameObjectExists(GetOwner()))
            if (const Transform* owner = GetGameObject(GetOwner()).GetComponent<Transform>())
            {
                TransformValues values = owner->GetCombinedValues();
                values.Position.z = -values.Position.z;
                values.CenterPoint = glm::vec2(0.5f);
                // The UI transform is the parent here, so the owner's position is scaled and
                // rotated by the UI's Scale and Rotation. With a UI z of 0 and an owner z of 3,
                // the result has z -3.
                transform = CombineTransforms(transform, values);
            }
        return transform;
    }

    void UIComponent::OnLogicUpdate(float frameSeconds)
    {
        // Incremented before the tree update, so every element updated in this call sees the same
        // new pass number.
        ++UIUpdatePass;
        const TransformValues transform = ComputeTransform();
        m_Root->UpdateChildren(transform, frameSeconds, InWorldSpace);
    }

    void UIComponent::OnUIDraw()
    {
        // Screen-space drawing is switched on only around this tree's draw and off again after it.
        // This happens only when a renderer exists and the tree is not in world space.
        const bool screen = !InWorldSpace && Graphics::HasRenderer();
        if (screen)
            Graphics::GetRenderer().SetScreenSpace(true);
        m_Root->DrawChildren(ComputeTransform());
        if (screen)
            Graphics::GetRenderer().SetScreenSpace(false);
    }

    void UIComponent::OnDebugDraw()
    {
        UpdateAnchor(InWorldSpace);
        if (!Graphics::HasRenderer())
            return;
        const Graphics::IRenderer& renderer = Graphics::GetRenderer();
        TransformValues transform = GetTransform();
        // Outlines are placed against the camera instead, and the owner's Transform is not
        // combined here. With the camera at (1060, 540), every outline moves 100 units right.
        const glm::vec2 camera = renderer.GetCameraPosition() - glm::vec2(960.0f, 540.0f);
        transform.Position.x += camera.x;
        transform.Position.y += camera.y;
        // A zoom of 2 leaves the scale as it is; a zoom of 1 halves it.
        transform.Scale *= renderer.GetZoom() * 0.5f;
        const TransformValues root = CombineTransforms(transform, m_Root->Local);
        for (const NamedElement& child : m_Root->GetChildren())
        {
            child.Element->DebugDraw(root);
            child.Element->DebugDrawChildren(root);
        }
    }
} // namespace Engine::UI

// Instantiates the component pool in this unit, matching the extern template declaration in the
// header.
template class Engine::ComponentPool<Engine::UI::UIComponent>;
