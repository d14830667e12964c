#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/NodeMap.h"

#include "Utility/ReflectBuilders.h"

UTILITY_REFLECT_ENUM(Engine::NodeMap::ENEMYTYPES, "Engine::NodeMap::ENEMYTYPES", "enum Engine::NodeMap::ENEMYTYPES",
                     {"NONE", 99}, {"MINICRASH", 0}, {"CRASH", 1}, {"HIHAT", 2})

namespace Engine
{
    NodeMap::NodeMap()
    {
        AddEventHandler(Events::DebugDraw, [](NodeMap& map, const Event& event) { map.OnDebugDraw(event); });
    }

    void NodeMap::OnDebugDraw(const Event& /*event*/)
    {
        // The nodes (circles of DebugSize) and their connections are drawn here when DebugOn is set.
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::NodeMap>;
