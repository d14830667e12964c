/*
 * Registers the Follow component's three editable fields with the reflection system, under the
 * display name Follow. The constructor subscribes the per-frame handler to LogicUpdate.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/Follow.h"

#include "Utility/ReflectBuilders.h"

UTILITY_REFLECT_CLASS(Engine::Follow, "Follow", "class Engine::Follow")
{
    using Attributes = Utility::ReflectTypeInfo::MemberAttributes;
    // With CommitOnEnter, an edit to this name takes effect only once it is confirmed, not on each
    // keystroke.
    UTILITY_REFLECT_MEMBER("Object to Follow", ObjectToFollow)
        .Flags(Attributes::CommitOnEnter)
        .Tooltip("Name of a GameObject to Follow");
    UTILITY_REFLECT_MEMBER("UseOffset", UseOffset).Flags(Attributes::CommitOnEnter).Tooltip("Use this for Band Red");
    UTILITY_REFLECT_MEMBER("FixedOffset", FixedOffset).Flags(Attributes::CommitOnEnter).Tooltip("The offset");
}

namespace Engine
{
    Follow::Follow()
    {
        AddEventHandler(Events::LogicUpdate, [](Follow& follow, const Event& event) { follow.OnLogicUpdate(event); });
    }

    void Follow::OnLogicUpdate(const Event& /*event*/)
    {
        // Each frame's placement at the target (offset or shared modifiers) arrives here.
    }
} // namespace Engine

// Explicit instantiation of the Follow pool.
template class Engine::ComponentPool<Engine::Follow>;
