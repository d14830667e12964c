// Node-map searches on small hand-made graphs.
#include "Game/Gameplay/NodeMap.h"
#include "Common/ComponentFixture.h"
#include "Common/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    using Engine::NodeMap;
    using Connection = NodeMap::Connection;

    NodeMap::Node Node(glm::vec2 position, std::vector<glm::vec2> to = {}, bool attack = false)
    {
        NodeMap::Node node;
        node.Position = position;
        for (const glm::vec2 end : to)
            node.Connections.push_back({position, end, false});
        node.HiHatAttack = attack;
        return node;
    }

    std::vector<glm::vec2> Ends(const std::vector<Connection>& path)
    {
        std::vector<glm::vec2> out;
        for (const Connection& c : path)
            out.push_back(c.EndPoint);
        return out;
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
        EXPECT_EQ(map.FindNearestNode({0.0f, -20.0f}, false), &map.Nodes[1]) << "equal distance: the earlier node";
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
        EXPECT_EQ(Ends(map.FindPath(s, g, false)), (std::vector<glm::vec2>{s, d, g, g}));

        // Two routes of equal g + h (A in front of the goal, B nearer it): the entry nearer the
        // goal is expanded first although A was opened earlier, and the goal is reached through it.
        NodeMap tie;
        const glm::vec2 front{500.0f, 0.0f}, nearer{800.0f, 0.0f}, goal{1000.0f, 0.0f};
        tie.Nodes = {Node(s, {front, nearer}), Node(front, {goal}), Node(nearer, {goal}), Node(goal)};
        EXPECT_EQ(Ends(tie.FindPath(s, goal, false)), (std::vector<glm::vec2>{s, nearer, goal, goal}));
    }

    TEST_F(NodeMapPath, EmptyCyclicAndBrokenMapsTerminate)
    {
        // A ring that never reaches the goal's node, and a node without connections.
        NodeMap ring;
        const glm::vec2 a{0.0f, 0.0f}, b{100.0f, 0.0f}, c{50.0f, 100.0f}, lone{1000.0f, 0.0f};
        ring.Nodes = {Node(a, {b}), Node(b, {c}), Node(c, {a}), Node(lone)};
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
        EXPECT_EQ(Ends(twins.FindPath(a, b + glm::vec2(0.0f, 1.0f), false)).size(), 3u);
    }

    TEST_F(NodeMapPath, AttackNodesAreWeightedByUseTimesCluster)
    {
        NodeMap map;
        TestSupport::LogCapture log;
        EXPECT_EQ(map.PickHiHatAttackNode(1.0f).Position, glm::vec2(0.0f));
        EXPECT_TRUE(log.Contains(2, "there are no Nodes which HiHat can use to attack the band")) << log.All();

        map.Nodes = {Node({0.0f, 0.0f}), Node({100.0f, 0.0f}, {}, true), Node({200.0f, 0.0f}, {}, true)};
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
} // namespace
