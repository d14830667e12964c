/*
 * Exercises the static per-type component pools. Freed slots go into a queue and are reused oldest
 * first. Appending into a full pool, and reserving room, both grow capacity and broadcast
 * RevalidateParents once per growth, which a recording system counts. Other tests cover dispatch
 * walking a pool while handlers create components, a throwing constructor, cloning, and the
 * registry's ids and update order.
 */
#include "EngineTestSupport.h"

#include "Engine/ComponentRegistry.h"
#include "Engine/EngineEvents.h"
#include "Engine/Event.h"
#include "Engine/EventDispatch.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"

#include <gmock/gmock.h>

using namespace EngineTests;
using Engine::ComponentPool;
namespace Events = Engine::Events;

class ComponentPoolTest : public EngineFixture
{
protected:
    // Counts complete "RevalidateParents" dispatches.
    RecordingSystem m_System{"pool"};
    // Records accumulate, so tests read this count before and after an action and compare the two.
    std::size_t Revalidations() const { return CountOf("system:pool", "observe:RevalidateParents"); }

    // Sends ReserveCapacity straight to one type's pool rather than through a frame.
    template <class T> static void Reserve() { ComponentPool<T>::Dispatch(Engine::Event(Events::ReserveCapacity)); }
};

TEST_F(ComponentPoolTest, FreedSlotsAreReusedOldestFirstWithoutBroadcast)
{
    using Pool = ComponentPool<FifoProbe>;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Pool::Create(i), static_cast<std::uint64_t>(i));
    Pool::Destroy(3);
    Pool::Destroy(1);
    // After the duplicate Destroy the queue holds 3 then 1, and Count stays 5 because freed slots
    // still count.
    Pool::Destroy(1); // already empty: not queued twice
    EXPECT_EQ(Pool::FreeCount(), 2u);
    EXPECT_EQ(Pool::Count(), 5u);
    EXPECT_EQ(Pool::Get(3), nullptr);
    EXPECT_EQ(Pool::Get(5), nullptr);

    const std::size_t before = Revalidations();
    // Reuse takes 3 (freed first) and then 1 without growing, so nothing is broadcast. The next
    // Create appends slot 5.
    EXPECT_EQ(Pool::Create(30), 3u);
    EXPECT_EQ(Pool::Create(10), 1u);
    EXPECT_EQ(Revalidations(), before);
    EXPECT_EQ(Pool::Create(50), 5u);
    EXPECT_EQ(Pool::GetTyped(3)->Tag, 30);
    EXPECT_EQ(Pool::GetTyped(1)->Tag, 10);
}

TEST_F(ComponentPoolTest, ReserveCapacityKeepsRoomForLiveCountPlusHundred)
{
    // ReserveProbe is not registered, so no frame elsewhere in this process reserved for it.
    using Pool = ComponentPool<ReserveProbe>;
    // Empty pool: 0 -> 100, one broadcast; again: nothing.
    Reserve<ReserveProbe>();
    // An empty pool reserves 0 + 100 = 100. Reserving again with the same live count changes
    // nothing and sends no broadcast.
    EXPECT_EQ(Pool::Capacity(), 100u);
    EXPECT_EQ(Revalidations(), 1u);
    Reserve<ReserveProbe>();
    EXPECT_EQ(Revalidations(), 1u);

    // 160 slots, 10 free: 150 live, so exactly 250.
    for (int i = 0; i < 160; ++i)
        Pool::Create(i);
    // Slots 0, 7, ..., 63 are freed, leaving 160 - 10 = 150 live, so the reserve becomes 150 + 100
    // = 250.
    for (std::uint64_t i = 0; i < 10; ++i)
        Pool::Destroy(i * 7);
    ASSERT_LT(Pool::Capacity(), 250u);
    const ReserveProbe* kept = Pool::GetTyped(159);
    const std::size_t before = Revalidations();
    Reserve<ReserveProbe>();
    EXPECT_EQ(Pool::Capacity(), 250u);
    EXPECT_EQ(Revalidations(), before + 1);
    EXPECT_EQ(Pool::GetTyped(159), kept); // slots never move
    Reserve<ReserveProbe>();
    EXPECT_EQ(Revalidations(), before + 1);
    // Capacity never shrinks.
    for (std::uint64_t i = 0; i < 100; ++i)
        Pool::Destroy(i);
    Reserve<ReserveProbe>();
    EXPECT_EQ(Pool::Capacity(), 250u);
}

TEST_F(ComponentPoolTest, AppendIntoFullPoolGrowsAndBroadcastsOnceBeforeOwnerIsSet)
{
    using Pool = ComponentPool<GrowthProbe>;
    // The loop stops only when no freed slot is left and Count equals Capacity, so the next Create
    // must append past the capacity.
    do
        Pool::Create(0);
    while (Pool::FreeCount() > 0 || Pool::Count() < Pool::Capacity());
    const std::uint64_t capacity = Pool::Capacity();
    const std::uint64_t object = Engine::CreateGameObject();
    Records().clear();

    const std::uint64_t slot = Pool::Create(1);
    EXPECT_EQ(slot, capacity);
    // Growth is half again the capacity, but at least one slot: 100 becomes 150, and 1 becomes 2
    // because 1 / 2 is 0.
    EXPECT_EQ(Pool::Capacity(), std::max<std::uint64_t>(capacity + capacity / 2, capacity + 1));
    EXPECT_EQ(Revalidations(), 1u);
    // The new component saw the broadcast without an owner.
    for (const Record& r : Records())
    {
        if (r.Event == "RevalidateParents" && r.Tag == 1)
        {
            EXPECT_EQ(r.Owner, 0u);
        }
    }
    Engine::GetGameObject(object).SetComponent(Pool::TypeId(), static_cast<std::int64_t>(slot));
    EXPECT_EQ(Pool::GetTyped(slot)->GetOwner(), object);
}

// A handler that creates many components of its own type grows the pool while it runs; its
// own object must stay where it is (checked by the sanitizers).
TEST_F(ComponentPoolTest, HandlerMayGrowItsOwnPool)
{
    using Pool = ComponentPool<GrowthProbe>;
    const std::uint64_t first = Pool::Create(7);
    // The handler changes self.Tag after 1000 creations, through the same reference. The check on
    // Tag 8 therefore needs that object's storage not to have moved.
    GrowthProbe::Hook = [](GrowthProbe& self, const Engine::Event& event)
    {
        if (event.Name != Events::LogicUpdate || self.Tag != 7)
            return;
        for (int i = 0; i < 1000; ++i)
            Pool::Create(100);
        self.Tag = 8;
    };
    Records().clear();
    Pool::Dispatch(Engine::Event(Events::LogicUpdate));
    GrowthProbe::Hook = nullptr;

    EXPECT_EQ(Pool::GetTyped(first)->Tag, 8);
    EXPECT_GE(Pool::Capacity(), 1001u);
}

TEST_F(ComponentPoolTest, WalkReachesFreedSlotsAheadButNotAppendedSlots)
{
    using Pool = ComponentPool<WalkProbe>;
    for (int i = 0; i < 4; ++i)
        Pool::Create(i);
    Pool::Destroy(3);
    // Slots 0 to 2 are live and 3 is free. While slot 0 is handled, one create refills slot 3 and
    // another appends slot 4. The walk reaches 30 in slot 3 but not 40 in slot 4.
    WalkProbe::Hook = [](WalkProbe& self, const Engine::Event& event)
    {
        if (event.Name == Events::LogicUpdate && self.Tag == 0)
        {
            Pool::Create(30); // fills slot 3, ahead of the walk
            Pool::Create(40); // appended as slot 4
        }
    };
    Records().clear();
    Pool::Dispatch(Engine::Event(Events::LogicUpdate));

    std::vector<int> tags;
    for (const Record& r : Records())
        if (r.Event == "LogicUpdate")
            tags.push_back(r.Tag);
    EXPECT_THAT(tags, ::testing::ElementsAre(0, 1, 2, 30));
}

TEST_F(ComponentPoolTest, FlaggedComponentReceivesEventsUntilCheckDestroy)
{
    const std::uint64_t id = MakeObjectWith<LateProbe>("flagged");
    // The flag alone does not stop events: the component still receives LogicUpdate until
    // CheckDestroy removes it from the object.
    Engine::GetGameObject(id).GetComponent<LateProbe>()->SetRemoveFlag(true);
    Records().clear();
    Engine::BroadcastEvent(Events::LogicUpdate);
    EXPECT_EQ(CountOf("struct EngineTests::LateProbe", "LogicUpdate"), 1u);
    Engine::BroadcastEvent(Events::CheckDestroy);
    Engine::BroadcastEvent(Events::LogicUpdate);
    EXPECT_EQ(CountOf("struct EngineTests::LateProbe", "LogicUpdate"), 1u);
    EXPECT_EQ(Engine::GetGameObject(id).GetComponentCount(), 0u);
}

TEST_F(ComponentPoolTest, CloneTakesOldestFreedSlotAndCarriesOwnerAndRemoveFlag)
{
    using Pool = ComponentPool<CloneProbe>;
    // After the two Destroy calls the queue holds 5 then 2, so the clones land there in that order
    // without growth or broadcast.
    for (int i = 0; i < 6; ++i)
        Pool::Create(i);
    Pool::Destroy(5);
    Pool::Destroy(2);
    CloneProbe& source = *Pool::GetTyped(0);
    source.SetOwner(7);
    source.SetRemoveFlag(true);

    const std::size_t before = Revalidations();
    EXPECT_EQ(source.CloneIntoPool(), 5u);
    EXPECT_EQ(source.CloneIntoPool(), 2u);
    EXPECT_EQ(Revalidations(), before);
    const CloneProbe& clone = *Pool::GetTyped(5);
    EXPECT_EQ(clone.GetOwner(), 7u);
    EXPECT_TRUE(clone.GetRemoveFlag());
    // The clone copies the source's owner, remove flag and Tag 0.
    EXPECT_EQ(clone.Tag, 0);

    // Cloning a component of a full pool: the copy is exact although the pool grows.
    while (Pool::Count() < Pool::Capacity())
        Pool::Create(99);
    CloneProbe& last = *Pool::GetTyped(Pool::Count() - 1);
    last.Tag = 42;
    // The pool is full, so this clone grows it and causes one broadcast. The copy still reads 42
    // from the source, whose slot does not move.
    const std::uint64_t slot = last.CloneIntoPool();
    EXPECT_EQ(Revalidations(), before + 1);
    EXPECT_EQ(Pool::GetTyped(slot)->Tag, 42);
}

TEST_F(ComponentPoolTest, ThrowingConstructorLeavesPoolUnchanged)
{
    using Pool = ComponentPool<ThrowingProbe>;
    Pool::Create(false);
    Pool::Create(false);
    Pool::Destroy(0);
    // The failed Create leaves slot 0 queued and empty, and the next successful one takes it. A
    // failure with no free slot leaves Count at 2, so nothing was appended.
    EXPECT_THROW(Pool::Create(true), std::runtime_error);
    EXPECT_EQ(Pool::FreeCount(), 1u);
    EXPECT_EQ(Pool::Get(0), nullptr);
    EXPECT_EQ(Pool::Create(false), 0u);
    EXPECT_THROW(Pool::Create(true), std::runtime_error);
    EXPECT_EQ(Pool::Count(), 2u);
}

TEST_F(ComponentPoolTest, TypeWithoutHandlersIgnoresEvents)
{
    // A type with no handlers has a registry record that reports no events, holds no components
    // and ignores Dispatch.
    const auto& record = Engine::GetComponentRegistry()[ComponentPool<SilentProbe>::TypeId()];
    EXPECT_EQ(record.Count(), 0u);
    EXPECT_FALSE(record.HandlesEvent(Events::LogicUpdate));
    EXPECT_FALSE(record.HandlesEvent(Events::Init));
    EXPECT_EQ(record.Get(0), nullptr);
    record.Dispatch(Engine::Event(Events::LogicUpdate)); // no handler, no effect
}

TEST_F(ComponentPoolTest, RegistryKeepsRegistrationIdsAndSortsByUpdateOrder)
{
    const auto& registry = Engine::GetComponentRegistry();
    // Ids follow registration order. Name keeps the raw "class " prefix, and QualifiedName drops
    // it.
    EXPECT_EQ(ComponentPool<LateProbe>::TypeId(), 0u);
    EXPECT_EQ(ComponentPool<Engine::Transform>::TypeId(), 1u);
    EXPECT_EQ(ComponentPool<AIProbe>::TypeId(), 2u);
    EXPECT_EQ(ComponentPool<InputProbe>::TypeId(), 3u);
    EXPECT_EQ(registry[1].Name, "class Engine::Transform");
    EXPECT_EQ(registry[1].QualifiedName(), "Engine::Transform");

    const auto& order = Engine::GetComponentUpdateOrder();
    ASSERT_EQ(order.size(), registry.size());
    EXPECT_EQ(order[0]->Name, InputProbe::TypeName);
    EXPECT_EQ(order[1]->Name, AIProbe::TypeName);
    // The update order lists every registered type by non-decreasing UpdateOrder, with InputProbe
    // and then AIProbe first. Registering an already registered type again throws.
    for (std::size_t i = 1; i < order.size(); ++i)
        EXPECT_LE(order[i - 1]->UpdateOrder, order[i]->UpdateOrder);
    EXPECT_THROW(ComponentPool<LateProbe>::Register(3), std::runtime_error);
}
