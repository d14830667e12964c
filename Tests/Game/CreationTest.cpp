/*
 * Tests how component pools create, copy and clone components. It covers which slot a new
 * component takes, what a copy keeps from its source, when a revalidation is broadcast, and how a
 * GameObject finds and detaches a component. m_Revalidations.Count is read before and after a
 * call, and the difference is compared with the broadcasts expected.
 */
#include "Common/ComponentFixture.h"
#include "Game/Audio/Listener.h"
#include "Game/Audio/Speaker.h"
#include "Physics/ColliderCircle.h"
#include "Physics/ColliderPolygon.h"

#include <gmock/gmock.h>

using Engine::ComponentPool;

namespace
{
    class CreationTest : public TestSupport::ComponentFixture
    {
    protected:
        TestSupport::RevalidationCounter m_Revalidations;

        // Leaves the pool without freed slots, so new components append.
        template <class T, class... Args> static void UseUpFreeSlots(Args... args)
        {
            // Creating fills freed slots first, so looping until none is free makes the next
            // Create append at Count().
            while (ComponentPool<T>::FreeCount() > 0)
                ComponentPool<T>::Create(args...);
        }
    };
} // namespace

TEST_F(CreationTest, CreatedAndCopiedComponentsReuseTheOldestFreedSlotFirst)
{
    using Pool = ComponentPool<Physics::ColliderCircle>;
    UseUpFreeSlots<Physics::ColliderCircle>(1.0f);
    const std::uint64_t n = Pool::Count();
    for (std::uint64_t i = 0; i < 9; ++i)
        EXPECT_EQ(Pool::Create(float(i)), n + i);
    Pool::Destroy(n + 7);
    Pool::Destroy(n + 2);

    // A source owned by object 7 and flagged for removal.
    Physics::ColliderCircle source(25.0f, glm::vec2(1, 2), true, Physics::ColliderGroup::PLAYER);
    source.SetOwner(7);
    source.SetRemoveFlag(true);

    const std::size_t before = m_Revalidations.Count;
    // Reuse takes the oldest freed slot first: n + 7, then n + 2, and only after that appends at n
    // + 9. No revalidation is expected for the reused slots.
    EXPECT_EQ(Pool::Create(source), n + 7);
    EXPECT_EQ(Pool::Create(5.0f), n + 2);
    EXPECT_EQ(m_Revalidations.Count, before);
    EXPECT_EQ(Pool::Create(6.0f), n + 9);

    // A copy keeps the source's owner and remove flag as well as its shape; a component built from
    // a radius has owner 0 and no flag.
    const Physics::ColliderCircle& copy = *Pool::GetTyped(n + 7);
    EXPECT_EQ(copy.GetOwner(), 7u);
    EXPECT_TRUE(copy.GetRemoveFlag());
    EXPECT_EQ(copy.Radius, 25.0f);
    EXPECT_EQ(copy.Offset, glm::vec2(1, 2));
    EXPECT_TRUE(copy.IsTriggerOnly);
    EXPECT_EQ(copy.ColliderGroup, Physics::ColliderGroup::PLAYER);

    const Physics::ColliderCircle& created = *Pool::GetTyped(n + 2);
    EXPECT_EQ(created.GetOwner(), 0u);
    EXPECT_FALSE(created.GetRemoveFlag());
    EXPECT_EQ(created.Radius, 5.0f);
}

TEST_F(CreationTest, CloneOfAComponentInAFullPoolIsExactAndBroadcastsOnce)
{
    using Pool = ComponentPool<Physics::ColliderPolygon>;
    const std::vector<glm::vec2> square = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    const std::vector<glm::vec2> triangle = {{0, 0}, {4, 0}, {0, 3}};
    UseUpFreeSlots<Physics::ColliderPolygon>(square);
    // The pool is filled to capacity so the clone must grow it. The Count() == 0 term also ensures
    // at least one component exists, so the source slot Count() - 1 is valid.
    while (Pool::Count() < Pool::Capacity() || Pool::Count() == 0)
        Pool::Create(square);

    // The source is the pool's last slot, so the growth moves nothing it needs.
    Physics::ColliderPolygon& source = *Pool::GetTyped(Pool::Count() - 1);
    source.PointOffsets = triangle;
    source.UpdateNormals();
    source.IsTriggerOnly = true;
    source.ColliderGroup = Physics::ColliderGroup::PLATFORM;
    source.SetOwner(7);
    const std::uint64_t count = Pool::Count();
    const std::size_t before = m_Revalidations.Count;

    // The clone appends at the old count, growing the full pool, and exactly one revalidation is
    // expected for it. Its points are a separate copy, shown by the differing data pointers.
    const std::uint64_t slot = source.CloneIntoPool();
    EXPECT_EQ(slot, count);
    EXPECT_EQ(m_Revalidations.Count, before + 1);
    const Physics::ColliderPolygon& clone = *Pool::GetTyped(slot);
    EXPECT_EQ(clone.PointOffsets, triangle);
    EXPECT_EQ(clone.GetNormals(), source.GetNormals());
    EXPECT_EQ(clone.GetOwner(), 7u);
    EXPECT_TRUE(clone.IsTriggerOnly);
    EXPECT_EQ(clone.ColliderGroup, Physics::ColliderGroup::PLATFORM);
    EXPECT_NE(clone.PointOffsets.data(), source.PointOffsets.data());
}

TEST_F(CreationTest, FirstListenerFillsTheHandlerTableOnce)
{
    using Pool = ComponentPool<Engine::Listener>;
    // The first Create fills the handler table. The second, with VelocityOn set, leaves it as it
    // was: LogicUpdate handled, Init not.
    Pool::Create(false);
    EXPECT_TRUE(Pool::HandlesEvent(Engine::Events::LogicUpdate));
    Pool::Create(true);
    EXPECT_TRUE(Pool::HandlesEvent(Engine::Events::LogicUpdate));
    EXPECT_FALSE(Pool::HandlesEvent(Engine::Events::Init));
}

TEST_F(CreationTest, GetComponentFindsTheTypeOnItsObject)
{
    const std::uint64_t id = MakeObjectAt({1, 2, 3});
    Engine::GameObject& object = Engine::GetGameObject(id);
    EXPECT_EQ(object.GetComponent<Engine::Speaker>(), nullptr);
    Engine::Speaker& speaker = Attach<Engine::Speaker>(id);
    EXPECT_EQ(object.GetComponent<Engine::Speaker>(), &speaker);
    EXPECT_EQ(speaker.GetOwner(), id);
    // Setting the type's slot to -1 detaches the component, and GetComponent returns null again.
    object.SetComponent(ComponentPool<Engine::Speaker>::TypeId(), -1);
    EXPECT_EQ(object.GetComponent<Engine::Speaker>(), nullptr);
}
