#pragma once
// Engine::NodeMap: the hand-placed graph over which the enemies of one kind (Type) find their
// way: nodes (points in the world) with directed connections, some of which need a jump.
// A path is a list of connections in walking order.
#include "Engine/BaseComponent.h"
#include "Utility/ReflectTypeInfo.h"

#include <glm/vec2.hpp>

#include <cstddef>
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

        // The node nearest the position (ties: the earlier node); with notAbove only nodes at
        // or below its height count, and when none does, the first node. Null for an empty map.
        Node* FindNearestNode(glm::vec2 position, bool notAbove);
        const Node* FindNearestNode(glm::vec2 position, bool notAbove) const;
        // The path from start to goal over the graph, in walking order: the step from start onto
        // the node nearest it (notAbove as above), the connections, then the step from the node
        // nearest the goal to the goal. Empty for an empty map. Updates the nodes' CameFrom.
        std::vector<Connection> FindPath(glm::vec2 start, glm::vec2 goal, bool notAbove);
        // The length of the route from `to` back to `from` along the CameFrom links; a route
        // that never reaches `from` stops after as many steps as there are nodes.
        float PathLength(const Node& from, const Node& to) const;
        // A copy of a random HiHatAttack node, each weighted AttackCount x cluster + 1; an empty
        // node (reported) when the map has none.
        Node PickHiHatAttackNode(float cluster) const;

        std::vector<Node> Nodes;
        float DebugSize = 100.0f; // radius of a node's debug circle
        bool DebugOn = false;     // switched in the editor; never saved
        std::int32_t Type = MINICRASH;

    private:
        // What the searches derive from the nodes' positions: kept between searches and made
        // again whenever a position differs (bit for bit) from the copy, as Nodes is open to
        // edits at any time.
        struct Lookup
        {
            std::vector<glm::vec2> Positions;   // the copy, per node
            bool Finite = false;                // every position is finite: ByX may answer
            std::vector<std::uint32_t> ByX;     // the nodes by x, then by index
            std::vector<float> SortedX;         // their x, in that order
            std::vector<std::size_t> Canonical; // per node: the first node at its position
        };
        const Lookup& CurrentLookup() const;
        std::size_t NearestIndex(glm::vec2 position, bool notAbove) const;
        std::size_t NearestIndex(const Lookup& lookup, glm::vec2 position, bool notAbove) const;

        mutable Lookup m_Lookup;
        // Search scratch, kept to avoid allocations: per node the node through which the last
        // search reached it.
        std::vector<std::size_t> m_CameFromIndex;

        // "DebugDraw": the nodes and connections, when DebugOn is set.
        void OnDebugDraw(const Event& event);
    };
} // namespace Engine

UTILITY_REFLECT_DECLARE(Engine::NodeMap::ENEMYTYPES)

extern template class Engine::ComponentPool<Engine::NodeMap>;
