// Tree ticks over scripted leaves: each leaf name has a queue of statuses to return, and every
// leaf call is recorded, so a test sees which children a tick visited.
#include "Utility/BehaviorTree.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace
{
    using Utility::TreeStatus;
    constexpr TreeStatus S = Utility::Success;
    constexpr TreeStatus R = Utility::Running;
    constexpr TreeStatus F = Utility::Failure;

    // Scripted TreeOwner: every leaf and condition call is logged and answered from a per-name
    // queue, so a test controls each answer without any real behaviour.
    class ScriptedOwner : public Utility::TreeOwner
    {
    public:
        // A leaf answers from its queue, repeating the last answer once the queue is down to one.
        std::map<std::string, std::deque<TreeStatus>> Script;
        // Leaf names in call order; tests clear it before a tick so it then holds only what that
        // tick visited.
        std::vector<std::string> Calls;

        // Script.at throws std::out_of_range for a name with no queue, so a tick that reaches an
        // unscripted leaf fails the test. A queue {R, F, S} answers R, then F, then S on every
        // later call.
        TreeStatus RunBehavior(const std::string& name, float /*dt*/) override
        {
            Calls.push_back(name);
            std::deque<TreeStatus>& queue = Script.at(name);
            const TreeStatus status = queue.front();
            if (queue.size() > 1)
                queue.pop_front();
            return status;
        }
        // Conditions go through the same queue and log, and count as true only on Success, so
        // Running and Failure both read as false.
        bool CheckCondition(const std::string& name, float dt) override { return RunBehavior(name, dt) == S; }
    };

    // A root of one kind over leaves "a", "b" (and "c").
    struct SmallTree
    {
        Utility::TreeNodeStorage Nodes;
        Utility::TreeState State;

        // Puts the root at slot 0 and the leaves at slots 1..leaves; AddChild gets the size before
        // each append, which is the slot the leaf then takes, so with 2 leaves the children are 1
        // ("a") and 2 ("b"). The reserve covers a root with up to seven leaves without
        // reallocating.
        template <class Root> static SmallTree Make(Root root, int leaves)
        {
            SmallTree tree;
            tree.Nodes.reserve(8);
            tree.Nodes.emplace_back(root);
            std::visit(
                [&](auto& node)
                {
                    // The requires-expression keeps this branch only for variant alternatives that
                    // have a Storage member; for the others the lambda body is empty.
                    if constexpr (requires { node.Storage; })
                        node.Storage = &tree.Nodes;
                },
                tree.Nodes[0].Node);
            for (int i = 0; i < leaves; ++i)
            {
                std::visit(
                    [&](auto& node)
                    {
                        if constexpr (requires { node.AddChild(0); })
                            node.AddChild(tree.Nodes.size());
                    },
                    tree.Nodes[0].Node);
                tree.Nodes.emplace_back(Utility::Behavior(std::string(1, static_cast<char>('a' + i))));
            }
            tree.State.resize(tree.Nodes.size());
            return tree;
        }
        TreeStatus Tick(ScriptedOwner& owner) { return Utility::TickTree(Nodes, owner, State, 0.016f); }
    };

    struct TickCase
    {
        const char* Name;
        // A variant so one table can hold roots of different kinds; the null storage is replaced
        // inside Make.
        Utility::TreeNode::Variant Root; // storage pointer set by the tree
        int Leaves;
        std::map<std::string, std::deque<TreeStatus>> Script;
        // Per tick: the result and the leaves visited.
        std::vector<std::pair<TreeStatus, std::vector<std::string>>> Ticks;
    };

    // Trace of the first case: tick 1 runs a (Success) then b (Running) and returns Running; tick
    // 2 resumes at b, which fails, so only b is called; tick 3 starts over at a, and b now answers
    // Success from the end of its queue.
    TEST(BehaviorTree, TickSemanticsOfEachComposite)
    {
        const std::vector<TickCase> cases{
            {"sequence resumes at a running child and restarts after a failure",
             Utility::Sequence(nullptr),
             2,
             {{"a", {S}}, {"b", {R, F, S}}},
             {{R, {"a", "b"}}, {F, {"b"}}, {S, {"a", "b"}}, {S, {"a", "b"}}}},
            {"selector starts over after a success",
             Utility::Selector(nullptr),
             2,
             {{"a", {F}}, {"b", {S}}},
             {{S, {"a", "b"}}, {S, {"a", "b"}}}},
            {"selector resumes at a running child, fails when all fail",
             Utility::Selector(nullptr),
             2,
             {{"a", {F}}, {"b", {R, F}}},
             {{R, {"a", "b"}}, {F, {"b"}}, {F, {"a", "b"}}}},
            {"empty sequence succeeds", Utility::Sequence(nullptr), 0, {}, {{S, {}}}},
            {"empty selector fails", Utility::Selector(nullptr), 0, {}, {{F, {}}}},
            {"empty randomizer fails", Utility::Randomizer(nullptr), 0, {}, {{F, {}}}},
            {"loop of 2 over a success: Running, Running, then Success without a tick",
             Utility::Loop(2, 1, nullptr),
             1,
             {{"a", {S}}},
             {{R, {"a"}}, {R, {"a"}}, {S, {}}, {R, {"a"}}}},
            {"loop counts only finished runs",
             Utility::Loop(1, 1, nullptr),
             1,
             {{"a", {R, F}}},
             {{R, {"a"}}, {R, {"a"}}, {F, {}}}},
            {"retry of 3 over a failure: Running, Running, Failure, then over",
             Utility::Retry(3, 1, nullptr),
             1,
             {{"a", {F}}},
             {{R, {"a"}}, {R, {"a"}}, {F, {"a"}}, {R, {"a"}}}},
            {"retry passes a success on and resets",
             Utility::Retry(2, 1, nullptr),
             1,
             {{"a", {F, S, F}}},
             {{R, {"a"}}, {S, {"a"}}, {R, {"a"}}, {F, {"a"}}}},
            {"invert swaps success and failure, keeps running",
             Utility::Invert(1, nullptr),
             1,
             {{"a", {S, F, R}}},
             {{F, {"a"}}, {S, {"a"}}, {R, {"a"}}}},
        };
        for (const TickCase& c : cases)
        {
            SCOPED_TRACE(c.Name);
            SmallTree tree = std::visit([&](const auto& root) { return SmallTree::Make(root, c.Leaves); }, c.Root);
            ScriptedOwner owner;
            // A copy, because RunBehavior pops the queues and the case table is const.
            owner.Script = c.Script;
            for (std::size_t i = 0; i < c.Ticks.size(); ++i)
            {
                owner.Calls.clear();
                EXPECT_EQ(tree.Tick(owner), c.Ticks[i].first) << "tick " << i;
                EXPECT_EQ(owner.Calls, c.Ticks[i].second) << "tick " << i;
            }
        }
    }

    TEST(BehaviorTree, RandomizerKeepsARunningChildThenDrawsAgain)
    {
        SmallTree tree = SmallTree::Make(Utility::Randomizer(nullptr), 3);
        ScriptedOwner owner;
        owner.Script = {{"a", {R, R, S}}, {"b", {R, R, S}}, {"c", {R, R, S}}};
        owner.Calls.clear();
        EXPECT_EQ(tree.Tick(owner), R);
        // Every leaf first answers Running, so exactly one call shows the randomizer stopped at
        // the one child it drew.
        ASSERT_EQ(owner.Calls.size(), 1u);
        const std::string first = owner.Calls[0];
        EXPECT_EQ(tree.Tick(owner), R);
        EXPECT_EQ(tree.Tick(owner), S);
        // Calls was not cleared between these three ticks, so it holds one name per tick; the
        // drawn leaf's queue R, R, S gives the Running, Running, Success above.
        EXPECT_EQ(owner.Calls, (std::vector<std::string>{first, first, first})) << "the running child is kept";

        // Finished children draw anew each tick: every child comes up, about equally often.
        owner.Script = {{"a", {S}}, {"b", {S}}, {"c", {F}}};
        std::map<std::string, int> seen;
        for (int i = 0; i < 3000; ++i)
        {
            owner.Calls.clear();
            tree.Tick(owner);
            // Only the first child visited per tick is counted, and at() throws if a tick calls no
            // leaf. Over 3000 ticks each of three children is expected about 1000 times, within
            // 150.
            ++seen[owner.Calls.at(0)];
        }
        for (const char* name : {"a", "b", "c"})
            EXPECT_NEAR(seen[name], 1000, 150) << name;
    }

    TEST(BehaviorTree, TwoOwnersInOneTreeKeepTheirOwnRunningChild)
    {
        SmallTree tree = SmallTree::Make(Utility::Sequence(nullptr), 2);
        // Each owner ticks the shared nodes with its own state, which is what this test expects to
        // keep their resumption apart.
        Utility::TreeState other(tree.Nodes.size());
        ScriptedOwner first;
        first.Script = {{"a", {S}}, {"b", {R}}};
        ScriptedOwner second;
        second.Script = {{"a", {S}}, {"b", {S}}};

        EXPECT_EQ(tree.Tick(first), R);
        // The second owner starts at the first child, not at the one the first owner runs.
        EXPECT_EQ(Utility::TickTree(tree.Nodes, second, other, 0.016f), S);
        EXPECT_EQ(second.Calls, (std::vector<std::string>{"a", "b"}));
        first.Calls.clear();
        EXPECT_EQ(tree.Tick(first), R);
        EXPECT_EQ(first.Calls, (std::vector<std::string>{"b"})) << "the first owner still resumes its child";
    }

    TEST(BehaviorTree, SlotsPointIntoThemselvesAfterTheStorageGrows)
    {
        Utility::TreeNodeStorage nodes; // no reserve: every append may move the slots
        Utility::TreeBuilder builder(nodes);
        const std::size_t root = builder.AddRootSequence();
        for (int i = 0; i < 20; ++i)
            builder.AddBehavior(builder.AddInvert(root), "a");
        // Each slot's Base must equal the address of its active alternative, so after the
        // unreserved vector moved its elements, Base still points inside its own slot.
        for (const Utility::TreeNode& node : nodes)
            EXPECT_EQ(static_cast<const void*>(node.Base),
                      std::visit([](const auto& n) { return static_cast<const void*>(&n); }, node.Node));
        ScriptedOwner owner;
        owner.Script = {{"a", {F}}};
        Utility::TreeState state(nodes.size());
        // Each leaf fails and each Invert turns that into Success, so the sequence runs all 20
        // branches and succeeds with 20 leaf calls.
        EXPECT_EQ(Utility::TickTree(nodes, owner, state, 0.0f), S);
        EXPECT_EQ(owner.Calls.size(), 20u);
    }
} // namespace
