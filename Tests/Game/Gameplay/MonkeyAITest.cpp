// The ally monkey: threat choice, its state machine and the Markov steps of the random models.
#include "Game/Gameplay/MonkeyAI.h"
#include "Common/GameplayFixture.h"
#include "Game/Gameplay/AI.h"

#include <gtest/gtest.h>

namespace
{
    using Engine::MonkeyAI;

    class MonkeyAITest : public TestSupport::GameplayFixture
    {
    protected:
        void SetUp() override
        {
            GameplayFixture::SetUp();
            MakePlatform(0.0f, -100.0f, {3000.0f, 50.0f});
            m_Band = MakeObjectAt({1000.0f, 0.0f, 0.0f});
            Engine::GetGameObject(m_Band).SetName("Band");
            m_Monkey = MakeCharacter({0.0f, 0.0f});
            // One punch: a wind-up that cannot be cancelled, then an actionable recovery.
            using Engine::Combat;
            Combat& combat = Get<Combat>(m_Monkey);
            combat.AddCombo("Punches");
            Combat::Attack punch(1.0f, "punch", true, false, true);
            punch.AddKeyFrame(Combat::Attack::KeyFrame(0.2f, "", false, false, false, "None", nullptr, 0));
            punch.AddKeyFrame(Combat::Attack::KeyFrame(0.1f, "", true, false, false, "None", nullptr, 0));
            combat.AddAttack("Punches", punch);
            Attach<MonkeyAI>(m_Monkey, 150.0f, 0);
        }
        std::uint64_t Enemy(glm::vec2 position)
        {
            const std::uint64_t id = MakeCharacter(position, Engine::Health::BADGUYS);
            Attach<Engine::AI>(id, 100.0f, 0.0f, 0.0f, 5.0f, 2.0f, 5.0f);
            return id;
        }
        MonkeyAI& Monkey() { return Get<MonkeyAI>(m_Monkey); }
        void Settle()
        {
            for (int i = 0; i < 20; ++i)
                RunFrame();
        }

        std::uint64_t m_Band = 0;
        std::uint64_t m_Monkey = 0;
    };

    TEST_F(MonkeyAITest, ChasesTheEnemyNearestTheBandPunchesAndWalksAgain)
    {
        EXPECT_EQ(Monkey().Band, m_Band);
        Monkey().Update(1.0f / 60.0f);
        EXPECT_EQ(Monkey().CurrentState, MonkeyAI::FindThreat) << "no enemy: it waits";
        EXPECT_EQ(Body(m_Monkey).Velocity.x, 0.0f);

        const std::uint64_t nearMonkey = Enemy({-400.0f, 0.0f});
        const std::uint64_t nearBand = Enemy({225.0f, 0.0f}); // 1.5 x the range from the monkey
        Settle();
        EXPECT_EQ(Monkey().Threat, nearBand);
        EXPECT_NE(Monkey().CurrentState, MonkeyAI::FindThreat);
        // Walking towards it until in range, then punching.
        int frames = 0;
        while (Monkey().CurrentState != MonkeyAI::Attack && frames++ < 120)
            RunFrame();
        ASSERT_EQ(Monkey().CurrentState, MonkeyAI::Attack);
        EXPECT_GT(Position(m_Monkey).x, 50.0f);
        RunFrame();
        EXPECT_TRUE(Monkey().AttackStarted);
        EXPECT_TRUE(Get<Engine::Combat>(m_Monkey).Attacking);

        // The threat walks off while the punch runs: once it ends, the monkey walks again.
        Place(nearBand, {900.0f, 0.0f});
        frames = 0;
        while (Monkey().CurrentState == MonkeyAI::Attack && frames++ < 300)
            RunFrame();
        EXPECT_EQ(Monkey().CurrentState, MonkeyAI::GoToEnemy);
        EXPECT_FALSE(Monkey().AttackStarted);

        // Gone: back to looking; the other enemy becomes the threat.
        Engine::GetGameObject(nearBand).SetDestroyFlag(true);
        RunFrame();
        RunFrame();
        EXPECT_EQ(Monkey().Threat, nearMonkey);
    }

    TEST_F(MonkeyAITest, AnotherTeamAheadMakesItJumpAndLandingResumesTheChase)
    {
        const std::uint64_t threat = Enemy({2800.0f, 0.0f});
        Settle();
        ASSERT_EQ(Monkey().Threat, threat);
        // A non-enemy of another team in the probe circle, ahead at the monkey's height.
        const std::uint64_t blocker = MakeCharacter(Position(m_Monkey) + glm::vec2(150.0f, 0.0f), 2);
        Monkey().CurrentState = MonkeyAI::GoToEnemy;
        Monkey().Update(1.0f / 60.0f);
        EXPECT_EQ(Monkey().CurrentState, MonkeyAI::Jump);
        EXPECT_GT(Body(m_Monkey).Velocity.y, 0.0f);
        // The band, the threat and its own team never block.
        Get<Engine::Health>(blocker).Team = Engine::Health::GOODGUYS;
        Monkey().CurrentState = MonkeyAI::GoToEnemy;
        Monkey().Update(1.0f / 60.0f);
        EXPECT_EQ(Monkey().CurrentState, MonkeyAI::GoToEnemy);
        Engine::GetGameObject(m_Band).GetComponent<Engine::Transform>()->SetPosition(
            {Position(m_Monkey) + glm::vec2(150.0f, 0.0f), 0.0f});
        Attach<Engine::Health>(m_Band, 100.0f, Engine::Health::BADGUYS);
        Monkey().Update(1.0f / 60.0f);
        EXPECT_EQ(Monkey().CurrentState, MonkeyAI::GoToEnemy);

        // In the air: not in range, steer; back on the ground: chase again.
        Monkey().CurrentState = MonkeyAI::Jump;
        int frames = 0;
        while (Monkey().CurrentState == MonkeyAI::Jump && frames++ < 200)
            RunFrame();
        EXPECT_EQ(Monkey().CurrentState, MonkeyAI::GoToEnemy) << "after " << frames << " frames";
    }

    TEST_F(MonkeyAITest, RandomModelsStepTheirMachine)
    {
        // Without a machine: moves left for the first 0.3 s, then stands.
        MonkeyAI& plain = Attach<MonkeyAI>(MakeCharacter({-1000.0f, 0.0f}), 100.0f, 2);
        EXPECT_EQ(plain.CurrentState, MonkeyAI::Random);
        EXPECT_EQ(plain.RandomAction, 2);
        const std::uint64_t plainId = plain.GetOwner();
        Get<MonkeyAI>(plainId).RandomBehavior(0.2f);
        EXPECT_EQ(Get<MonkeyAI>(plainId).RandomAction, 2);
        Get<MonkeyAI>(plainId).RandomBehavior(0.2f);
        EXPECT_EQ(Get<MonkeyAI>(plainId).RandomAction, 0);
        EXPECT_NEAR(Get<MonkeyAI>(plainId).RandomTimer, 0.1f, 1e-6f);

        // State 1 with paths 30/30: a draw in [60, 100) falls past both and takes the first.
        MonkeyAI::MarkovMachine machine;
        for (const std::int32_t id : MonkeyAI::AllStates())
            machine.States.push_back({{}, id});
        machine.States[0].Paths = {{3, 30.0f}, {4, 30.0f}};
        machine.CurrentState = 1;
        MonkeyAI& random = Attach<MonkeyAI>(MakeCharacter({-1500.0f, 0.0f}), 100.0f, 3, machine);
        const std::uint64_t randomId = random.GetOwner();
        int first = 0;
        constexpr int steps = 4000;
        for (int i = 0; i < steps; ++i)
        {
            Get<MonkeyAI>(randomId).Machine->CurrentState = 1;
            Get<MonkeyAI>(randomId).StepMachine();
            const std::int32_t next = Get<MonkeyAI>(randomId).Machine->CurrentState;
            ASSERT_TRUE(next == 3 || next == 4);
            EXPECT_EQ(Get<MonkeyAI>(randomId).RandomAction, next);
            first += next == 3;
        }
        EXPECT_NEAR(static_cast<double>(first) / steps, 0.7, 0.03);

        // A state with no paths keeps the machine where it is.
        Get<MonkeyAI>(randomId).Machine->CurrentState = 2;
        Get<MonkeyAI>(randomId).StepMachine();
        EXPECT_EQ(Get<MonkeyAI>(randomId).Machine->CurrentState, 2);
        EXPECT_EQ(Get<MonkeyAI>(randomId).RandomAction, 2);
    }

    TEST_F(MonkeyAITest, ModelsOutsideTheTableStandStill)
    {
        MonkeyAI& odd = Attach<MonkeyAI>(MakeCharacter({-1000.0f, 0.0f}), 100.0f, 9);
        const std::uint64_t id = odd.GetOwner();
        Enemy({-900.0f, 0.0f});
        Get<MonkeyAI>(id).Update(1.0f / 60.0f);
        EXPECT_EQ(Get<MonkeyAI>(id).CurrentState, 0);
        EXPECT_EQ(Body(id).Velocity.x, 0.0f);
    }
} // namespace
