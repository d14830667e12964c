/*
 * Runs behaviour trees stored as one flat vector of nodes. Composites tick their children through
 * TickSlot by slot index, and the leaves call the owner's RunBehavior or CheckCondition. TickTree
 * starts each tick at slot 0 with a context that pairs the owner with its own TreeState, and every
 * node indexes that state with its own slot. TreeBuilder fills the vector in pre-order, linking
 * each new slot into its parent as it is appended.
 */
#include "Utility/BehaviorTree.h"

#include "Utility/Assert.h"
#include "Utility/Random.h"

namespace Utility
{
    // The base node never finishes, so a slot holding a plain TreeComponent reports Running on
    // every tick.
    TreeStatus TreeComponent::Tick(TreeContext& /*context*/, std::size_t /*self*/, float /*dt*/) { return Running; }

    TreeStatus Behavior::Tick(TreeContext& context, std::size_t /*self*/, float dt)
    {
        return context.Owner.RunBehavior(Name, dt);
    }

    TreeStatus Conditional::Tick(TreeContext& context, std::size_t /*self*/, float dt)
    {
        return context.Owner.CheckCondition(Name, dt) ? Success : Failure;
    }

    TreeStatus Sequence::Tick(TreeContext& context, std::size_t self, float dt)
    {
        // This is a reference, so the advanced index persists in this owner's state between ticks.
        // Example: with children A, B, C, if A succeeds and B runs, Current stays at 1 and Running
        // is returned; the next tick starts at B.
        std::uint32_t& current = context.State[self].Current;
        while (current < Children.size())
        {
            switch (TickSlot(*Storage, Children[current], context, dt))
            {
            case Success:
                ++current;
                break;
            case Running:
                return Running;
            default:
                // Resetting on failure makes the next tick start again from the first child.
                current = 0;
                return Failure;
            }
        }
        current = 0;
        return Success;
    }

    TreeStatus Selector::Tick(TreeContext& context, std::size_t self, float dt)
    {
        std::uint32_t& current = context.State[self].Current;
        while (current < Children.size())
        {
            switch (TickSlot(*Storage, Children[current], context, dt))
            {
            case Success:
                // A success or an exhausted list resets the index so the next run begins with the
                // first child; a failing child only moves the index on.
                current = 0;
                return Success;
            case Running:
                return Running;
            default:
                ++current;
                break;
            }
        }
        current = 0;
        return Failure;
    }

    TreeStatus Randomizer::Tick(TreeContext& context, std::size_t self, float dt)
    {
        TreeNodeState& state = context.State[self];
        if (Children.empty())
            return Failure;
        std::size_t position = static_cast<std::size_t>(state.Chosen);
        // A child left Running by the previous tick is resumed instead of drawing again; a stored
        // choice outside the current child list also forces a fresh draw.
        if (!state.RunningChild || position >= Children.size())
            position = RandomInt(static_cast<std::uint32_t>(Children.size() - 1));
        const TreeStatus status = TickSlot(*Storage, Children[position], context, dt);
        // Chosen is only written while the child runs, so a child that has finished is never
        // resumed.
        state.RunningChild = status == Running;
        if (status == Running)
            state.Chosen = static_cast<std::int32_t>(position);
        return status;
    }

    TreeStatus Invert::Tick(TreeContext& context, std::size_t /*self*/, float dt)
    {
        const TreeStatus status = TickSlot(*Storage, Child, context, dt);
        if (status == Success)
            return Failure;
        if (status == Failure)
            return Success;
        return status;
    }

    TreeStatus Loop::Tick(TreeContext& context, std::size_t self, float dt)
    {
        TreeNodeState& state = context.State[self];
        // Example with Count 3: each of three ticks whose child finishes returns Running and
        // counts one run. The fourth tick returns the last status without ticking the child and
        // resets Done. Ticks where the child is still Running are not counted.
        if (state.Done < Count)
        {
            state.Last = TickSlot(*Storage, Child, context, dt);
            if (state.Last != Running)
                ++state.Done;
            return Running;
        }
        state.Done = 0;
        // Last holds an int32 copy of a TreeStatus, so the cast restores the enum.
        return static_cast<TreeStatus>(state.Last);
    }

    TreeStatus Retry::Tick(TreeContext& context, std::size_t self, float dt)
    {
        std::int32_t& failures = context.State[self].Failures;
        // This check only fires when TriesAllowed is zero or less, because every path that reaches
        // the limit resets the counter. Such a Retry fails without ticking its child.
        if (failures >= TriesAllowed)
            return Failure;
        switch (TickSlot(*Storage, Child, context, dt))
        {
        case Success:
            failures = 0;
            return Success;
        case Running:
            return Running;
        default:
            // Example with TriesAllowed 3: the first two failures return Running, and the third
            // resets the counter and returns Failure.
            if (++failures < TriesAllowed)
                return Running;
            failures = 0;
            return Failure;
        }
    }

    TreeStatus TickSlot(const TreeNodeStorage& storage, std::uint64_t slot, TreeContext& context, float dt)
    {
        RC_ASSERT(slot < storage.size() && slot < context.State.size(),
                  "a tree node names a child slot outside its tree, or the owner's state was made for another tree");
        // The slot is passed as self so the node finds its own entry in the owner's state.
        return storage[slot].Base->Tick(context, static_cast<std::size_t>(slot), dt);
    }

    TreeStatus TickTree(const TreeNodeStorage& storage, TreeOwner& owner, TreeState& state, float dt)
    {
        if (storage.empty())
            return Failure;
        TreeContext context{owner, state};
        return TickSlot(storage, 0, context, dt);
    }

    template <class T> std::size_t TreeBuilder::Append(std::size_t parent, T node)
    {
        const std::size_t index = m_Storage.size();
        if (parent != NoParent)
        {
            RC_ASSERT(parent < index, "a tree node's parent must be appended before it");
            std::visit(
                [index](auto& p)
                {
                    // Only node kinds with AddChild (Sequence, Selector, Randomizer) take the new
                    // slot. Naming any other kind as the parent appends the node without linking
                    // it.
                    if constexpr (requires { p.AddChild(std::uint64_t{}); })
                        p.AddChild(index);
                },
                m_Storage[parent].Node);
        }
        // The builder keeps no references across appends, but the nodes hold a pointer to the
        // storage, never to slots, so growing is safe either way.
        m_Storage.emplace_back(std::move(node));
        return index;
    }

    std::size_t TreeBuilder::AddRootSequence()
    {
        // The root must land in slot 0, where TickTree starts.
        RC_ASSERT(m_Storage.empty(), "the root goes into an empty tree");
        return Append(NoParent, Sequence(&m_Storage));
    }
    std::size_t TreeBuilder::AddSequence(std::size_t parent) { return Append(parent, Sequence(&m_Storage)); }
    std::size_t TreeBuilder::AddSelector(std::size_t parent) { return Append(parent, Selector(&m_Storage)); }
    std::size_t TreeBuilder::AddRandomizer(std::size_t parent) { return Append(parent, Randomizer(&m_Storage)); }
    std::size_t TreeBuilder::AddInvert(std::size_t parent)
    {
        // The child slot is fixed as the one right after this Invert, so its child must be the
        // next node appended.
        return Append(parent, Invert(m_Storage.size() + 1, &m_Storage));
    }
    std::size_t TreeBuilder::AddConditional(std::size_t parent, std::string name)
    {
        return Append(parent, Conditional(std::move(name)));
    }
    std::size_t TreeBuilder::AddBehavior(std::size_t parent, std::string name)
    {
        return Append(parent, Behavior(std::move(name)));
    }
} // namespace Utility
