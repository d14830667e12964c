#pragma once
// Behaviour trees: one array of nodes per tree (slot 0 is the root), composites referring to
// their children by slot index. The leaves are names: a Behavior runs a named action of the
// tree's owner and a Conditional asks it a named yes/no question.
//
// A tree is built once and shared by every owner that runs it, so the nodes hold no running
// state of their own: the state of the composites (a sequence's current child, a randomizer's
// running choice, loop and retry counts) lives in a TreeState that each owner keeps, one entry
// per slot. Two owners in one tree therefore never resume each other's running child.
//
//   Utility::TreeNodeStorage tree;           // built once
//   Utility::TreeState state(tree.size());   // one per owner
//   Utility::TickTree(tree, owner, state, dt);
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace Utility
{
    enum TreeStatus : std::int32_t
    {
        Success = 0,
        Running = 1,
        Failure = 2,
    };

    // What the leaves call. Unknown names give Failure (behaviours) or false (conditions).
    class TreeOwner
    {
    public:
        virtual TreeStatus RunBehavior(const std::string& name, float dt) = 0;
        virtual bool CheckCondition(const std::string& name, float dt) = 0;

    protected:
        ~TreeOwner() = default;
    };

    // The running state of one slot for one owner; each node kind uses its own fields.
    struct TreeNodeState
    {
        std::uint32_t Current = 0; // Sequence, Selector: where the next tick starts
        std::int32_t Chosen = 0;   // Randomizer: the child still running
        std::int32_t Done = 0;     // Loop: finished runs in this cycle
        std::int32_t Last = 0;     // Loop: the child's last status
        std::int32_t Failures = 0; // Retry: failures in this cycle
        bool RunningChild = false; // Randomizer: Chosen is still running
    };
    using TreeState = std::vector<TreeNodeState>;

    class TreeNode;
    using TreeNodeStorage = std::vector<TreeNode>;

    // What one tick of a tree works on: the owner and its state for this tree.
    struct TreeContext
    {
        TreeOwner& Owner;
        TreeState& State;
    };

    class TreeComponent
    {
    public:
        virtual ~TreeComponent() = default;
        // `self` is the node's own slot, which indexes the owner's state. The base node is
        // always running.
        virtual TreeStatus Tick(TreeContext& context, std::size_t self, float dt);
    };

    class Behavior : public TreeComponent
    {
    public:
        explicit Behavior(std::string name) : Name(std::move(name)) {}
        TreeStatus Tick(TreeContext& context, std::size_t self, float dt) override;
        std::string Name;
    };

    class Conditional : public TreeComponent
    {
    public:
        explicit Conditional(std::string name) : Name(std::move(name)) {}
        TreeStatus Tick(TreeContext& context, std::size_t self, float dt) override;
        std::string Name;
    };

    // Ticks its children in order until one fails (Failure) or all succeed (Success); a Running
    // child is resumed on the next tick without re-running the ones before it.
    class Sequence : public TreeComponent
    {
    public:
        explicit Sequence(const TreeNodeStorage* storage) : Storage(storage) {}
        void AddChild(std::uint64_t index) { Children.push_back(index); }
        TreeStatus Tick(TreeContext& context, std::size_t self, float dt) override;
        std::vector<std::uint64_t> Children;
        const TreeNodeStorage* Storage;
    };

    // Ticks its children in order until one succeeds (Success) or all fail (Failure).
    class Selector : public TreeComponent
    {
    public:
        explicit Selector(const TreeNodeStorage* storage) : Storage(storage) {}
        void AddChild(std::uint64_t index) { Children.push_back(index); }
        TreeStatus Tick(TreeContext& context, std::size_t self, float dt) override;
        std::vector<std::uint64_t> Children;
        const TreeNodeStorage* Storage;
    };

    // Ticks one child drawn uniformly, and keeps ticking it while it runs. Without children it
    // fails.
    class Randomizer : public TreeComponent
    {
    public:
        explicit Randomizer(const TreeNodeStorage* storage) : Storage(storage) {}
        void AddChild(std::uint64_t index) { Children.push_back(index); }
        TreeStatus Tick(TreeContext& context, std::size_t self, float dt) override;
        std::vector<std::uint64_t> Children;
        const TreeNodeStorage* Storage;
    };

    // Success and Failure swapped; Running stays.
    class Invert : public TreeComponent
    {
    public:
        Invert(std::uint64_t child, const TreeNodeStorage* storage) : Child(child), Storage(storage) {}
        TreeStatus Tick(TreeContext& context, std::size_t self, float dt) override;
        std::uint64_t Child;
        const TreeNodeStorage* Storage;
    };

    // Runs its child Count times (Running meanwhile), then reports the child's last status on
    // the next tick without ticking it, and starts over.
    class Loop : public TreeComponent
    {
    public:
        Loop(std::int32_t count, std::uint64_t child, const TreeNodeStorage* storage)
            : Count(count), Child(child), Storage(storage)
        {
        }
        TreeStatus Tick(TreeContext& context, std::size_t self, float dt) override;
        std::int32_t Count;
        std::uint64_t Child;
        const TreeNodeStorage* Storage;
    };

    // Retries a failing child (Running meanwhile) until it failed TriesAllowed times in a row.
    class Retry : public TreeComponent
    {
    public:
        Retry(std::int32_t triesAllowed, std::uint64_t child, const TreeNodeStorage* storage)
            : TriesAllowed(triesAllowed), Child(child), Storage(storage)
        {
        }
        TreeStatus Tick(TreeContext& context, std::size_t self, float dt) override;
        std::int32_t TriesAllowed;
        std::uint64_t Child;
        const TreeNodeStorage* Storage;
    };

    // One slot: the node by value and a pointer to it as its base, through which it is ticked.
    // The pointer is set again whenever the slot is copied or moved, so it always points into
    // its own slot.
    class TreeNode
    {
    public:
        using Variant =
            std::variant<TreeComponent, Sequence, Selector, Randomizer, Invert, Loop, Retry, Conditional, Behavior>;

        template <class T>
        requires(!std::is_same_v<std::remove_cvref_t<T>, TreeNode>) explicit TreeNode(T node) : Node(std::move(node))
        {
            Bind();
        }
        TreeNode(const TreeNode& other) : Node(other.Node) { Bind(); }
        TreeNode(TreeNode&& other) noexcept : Node(std::move(other.Node)) { Bind(); }
        TreeNode& operator=(const TreeNode& other)
        {
            Node = other.Node;
            Bind();
            return *this;
        }
        TreeNode& operator=(TreeNode&& other) noexcept
        {
            Node = std::move(other.Node);
            Bind();
            return *this;
        }
        ~TreeNode() = default;

        TreeComponent* Base = nullptr;
        Variant Node;

    private:
        void Bind()
        {
            Base = std::visit([](auto& node) -> TreeComponent* { return &node; }, Node);
        }
    };

    // Ticks the slot with the context.
    TreeStatus TickSlot(const TreeNodeStorage& storage, std::uint64_t slot, TreeContext& context, float dt);
    // Ticks the root (slot 0) of the tree for the owner. The state must have one entry per slot.
    TreeStatus TickTree(const TreeNodeStorage& storage, TreeOwner& owner, TreeState& state, float dt);

    // Appends nodes in pre-order. Each node but the root names its parent slot, which receives
    // the new slot as its next child (an Invert's single child is always the slot after it).
    class TreeBuilder
    {
    public:
        explicit TreeBuilder(TreeNodeStorage& storage) : m_Storage(storage) {}
        std::size_t AddSequence(std::size_t parent);
        std::size_t AddSelector(std::size_t parent);
        std::size_t AddRandomizer(std::size_t parent);
        std::size_t AddInvert(std::size_t parent);
        std::size_t AddConditional(std::size_t parent, std::string name);
        std::size_t AddBehavior(std::size_t parent, std::string name);
        // The root, only into an empty storage.
        std::size_t AddRootSequence();

        static constexpr std::size_t NoParent = static_cast<std::size_t>(-1);

    private:
        template <class T> std::size_t Append(std::size_t parent, T node);
        TreeNodeStorage& m_Storage;
    };
} // namespace Utility
