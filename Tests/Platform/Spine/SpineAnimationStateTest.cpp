/*
 * Drives an animation state over a small skeleton and checks the poses and track entries that
 * result as animations are set, queued, mixed, emptied and cleared. Each fixture test starts an
 * animation on track 0, advances the rig with Step and reads a bone's x through X, so every
 * expected value is a blend of the key values listed above. The last test passes bad input to the
 * checked entry points and reads back the reports they raise, in the order they were raised.
 */
#include "Platform/Spine/Spine.h"
#include "SpineTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // Bone "b" (setup x 0): "ten" holds x 10, "thirty" holds x 30 (both one second long),
    // "short" holds x 50 for half a second, "other" moves bone "c" only.
    const char* const kSkeleton = R"({
        "bones": [{"name": "root"}, {"name": "b", "parent": "root"}, {"name": "c", "parent": "root"}],
        "animations": {
          "ten": {"bones": {"b": {"translate": [{"time": 0, "x": 10}, {"time": 1, "x": 10}]}}},
          "thirty": {"bones": {"b": {"translate": [{"time": 0, "x": 30}, {"time": 1, "x": 30}]}}},
          "short": {"bones": {"b": {"translate": [{"time": 0, "x": 50}, {"time": 0.5, "x": 50}]}}},
          "other": {"bones": {"c": {"translate": [{"time": 0, "x": 7}, {"time": 1, "x": 7}]}}}
        }})";

    class AnimationStateTest : public ::testing::Test
    {
    protected:
        // The second argument is the mix used when no pair mix is set; the first test confirms
        // that new entries report it as their mixDuration.
        AnimationStateTest() : m_Rig(kSkeleton, 0.2f) {}

        // Reads the named bone's x after the last Step, using bone "b" when no name is given.
        float X(const char* bone = "b") { return m_Rig.Bone(bone)->x; }
        spTrackEntry* Current() { return spAnimationState_getCurrent(m_Rig.state, 0); }
        // Returns null when the track is empty, so the string checks fail cleanly instead of
        // dereferencing a missing entry.
        const char* CurrentName() { return Current() ? Current()->animation->name : nullptr; }

        SpineTest::Rig m_Rig;
    };

    TEST_F(AnimationStateTest, SettingMixesFromTheCurrentEntry)
    {
        spAnimationState_setAnimationByName(m_Rig.state, 0, "ten", 1);
        m_Rig.Step(0.1f);
        EXPECT_FLOAT_EQ(X(), 10);
        // Setting a new animation while "ten" plays makes the new entry mix from "ten" over the
        // default 0.2 s.
        spTrackEntry* entry = spAnimationState_setAnimationByName(m_Rig.state, 0, "thirty", 1);
        ASSERT_NE(entry, nullptr);
        EXPECT_FLOAT_EQ(entry->mixDuration, 0.2f);
        // Half way through the 0.2 s mix the bone is half way between the two poses.
        m_Rig.Step(0.1f);
        EXPECT_NEAR(X(), 20, 1e-4f);
        // After 0.2 s the mix is complete, so only thirty's 30 is left.
        m_Rig.Step(0.1f);
        EXPECT_NEAR(X(), 30, 1e-4f);
        // One update after the mix ends, the old entry is unlinked from mixingFrom.
        m_Rig.Step(0.1f);
        EXPECT_EQ(Current()->mixingFrom, nullptr);
        EXPECT_NEAR(X(), 30, 1e-4f);
    }

    TEST_F(AnimationStateTest, APairMixAndAZeroMixSwitchAtOnce)
    {
        // A pair mix replaces the default for this from/to order only, and the lookup confirms
        // that 0.4 is stored.
        spAnimationStateData_setMixByName(m_Rig.stateData, "ten", "thirty", 0.4f);
        EXPECT_FLOAT_EQ(spAnimationStateData_getMix(m_Rig.stateData, spSkeletonData_findAnimation(m_Rig.data, "ten"),
                                                    spSkeletonData_findAnimation(m_Rig.data, "thirty")),
                        0.4f);
        spAnimationState_setAnimationByName(m_Rig.state, 0, "ten", 1);
        m_Rig.Step(0.1f);
        spTrackEntry* entry = spAnimationState_setAnimationByName(m_Rig.state, 0, "thirty", 1);
        EXPECT_FLOAT_EQ(entry->mixDuration, 0.4f);
        // Zeroing mixDuration after the entry is made still takes effect, so the next update shows
        // thirty's full 30 rather than a blend.
        entry->mixDuration = 0;
        m_Rig.Step(0.1f);
        EXPECT_NEAR(X(), 30, 1e-4f);
    }

    TEST_F(AnimationStateTest, AMixedOutPropertyReturnsToSetup)
    {
        spAnimationState_setAnimationByName(m_Rig.state, 0, "other", 1);
        m_Rig.Step(0.1f);
        EXPECT_FLOAT_EQ(X("c"), 7);
        // Switching to "ten" mixes "other" out over 0.2 s.
        spAnimationState_setAnimationByName(m_Rig.state, 0, "ten", 1);
        m_Rig.Step(0.1f);
        // "c" fades back to setup while "b", which nothing keyed before, fades in from setup.
        EXPECT_NEAR(X("c"), 3.5f, 1e-4f);
        EXPECT_NEAR(X(), 5, 1e-4f);
        m_Rig.Step(0.1f);
        m_Rig.Step(0.1f);
        // When the mix ends, "c" is back at its setup x of 0 rather than holding 7.
        EXPECT_NEAR(X("c"), 0, 1e-4f);
    }

    TEST_F(AnimationStateTest, QueuedEntryStartsWhenTheOneShotEndsLessTheMix)
    {
        spAnimationState_setAnimationByName(m_Rig.state, 0, "short", 0);
        // With a delay of 0, the queued entry is set to start where "short" ends less the mix: 0.5
        // - 0.2 = 0.3 s.
        spTrackEntry* queued = spAnimationState_addAnimationByName(m_Rig.state, 0, "ten", 1, 0);
        ASSERT_NE(queued, nullptr);
        EXPECT_NEAR(queued->delay, 0.5f - 0.2f, 1e-6f);
        for (int i = 0; i < 3; ++i)
            m_Rig.Step(0.1f);
        // Three steps of 0.1 s have not yet handed over, so "short" is still current and still
        // holds 50.
        EXPECT_STREQ(CurrentName(), "short");
        EXPECT_NEAR(X(), 50, 1e-4f);
        m_Rig.Step(0.1f);
        m_Rig.Step(0.1f);
        // Two more steps start "ten", which mixes from "short" and keeps the loop flag passed to
        // add.
        EXPECT_STREQ(CurrentName(), "ten");
        ASSERT_NE(Current()->mixingFrom, nullptr);
        EXPECT_TRUE(Current()->loop);
        for (int i = 0; i < 4; ++i)
            m_Rig.Step(0.1f);
        // Four more steps cover the 0.2 s mix, after which the old entry is dropped and the bone
        // rests at 10.
        EXPECT_EQ(Current()->mixingFrom, nullptr);
        EXPECT_NEAR(X(), 10, 1e-4f);
    }

    TEST_F(AnimationStateTest, AddingBehindALoopWaitsForWholeLoops)
    {
        spAnimationState_setAnimationByName(m_Rig.state, 0, "ten", 1);
        // Thirteen steps of 0.1 s put the looping entry 0.3 s into its second loop.
        for (int i = 0; i < 13; ++i)
            m_Rig.Step(0.1f);
        spTrackEntry* queued = spAnimationState_addAnimationByName(m_Rig.state, 0, "thirty", 1, 0);
        // 1.3 s played: the next whole loop ends at 2 s, less the 0.2 s mix.
        EXPECT_NEAR(queued->delay, 1.8f, 1e-5f);
    }

    TEST_F(AnimationStateTest, ALoopCutShortHandsOverAtTheNextUpdate)
    {
        spAnimationState_setAnimationByName(m_Rig.state, 0, "ten", 1);
        m_Rig.Step(0.3f);
        spTrackEntry* current = Current();
        // Collapsing the play range to zero length and turning loop off means the entry has
        // already reached its end 0.3 s in.
        current->animationEnd = current->animationStart;
        current->loop = 0;
        spAnimationState_addAnimationByName(m_Rig.state, 0, "thirty", 1, 0);
        // A single short update is enough for the queued entry to take over.
        m_Rig.Step(0.016f);
        EXPECT_STREQ(CurrentName(), "thirty");
    }

    TEST_F(AnimationStateTest, EmptyAnimationMixesOutAndClearsTheTrack)
    {
        spAnimationState_setAnimationByName(m_Rig.state, 0, "ten", 1);
        m_Rig.Step(0.1f);
        // Every track gets an empty entry that mixes out over 0.2 s.
        spAnimationState_setEmptyAnimations(m_Rig.state, 0.2f);
        m_Rig.Step(0.1f);
        // Half way through that mix, b is half way from 10 back to its setup 0.
        EXPECT_NEAR(X(), 5, 1e-4f);
        for (int i = 0; i < 4; ++i)
            m_Rig.Step(0.1f);
        // Once the empty entry's mix completes, the track holds no entry at all.
        EXPECT_EQ(Current(), nullptr);
        EXPECT_NEAR(X(), 0, 1e-4f);
        // A state with no tracks is left alone.
        spAnimationState_setEmptyAnimations(m_Rig.state, 0);
        EXPECT_EQ(Current(), nullptr);
    }

    TEST_F(AnimationStateTest, TimeScaleAndSecondTrack)
    {
        spTrackEntry* entry = spAnimationState_setAnimationByName(m_Rig.state, 0, "ten", 1);
        // Time scale multiplies each update's delta for this entry, so 0.2 s of updates advances
        // its track time by 0.3 s.
        entry->timeScale = 1.5f;
        m_Rig.Step(0.2f);
        EXPECT_NEAR(entry->trackTime, 0.3f, 1e-6f);
        // Track 1 keys only bone "c", so it layers over track 0 without touching b.
        spAnimationState_setAnimationByName(m_Rig.state, 1, "other", 0);
        m_Rig.Step(0.1f);
        // The count covers track indices 0 and 1.
        EXPECT_EQ(m_Rig.state->tracksCount, 2);
        EXPECT_FLOAT_EQ(X("c"), 7);
        EXPECT_FLOAT_EQ(X(), 10);
        // Clearing removes the entries from every track.
        spAnimationState_clearTracks(m_Rig.state);
        EXPECT_EQ(Current(), nullptr);
    }

    TEST_F(AnimationStateTest, ReplacingAnEntryNeverAppliedDropsIt)
    {
        spAnimationState_setAnimationByName(m_Rig.state, 0, "ten", 1);
        m_Rig.Step(0.1f);
        // "short" is set but never applied, and "other" is queued behind it.
        spAnimationState_setAnimationByName(m_Rig.state, 0, "short", 1);
        spAnimationState_addAnimationByName(m_Rig.state, 0, "other", 1, 0);
        // Because "short" was never applied, setting "thirty" discards it along with its queue and
        // mixes from "ten" instead.
        spTrackEntry* last = spAnimationState_setAnimationByName(m_Rig.state, 0, "thirty", 1);
        EXPECT_EQ(last->next, nullptr);
        ASSERT_NE(last->mixingFrom, nullptr);
        EXPECT_STREQ(last->mixingFrom->animation->name, "ten");
        // 0.2 s covers the whole default mix, and the extra 0.1 s update leaves "thirty" alone on
        // the track.
        m_Rig.Step(0.2f);
        m_Rig.Step(0.1f);
        EXPECT_NEAR(X(), 30, 1e-4f);
    }

    TEST(AnimationStateReports, CheckedCallsReportAndReturnNothing)
    {
        // This rig only supplies a valid state and data for the lookups of missing names.
        SpineTest::Rig rig(kSkeleton);
        // Collects the reports raised while it lives, and Take hands them over in order.
        SpineTest::Reports reports;
        EXPECT_EQ(spAnimationState_setAnimationByName(nullptr, 0, "ten", 1), nullptr);
        spAnimationStateData* noSkeleton = spAnimationStateData_create(nullptr);
        spAnimationState* orphan = spAnimationState_create(noSkeleton);
        // With null skeleton data, the name lookup reports first and then the play call reports
        // the name as missing, giving two reports from one call.
        EXPECT_EQ(spAnimationState_setAnimationByName(orphan, 0, "ten", 1), nullptr);
        spAnimationState_dispose(orphan);
        spAnimationStateData_dispose(noSkeleton);
        spAnimationStateData* noData = nullptr;
        spAnimationState* dataless = spAnimationState_create(noData);
        EXPECT_EQ(spAnimationState_setAnimationByName(dataless, 0, "ten", 1), nullptr);
        spAnimationState_dispose(dataless);
        EXPECT_EQ(spAnimationState_setAnimationByName(rig.state, 0, "fly", 1), nullptr);
        EXPECT_EQ(spAnimationState_addAnimationByName(rig.state, 0, "fly", 1, 0), nullptr);
        // Unlike the play calls, looking up a missing animation directly raises no report, which
        // keeps the count below at nine.
        EXPECT_EQ(spSkeletonData_findAnimation(rig.data, "fly"), nullptr);
        EXPECT_EQ(spSkeleton_create(nullptr), nullptr);
        spSkeleton_updateWorldTransform(nullptr);
        const std::string longName(300, 'n');
        // A 300-character name cannot fit in a report shorter than 256 characters, so the text is
        // cut yet still ends with a closing quote.
        EXPECT_EQ(spAnimationState_addAnimationByName(rig.state, 0, longName.c_str(), 1, 0), nullptr);

        std::vector<std::string> texts = reports.Take();
        ASSERT_EQ(texts.size(), 9u);
        EXPECT_EQ(texts[0], "spAnimationState_setAnimationByName(): self was nullptr");
        EXPECT_EQ(texts[1], "spSkeletonData_findAnimation(): self was nullptr");
        EXPECT_EQ(texts[2], "spAnimationState_setAnimationByName(): Attempted to play nonexistant animation \"ten\"");
        EXPECT_EQ(texts[3], "spAnimationState_setAnimationByName(): self->data was nullptr");
        EXPECT_EQ(texts[4], "spAnimationState_setAnimationByName(): Attempted to play nonexistant animation \"fly\"");
        EXPECT_EQ(texts[5], "spAnimationState_addAnimationByName(): Attempted to play nonexistant animation \"fly\"");
        EXPECT_EQ(texts[6], "spSkeleton_create(): self->data was nullptr");
        EXPECT_EQ(texts[7], "spSkeleton_updateWorldTransform(): self was NULL");
        EXPECT_LT(texts[8].size(), 256u);
        EXPECT_EQ(texts[8].back(), '"');
    }
} // namespace
