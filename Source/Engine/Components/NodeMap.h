#pragma once
// Engine::NodeMap: the hand-placed graph over which the enemies of one kind (Type) find their
// way: nodes (points in the world) with directed connections, some of which need a jump.
// A path is a list of connections in walking order.
#include "Engine/BaseComponent.h"
#include "Utility/ReflectTypeInfo.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace Engine
{
    class NodeMap : public BaseComponent<NodeMap>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::NodeMap";

        // The enemy kinds; the values equal an enemy AI's Type.
        enum ENEMYTYPES : std::int32_t
        {
            NONE = 99,
            MINICRASH = 0,
            CRASH = 1,
            HIHAT = 2,
        };

        // Leads from its node to the node nearest EndPoint; BeginPoint is where an enemy leaves.
        struct Connection
        {
            glm::vec2 BeginPoint{0.0f};
            glm::vec2 EndPoint{0.0f};
            bool NeedsJump = false;
        };

        // Positions identify nodes: two nodes with equal coordinates are the same node.
        struct Node
        {
            glm::vec2 Position{0.0f};
            std::vector<Connection> Connections; // outgoing, in file order
            bool HiHatAttack = false;            // a flying enemy may attack the band from here
            // Run-time search data, never saved.
            std::int32_t AttackCount = 0; // how often a flying enemy used this node
            glm::vec2 CameFrom{0.0f};     // the node through which the last search reached this one
        };

        NodeMap();

        std::vector<Node> Nodes;
        float DebugSize = 100.0f; // radius of a node's debug circle
        bool DebugOn = false;     // switched in the editor; never saved
        std::int32_t Type = MINICRASH;

    private:
        // "DebugDraw": the nodes and connections, when DebugOn is set.
        void OnDebugDraw(const Event& event);
    };
} // namespace Engine

UTILITY_REFLECT_DECLARE(Engine::NodeMap::ENEMYTYPES)

extern template class Engine::ComponentPool<Engine::NodeMap>;
