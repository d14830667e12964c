// Node-map searches on small hand-made graphs.
#include "Game/Gameplay/NodeMap.h"
#include "Common/ComponentFixture.h"
#include "Common/LogCapture.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
    using Engine::NodeMap;
    using Connection = NodeMap::Connection;

    // Each listed end becomes a connection that starts at the node's own position and needs no
    // jump; `attack` marks the node for PickHiHatAttackNode.
    NodeMap::Node Node(glm::vec2 position, std::vector<glm::vec2> to = {}, bool attack = false)
    {
        NodeMap::Node node;
        node.Position = position;
        for (const glm::vec2 end : to)
            node.Connections.push_back({position, end, false});
        node.HiHatAttack = attack;
        return node;
    }

    // Keeps only the end points, so that a path can be compared as a list of positions.
    std::vector<glm::vec2> Ends(const std::vector<Connection>& path)
    {
        std::vector<glm::vec2> out;
        for (const Connection& c : path)
            out.push_back(c.EndPoint);
        return out;
    }

    // The searches without any index: every node looked at in order, positions identified by
    // comparing with every earlier node. The maps' answers must equal these.
    constexpr std::size_t None = std::numeric_limits<std::size_t>::max();

    // A linear scan where only a strictly smaller distance replaces the best. On ties the earliest
    // node wins, and a NaN distance never beats one found earlier. With notAbove, nodes higher
    // than the position are skipped. If all of them are skipped, index 0 comes back rather than
    // "none", and callers index with the result, so nodes must not be empty.
    std::size_t PlainNearest(const std::vector<NodeMap::Node>& nodes, glm::vec2 position, bool notAbove)
    {
        std::size_t best = None;
        float bestDistance = 0.0f;
        for (std::size_t i = 0; i < nodes.size(); ++i)
        {
            if (notAbove && nodes[i].Position.y > position.y)
                continue;
            const float d = glm::distance(nodes[i].Position, position);
            if (best == None || d < bestDistance)
            {
                best = i;
                bestDistance = d;
            }
        }
        return best == None ? 0 : best;
    }

    // The reference A*: only the start node respects notAbove, while the goal node ignores it.
    std::vector<Connection> PlainPath(std::vector<NodeMap::Node> nodes, glm::vec2 start, glm::vec2 goal, bool notAbove)
    {
        const std::size_t count = nodes.size();
        const glm::vec2 startNode = nodes[PlainNearest(nodes, start, notAbove)].Position;
        const glm::vec2 goalNode = nodes[PlainNearest(nodes, goal, false)].Position;
        // When start and goal share their nearest node, the whole path is one straight connection
        // from start to goal.
        if (startNode == goalNode)
            return {Connection{start, goal, false}};
        // canonical maps every node to the earliest node at an equal position. Because == treats
        // -0 and +0 as equal, those positions merge too.
        std::vector<std::size_t> canonical(count), cameFrom(count, None);
        for (std::size_t i = 0; i < count; ++i)
        {
            canonical[i] = i;
            for (std::size_t j = 0; j < i; ++j)
                if (nodes[j].Position == nodes[i].Position)
                {
                    canonical[i] = j;
                    break;
                }
        }
        const std::size_t first = canonical[PlainNearest(nodes, start, notAbove)];
        const std::size_t last = canonical[PlainNearest(nodes, goal, false)];
        // The g of a node is the sum of hop lengths, following via and then cameFrom back to the
        // start node. Capping the walk at count hops ends it if the links loop.
        const auto costFrom = [&](std::size_t node, std::size_t via)
        {
            float sum = 0.0f;
            for (std::size_t steps = 0; node != first && via != None && steps < count; ++steps)
            {
                sum += glm::distance(nodes[node].Position, nodes[via].Position);
                node = via;
                via = cameFrom[node];
            }
            return sum;
        };
        // Open entries are (node, via) pairs, so one node can sit in the list several times with
        // different predecessors and so with different g.
        std::vector<std::pair<std::size_t, std::size_t>> open{{first, None}};
        std::vector<bool> closed(count, false);
        std::pair<std::size_t, std::size_t> reached{first, None};
        while (!open.empty())
        {
            // The lowest g + h wins, then the lower h, then the earlier entry. Example: from 0,
            // nodes at 500 and 800 on the way to 1000 both score 1000. The one at 800 is expanded
            // first because its h is 200, against 500.
            std::size_t best = 0;
            float bestF = 0.0f, bestH = 0.0f;
            for (std::size_t i = 0; i < open.size(); ++i)
            {
                const float h = glm::distance(nodes[open[i].first].Position, goalNode);
                const float f = costFrom(open[i].first, open[i].second) + h;
                if (i == 0 || f < bestF || (f == bestF && h < bestH))
                {
                    best = i;
                    bestF = f;
                    bestH = h;
                }
            }
            reached = open[best];
            const std::size_t current = reached.first;
            closed[current] = true;
            // Every open entry of the expanded node is removed, not only the chosen one.
            std::erase_if(open, [current](const auto& e) { return e.first == current; });
            if (current == last)
                break;
            for (const Connection& c : nodes[current].Connections)
            {
                // A connection's end snaps to its nearest node, ignoring notAbove. An unclosed
                // neighbour is reopened through the current node, which overwrites its cameFrom. A
                // closed neighbour other than the start is relinked only when the route through
                // the current node is shorter.
                const std::size_t n = canonical[PlainNearest(nodes, c.EndPoint, false)];
                if (!closed[n])
                {
                    cameFrom[n] = current;
                    open.push_back({n, current});
                }
                else if (n != first && costFrom(n, cameFrom[n]) > costFrom(current, cameFrom[current]) +
                                                                      glm::distance(c.BeginPoint, c.EndPoint))
                    cameFrom[n] = current;
            }
        }
        // If the open list runs dry before the goal, the walk back starts from the last expanded
        // node, yet the path still ends with the step from the goal's node to the goal.
        std::vector<Connection> path{{goalNode, goal, false}};
        std::size_t b = reached.first, via = reached.second;
        for (std::size_t steps = 0; b != first && via != None && steps < count; ++steps)
        {
            const NodeMap::Node& p = nodes[via];
            // The hop from via to b uses via's connection whose end lies nearest b, keeping the
            // first on ties. A node without connections contributes a zero-length connection at
            // its own position.
            const Connection* chosen = p.Connections.empty() ? nullptr : &p.Connections.front();
            for (const Connection& c : p.Connections)
                if (glm::distance(c.EndPoint, nodes[b].Position) < glm::distance(chosen->EndPoint, nodes[b].Position))
                    chosen = &c;
            path.push_back(chosen ? *chosen : Connection{p.Position, p.Position, false});
            b = via;
            via = cameFrom[b];
        }
        // Reversing gives: start to start node, the node hops, then goal node to goal. A chain a,
        // b, c therefore yields four segments.
        path.push_back({start, startNode, false});
        std::reverse(path.begin(), path.end());
        return path;
    }

    // All three fields are compared at each step. The size check is a fatal assertion that only
    // leaves this helper, so callers check HasFatalFailure.
    void ExpectSamePath(const std::vector<Connection>& got, const std::vector<Connection>& want)
    {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i)
        {
            EXPECT_EQ(got[i].BeginPoint, want[i].BeginPoint) << "step " << i;
            EXPECT_EQ(got[i].EndPoint, want[i].EndPoint) << "step " << i;
            EXPECT_EQ(got[i].NeedsJump, want[i].NeedsJump) << "step " << i;
        }
    }

    class NodeMapPath : public TestSupport::ComponentFixture
    {
    };

    TEST_F(NodeMapPath, NearestNodeTiesAndTheNotAboveRule)
    {
        NodeMap map;
        EXPECT_EQ(map.FindNearestNode({0.0f, 0.0f}, false), nullptr) << "an empty map has no node";
        EXPECT_TRUE(map.FindPath({0.0f, 0.0f}, {10.0f, 0.0f}, true).empty());
        map.Nodes = {Node({0.0f, 100.0f}), Node({-10.0f, 0.0f}), Node({10.0f, 0.0f}), Node({0.0f, 5.0f})};
        EXPECT_EQ(map.FindNearestNode({0.0f, 0.0f}, false), &map.Nodes[3]);
        // (-10, 0) and (10, 0) are both sqrt(500) ≈ 22.4 away, while (0, 5) is 25 away.
        EXPECT_EQ(map.FindNearestNode({0.0f, -20.0f}, false), &map.Nodes[1]) << "equal distance: the earlier node";
        // Both (0, 5) and (0, 100) lie above y = 4; the two remaining nodes tie at sqrt(116).
        EXPECT_EQ(map.FindNearestNode({0.0f, 4.0f}, true), &map.Nodes[1]) << "the node just above is ignored";
        EXPECT_EQ(map.FindNearestNode({0.0f, -50.0f}, true), &map.Nodes[0]) << "all above: the first node";
    }

    TEST_F(NodeMapPath, AChainGivesFourSegmentsAndOneNodeGivesOne)
    {
        NodeMap map;
        const glm::vec2 a{0.0f, 0.0f}, b{500.0f, 0.0f}, c{1000.0f, 0.0f};
        map.Nodes = {Node(a, {b}), Node(b, {c}), Node(c)};
        map.Nodes[1].Connections[0].NeedsJump = true;
        const std::vector<Connection> path = map.FindPath({-20.0f, 30.0f}, {1040.0f, 30.0f}, false);
        ASSERT_EQ(path.size(), 4u);
        EXPECT_EQ(path[0].BeginPoint, glm::vec2(-20.0f, 30.0f));
        EXPECT_EQ(Ends(path), (std::vector<glm::vec2>{a, b, c, {1040.0f, 30.0f}}));
        EXPECT_EQ(path[1].BeginPoint, a);
        // The start-to-node step comes first, so the marked b-to-c connection is segment 2.
        EXPECT_TRUE(path[2].NeedsJump);
        EXPECT_EQ(path[3].BeginPoint, c);

        const std::vector<Connection> near = map.FindPath({480.0f, 0.0f}, {520.0f, 10.0f}, false);
        ASSERT_EQ(near.size(), 1u) << "start and goal nearest the same node";
        EXPECT_EQ(near[0].BeginPoint, glm::vec2(480.0f, 0.0f));
        EXPECT_EQ(near[0].EndPoint, glm::vec2(520.0f, 10.0f));
    }

    TEST_F(NodeMapPath, TheShorterOfTwoRoutesWinsAndEqualCostsPreferTheNodeNearerTheGoal)
    {
        // S branches to U (up and over) and D (straight): the straight one is shorter.
        NodeMap map;
        const glm::vec2 s{0.0f, 0.0f}, u{500.0f, 800.0f}, d{500.0f, 0.0f}, g{1000.0f, 0.0f};
        map.Nodes = {Node(s, {u, d}), Node(u, {g}), Node(d, {g}), Node(g)};
        // The route over u is about 943 + 943 = 1887, against 1000 straight. The final g is the
        // step from the goal node to the goal, which is the same point.
        EXPECT_EQ(Ends(map.FindPath(s, g, false)), (std::vector<glm::vec2>{s, d, g, g}));

        // Two routes of equal g + h (A in front of the goal, B nearer it): the entry nearer the
        // goal is expanded first although A was opened earlier, and the goal is reached through it.
        NodeMap tie;
        const glm::vec2 front{500.0f, 0.0f}, nearer{800.0f, 0.0f}, goal{1000.0f, 0.0f};
        tie.Nodes = {Node(s, {front, nearer}), Node(front, {goal}), Node(nearer, {goal}), Node(goal)};
        // Expanding s opens front (g 500, h 500) and nearer (g 800, h 200). The lower h picks
        // nearer, which opens goal (g 1000, h 0), and goal then beats front on h.
        EXPECT_EQ(Ends(tie.FindPath(s, goal, false)), (std::vector<glm::vec2>{s, nearer, goal, goal}));
    }

    TEST_F(NodeMapPath, EmptyCyclicAndBrokenMapsTerminate)
    {
        // A ring that never reaches the goal's node, and a node without connections.
        NodeMap ring;
        const glm::vec2 a{0.0f, 0.0f}, b{100.0f, 0.0f}, c{50.0f, 100.0f}, lone{1000.0f, 0.0f};
        ring.Nodes = {Node(a, {b}), Node(b, {c}), Node(c, {a}), Node(lone)};
        // a, b and c close a ring, and lone cannot be reached, so the search runs out after c and
        // the path is built back from c.
        const std::vector<Connection> path = ring.FindPath(a, lone, false);
        ASSERT_FALSE(path.empty());
        EXPECT_LE(path.size(), ring.Nodes.size() + 2);
        EXPECT_EQ(path.back().BeginPoint, lone) << "still ends with the step from the goal's node";
        EXPECT_EQ(path.front().BeginPoint, a);

        // Came-from links that form a loop: the length walk stops after one lap per node.
        ring.Nodes[0].CameFrom = c;
        ring.Nodes[1].CameFrom = a;
        ring.Nodes[2].CameFrom = b;
        EXPECT_GT(ring.PathLength(ring.Nodes[3], ring.Nodes[2]), 0.0f);

        // Duplicate positions count as one node.
        NodeMap twins;
        twins.Nodes = {Node(a, {b}), Node(a, {b}), Node(b, {a})};
        // Index 1 repeats a and must not add a hop: start to a, a to b, and b to the goal give
        // three ends.
        EXPECT_EQ(Ends(twins.FindPath(a, b + glm::vec2(0.0f, 1.0f), false)).size(), 3u);
    }

    TEST_F(NodeMapPath, AttackNodesAreWeightedByUseTimesCluster)
    {
        NodeMap map;
        TestSupport::LogCapture log;
        // With no attack nodes, the pick logs a message and returns a node at the origin.
        EXPECT_EQ(map.PickHiHatAttackNode(1.0f).Position, glm::vec2(0.0f));
        EXPECT_TRUE(log.Contains(2, "there are no Nodes which HiHat can use to attack the band")) << log.All();

        map.Nodes = {Node({0.0f, 0.0f}), Node({100.0f, 0.0f}, {}, true), Node({200.0f, 0.0f}, {}, true)};
        // Node 1 keeps the default AttackCount while node 2 counts 2. With cluster 1 the expected
        // weights are 1 and 3, so 3 / 4 = 0.75 of the draws land on x = 200. With cluster 0 the
        // use count stops mattering.
        map.Nodes[2].AttackCount = 2;
        int second = 0;
        constexpr int draws = 8000;
        for (int i = 0; i < draws; ++i)
            second += map.PickHiHatAttackNode(1.0f).Position.x == 200.0f;
        EXPECT_NEAR(static_cast<double>(second) / draws, 0.75, 0.03) << "weights 1 and 3";
        int withoutCluster = 0;
        for (int i = 0; i < draws; ++i)
            withoutCluster += map.PickHiHatAttackNode(0.0f).Position.x == 200.0f;
        EXPECT_NEAR(static_cast<double>(withoutCluster) / draws, 0.5, 0.03);
    }

    // Random maps on a coarse lattice, so that positions repeat (duplicate nodes), distances tie
    // and -0 meets +0; each node links to a few random others, some of them off the nodes. The
    // maps' nearest nodes and paths equal the plain searches', also after nodes moved.
    TEST_F(NodeMapPath, NearestNodesAndPathsEqualThePlainSearches)
    {
        // A fixed seed gives the same maps and queries on every run, so the round and position in
        // a failure message can be replayed.
        std::mt19937 random(7);
        const auto lattice = [&random](int extent)
        {
            // Lattice points are multiples of 50 within ±extent steps, and an x of zero is flipped
            // to -0 half the time.
            const float x = static_cast<float>(std::uniform_int_distribution<int>(-extent, extent)(random)) * 50.0f;
            const float y = static_cast<float>(std::uniform_int_distribution<int>(-extent, extent)(random)) * 50.0f;
            return glm::vec2(x == 0.0f && random() % 2 ? -0.0f : x, y);
        };
        for (int round = 0; round < 60; ++round)
        {
            // extent cycles through 1 to 12 and count through 1 to 60 nodes. The maps range from a
            // single node to crowded lattices where many positions repeat.
            const int extent = 1 + round % 12;
            NodeMap map;
            const int count = 1 + static_cast<int>(random() % 60);
            for (int i = 0; i < count; ++i)
                map.Nodes.push_back(Node(lattice(extent)));
            for (NodeMap::Node& node : map.Nodes)
                for (int k = static_cast<int>(random() % 4); k > 0; --k)
                {
                    // One end in eight lies off the lattice by (7, -3) and has to snap to its
                    // nearest node; one connection in five needs a jump.
                    const bool offNode = random() % 8 == 0;
                    const glm::vec2 end = offNode ? lattice(extent) + glm::vec2(7.0f, -3.0f)
                                                  : map.Nodes[random() % map.Nodes.size()].Position;
                    node.Connections.push_back({node.Position, end, random() % 5 == 0});
                }
            for (int move = 0; move < 3; ++move)
            {
                for (int query = 0; query < 40; ++query)
                {
                    // Queries reach two steps past the nodes. Every third query is shifted 25
                    // along x so that it sits midway between lattice points, where distances tie.
                    const glm::vec2 at =
                        lattice(extent + 2) + (query % 3 == 0 ? glm::vec2(25.0f, 0.0f) : glm::vec2(0.0f));
                    for (const bool notAbove : {false, true})
                        ASSERT_EQ(map.FindNearestNode(at, notAbove) - map.Nodes.data(),
                                  static_cast<std::ptrdiff_t>(PlainNearest(map.Nodes, at, notAbove)))
                            << "round " << round << " at " << at.x << ", " << at.y << (notAbove ? " not above" : "");
                    const glm::vec2 goal = lattice(extent + 1);
                    // The reference gets the nodes as they were before FindPath ran, so nothing
                    // the search writes into them can feed the expected answer.
                    const std::vector<NodeMap::Node> before = map.Nodes;
                    ExpectSamePath(map.FindPath(at, goal, query % 2 == 0), PlainPath(before, at, goal, query % 2 == 0));
                    // This stops the test after the first path mismatch, which the assertion
                    // inside ExpectSamePath alone would not do.
                    if (HasFatalFailure())
                        return;
                }
                // Nodes moved in place: the next searches see the new positions.
                map.Nodes[random() % map.Nodes.size()].Position = lattice(extent);
                // Copying the first node's position onto the last forces at least one duplicate
                // for the next searches; with one node this changes nothing.
                map.Nodes.back().Position = map.Nodes.front().Position;
            }
        }
    }

    // Positions far apart, far out and not finite: the answers still equal the plain searches'.
    TEST_F(NodeMapPath, ExtremePositionsGiveThePlainAnswers)
    {
        constexpr float Big = std::numeric_limits<float>::max();
        constexpr float Infinity = std::numeric_limits<float>::infinity();
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // Coordinates of ±max overflow to an infinite distance. For example, without notAbove
        // every node of the second map is infinitely far from (0, 0), so the tie goes to index 0.
        // NaN coordinates give NaN distances, which never compare smaller.
        const std::vector<std::vector<glm::vec2>> maps = {
            {{-Big, 0.0f}, {Big, 0.0f}, {0.0f, 0.0f}},       {{Big, Big}, {-Big, -Big}, {Big, -Big}},
            {{1e-30f, 0.0f}, {0.0f, 0.0f}, {-1e-30f, 0.0f}}, {{0.0f, 0.0f}, {Infinity, 0.0f}, {10.0f, 0.0f}},
            {{nan, 0.0f}, {5.0f, 5.0f}, {0.0f, 0.0f}},
        };
        const std::vector<glm::vec2> queries = {{0.0f, 0.0f},     {Big, 0.0f}, {-Big, Big}, {1e-30f, 0.0f},
                                                {Infinity, 0.0f}, {nan, 1.0f}, {3.0f, -Big}};
        // Only FindNearestNode is compared here, for both settings of notAbove.
        for (std::size_t m = 0; m < maps.size(); ++m)
        {
            NodeMap map;
            for (const glm::vec2 position : maps[m])
                map.Nodes.push_back(Node(position));
            for (const glm::vec2 at : queries)
                for (const bool notAbove : {false, true})
                    EXPECT_EQ(map.FindNearestNode(at, notAbove) - map.Nodes.data(),
                              static_cast<std::ptrdiff_t>(PlainNearest(map.Nodes, at, notAbove)))
                        << "map " << m << " at " << at.x << ", " << at.y << (notAbove ? " not above" : "");
        }
    }
} // namespace
