/*
 * Checks the score screen component. It covers the band-health term and the six-counter score
 * formula, the best score summed over spawners that still spawn, and the grade thresholds. It also
 * checks the bounded one-token formatting of number texts and the one-time fill of named UI texts
 * and sliders on the first LogicUpdate that carries time. Overtime ending is checked as well, and
 * the progress sliders that follow the level number every frame. The ScoreTracker counters are
 * process-wide, so SetUp and TearDown clear them to keep counts from leaking between tests.
 */
#include "Game/World/ScoreText.h"
#include "Engine/ScoreTracker.h"
#include "Game/Gameplay/AI.h"
#include "Game/Gameplay/Health.h"
#include "Game/Gameplay/Spawner.h"
#include "Game/Level/LevelFixture.h"
#include "Game/UI/Image.h"
#include "Game/UI/Slider.h"
#include "Game/UI/Text.h"
#include "Game/UI/UIComponent.h"
#include "Game/World/Overtime.h"

#include <gtest/gtest.h>

namespace
{
    class ScoreTextTest : public TestSupport::LevelTest
    {
    protected:
        void SetUp() override
        {
            LevelTest::SetUp();
            // Clears the global counters after the level fixture is ready, so each test starts
            // from zero kills, deaths and damage.
            Engine::ScoreTracker::Get().Counters = {};
        }
        void TearDown() override
        {
            // Clears the counters again before the level fixture is torn down, so a test that set
            // them leaves nothing behind.
            Engine::ScoreTracker::Get().Counters = {};
            LevelTest::TearDown();
        }
        // Gives the object a Health with a maximum of 1000 on the good side and names it "Band".
        // The level's BandName setting then points at that name, so BandHealthPercent reads
        // current over maximum: 100 gives 10 and 250 gives 25.
        static std::uint64_t MakeBand(float health)
        {
            const std::uint64_t id = Engine::CreateGameObject();
            Engine::GetGameObject(id).SetName("Band");
            Attach<Engine::Health>(id, 1000.0f, Engine::Health::GOODGUYS).CurrentHealth = health;
            Serialization::CurrentLevelSettings().Set("BandName", "Band");
            return id;
        }

        // A UI text in the font the score screen uses; the text is its template.
        static Engine::UI::Text* AddText(Engine::UI::UIElement& parent, const char* name, const char* text)
        {
            // Creates the Text with the given content as its template, 100 x 20 at the origin. The
            // caller gets back the typed child pointer so it can read the text after the fill.
            return static_cast<Engine::UI::Text*>(parent.AddChild(
                name, std::make_unique<Engine::UI::Text>("UI_Fonts_Graffiti_Fill_v2.ttf", text, glm::vec3(0.0f),
                                                         glm::vec2(100.0f, 20.0f), 0.0f)));
        }
        static Engine::UI::Slider* AddSlider(Engine::UI::UIElement& parent, const char* name, float min, float max,
                                             float value)
        {
            // The slider starts with the given minimum, maximum and value, so a test can tell
            // whether the fill rewrote them.
            return static_cast<Engine::UI::Slider*>(parent.AddChild(
                name, std::make_unique<Engine::UI::Slider>(glm::vec3(0.0f), glm::vec2(100.0f, 10.0f), 0.0f, false, min,
                                                           max, value, glm::vec4(1.0f), glm::vec4(1.0f))));
        }
        // Returns the text as UTF-8, so it can be compared with narrow string literals.
        static std::string TextOf(const Engine::UI::Text* text) { return text->GetTextUtf8(); }
    };
} // namespace

TEST_F(ScoreTextTest, BandHealthTermsOfTheScore)
{
    const Engine::ScoreText score;
    const std::array<std::int32_t, 6> none{};
    // With no band object the percentage is 9, which falls into the lowest band-health bracket.
    EXPECT_EQ(Engine::ScoreText::BandHealthPercent(), 9) << "no band object";
    // With every counter at zero, only the band term remains. Anything below 20 gives a flat -3200
    // (at 9 and at 10), 20 itself gives -2400, and 100 gives +200.
    EXPECT_EQ(score.ComputeScore(none, 9), -3200);
    EXPECT_EQ(score.ComputeScore(none, 10), -3200);
    EXPECT_EQ(score.ComputeScore(none, 100), 200);
    EXPECT_EQ(score.ComputeScore(none, 20), -2400) << "20 is not below 20";

    MakeBand(100.0f);
    EXPECT_EQ(Engine::ScoreText::BandHealthPercent(), 10);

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
    // With no spawner, the best score is just the 200 from full band health.
    EXPECT_EQ(score.ComputeBestScore(), 200) << "no spawner";

    using Session = Engine::Spawner::SpawnSession;
    Attach<Engine::Spawner>(Engine::CreateGameObject(), 5, 5, 5, std::vector<Session>{Session{0.0f, 2, 1, 1}});
    auto& idle =
        Attach<Engine::Spawner>(Engine::CreateGameObject(), 5, 5, 5, std::vector<Session>{Session{0.0f, 9, 9, 9}});
    // A spawner with SpawnEnemies off contributes nothing, even though its session lists nine of
    // each enemy.
    idle.SpawnEnemies = false;
    EXPECT_EQ(score.ComputeBestScore(), 900);
    const std::uint64_t leaving = Engine::CreateGameObject();
    Attach<Engine::Spawner>(leaving, 5, 5, 5, std::vector<Session>{Session{0.0f, 9, 9, 9}});
    // A destroy flag alone, with no CheckDestroy broadcast, already removes the spawner from the
    // best-score count.
    Engine::GetGameObject(leaving).SetDestroyFlag(true);
    EXPECT_EQ(score.ComputeBestScore(), 900) << "a spawner being destroyed is gone";
}

TEST_F(ScoreTextTest, GradeBoundsAreInclusiveOnlyForS)
{
    struct Case
    {
        float ratio;
        const char* grade;
    };
    // S is granted at a ratio of exactly 0.97. The other grades need to be strictly above their
    // bound: 0.95 is A, 0.9 is only B, 0.8 is only C and 0.7 is D. Ratios above 1 and negative
    // ratios are clamped into S and D.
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
    // Only the first "%d" becomes the number. A "%%" stays doubled, a second "%d" stays literal,
    // and other conversion tokens are never interpreted.
    for (const Case c : {Case{"Deaths: %d", 3, "Deaths: 3"}, Case{"%d%% %d", -5, "-5%% %d"},
                         Case{"%s %n %x", 7, "%s %n %x"}, Case{"", 1, ""}})
        EXPECT_EQ(Engine::ScoreText::FormatNumberText(c.text, c.value), c.expected) << c.text;

    // The template is 509 single-byte characters followed by two two-byte characters, 513 bytes in
    // all. The 511-byte bound keeps the first of them whole and drops the second, rather than
    // splitting it.
    std::string wide(509, 'a');
    wide += "\xC3\xA9\xC3\xA9"; // two two-byte characters across the bound
    const std::string bounded = Engine::ScoreText::FormatNumberText(wide, 0);
    EXPECT_EQ(bounded.size(), 511u);
    EXPECT_EQ(bounded.substr(509), "\xC3\xA9");
    // The token lies past the bound here, so the 600 leading characters are cut to 511 bytes and
    // the token never appears.
    EXPECT_EQ(Engine::ScoreText::FormatNumberText(std::string(600, 'b') + "%d", 1).size(), 511u);
}

TEST_F(ScoreTextTest, FillsOnceOnTheFirstFrameWithTime)
{
    // Pausing is switched on by hand first, so the test can see that the fill turns it off.
    Engine::SetPausable(true);
    auto& score = Attach<Engine::ScoreText>(Engine::CreateGameObject());
    // A zero-length update neither fills nor touches pausing. The fill waits for the first update
    // that carries time.
    Engine::BroadcastEventWithValue(Engine::Events::LogicUpdate, 0.0f);
    EXPECT_FALSE(score.Filled);
    EXPECT_TRUE(Engine::IsPausable());
    Engine::BroadcastEventWithValue(Engine::Events::LogicUpdate, 0.016f);
    EXPECT_TRUE(score.Filled);
    EXPECT_FALSE(Engine::IsPausable()) << "the score screen cannot be paused";
}

TEST_F(ScoreTextTest, OvertimeEndsOnceNoEnemyIsLeft)
{
    // The timer object's Health is the quantity Overtime drives to 0 once the level has no
    // enemies.
    const std::uint64_t timer = Engine::CreateGameObject();
    Attach<Engine::Health>(timer, 100.0f, Engine::Health::OBJECT);
    Attach<Engine::Overtime>(timer);
    const std::uint64_t enemy = Engine::CreateGameObject();
    // An AI component makes this object count as an enemy, so the first update must leave the
    // timer's health at 100.
    Attach<Engine::AI>(enemy, 100.0f, 10.0f, 10.0f, 2.0f, 1.0f, 1.0f);

    Engine::BroadcastEventWithValue(Engine::Events::LogicUpdate, 0.016f);
    EXPECT_EQ(Engine::GetGameObject(timer).GetComponent<Engine::Health>()->CurrentHealth, 100.0f);
    Engine::GetGameObject(enemy).SetDestroyFlag(true);
    // The enemy is flagged for destruction and then processed by CheckDestroy before the next
    // update. That update then finds no enemy and drains the timer's health to 0.
    Engine::BroadcastEvent(Engine::Events::CheckDestroy);
    Engine::BroadcastEventWithValue(Engine::Events::LogicUpdate, 0.016f);
    EXPECT_EQ(Engine::GetGameObject(timer).GetComponent<Engine::Health>()->CurrentHealth, 0.0f);
}

TEST_F(ScoreTextTest, FillsItsTextsAndBandSliderOnceFromTheirTemplates)
{
    // Captures the log, because the fixture's data root has no fonts and the texts would otherwise
    // report the missing font file.
    const TestSupport::LogCapture noFonts; // the fixture's data root holds levels only
    MakeBand(250.0f);                      // 25 %
    // damage 1234, deaths 2, revives 1, kills: crash 1, mini 3, hihat 2.
    Engine::ScoreTracker::Get().Counters = {1234, 2, 1, 1, 3, 2};

    const std::uint64_t id = Engine::CreateGameObject();
    auto& ui = Attach<Engine::UI::UIComponent>(id);
    Engine::UI::UIElement& panel = *ui.GetRoot().AddChild("Panel", Engine::UI::CreateDefaultImage());
    Engine::UI::Text* damage = AddText(panel, "Damage", "Damage: %d");
    Engine::UI::Text* deaths = AddText(panel, "Deaths", "%d deaths");
    Engine::UI::Text* revives = AddText(panel, "Revives", "%s %n %d"); // only the %d is the number's
    // The enemies-beaten text is the sum of the three kill counters: 1 + 3 + 2 = 6.
    Engine::UI::Text* beaten = AddText(panel, "Beaten", "%d");
    // The trailing lone "%" is not a token and stays literal, giving "Band 25%".
    Engine::UI::Text* bandNumber = AddText(ui.GetRoot(), "Band", "Band %d%");
    // The fill overwrites the range 40-60 and the value 55 with 0-100 and the band percentage of
    // 25.
    Engine::UI::Slider* bandBar = AddSlider(ui.GetRoot(), "Band Bar", 40.0f, 60.0f, 55.0f);
    Engine::UI::Text* grade = AddText(ui.GetRoot(), "Grade", "?");
    // Paths naming an element of another kind, and one naming nothing, are skipped.
    Engine::UI::Slider* scoreBar = AddSlider(ui.GetRoot(), "Score", 0.0f, 10.0f, 3.0f);
    Engine::UI::Text* notABar = AddText(ui.GetRoot(), "Progress", "stays");

    auto& score = Attach<Engine::ScoreText>(id);
    score.DamageDealtPath.Path = "Panel/Damage";
    score.DeathsPath.Path = "Panel/Deaths";
    score.RevivesPath.Path = "Panel/Revives";
    score.EnemiesBeatenPath.Path = "Panel/Beaten";
    score.BandHealthNumberPath.Path = "Band";
    score.BandHealthSliderPath.Path = "Band Bar";
    score.ScorePath.Path = "Score";
    score.GradePath.Path = "Grade";
    // The progress paths name a Text instead of a slider, and an element that does not exist.
    // Neither may stop the rest of the fill.
    score.ProgressSliderImgPath.Path = "Progress";
    score.ProgressSliderClrPath.Path = "Panel/Missing";
    // Only damage is worth points here. The other point values keep the component's defaults,
    // which are what produce the expected grade.
    score.DamageDealtPoints = 1;

    Engine::BroadcastEventWithValue(Engine::Events::LogicUpdate, 0.016f);
    EXPECT_EQ(TextOf(damage), "Damage: 1234");
    EXPECT_EQ(TextOf(deaths), "2 deaths");
    EXPECT_EQ(TextOf(revives), "%s %n 1");
    EXPECT_EQ(TextOf(beaten), "6");
    EXPECT_EQ(TextOf(bandNumber), "Band 25%");
    EXPECT_EQ(bandBar->MinValue, 0.0f);
    EXPECT_EQ(bandBar->MaxValue, 100.0f);
    EXPECT_EQ(bandBar->CurrentValue, 25.0f);
    // 1234 - 150 x 15 = -1016 against a best of 200: grade D.
    EXPECT_EQ(TextOf(grade), "D");
    EXPECT_EQ(scoreBar->CurrentValue, 3.0f);
    EXPECT_EQ(scoreBar->MaxValue, 10.0f);
    EXPECT_EQ(TextOf(notABar), "stays");

    // The texts were their own templates; they are not formatted a second time.
    Engine::ScoreTracker::Get().Counters = {99, 99, 99, 99, 99, 99};
    // The fill happens only once, and the text no longer holds "%d" after it. So new counters of
    // 99 change nothing.
    Engine::BroadcastEventWithValue(Engine::Events::LogicUpdate, 0.016f);
    EXPECT_EQ(TextOf(damage), "Damage: 1234");
    EXPECT_EQ(TextOf(beaten), "6");
}

TEST_F(ScoreTextTest, ProgressSlidersFollowTheLevelNumberEveryFrame)
{
    const std::uint64_t id = Engine::CreateGameObject();
    auto& ui = Attach<Engine::UI::UIComponent>(id);
    Engine::UI::Slider* image = AddSlider(ui.GetRoot(), "Img", 0.0f, 1.0f, 0.0f);
    Engine::UI::Slider* colour = AddSlider(ui.GetRoot(), "Clr", 0.0f, 1.0f, 0.0f);
    auto& score = Attach<Engine::ScoreText>(id);
    score.ProgressSliderImgPath.Path = "Img";
    score.ProgressSliderClrPath.Path = "Clr";
    // Each vector holds one slider value per level. The value is picked by an index derived from
    // LevelNumber.
    score.ProgressSliderImgVals = glm::vec4(0.1f, 0.2f, 0.3f, 0.4f);
    score.ProgressSliderClrVals = glm::vec4(0.5f, 0.6f, 0.7f, 0.8f);

    struct Case
    {
        const char* levelNumber;
        int index;
    };
    // Levels "1" to "4" map to indices 0 to 3, and "9" is clamped to the last index. "0", a
    // negative number, a non-number and an empty value all fall back to index 0.
    for (const Case c : {Case{"2", 1}, Case{"1", 0}, Case{"4", 3}, Case{"3", 2}, Case{"9", 3}, Case{"0", 0},
                         Case{"-2", 0}, Case{"x", 0}, Case{"", 0}})
    {
        // LevelNumber changes before every update, and the slider follows each change. So, unlike
        // the texts, these sliders are refreshed every frame.
        Serialization::CurrentLevelSettings().Set("LevelNumber", c.levelNumber);
        Engine::BroadcastEventWithValue(Engine::Events::LogicUpdate, 0.016f);
        EXPECT_EQ(image->CurrentValue, score.ProgressSliderImgVals[c.index]) << '"' << c.levelNumber << '"';
        EXPECT_EQ(colour->CurrentValue, score.ProgressSliderClrVals[c.index]) << '"' << c.levelNumber << '"';
    }

    // A frame without time moves nothing.
    Serialization::CurrentLevelSettings().Set("LevelNumber", "3");
    // The last loop case left index 0, which is 0.1. A zero-time update with LevelNumber "3" must
    // not move it to 0.3.
    Engine::BroadcastEventWithValue(Engine::Events::LogicUpdate, 0.0f);
    EXPECT_EQ(image->CurrentValue, 0.1f);
}
