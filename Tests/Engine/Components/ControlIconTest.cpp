/*
 * Tests how ControlIcon chooses sides. An icon moves among the left side, the middle and the right
 * side through MoveLeft and MoveRight, and glides or jumps there on LogicUpdate. It can lock in on
 * a side, and confirming or backing out changes Health and queues events. The fixture builds
 * player icons that have Health and advances time by broadcasting LogicUpdate to every object.
 */
#include "Engine/Components/ControlIcon.h"
#include "Engine/Components/Health.h"
#include "Engine/Components/Level/LevelFixture.h"
#include "Engine/EventDispatch.h"

#include <gtest/gtest.h>

namespace
{
    class ControlIconTest : public TestSupport::LevelTest
    {
    protected:
        // A player icon at the middle point (0, 0, 0), with the sides at x = -100 and 100.
        static std::uint64_t MakeIcon(const char* name)
        {
            const std::uint64_t id = MakeObjectAt(glm::vec3(0.0f));
            Engine::GetGameObject(id).SetName(name);
            auto& icon = Attach<Engine::ControlIcon>(id);
            icon.LeftPoint = {-100.0f, 0.0f, 0.0f};
            icon.RightPoint = {100.0f, 0.0f, 0.0f};
            // Health of 100 for GOODGUYS lets a confirmation's effect show up as health dropping
            // to 0.
            Attach<Engine::Health>(id, 100.0f, Engine::Health::GOODGUYS);
            return id;
        }
        static Engine::ControlIcon& Icon(std::uint64_t id)
        {
            return *Engine::GetGameObject(id).GetComponent<Engine::ControlIcon>();
        }
        static float HealthOf(std::uint64_t id)
        {
            return Engine::GetGameObject(id).GetComponent<Engine::Health>()->CurrentHealth;
        }
        static float X(std::uint64_t id)
        {
            return Engine::GetGameObject(id).GetComponent<Engine::Transform>()->Position.x;
        }
        static void Update(float seconds) { Engine::BroadcastEventWithValue(Engine::Events::LogicUpdate, seconds); }
        // Moves the icon to a side and locks it there.
        static void LockAt(std::uint64_t id, bool left)
        {
            left ? Icon(id).MoveLeft() : Icon(id).MoveRight();
            // Steps of 0.5 s continue until the icon arrives. With default timing it arrives after
            // one second, so this loop usually runs twice.
            while (Icon(id).CurrentPosition != Icon(id).TargetPosition)
                Update(0.5f);
            // LockIn(true) takes effect only on a side.
            Icon(id).LockIn(true);
        }
    };
} // namespace

// The target position counts, not the arrival: a side is taken as soon as a move towards it starts.
TEST_F(ControlIconTest, ASideTakenByAnotherIconBlocksTheMoveTowardsIt)
{
    const std::uint64_t first = MakeIcon("P1");
    const std::uint64_t second = MakeIcon("P2");
    Icon(first).MoveLeft();
    // Target 1 is the left side, 2 the middle and 3 the right side.
    EXPECT_EQ(Icon(first).TargetPosition, 1);

    Icon(second).MoveLeft();
    EXPECT_EQ(Icon(second).TargetPosition, 2) << "position 1 is the first icon's target";
    Icon(second).MoveRight();
    EXPECT_EQ(Icon(second).TargetPosition, 3);

    Icon(first).MoveRight();
    EXPECT_EQ(Icon(first).TargetPosition, 1) << "a moving icon takes no new move";

    // One second with default timing brings both icons to their targets.
    Update(1.0f);
    EXPECT_EQ(X(first), -100.0f);
    EXPECT_EQ(X(second), 100.0f);
    // From a side the middle is always free.
    Icon(second).MoveLeft();
    EXPECT_EQ(Icon(second).TargetPosition, 2);
}

TEST_F(ControlIconTest, EasedGlideOrAJumpAfterTheTotalTime)
{
    const std::uint64_t eased = MakeIcon("P1");
    // With LinIn over 0.5 s, the icon after 0.25 s is half way, -100 × 0.5 = -50. At 0.5 s it is
    // at -100 and CurrentPosition becomes the left side.
    Icon(eased).EasingFunction = "LinIn";
    Icon(eased).TotalTime = 0.5f;
    Icon(eased).MoveLeft();
    Update(0.25f);
    EXPECT_FLOAT_EQ(X(eased), -50.0f);
    Update(0.25f);
    EXPECT_FLOAT_EQ(X(eased), -100.0f);
    EXPECT_EQ(Icon(eased).CurrentPosition, 1);

    const std::uint64_t plain = MakeIcon("P2");
    Icon(plain).MoveRight();
    // Without an easing name the icon stays put until the total time has passed and then jumps.
    // After 0.9 s it is still at 0, and the next 0.1 s puts it at 100.
    Update(0.9f);
    EXPECT_EQ(X(plain), 0.0f) << "no easing name: the icon waits";
    Update(0.1f);
    EXPECT_EQ(X(plain), 100.0f);
}

TEST_F(ControlIconTest, LockingBackingOutAndConfirming)
{
    const std::uint64_t left = MakeIcon("P1");
    const std::uint64_t right = MakeIcon("P2");

    Icon(left).LockIn(true);
    EXPECT_FALSE(Icon(left).Locked) << "the middle cannot be locked";
    Icon(left).LockIn(false);
    // GetDeferredEventCount counts events queued for later, so zero shows that no level change was
    // requested.
    EXPECT_EQ(Engine::GetDeferredEventCount(), 0u) << "backing out in the middle does nothing";

    LockAt(left, true);
    EXPECT_TRUE(Icon(left).Locked);
    // The second icon is still in the middle and unlocked, so ConfirmAll leaves health untouched.
    Icon(left).ConfirmAll();
    EXPECT_EQ(HealthOf(left), 100.0f) << "another icon is not locked";

    LockAt(right, false);
    Icon(right).ConfirmAll();
    EXPECT_EQ(HealthOf(left), 0.0f) << "confirming from the right ends the other players";
    EXPECT_EQ(HealthOf(right), 100.0f);

    // Health is restored so the effect of the next confirmation can be seen.
    Engine::GetGameObject(left).GetComponent<Engine::Health>()->CurrentHealth = 100.0f;
    Icon(left).ConfirmAll();
    EXPECT_EQ(HealthOf(left), 0.0f) << "confirming from the left ends its own player";
    EXPECT_EQ(HealthOf(right), 100.0f);
}

TEST_F(ControlIconTest, UnlockingRemovesTheOverlaysAndBackingOutReturnsToTheMenu)
{
    const std::uint64_t icon = MakeIcon("P1");
    // The overlay objects are found by name. Unlocking an icon that is locked on the left destroys
    // the Urban overlay and Confirm but keeps Boombox.
    for (const char* name : {"Locked In Urban", "Locked In Boombox", "Confirm"})
        Engine::GetGameObject(Engine::CreateGameObject()).SetName(name);
    LockAt(icon, true);
    Icon(icon).LockIn(false);
    EXPECT_FALSE(Icon(icon).Locked);
    for (const char* name : {"Locked In Urban", "Confirm"})
        EXPECT_TRUE(Engine::GetGameObject(Engine::FindGameObjectByName(name)).GetDestroyFlag()) << name;
    EXPECT_FALSE(Engine::GetGameObject(Engine::FindGameObjectByName("Locked In Boombox")).GetDestroyFlag());

    // A minimal main menu level with the loading screen turned off, written into the fixture's
    // level folder.
    Write("levels/mainmenu.json",
          R"({"Settings": {"LoadingScreenEnabled": "False"}, "GameObjects": [{"Name": "Menu"}]})");
    // Backing out while unlocked queues one deferred event, and processing it loads the main menu.
    Icon(icon).LockIn(false);
    EXPECT_EQ(Engine::GetDeferredEventCount(), 1u);
    Engine::ProcessDeferredEvents();
    EXPECT_EQ(Serialization::CurrentLevelPath().generic_string(), "levels/mainmenu.json");
}
