/*
 * Tests SpineAnimator's background load of an atlas and a skeleton from Assets/spine under the
 * working folder. Each test gets a temporary root holding a copy of the sample files, builds an
 * animator, and polls WaitForLoad until resources appear or loading stops. It then checks the
 * current track, skins, scale, copies and moves, or the logged failures. Values set before the
 * load finishes must apply once it does, and a failed load must log its cause and keep returning
 * no resources.
 */
#include "Engine/Components/SpineAnimator.h"
#include "Graphics/TextureManager.h"

#include "Common/LogCapture.h"
#include "Common/TempFolder.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

using namespace Engine;
namespace fs = std::filesystem;

namespace
{
    // A data root holding the sample skeleton in Assets/spine, as the working folder, with a
    // texture manager for the atlas pages (they load lazily, so no device is needed).
    class SpineAnimatorTest : public ::testing::Test
    {
    protected:
        // Members are initialised in declaration order, so the temporary root exists and the
        // previous folder is saved before the body copies the sample and changes the working
        // folder.
        SpineAnimatorTest() : m_Previous(fs::current_path()), m_Manager(Graphics::CreateTextureManager())
        {
            const fs::path spine = m_Root.Path() / "Assets" / "spine";
            fs::create_directories(spine);
            for (const char* name : {"sample.json", "sample.atlas", "sample.png"})
                fs::copy_file(fs::path(RC_SAMPLE_DATA) / "Assets" / "spine" / name, spine / name);
            fs::current_path(m_Root.Path());
        }
        ~SpineAnimatorTest() override
        {
            // The working folder is restored before the members are destroyed, so the temporary
            // root is not the current folder when it is removed.
            fs::current_path(m_Previous);
            m_Manager.ShutdownAll();
            Graphics::DestroyTextureManager();
        }

        void Write(const std::string& name, const std::string& text)
        {
            std::ofstream(m_Root.Path() / "Assets" / "spine" / name, std::ios::binary) << text;
        }

        // Polls (never blocking) until the load has finished one way or the other.
        static SpineAnimator::SpineResources* WaitForLoad(SpineAnimator& animator)
        {
            // At most 2000 polls of 5 ms each, about ten seconds, before giving up.
            for (int i = 0; i < 2000; ++i)
            {
                if (SpineAnimator::SpineResources* resources = animator.GetSpineResources())
                    return resources;
                if (!animator.IsLoading())
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            // The load can finish between the resource check and the IsLoading check, so one last
            // query returns whatever the load produced.
            return animator.GetSpineResources();
        }

        static const char* Track0(SpineAnimator::SpineResources& resources)
        {
            spTrackEntry* entry = spAnimationState_getCurrent(resources.state, 0);
            // Null when track 0 is empty.
            return entry ? entry->animation->name : nullptr;
        }

        TestSupport::TempFolder m_Root;
        fs::path m_Previous;
        Graphics::TextureManager& m_Manager;
    };

    TEST_F(SpineAnimatorTest, LoadsTheSampleAndStartsTheDefaultAnimation)
    {
        SpineAnimator animator("sample.atlas", "sample.json");
        SpineAnimator::SpineResources* resources = WaitForLoad(animator);
        ASSERT_NE(resources, nullptr);
        EXPECT_STREQ(Track0(*resources), "idle");
        // The first skin after "default" that is not "default" is the default skin.
        EXPECT_EQ(animator.GetSkinName(), "normal");
        // The setup pose is 36 x 82 units.
        EXPECT_NEAR(resources->scaleFactor, 1 / 82.0f, 1e-4f);
        ASSERT_NE(resources->atlas->pages->rendererObject, nullptr);

        // An unknown skin is refused and leaves the skin as it was, and an empty name returns to
        // the default skin.
        EXPECT_TRUE(animator.SetSkin("wrecked"));
        EXPECT_EQ(animator.GetSkinName(), "wrecked");
        EXPECT_FALSE(animator.SetSkin("shiny"));
        EXPECT_TRUE(animator.SetSkin(""));
        EXPECT_EQ(animator.GetSkinName(), "normal");

        // A frame time of 0 still advances by the float epsilon.
        spTrackEntry* entry = spAnimationState_getCurrent(resources->state, 0);
        const float before = entry->trackTime;
        // The update is given a time of 0 and must still advance the track by FLT_EPSILON, as the
        // earlier comment states.
        resources->Update(0);
        EXPECT_EQ(entry->trackTime, before + FLT_EPSILON);
    }

    TEST_F(SpineAnimatorTest, ValuesSetWhileLoadingApplyWhenTheLoadFinishes)
    {
        SpineAnimator animator("sample.atlas", "sample.json");
        // Both calls happen before the load completes; the animator has to keep them and apply
        // them to the new skeleton.
        animator.SetDefaultAnimation("run");
        animator.SetSkin("damaged");
        SpineAnimator::SpineResources* resources = WaitForLoad(animator);
        ASSERT_NE(resources, nullptr);
        EXPECT_STREQ(Track0(*resources), "run");
        EXPECT_EQ(animator.GetDefaultAnimation(), "run");
        EXPECT_EQ(animator.GetSkinName(), "damaged");
    }

    TEST_F(SpineAnimatorTest, DefaultAnimationReplacesOnlyTheOldDefault)
    {
        SpineAnimator animator("sample.atlas", "sample.json");
        SpineAnimator::SpineResources* resources = WaitForLoad(animator);
        ASSERT_NE(resources, nullptr);
        // Setting a new default while the old default is playing replaces it on track 0.
        animator.SetDefaultAnimation("jump_2");
        EXPECT_STREQ(Track0(*resources), "jump_2");
        EXPECT_FALSE(spAnimationState_getCurrent(resources->state, 0)->loop);
        animator.SetAnimation("attack", false, true, 1.5f, 0);
        // Track 0 now plays "attack", not the default, so the new default is only stored.
        animator.SetDefaultAnimation("death_idle");
        EXPECT_STREQ(Track0(*resources), "attack");
        EXPECT_EQ(animator.GetDefaultAnimation(), "death_idle");
        EXPECT_EQ(animator.SetAnimation("", true, true, 1, 0), nullptr);
        // With the third argument false the entry has no mix duration, and the fourth argument
        // becomes its time scale of 2.
        spTrackEntry* instant = animator.SetAnimation("run", true, false, 2, 0);
        ASSERT_NE(instant, nullptr);
        EXPECT_EQ(instant->mixDuration, 0);
        EXPECT_EQ(instant->timeScale, 2);
    }

    TEST_F(SpineAnimatorTest, ACloneLoadsItsOwnResourcesWithoutASkin)
    {
        SpineAnimator animator("sample.atlas", "sample.json");
        ASSERT_NE(WaitForLoad(animator), nullptr);
        animator.SetSkin("damaged");
        // The copy takes the file names and starts its own load; the "damaged" skin set on the
        // source is not carried over, so the copy's skeleton has no skin.
        SpineAnimator clone(animator);
        EXPECT_EQ(clone.GetAtlasFile(), "sample.atlas");
        EXPECT_EQ(clone.GetSkeletonFile(), "sample.json");
        SpineAnimator::SpineResources* resources = WaitForLoad(clone);
        ASSERT_NE(resources, nullptr);
        EXPECT_NE(resources, animator.GetSpineResources());
        EXPECT_EQ(resources->skeleton->skin, nullptr);
        // Moving carries the loaded runtime objects over.
        spSkeleton* skeleton = resources->skeleton;
        SpineAnimator moved(std::move(clone));
        ASSERT_NE(moved.GetSpineResources(), nullptr);
        EXPECT_EQ(moved.GetSpineResources()->skeleton, skeleton);
    }

    TEST_F(SpineAnimatorTest, DestroyingWhileLoadingWaitsForTheLoad)
    {
        for (int i = 0; i < 4; ++i)
        {
            SpineAnimator animator("sample.atlas", "sample.json");
            // A second load starts at once, and the animator leaves scope with loads in flight;
            // the destructor must wait for them. The test passes if destruction neither crashes
            // nor hangs, and it repeats four times to vary the timing.
            animator.LoadAsync("sample.atlas", "sample.json");
        }
    }

    TEST_F(SpineAnimatorTest, SkinRule)
    {
        struct Case
        {
            const char* skins;
            const char* expected;
        };
        // The rule these cases pin is that the first skin after "default" is chosen. With
        // "default" last, "default" itself is chosen, and with no "default" the name is empty.
        const Case cases[] = {
            {R"({"default": {}, "red": {}, "blue": {}})", "red"},
            {R"({"red": {}, "default": {}})", "default"},
            {R"({"red": {}})", ""},
        };
        // An empty atlas and a skeleton with only a root bone still load, but there is no
        // attachment to measure.
        Write("empty.atlas", "");
        for (const Case& test : cases)
        {
            SCOPED_TRACE(test.skins);
            Write("skins.json", std::string(R"({"bones": [{"name": "root"}], "skins": )") + test.skins + "}");
            TestSupport::LogCapture log;
            SpineAnimator animator("empty.atlas", "skins.json");
            ASSERT_NE(WaitForLoad(animator), nullptr);
            EXPECT_EQ(animator.GetSkinName(), test.expected);
            // Nothing to measure: drawn at scale 1, with a warning.
            EXPECT_EQ(animator.GetSpineResources()->scaleFactor, 1);
            EXPECT_EQ(log.Count("shows no region or mesh attachment"), 1);
        }
    }

    struct Failure
    {
        const char* atlas;
        const char* skeleton;
        const char* message;
    };

    TEST_F(SpineAnimatorTest, FailedLoadsReportOnceAndShowNothing)
    {
        // The JSON breaks off inside the bones array.
        Write("broken.json", "{\"bones\": [");
        const Failure cases[] = {
            {"missing.atlas", "sample.json", "Failed to create spAtlas from missing.atlas"},
            {"../../../outside.atlas", "sample.json", "Failed to create spAtlas from ../../../outside.atlas"},
            {"sample.atlas", "missing.json",
             "Failed to create spSkeletonData from missing.json\n    spSkeletonJson error: Unable to read skeleton "
             "file: Assets/spine/missing.json"},
            {"sample.atlas", "broken.json",
             "Failed to create spSkeletonData from broken.json\n    spSkeletonJson error: Invalid JSON at byte"},
        };
        for (const Failure& test : cases)
        {
            SCOPED_TRACE(test.message);
            TestSupport::LogCapture log;
            {
                // The animator lives in its own scope so that anything it logs on destruction is
                // in the capture before the checks.
                SpineAnimator animator(test.atlas, test.skeleton);
                EXPECT_EQ(WaitForLoad(animator), nullptr);
                for (int frame = 0; frame < 5; ++frame)
                {
                    EXPECT_EQ(animator.GetSpineResources(), nullptr);
                    // Called every frame after the failure, yet the warning about no loaded
                    // resource must appear only once.
                    animator.SetDefaultAnimation("idle");
                }
                EXPECT_EQ(animator.GetSkinName(), "<not-loaded>");
            }
            EXPECT_NE(log.All().find(test.message), std::string::npos) << log.All();
            EXPECT_EQ(log.Count("Called with no spine resource loaded or in progress?"), 1);
            // The atlas failure comes before the skeleton is read.
            if (std::string(test.atlas) != "sample.atlas")
            {
                // For a failed atlas the skeleton is never read, so no skeleton-data message is
                // logged.
                EXPECT_EQ(log.Count("spSkeletonData"), 0);
            }
        }
    }
} // namespace
