// A whole fight, headless: two players on the sample level "Level_Fight.json", driven through
// scripted keyboard input. Player 1 walks up to player 2 and knocks it down with its three-punch
// combo; health and positions tell the story.
#include "Common/Input/FakeInputBackend.h"
#include "Common/LogCapture.h"
#include "Common/SampleLevelFixture.h"
#include "Game/Gameplay/CharacterInput.h"
#include "Game/Gameplay/Hitstop.h"
#include "Game/Level/LevelLoader.h"
#include "Input/Input.h"

#include <gtest/gtest.h>

namespace
{
    using Engine::Health;
    using Input::ComputerKey;

    // Same input wiring as the enemy test, with helpers to hold keys and read positions.
    class FightLevel : public TestSupport::SampleLevelFixture
    {
    protected:
        void SetUp() override
        {
            SampleLevelFixture::SetUp();
            Input::SetInputBackend(&m_Fake);
            Input::Init();
        }
        void TearDown() override
        {
            Input::Shutdown();
            Input::SetInputBackend(nullptr);
            SampleLevelFixture::TearDown();
        }
        static bool NotPaused() { return false; }
        void Frame()
        {
            Input::Update(16'666'666, &NotPaused);
            RunFrame(1.0f / 60.0f);
        }
        void Hold(ComputerKey key, bool down)
        {
            // The key goes through its key code to the fake's scancode, the form KeysDown stores.
            const std::int32_t scan = TestSupport::FakeInputBackend::ScancodeOf(Input::GetKeyCode(key));
            // The KeysDown set is what the next Input::Update reads, so a change here takes effect
            // on the following Frame.
            if (down)
                m_Fake.KeysDown.insert(scan);
            else
                m_Fake.KeysDown.erase(scan);
        }
        static glm::vec2 Position(std::uint64_t id)
        {
            // The combined values include transform modifiers, and z is dropped.
            return glm::vec2(Get<Engine::Transform>(id).GetCombinedValues().Position);
        }

        TestSupport::FakeInputBackend m_Fake;
    };

    TEST_F(FightLevel, PlayerOneKnocksPlayerTwoDownWithItsCombo)
    {
        TestSupport::LogCapture log;
        std::vector<std::uint64_t> ids;
        ASSERT_TRUE(Serialization::LoadLevelFromFile("levels/Level_Fight.json", false, false, &ids));
        EXPECT_EQ(ids.size(), 9u) << "the two players, their platform and the stage's look";
        EXPECT_TRUE(log.Texts(2).empty()) << log.All();
        const std::uint64_t one = Engine::FindGameObjectByName("Player1");
        const std::uint64_t two = Engine::FindGameObjectByName("Player2");
        ASSERT_NE(one, 0u);
        ASSERT_NE(two, 0u);
        Health& victim = Get<Health>(two);
        // The start is read before settling, so the later push check measures from the spawn
        // point.
        const glm::vec2 start = Position(two);

        // Let both settle on their platforms.
        for (int i = 0; i < 30; ++i)
            Frame();
        // After 30 frames (half a second), both players must be standing.
        EXPECT_TRUE(Get<CharacterMovementController>(one).Grounded);
        EXPECT_TRUE(Get<CharacterMovementController>(two).Grounded);

        int punches = 0;
        int frames = 0;
        std::vector<float> healthAfterPunch;
        // Post-increment caps the loop at 1200 frames (20 s); if the cap is hit, frames ends at
        // 1201.
        while (!victim.Dead && frames++ < 1200)
        {
            const Engine::Combat& combat = Get<Engine::Combat>(one);
            // The difference is signed, so player 2 standing left of player 1 also counts as
            // close.
            const bool close = Position(two).x - Position(one).x < 180.0f;
            // Punching waits while either fighter carries a Hitstop component or player 1 is still
            // attacking.
            const bool ready = combat.IsActionable() && !combat.Attacking &&
                               !Engine::GetGameObject(one).GetComponent<Engine::Hitstop>() &&
                               !Engine::GetGameObject(two).GetComponent<Engine::Hitstop>();
            // D is held to walk right until close, then released so player 1 stops.
            Hold(ComputerKey::D, !close);
            // A punch is a press: the key goes down for one frame, then up again.
            const bool punch =
                close && ready &&
                !m_Fake.KeysDown.count(TestSupport::FakeInputBackend::ScancodeOf(Input::GetKeyCode(ComputerKey::Q)));
            Hold(ComputerKey::Q, punch);
            const float before = victim.CurrentHealth;
            Frame();
            // Health is recorded only on frames where it changed, giving one entry per landed hit.
            if (victim.CurrentHealth != before)
                healthAfterPunch.push_back(victim.CurrentHealth);
            // The bool adds 1 per frame on which Q went down.
            punches += punch;
        }
        EXPECT_TRUE(victim.Dead) << "after " << frames << " frames and " << punches << " punches";
        EXPECT_EQ(victim.CurrentHealth, 0.0f);
        // The health reached after each hit: the last hit takes the remaining 60 at once.
        EXPECT_EQ(healthAfterPunch, (std::vector<float>{80.0f, 60.0f, 0.0f})) << "three hits of the combo";
        EXPECT_EQ(victim.LastAttacker, one);
        // Player 1 must finish at 100, untouched by player 2.
        EXPECT_EQ(Get<Health>(one).CurrentHealth, 100.0f);
        EXPECT_GT(Position(two).x, start.x) << "pushed away from player 1";
        EXPECT_GT(Position(one).x, -400.0f) << "player 1 walked up";
        EXPECT_EQ(Get<CharacterMovementController>(two).Facing, -1) << "player 2 faces player 1";
    }
} // namespace
