/*
 * Keeps a map of path nodes with their connections. It finds the node nearest a position, plans
 * paths over the connections, and picks weighted attack nodes for the hi-hat enemy type.
 * Nearest-node queries run on a cached Lookup: a copy of the node positions, their order by x, and
 * for each node the first node at the same position. The cache is rebuilt when a position changes.
 * FindPath runs an A* search over those first-at-position nodes, resolving each connection's end
 * point to its nearest node. It records came-from links both by index and in each node's CameFrom,
 * which PathLength later follows.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Gameplay/NodeMap.h"

#include "Graphics/Rendering/DebugDrawQueue.h"
#include "Utility/Assert.h"
#include "Utility/Log.h"
#include "Utility/Random.h"
#include "Utility/ReflectBuilders.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

UTILITY_REFLECT_ENUM(Engine::NodeMap::ENEMYTYPES, "Engine::NodeMap::ENEMYTYPES", "enum Engine::NodeMap::ENEMYTYPES",
                     {"NONE", 99}, {"MINICRASH", 0}, {"CRASH", 1}, {"HIHAT", 2})

namespace Engine
{
    namespace
    {
        // Marks no node: an empty map, a node without a came-from link, or no best candidate yet.
        constexpr std::size_t None = std::numeric_limits<std::size_t>::max();
    } // namespace

    NodeMap::NodeMap()
    {
        AddEventHandler(Events::DebugDraw, [](NodeMap& map, const Event& event) { map.OnDebugDraw(event); });
    }

    // Rebuilds m_Lookup only when the node count or a position has changed. Positions are compared
    // by their bits, so a NaN position matches itself and does not force a rebuild on every call,
    // while 0 and -0 count as different.
    const NodeMap::Lookup& NodeMap::CurrentLookup() const
    {
        Lookup& lookup = m_Lookup;
        const auto same = [](glm::vec2 a, glm::vec2 b)
        { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); };
        bool current = lookup.Positions.size() == Nodes.size();
        for (std::size_t i = 0; current && i < Nodes.size(); ++i)
            current = same(lookup.Positions[i], Nodes[i].Position);
        if (current)
            return lookup;

        const std::size_t count = Nodes.size();
        lookup.Positions.resize(count);
        lookup.Finite = true;
        for (std::size_t i = 0; i < count; ++i)
        {
            lookup.Positions[i] = Nodes[i].Position;
            // Finite records whether every coordinate is a finite number; sorting and the x sweep
            // depend on ordinary comparisons, which need that.
            lookup.Finite = lookup.Finite && std::isfinite(Nodes[i].Position.x) && std::isfinite(Nodes[i].Position.y);
        }
        lookup.ByX.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            lookup.ByX[i] = static_cast<std::uint32_t>(i);
        lookup.Canonical.resize(count);
        if (lookup.Finite)
        {
            // Equal positions end up side by side, the first node of each group in front.
            const auto byPosition = [&](std::uint32_t a, std::uint32_t b)
            {
                const glm::vec2 p = Nodes[a].Position, q = Nodes[b].Position;
                // Orders by x, then by y, then by index.
                return p.x != q.x ? p.x < q.x : p.y != q.y ? p.y < q.y : a < b;
            };
            std::sort(lookup.ByX.begin(), lookup.ByX.end(), byPosition);
            for (std::size_t k = 0; k < count; ++k)
            {
                const std::uint32_t i = lookup.ByX[k];
                // Example: nodes 0, 1, 2 at (0,0), (5,1), (0,0) sort as 0, 2, 1, and Canonical
                // becomes 0, 1, 0.
                const bool sameAsBefore = k > 0 && Nodes[lookup.ByX[k - 1]].Position == Nodes[i].Position;
                lookup.Canonical[i] = sameAsBefore ? lookup.Canonical[lookup.ByX[k - 1]] : i;
            }
        }
        else
            for (std::size_t i = 0; i < count; ++i)
            {
                // Without a sortable order, each node is compared with all earlier ones; under ==,
                // a position holding a NaN equals nothing and stays its own.
                lookup.Canonical[i] = i;
                for (std::size_t j = 0; j < i; ++j)
                    if (Nodes[j].Position == Nodes[i].Position)
                    {
                        lookup.Canonical[i] = j;
                        break;
                    }
            }
        // SortedX holds the x values in ByX order, so a binary search on it yields positions in
        // ByX.
        lookup.SortedX.resize(count);
        for (std::size_t k = 0; k < count; ++k)
            lookup.SortedX[k] = Nodes[lookup.ByX[k]].Position.x;
        return lookup;
    }

    std::size_t NodeMap::NearestIndex(glm::vec2 position, bool notAbove) const
    {
        return Nodes.empty() ? None : NearestIndex(CurrentLookup(), position, notAbove);
    }

    // Returns None only for an empty map; otherwise it returns a node index.
    std::size_t NodeMap::NearestIndex(const Lookup& lookup, glm::vec2 position, bool notAbove) const
    {
        if (Nodes.empty())
            return None;
        std::size_t best = None;
        float bestDistance = 0.0f;
        // The earlier of equally near nodes wins, whichever order they are looked at in.
        const auto consider = [&](std::size_t i)
        {
            // With notAbove, nodes whose y is greater than the position's are skipped.
            if (notAbove && Nodes[i].Position.y > position.y)
                return;
            const float d = glm::distance(Nodes[i].Position, position);
            if (best == None || d < bestDistance || (d == bestDistance && i < best))
            {
                best = i;
                bestDistance = d;
            }
        };
        if (!lookup.Finite || !std::isfinite(position.x) || !std::isfinite(position.y))
        {
            // Distances that may not be numbers: every node in order, the first one taken keeps
            // a distance that is not a number.
            for (std::size_t i = 0; i < Nodes.size(); ++i)
                consider(i);
            // With no candidate, because notAbove ruled out every node, node 0 is returned.
            return best == None ? 0 : best;
        }
        // Outwards from the position's x, the nearer side first, until the horizontal gap alone
        // exceeds the best distance (with room for the rounding of the distance; a gap whose
        // square may underflow bounds nothing).
        constexpr float Rounding = 1e-5f;
        constexpr float SmallestGap = 1e-18f;
        // No node beyond a horizontal gap can be nearer than that gap, since a distance is never
        // smaller than its x part.
        const auto gapExceeds = [&](float gap)
        { return best != None && gap > SmallestGap && gap * (1.0f - Rounding) > bestDistance; };
        const std::vector<float>& xs = lookup.SortedX;
        // Example: with xs 2, 9, 14, 30 and x = 10, both ends start at 2. 9 (gap 1) is considered
        // before 14 (gap 4), and if the best distance is then 3, the gap of 4 ends the sweep.
        auto right = static_cast<std::size_t>(std::lower_bound(xs.begin(), xs.end(), position.x) - xs.begin());
        std::size_t left = right; // the next one on the left is left - 1
        while (left > 0 || right < xs.size())
        {
            const float leftGap = left > 0 ? position.x - xs[left - 1] : std::numeric_limits<float>::infinity();
            const float rightGap = right < xs.size() ? xs[right] - position.x : std::numeric_limits<float>::infinity();
            // The side with the smaller gap goes next; on equal gaps the left one does.
            if (left > 0 && (right == xs.size() || leftGap <= rightGap))
            {
                if (gapExceeds(leftGap))
                    break;
                consider(lookup.ByX[--left]);
            }
            else
            {
                if (gapExceeds(rightGap))
                    break;
                consider(lookup.ByX[right++]);
            }
        }
        return best == None ? 0 : best;
    }

    // The pointer refers into Nodes, so it lasts only until Nodes is resized.
    NodeMap::Node* NodeMap::FindNearestNode(glm::vec2 position, bool notAbove)
    {
        const std::size_t i = NearestIndex(position, notAbove);
        return i == None ? nullptr : &Nodes[i];
    }

    const NodeMap::Node* NodeMap::FindNearestNode(glm::vec2 position, bool notAbove) const
    {
        const std::size_t i = NearestIndex(position, notAbove);
        return i == None ? nullptr : &Nodes[i];
    }

    // Follows CameFrom positions, as set by the last FindPath, from `to` back to a node at
    // `from`'s position, summing the segment lengths. Each step goes to the node nearest the
    // recorded position. At most Nodes.size() steps are taken, so a chain that never reaches
    // `from` still ends.
    float NodeMap::PathLength(const Node& from, const Node& to) const
    {
        float sum = 0.0f;
        const Node* n = &to;
        for (std::size_t steps = 0; n->Position != from.Position && steps < Nodes.size(); ++steps)
        {
            sum += glm::distance(n->Position, n->CameFrom);
            n = FindNearestNode(n->CameFrom, false);
            if (!n)
                break;
        }
        return sum;
    }

    std::vector<NodeMap::Connection> NodeMap::FindPath(glm::vec2 start, glm::vec2 goal, bool notAbove)
    {
        if (Nodes.empty())
            return {};
        // Searching changes no position: the lookup stays current until the search ends.
        const Lookup& lookup = CurrentLookup();
        // The start node honours notAbove; the goal node never does.
        const std::size_t s = NearestIndex(lookup, start, notAbove);
        const std::size_t g = NearestIndex(lookup, goal, false);
        const glm::vec2 startNode = Nodes[s].Position;
        const glm::vec2 goalNode = Nodes[g].Position;
        // When both resolve to one position, the path is a single connection straight from start
        // to goal.
        if (startNode == goalNode)
            return {Connection{start, goal, false}};

        // Positions identify nodes: every node is known by the first node at its position, which
        // is also the one the nearest-node search returns for that position.
        const std::size_t count = Nodes.size();
        const std::vector<std::size_t>& canonical = lookup.Canonical;
        // Links from a previous search are cleared; None marks nodes not reached yet.
        m_CameFromIndex.assign(count, None);
        const std::size_t startIndex = canonical[s];
        const std::size_t goalIndex = canonical[g];

        // The cost so far of a node reached through `via` (the node it came from), following the
        // links back to the start; bounded by the node count so that any links terminate.
        const auto costFrom = [&](std::size_t node, std::size_t via)
        {
            // The cost is walked from the current links on every call, so relinking a node changes
            // its cost at once.
            float sum = 0.0f;
            for (std::size_t steps = 0; node != startIndex && via != None && steps < count; ++steps)
            {
                sum += glm::distance(Nodes[node].Position, Nodes[via].Position);
                node = via;
                via = m_CameFromIndex[node];
            }
            return sum;
        };

        // An open entry is a copy of the node as it was opened: its own came-from link.
        struct Open
        {
            // Node indices; one node can be listed several times with different Via.
            std::size_t Node;
            std::size_t Via;
        };
        std::vector<Open> open{{startIndex, None}};
        std::vector<bool> closed(count, false);
        Open last{startIndex, None};
        while (!open.empty())
        {
            // The entry with the lowest cost plus straight-line distance to the goal node is
            // selected; on equal sums, the one nearer the goal wins, then the earliest.
            std::size_t best = 0;
            float bestF = 0.0f;
            float bestH = 0.0f;
            for (std::size_t i = 0; i < open.size(); ++i)
            {
                const float h = glm::distance(Nodes[open[i].Node].Position, goalNode);
                const float f = costFrom(open[i].Node, open[i].Via) + h;
                if (i == 0 || f < bestF || (f == bestF && h < bestH))
                {
                    best = i;
                    bestF = f;
                    bestH = h;
                }
            }
            last = open[best];
            const std::size_t current = last.Node;
            closed[current] = true;
            // Once a node is closed, every entry of it leaves the list, whatever its Via.
            std::erase_if(open, [current](const Open& e) { return e.Node == current; });
            // If the list empties before the goal is closed, last is the final node closed, and
            // the path is built back from it.
            if (current == goalIndex)
                break;
            for (const Connection& c : Nodes[current].Connections)
            {
                // A connection leads to the first node at the position nearest its end point.
                const std::size_t n = canonical[NearestIndex(lookup, c.EndPoint, false)];
                if (!closed[n])
                {
                    // Opening overwrites the node's link even if the node is already open. The
                    // same link is written as a position into CameFrom for PathLength.
                    m_CameFromIndex[n] = current;
                    Nodes[n].CameFrom = Nodes[current].Position;
                    open.push_back({n, current});
                }
                else if (n != startIndex &&
                         costFrom(n, m_CameFromIndex[n]) >
                             costFrom(current, m_CameFromIndex[current]) + glm::distance(c.BeginPoint, c.EndPoint))
                {
                    // A closed node other than the start is relinked through the current node when
                    // that is cheaper, with the connection's own length as the last step.
                    m_CameFromIndex[n] = current;
                    Nodes[n].CameFrom = Nodes[current].Position;
                }
            }
        }

        // Backwards from the last selected entry to the start, at most one connection per node.
        std::vector<Connection> path{{goalNode, goal, false}};
        // The list is built from the goal end: the step from the goal node to the goal itself,
        // then one connection per node, then the start step, and it is reversed at the end.
        std::size_t b = last.Node;
        std::size_t via = last.Via;
        for (std::size_t steps = 0; b != startIndex && via != None && steps < count; ++steps)
        {
            const Node& p = Nodes[via];
            if (p.Connections.empty())
            {
                Utility::LogError() << "NODE AT POSITION (X: " << p.Position.x << ", Y: " << p.Position.y
                                    << ") has no connections" << std::endl;
                // A node without connections adds a zero-length step at its own position.
                path.push_back({p.Position, p.Position, false});
            }
            else
            {
                // Of the previous node's connections, the one ending nearest the node reached is
                // used; on ties, the first.
                const Connection* chosen = &p.Connections.front();
                float nearest = glm::distance(chosen->EndPoint, Nodes[b].Position);
                for (const Connection& c : p.Connections)
                    if (const float d = glm::distance(c.EndPoint, Nodes[b].Position); d < nearest)
                    {
                        chosen = &c;
                        nearest = d;
                    }
                path.push_back(*chosen);
            }
            b = via;
            via = m_CameFromIndex[b];
        }
        // Example: nodes (0,0) and (10,0) joined by one connection, with start (1,0) and goal
        // (11,0), give (1,0) to (0,0), that connection, then (10,0) to (11,0).
        path.push_back({start, startNode, false});
        std::reverse(path.begin(), path.end());
        return path;
    }

    NodeMap::Node NodeMap::PickHiHatAttackNode(float cluster) const
    {
        // Each HiHatAttack node weighs AttackCount * cluster + 1, so a node with no attacks still
        // has weight 1.
        float total = 0.0f;
        for (const Node& node : Nodes)
            if (node.HiHatAttack)
                total += static_cast<float>(node.AttackCount) * cluster + 1.0f;
        // A map with no HiHatAttack node yields a default Node.
        RC_FAIL_COND_V_MSG(total == 0.0f, {}, "there are no Nodes which HiHat can use to attack the band");
        // Example: AttackCounts 0 and 2 with cluster 0.5 weigh 1 and 2, a total of 3; an r up to 1
        // picks the first node, and a larger r picks the second.
        const float r = Utility::RandomFloat(0.0f, total);
        float sum = 0.0f;
        const Node* lastAttackNode = nullptr;
        for (const Node& node : Nodes)
            if (node.HiHatAttack)
            {
                sum += static_cast<float>(node.AttackCount) * cluster + 1.0f;
                lastAttackNode = &node;
                if (sum >= r)
                    return node;
            }
        return *lastAttackNode; // rounding left r above the last sum
    }

    void NodeMap::OnDebugDraw(const Event& /*event*/)
    {
        if (!DebugOn)
            return;
        for (const Node& node : Nodes)
        {
            // Hi-hat attack nodes are cyan on a HIHAT map and every other node is red; connections
            // that need a jump are magenta.
            const glm::vec4 colour = Type == HIHAT && node.HiHatAttack ? glm::vec4(0.0f, 1.0f, 1.0f, 1.0f)
                                                                       : glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
            Graphics::DebugDraw::DrawCircle(node.Position, DebugSize, colour, -1.0f);
            for (const Connection& c : node.Connections)
                Graphics::DebugDraw::DrawArrow(
                    node.Position, c.EndPoint, 30.0f,
                    c.NeedsJump ? glm::vec4(1.0f, 0.0f, 1.0f, 1.0f) : glm::vec4(1.0f, 0.0f, 0.0f, 1.0f), -1.0f);
        }
    }
} // namespace Engine

// The pool is instantiated here for NodeMap.
template class Engine::ComponentPool<Engine::NodeMap>;
