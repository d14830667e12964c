// A whole level, headless: the sample "Level_Enemies.json" spawns enemies from the sample prefabs;
// they find the band member, walk their node map to it and punch it. Nobody presses a key.
#include "Common/Input/FakeInputBackend.h"
#include "Common/LogCapture.h"
#include "Common/SampleLevelFixture.h"
#include "Game/Gameplay/AI.h"
#include "Game/Gameplay/Spawner.h"
#include "Game/Level/LevelLoader.h"
#include "Input/Input.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
    using Engine::Health;

    // Fixture that runs the sample level with the fake input backend installed, so no real
    // keyboard is read.
    class EnemyLevel : public TestSupport::SampleLevelFixture
    {
    protected:
        void SetUp() override
        {
            // The base fixture's SetUp goes first, and the backend is installed before Input::Init
            // so that Init works against the fake.
            SampleLevelFixture::SetUp();
            Input::SetInputBackend(&m_Fake);
            Input::Init();
        }
        void TearDown() override
        {
            // Teardown runs in the reverse order of SetUp: input is shut down while the fake is
            // still installed, and the base fixture goes last.
            Input::Shutdown();
            Input::SetInputBackend(nullptr);
            SampleLevelFixture::TearDown();
        }
        // The pause predicate always answers false, so input updates never see the game as paused.
        static bool NotPaused() { return false; }
        static void Frame()
        {
            // Input is updated before RunFrame, so the frame acts on the key state that was
            // current when it started.
            Input::Update(16'666'666, &NotPaused);
            RunFrame(1.0f / 60.0f);
        }

        // No keys are ever put into the fake, so the enemies act alone.
        TestSupport::FakeInputBackend m_Fake;
    };

    TEST_F(EnemyLevel, SpawnedEnemiesReachAndDamageThePlayer)
    {
        TestSupport::LogCapture log;
        std::vector<std::uint64_t> ids;
        ASSERT_TRUE(Serialization::LoadLevelFromFile("levels/Level_Enemies.json", false, false, &ids));
        // log.All() is streamed only on failure, to show what the loader reported.
        EXPECT_TRUE(log.Texts(2).empty()) << log.All();
        const std::uint64_t player = Engine::FindGameObjectByName("BandDrummer");
        ASSERT_NE(player, 0u);
        // The level has three node maps for the enemies to walk.
        EXPECT_EQ(Engine::CollectObjectsWith<Engine::NodeMap>().size(), 3u);
        // The counter is read before any frame runs, so its later difference counts only enemies
        // named during the run.
        const int firstName = Engine::Spawner::EnemyNameCounter();

        std::set<std::uint64_t> attackers;
        std::set<int> typesSeen;
        float lowest = Get<Health>(player).CurrentHealth;
        // 60 * 15 = 900 frames of 1/60 s each, which is 15 seconds of game time.
        for (int frame = 0; frame < 60 * 15; ++frame)
        {
            const float before = Get<Health>(player).CurrentHealth;
            Frame();
            // Types are collected every frame, so an enemy counts even if it is gone by the end.
            for (const std::uint64_t enemy : Engine::CollectObjectsWith<Engine::AI>())
                typesSeen.insert(Get<Engine::AI>(enemy).Type);
            // Bombs and their blasts hurt too; the enemies' own blows are the ones counted.
            const std::uint64_t attacker = Get<Health>(player).LastAttacker;
            // A hit is only credited when health fell this frame and the last attacker still
            // exists and carries an AI component.
            if (Get<Health>(player).CurrentHealth < before && Engine::GameObjectExists(attacker) &&
                Engine::GetGameObject(attacker).GetComponent<Engine::AI>())
                attackers.insert(attacker);
            lowest = std::min(lowest, Get<Health>(player).CurrentHealth);
        }
        // Types 0, 1 and 2 must all appear within the 15 seconds.
        EXPECT_EQ(typesSeen, (std::set<int>{0, 1, 2})) << "both sessions ran";
        // At least four enemies must have been named after the level loaded.
        EXPECT_GE(Engine::Spawner::EnemyNameCounter() - firstName, 4);
        EXPECT_LT(lowest, 100.0f);
        ASSERT_FALSE(attackers.empty()) << log.All();
        for (const std::uint64_t attacker : attackers)
            EXPECT_EQ(Engine::GetGameObject(attacker).GetName().rfind("Enemy", 0), 0u);
        EXPECT_GE(attackers.size(), 2u) << "more than one enemy got there";
        EXPECT_TRUE(log.Texts(2).empty()) << log.All();
    }
} // namespace
