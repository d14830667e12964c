/*
 * Tests ScoreText's score arithmetic, grade bands, number-text formatting and the moment it fills,
 * plus Overtime's end condition. Every test runs on a LevelTest whose score tracker counters are
 * reset both before and after, so match counts from one test cannot reach the next.
 */
#include "Engine/Components/ScoreText.h"
#include "Engine/Components/AI.h"
#include "Engine/Components/Health.h"
#include "Engine/Components/Level/LevelFixture.h"
#include "Engine/Components/Overtime.h"
#include "Engine/Components/Spawner.h"
#include "Engine/ScoreTracker.h"

#include <gtest/gtest.h>

namespace
{
    class ScoreTextTest : public TestSupport::LevelTest
    {
    protected:
        void SetUp() override
        {
            LevelTest::SetUp();
            Engine::ScoreTracker::Get().Counters = {};
        }
        void TearDown() override
        {
            Engine::ScoreTracker::Get().Counters = {};
            LevelTest::TearDown();
        }
        // Creates an object named "Band" with a GOODGUYS Health of maximum 1000 and the given
        // current health, and sets the level's BandName to that name so BandHealthPercent can find
        // it; MakeBand(100) reads as 10 percent.
        static std::uint64_t MakeBand(float health)
        {
            const std::uint64_t id = Engine::CreateGameObject();
            Engine::GetGameObject(id).SetName("Band");
            Attach<Engine::Health>(id, 1000.0f, Engine::Health::GOODGUYS).CurrentHealth = health;
            Serialization::CurrentLevelSettings().Set("BandName", "Band");
            return id;
        }
    };
} // namespace

TEST_F(ScoreTextTest, BandHealthTermsOfTheScore)
{
    const Engine::ScoreText score;
    const std::array<std::int32_t, 6> none{};
    // The expectations pin the health term of the score: 9 and 10 percent both give -3200, 20
    // gives -2400 and 100 gives 200. The message on the 20 case marks a threshold at 20.
    EXPECT_EQ(Engine::ScoreText::BandHealthPercent(), 9) << "no band object";
    EXPECT_EQ(score.ComputeScore(none, 9), -3200);
    EXPECT_EQ(score.ComputeScore(none, 10), -3200);
    EXPECT_EQ(score.ComputeScore(none, 100), 200);
    EXPECT_EQ(score.ComputeScore(none, 20), -2400) << "20 is not below 20";

    MakeBand(100.0f);
    EXPECT_EQ(Engine::ScoreText::BandHealthPercent(), 10);

    // Each counter is multiplied by its points field, and the 200 at the end of the sum is the
    // health term at 100 percent, as seen above.
    Engine::ScoreText points;
    points.DamageDealtPoints = 1;
    points.DeathPoints = -50;
    points.RevivePoints = 20;
    points.CrashKillPoints = 100;
    points.MiniCrashKillPoints = 10;
    points.HiHatKillPoints = 30;
    // damage 250, deaths 2, revives 1, kills crash 1, mini 3, hihat 2.
    EXPECT_EQ(points.ComputeScore({250, 2, 1, 1, 3, 2}, 100), 250 - 100 + 20 + 100 + 30 + 60 + 200);
}

TEST_F(ScoreTextTest, BestScoreCountsTheActiveSpawnersSessions)
{
    Engine::ScoreText score;
    score.DamageDealtPoints = 1;
    score.CrashKillPoints = score.MiniCrashKillPoints = score.HiHatKillPoints = 100;
    EXPECT_EQ(score.ComputeBestScore(), 200) << "no spawner";

    using Session = Engine::Spawner::SpawnSession;
    // The second spawner has SpawnEnemies off, so its far larger session must not count toward the
    // best score.
    Attach<Engine::Spawner>(Engine::CreateGameObject(), 5, 5, 5, std::vector<Session>{Session{0.0f, 2, 1, 1}});
    auto& idle =
        Attach<Engine::Spawner>(Engine::CreateGameObject(), 5, 5, 5, std::vector<Session>{Session{0.0f, 9, 9, 9}});
    idle.SpawnEnemies = false;
    EXPECT_EQ(score.ComputeBestScore(), 900);
}

TEST_F(ScoreTextTest, GradeBoundsAreInclusiveOnlyForS)
{
    struct Case
    {
        float ratio;
        const char* grade;
    };
    // 0.97 stays S, while 0.9 and 0.8 fall to the grade below, so only S includes its lower bound.
    // A ratio above 1 still gives S and a negative one gives D.
    for (const Case c : {Case{1.2f, "S"}, Case{0.97f, "S"}, Case{0.95f, "A"}, Case{0.9f, "B"}, Case{0.85f, "B"},
                         Case{0.8f, "C"}, Case{0.7f, "D"}, Case{-16.0f, "D"}})
        EXPECT_STREQ(Engine::ScoreText::Grade(c.ratio), c.grade) << c.ratio;
}

// Level text is a template, never a printf format: only one "%d" is replaced.
TEST_F(ScoreTextTest, NumberTextsReplaceOneTokenAndStayBounded)
{
    struct Case
    {
        const char* text;
        std::int32_t value;
        const char* expected;
    };
    // In "%d%% %d" only the first "%d" becomes -5; the "%%" and the second token stay as written,
    // and other printf tokens pass through untouched.
    for (const Case c : {Case{"Deaths: %d", 3, "Deaths: 3"}, Case{"%d%% %d", -5, "-5%% %d"},
                         Case{"%s %n %x", 7, "%s %n %x"}, Case{"", 1, ""}})
        EXPECT_EQ(Engine::ScoreText::FormatNumberText(c.text, c.value), c.expected) << c.text;

    // 509 ASCII bytes plus two two-byte characters make 513 bytes. The output is capped at 511
    // bytes, and the cut keeps the first character whole and drops the second rather than
    // splitting it.
    std::string wide(509, 'a');
    wide += "\xC3\xA9\xC3\xA9"; // two two-byte characters across the bound
    const std::string bounded = Engine::ScoreText::FormatNumberText(wide, 0);
    EXPECT_EQ(bounded.size(), 511u);
    EXPECT_EQ(bounded.substr(509), "\xC3\xA9");
    EXPECT_EQ(Engine::ScoreText::FormatNumberText(std::string(600, 'b') + "%d", 1).size(), 511u);
}

TEST_F(ScoreTextTest, FillsOnceOnTheFirstFrameWithTime)
{
    Engine::SetPausable(true);
    auto& score = Attach<Engine::ScoreText>(Engine::CreateGameObject());
    // A zero time step leaves the text unfilled; only the first update with time fills it, and
    // that same update turns pausing off.
    Engine::BroadcastEventWithValue(Engine::Events::LogicUpdate, 0.0f);
    EXPECT_FALSE(score.Filled);
    EXPECT_TRUE(Engine::IsPausable());
    Engine::BroadcastEventWithValue(Engine::Events::LogicUpdate, 0.016f);
    EXPECT_TRUE(score.Filled);
    EXPECT_FALSE(Engine::IsPausable()) << "the score screen cannot be paused";
}

TEST_F(ScoreTextTest, OvertimeEndsOnceNoEnemyIsLeft)
{
    const std::uint64_t timer = Engine::CreateGameObject();
    Attach<Engine::Health>(timer, 100.0f, Engine::Health::OBJECT);
    Attach<Engine::Overtime>(timer);
    const std::uint64_t enemy = Engine::CreateGameObject();
    Attach<Engine::AI>(enemy, 100.0f, 10.0f, 10.0f, 2.0f, 1.0f, 1.0f);

    Engine::BroadcastEventWithValue(Engine::Events::LogicUpdate, 0.016f);
    EXPECT_EQ(Engine::GetGameObject(timer).GetComponent<Engine::Health>()->CurrentHealth, 100.0f);
    Engine::GetGameObject(enemy).SetDestroyFlag(true);
    // The enemy is flagged and the destroy check broadcast before the next update; after that
    // update the timer's health reads 0, which is how Overtime ends.
    Engine::BroadcastEvent(Engine::Events::CheckDestroy);
    Engine::BroadcastEventWithValue(Engine::Events::LogicUpdate, 0.016f);
    EXPECT_EQ(Engine::GetGameObject(timer).GetComponent<Engine::Health>()->CurrentHealth, 0.0f);
}
