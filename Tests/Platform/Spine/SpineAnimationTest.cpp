/*
 * Applies single animations straight to a skeleton, with no animation state, and checks the local
 * and world pose that results. The checks cover rotation and how it carries a child bone, the
 * short way round between angles, curve shapes, scale, shear, slot colour, attachment, draw order
 * and looping. Skeleton wraps an animations object into one fixed skeleton, and Pose resets to the
 * setup pose before each apply so an earlier pose never leaks into the next check.
 */
#include "Platform/Spine/Spine.h"
#include "SpineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
    // Bone "b" at (10, 0) under the root with a child "tip" at (10, 0) along it; slot "s" on b.
    std::string Skeleton(const std::string& animations)
    {
        // Translate keys add to b's setup x of 10, which is why x reads 10 while the keys hold x
        // at 0.
        return R"({"bones": [{"name": "root"}, {"name": "b", "parent": "root", "x": 10},
                             {"name": "tip", "parent": "b", "x": 10}],
                   "slots": [{"name": "s", "bone": "b", "attachment": "one", "color": "ffffffff"},
                             {"name": "t", "bone": "b"}],
                   "skins": {"default": {"s": {"one": {"width": 2, "height": 2}, "two": {"width": 4, "height": 4}}}},
                   "animations": )" +
               animations + "}";
    }

    void Pose(SpineTest::Rig& rig, const char* animation, float time)
    {
        spSkeleton_setToSetupPose(rig.skeleton);
        // Alpha 1 with setup blending sets keyed properties outright, and because loop is off,
        // times past the end hold the last key.
        spAnimation_apply(spSkeletonData_findAnimation(rig.data, animation), rig.skeleton, -1, time, 0, 1,
                          SP_MIX_BLEND_SETUP, SP_MIX_DIRECTION_IN);
        // World values such as a, c and worldX need this pass after the local pose is set.
        spSkeleton_updateWorldTransform(rig.skeleton);
    }

    TEST(Animation, RotateHalfWayTurnsTheChildWithIt)
    {
        SpineTest::Rig rig(Skeleton(R"({"turn": {"bones": {"b": {"rotate": [
            {"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}}})"));
        EXPECT_FLOAT_EQ(spSkeletonData_findAnimation(rig.data, "turn")->duration, 1);
        Pose(rig, "turn", 0.5f);
        spBone* b = rig.Bone("b");
        EXPECT_NEAR(b->rotation, 45, 1e-4f);
        const float half = std::sqrt(0.5f);
        // a and c are the cosine and sine of b's 45 degree world rotation, both sqrt(0.5).
        EXPECT_NEAR(b->a, half, 1e-5f);
        EXPECT_NEAR(b->c, half, 1e-5f);
        spBone* tip = rig.Bone("tip");
        // The tip sits 10 along b, so it lands at b's world origin (10, 0) plus 10 times (cos 45,
        // sin 45).
        EXPECT_NEAR(tip->worldX, 10 + 10 * half, 1e-4f);
        EXPECT_NEAR(tip->worldY, 10 * half, 1e-4f);
        // Past the last key the last value holds; before the first the setup pose.
        Pose(rig, "turn", 5);
        EXPECT_NEAR(b->rotation, 90, 1e-4f);
    }

    TEST(Animation, RotationTakesTheShortWayBetweenKeys)
    {
        SpineTest::Rig rig(Skeleton(R"({"wrap": {"bones": {"b": {"rotate": [
            {"time": 0, "angle": 170}, {"time": 1, "angle": -170}]}}}})"));
        Pose(rig, "wrap", 0.5f);
        // Going from 170 to -170 the short way passes 180, not 0; adding 360 and wrapping accepts
        // either 180 or -180 as the result.
        EXPECT_NEAR(std::fmod(rig.Bone("b")->rotation + 360, 360), 180, 1e-3f);
    }

    // One curve check: the curve text for the first key, the time to pose at, and b's expected y.
    struct CurveCase
    {
        const char* name;
        const char* curve; // the first key's "curve"
        float time;
        float y;
    };

    TEST(Animation, CurvesShapeTheTranslation)
    {
        // y keys 0 -> 80 over one second.
        const CurveCase cases[] = {
            {"linear", "\"linear\"", 0.25f, 20},
            {"stepped holds", "\"stepped\"", 0.99f, 0},
            {"stepped at the next key", "\"stepped\"", 1, 80},
            // x(t) = 3t^2 - 2t^3 with cx1 = 0, cx2 = 1: t = 0.5 gives x = 0.5; y(0.5) with cy1 = cy2 = 0
            // is 0.125.
            {"bezier", "[0, 0, 1, 0]", 0.5f, 10},
            {"bezier ease", "[0.25, 0, 0.75, 1]", 0.5f, 40},
            {"bezier later form", "0, \"c2\": 0, \"c3\": 1, \"c4\": 0", 0.5f, 10},
            {"bezier end", "[0, 0, 1, 0]", 1, 80},
        };
        for (const CurveCase& test : cases)
        {
            SCOPED_TRACE(test.name);
            // The later form gives the first control value as the number in "curve" and the rest
            // as c2 to c4, which is the same curve as [0, 0, 1, 0] and so gives the same 10.
            SpineTest::Rig rig(Skeleton(std::string(R"({"move": {"bones": {"b": {"translate": [
                {"time": 0, "x": 0, "y": 0, "curve": )") +
                                        test.curve + R"(}, {"time": 1, "x": 0, "y": 80}]}}}})"));
            Pose(rig, "move", test.time);
            // The expected y is the curve's percent times the 80 span: linear at 0.25 gives 20,
            // the ease curve is symmetric so 0.5 gives 40, and stepped stays at 0 until the second
            // key.
            EXPECT_NEAR(rig.Bone("b")->y, test.y, 1e-3f);
            EXPECT_NEAR(rig.Bone("b")->x, 10, 1e-4f);
        }
    }

    TEST(Animation, BezierPercentIsTheCurvesY)
    {
        SpineTest::Rig rig(Skeleton(R"({"move": {"bones": {"b": {"translate": [
            {"time": 0, "curve": [0.1, 0.9, 0.3, 1]}, {"time": 1}]}}}})"));
        auto* timeline =
            reinterpret_cast<spCurveTimeline*>(spSkeletonData_findAnimation(rig.data, "move")->timelines[0]);
        for (float t : {0.0f, 0.2f, 0.5f, 0.8f, 1.0f})
        {
            float u = 1 - t;
            // This evaluates a Bezier from (0, 0) to (1, 1) with controls (0.1, 0.9) and (0.3, 1)
            // at parameter t, and the percent returned for time x must equal y.
            float x = 3 * u * u * t * 0.1f + 3 * u * t * t * 0.3f + t * t * t;
            float y = 3 * u * u * t * 0.9f + 3 * u * t * t * 1.0f + t * t * t;
            EXPECT_NEAR(spCurveTimeline_getCurvePercent(timeline, 0, x), y, 1e-4f) << t;
        }
    }

    TEST(Animation, ScaleShearColourAttachmentAndDrawOrder)
    {
        SpineTest::Rig rig(Skeleton(R"({"all": {
            "bones": {"b": {"scale": [{"time": 0, "x": 2, "y": 3}], "shear": [{"time": 0, "x": 5, "y": 0}]}},
            "slots": {"s": {"color": [{"time": 0, "color": "000000ff"}, {"time": 1, "color": "ff8000ff"}],
                            "attachment": [{"time": 0, "name": "two"}, {"time": 0.5, "name": null}]}},
            "drawOrder": [{"time": 0.25, "offsets": [{"slot": "s", "offset": 1}]}]}})"));
        spSlot* s = spSkeleton_findSlot(rig.skeleton, "s");
        // At 0.1 s, scale and shear hold their single keys, the colour is a tenth of the way from
        // black to ff8000, "two" is shown, and the draw order key at 0.25 has not yet applied.
        Pose(rig, "all", 0.1f);
        EXPECT_FLOAT_EQ(rig.Bone("b")->scaleX, 2);
        EXPECT_FLOAT_EQ(rig.Bone("b")->scaleY, 3);
        EXPECT_FLOAT_EQ(rig.Bone("b")->shearX, 5);
        EXPECT_NEAR(s->color.r, 0.1f, 1e-5f);
        // Green moves toward 0x80, which is 128 of 255.
        EXPECT_NEAR(s->color.g, 0.1f * 128 / 255, 1e-5f);
        ASSERT_NE(s->attachment, nullptr);
        EXPECT_STREQ(s->attachment->name, "two");
        EXPECT_EQ(rig.skeleton->drawOrder[0], s);
        // At 0.75 s the attachment key at 0.5 has cleared the slot, and the offset has moved s one
        // place back, behind t.
        Pose(rig, "all", 0.75f);
        EXPECT_EQ(s->attachment, nullptr);
        EXPECT_EQ(rig.skeleton->drawOrder[0], spSkeleton_findSlot(rig.skeleton, "t"));
        EXPECT_EQ(rig.skeleton->drawOrder[1], s);
    }

    TEST(Animation, LoopingWrapsTheTime)
    {
        SpineTest::Rig rig(Skeleton(R"({"turn": {"bones": {"b": {"rotate": [
            {"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}}})"));
        spSkeleton_setToSetupPose(rig.skeleton);
        // With loop on, 2.5 s wraps to 0.5 s in the one-second animation, giving half of 90.
        spAnimation_apply(spSkeletonData_findAnimation(rig.data, "turn"), rig.skeleton, -1, 2.5f, 1, 1,
                          SP_MIX_BLEND_SETUP, SP_MIX_DIRECTION_IN);
        EXPECT_NEAR(rig.Bone("b")->rotation, 45, 1e-4f);
    }
} // namespace
