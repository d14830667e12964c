// The spawner over prefab files in a private data root.
#include "Game/Gameplay/Spawner.h"
#include "Common/GameplayFixture.h"
#include "Common/LogCapture.h"
#include "Common/TempFolder.h"
#include "Game/Gameplay/AI.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
    using Engine::Spawner;

    // One object with an AI of the type, named "Prefab<type>".
    std::string EnemyObject(int type, float x = 0.0f)
    {
        // Builds one entry of a "GameObjects" array as JSON text: a Transform with x at `x`, and
        // an AI of the given Type. std::to_string writes 0 as "0.000000", which is still a valid
        // JSON number.
        return R"({"Name": "Prefab)" + std::to_string(type) + R"(", "Transform": {"Position": [)" + std::to_string(x) +
               R"(, 0, 0], "Scale": [1, 1], "Rotation": 0, "CenterPoint": [0.5, 0.5]}, "AI": {"Type": )" +
               std::to_string(type) + R"(, "Offset": [0, 0]}})";
    }

    // The spawner opens prefab files by relative name. So SetUp moves the working directory into a
    // fresh temporary folder and writes the prefab files into its "prefab" folder; TearDown moves
    // back before the base teardown.
    class SpawnerSessions : public TestSupport::GameplayFixture
    {
    protected:
        void SetUp() override
        {
            GameplayFixture::SetUp();
            // Saved so TearDown can return there; otherwise later tests would run inside a folder
            // the TempFolder removes.
            m_Previous = std::filesystem::current_path();
            std::filesystem::current_path(m_Root.Path());
            std::filesystem::create_directories("prefab");
            // One prefab per AI type: MiniCrash is type 0, Crash type 1, HiHat type 2. CountType
            // tells them apart by that type.
            Write("Prefab_EnemyMiniCrash.json", EnemyObject(0));
            Write("Prefab_EnemyCrash.json", EnemyObject(1));
            Write("Prefab_EnemyHiHat.json", EnemyObject(2));
            // Two objects, one of them an enemy.
            Write("pair.json", EnemyObject(0) + R"(, {"Name": "Sidekick"})");
        }
        void TearDown() override
        {
            std::filesystem::current_path(m_Previous);
            GameplayFixture::TearDown();
        }
        static void Write(const std::string& name, const std::string& objects)
        {
            // Wraps the objects in a level document with empty Settings. The temporary stream
            // closes at the end of the statement, so the file is complete before any spawn reads
            // it.
            std::ofstream("prefab/" + name) << R"({"Settings": {}, "GameObjects": [)" << objects << "]}";
        }
        // Every spawner sits at (700, 300). The three maxima are passed to the Spawner constructor
        // before the session list.
        std::uint64_t MakeSpawner(std::vector<Spawner::SpawnSession> sessions, int maxMini = 10, int maxCrash = 10,
                                  int maxHiHat = 10)
        {
            const std::uint64_t id = MakeObjectAt({700.0f, 300.0f, 0.0f});
            Attach<Spawner>(id, maxMini, maxCrash, maxHiHat, std::move(sessions));
            return id;
        }
        // Counts living objects whose AI has this type; each comparison adds 1 when true and 0
        // when false.
        static int CountType(int type)
        {
            int n = 0;
            for (const std::uint64_t id : Engine::CollectObjectsWith<Engine::AI>())
                n += Get<Engine::AI>(id).Type == type;
            return n;
        }

        TestSupport::TempFolder m_Root;
        std::filesystem::path m_Previous;
    };

    TEST_F(SpawnerSessions, SessionsRunSortedAtMostOnePerFrameAndNotOnZeroFrames)
    {
        // The sessions are given out of time order. The checks below read their fields as time,
        // then the MiniCrash, HiHat and Crash counts, and expect the spawner to sort the sessions
        // by time: 0, 5, 10.
        const std::uint64_t id = MakeSpawner({{10.0f, 0, 1, 0}, {5.0f, 1, 0, 0}, {0.0f, 0, 0, 1}});
        Spawner& spawner = Get<Spawner>(id);
        ASSERT_EQ(spawner.SpawnSessions[0].Time, 0.0f);
        EXPECT_EQ(spawner.SpawnSessions[1].Time, 5.0f);
        EXPECT_EQ(spawner.SpawnSessions[2].Time, 10.0f);

        // A frame of exactly zero seconds leaves both Elapsed and Next unchanged.
        Get<Spawner>(id).Update(0.0f);
        EXPECT_EQ(Get<Spawner>(id).Elapsed, 0.0f);
        EXPECT_EQ(Get<Spawner>(id).Next, 0) << "a frame of exactly 0 runs nothing";
        // A 20-second frame is past all three times, yet only the first sorted session runs: {0,
        // 0, 0, 1}, one Crash (type 1).
        Get<Spawner>(id).Update(20.0f);
        EXPECT_EQ(CountType(1), 1);
        EXPECT_EQ(CountType(0), 0) << "one session per frame, however late";
        // Each later frame runs one more session, even though both are long overdue: the 5-second
        // one gives a MiniCrash (type 0), the 10-second one a HiHat (type 2).
        Get<Spawner>(id).Update(0.01f);
        EXPECT_EQ(CountType(0), 1);
        Get<Spawner>(id).Update(0.01f);
        EXPECT_EQ(CountType(2), 1);
        // With no sessions left to run, Next stays at 3, one past the last session.
        Get<Spawner>(id).Update(0.01f);
        EXPECT_EQ(Get<Spawner>(id).Next, 3);

        // Placed at the spawner, whatever the prefab said.
        for (const std::uint64_t enemy : Engine::CollectObjectsWith<Engine::AI>())
        {
            // rfind("Enemy", 0) == 0 checks that the name starts with "Enemy", so the prefab's own
            // name "Prefab<type>" has been replaced.
            EXPECT_EQ(Position(enemy), glm::vec2(700.0f, 300.0f));
            EXPECT_EQ(Engine::GetGameObject(enemy).GetName().rfind("Enemy", 0), 0u);
        }
    }

    TEST_F(SpawnerSessions, MaximaCountLivingEnemiesAndEveryAttemptUnlessSpawningIsFree)
    {
        // MiniCrash maximum 3. The first spawn asks for 2, and both appear.
        const std::uint64_t a = MakeSpawner({}, 3);
        Get<Spawner>(a).Spawn({0.0f, 2, 0, 0});
        ASSERT_EQ(CountType(0), 2);
        // Five are asked for while two are alive. Only one more fits under the maximum of 3.
        Get<Spawner>(a).Spawn({0.0f, 5, 0, 0});
        EXPECT_EQ(CountType(0), 3) << "two alive, maximum 3: one more";
        // With SpawnEnemies off, all five asked for appear, giving 3 + 5 = 8.
        Get<Spawner>(a).SpawnEnemies = false;
        Get<Spawner>(a).Spawn({0.0f, 5, 0, 0});
        EXPECT_EQ(CountType(0), 8) << "no maximum when the spawner is not an enemy spawner";

        // Failed opens count as attempts: a missing prefab uses up the maximum.
        Engine::ClearGameObjects();
        // Crash maximum 2 with a missing prefab file. Five Crashes are asked for, and exactly two
        // failed opens are logged, so the limit counts attempts, not objects made.
        const std::uint64_t b = MakeSpawner({}, 10, 2, 10);
        Get<Spawner>(b).PCrash = "missing.json";
        {
            TestSupport::LogCapture log;
            Get<Spawner>(b).Spawn({0.0f, 0, 0, 5});
            EXPECT_EQ(log.Count("File couldn't be opened! - missing.json"), 2) << log.All();
        }
        // Restores the real Crash prefab; no Crash was ever made.
        Get<Spawner>(b).PCrash = "Prefab_EnemyCrash.json";
        EXPECT_EQ(CountType(1), 0);

        // Names outside the prefab folder are refused; each attempt still counts.
        Get<Spawner>(b).PMiniCrash = "../escape.json";
        Get<Spawner>(b).PHiHat = "/etc/passwd";
        // escape.json is written in the working directory, one level above "prefab". A refusal is
        // therefore not just a missing file.
        std::ofstream("escape.json") << R"({"Settings": {}, "GameObjects": [)" << EnemyObject(0) << "]}";
        TestSupport::LogCapture refusals;
        // One MiniCrash and one HiHat are asked for, both with names outside the prefab folder.
        // Two "refused" lines are expected and no enemy of type 0 or 2.
        Get<Spawner>(b).Spawn({0.0f, 1, 1, 0});
        EXPECT_EQ(refusals.Count("refused"), 2) << refusals.All();
        EXPECT_EQ(CountType(0) + CountType(2), 0);
    }

    TEST_F(SpawnerSessions, NamesComeFromOneCounterAndAPairCountsAsOneEnemy)
    {
        // MiniCrash maximum 1. The file on disk is "pair.json", while the name set here is in
        // upper case.
        const std::uint64_t id = MakeSpawner({}, 1);
        Get<Spawner>(id).PMiniCrash = "PAIR.json"; // found whatever its case
        // EnemyNameCounter is shared by all spawners, so the checks work from its value before the
        // spawn rather than from an absolute number.
        const int before = Spawner::EnemyNameCounter();
        // Three are asked for, but the maximum of 1 allows one prefab read. Its two objects both
        // get "Enemy<n>" names, so the counter moves by 2 and "Sidekick" is no longer found.
        Get<Spawner>(id).Spawn({0.0f, 3, 0, 0});
        EXPECT_EQ(Spawner::EnemyNameCounter(), before + 2) << "one enemy (the maximum), two objects";
        EXPECT_NE(Engine::FindGameObjectByName("Enemy" + std::to_string(before)), 0u);
        EXPECT_NE(Engine::FindGameObjectByName("Enemy" + std::to_string(before + 1)), 0u);
        EXPECT_EQ(Engine::FindGameObjectByName("Sidekick"), 0u);

        // Another spawner, another level: the counter goes on.
        Engine::ClearGameObjects();
        // After ClearGameObjects, a new spawner's first enemy takes the next number, before + 2.
        const std::uint64_t other = MakeSpawner({});
        Get<Spawner>(other).Spawn({0.0f, 0, 1, 0});
        EXPECT_NE(Engine::FindGameObjectByName("Enemy" + std::to_string(before + 2)), 0u);
    }
} // namespace
