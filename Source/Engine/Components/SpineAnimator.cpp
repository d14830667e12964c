#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/SpineAnimator.h"

#include "Engine/EngineEvents.h"

namespace Engine
{
    SpineAnimator::SpineAnimator()
    {
        AddEventHandler(Events::LogicUpdate,
                        [](SpineAnimator& animator, const Event& event) { animator.OnLogicUpdate(event.Value); });
        AddEventHandler(Events::Draw, [](SpineAnimator& animator, const Event&) { animator.OnDraw(); });
    }

    SpineAnimator::SpineAnimator(std::string atlasFile, std::string skeletonFile) : SpineAnimator()
    {
        LoadAsync(std::move(atlasFile), std::move(skeletonFile));
    }

    SpineAnimator::SpineAnimator(const SpineAnimator& other)
        : BaseComponent(other), Material(other.Material), m_DefaultAnimation(other.m_DefaultAnimation)
    {
        LoadAsync(other.m_AtlasFile, other.m_SkeletonFile);
    }

    void SpineAnimator::LoadAsync(std::string atlasFile, std::string skeletonFile)
    {
        // Releasing loaded resources and starting LoadSpineResources on a background task (its
        // future kept as the resource state) arrive here with the Spine runtime.
        m_AtlasFile = std::move(atlasFile);
        m_SkeletonFile = std::move(skeletonFile);
    }

    void SpineAnimator::SetDefaultAnimation(std::string name)
    {
        // With loaded resources the looping default animation is also set on track 0 here.
        m_DefaultAnimation = std::move(name);
    }

    bool SpineAnimator::SetSkin(std::string_view)
    {
        // Nothing is ever loaded until the Spine runtime exists.
        return false;
    }

    std::string_view SpineAnimator::GetSkinName() const { return "<not-loaded>"; }

    void SpineAnimator::OnLogicUpdate(float)
    {
        // SpineResources::Update with the frame time, unless the owner has a Hitstop.
    }

    void SpineAnimator::OnDraw()
    {
        // The region and mesh attachments drawn in draw order.
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::SpineAnimator>;
