#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/UI/UIComponent.h"

#include "Engine/Components/UI/Image.h"
#include "Engine/EngineEvents.h"
#include "Engine/GameObjectStore.h"

namespace Engine::UI
{
    UIComponent::UIComponent(int alignment, glm::vec3 offset, glm::vec2 scale, float rotation)
        : UITransform(static_cast<std::uint32_t>(alignment), offset, scale, rotation), m_Root(CreateDefaultImage())
    {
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
        return depth - GetOffset().z;
    }

    void UIComponent::OnLogicUpdate(float)
    {
        // The component transform (anchor, owner's Transform) and the children's update and shake
        // steps arrive here.
    }

    void UIComponent::OnUIDraw()
    {
        // Screen space on, the children drawn in order with their shake offsets, screen space off
        // arrive here with the renderer.
    }

    void UIComponent::OnDebugDraw()
    {
        // The elements' debug outlines around the camera-relative root arrive here.
    }
} // namespace Engine::UI

template class Engine::ComponentPool<Engine::UI::UIComponent>;
