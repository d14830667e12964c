/*
 * Checks SpineAnimator, which loads a Spine atlas and skeleton in the background and keeps a
 * default animation and a skin, including values set before the load ends. It draws the skeleton's
 * attachments as triangle lists that are batched by blend mode and atlas page. The fixture copies
 * the sample skeleton into a temporary data root, makes that root the working folder and owns a
 * texture manager for the atlas pages. WaitForLoad polls until the load succeeds or fails, and
 * named-pipe atlases hold a load open so calls can be made while it is still in progress. Draw
 * tests compare the vertices recorded by RecordingRenderer with the Spine runtime's own
 * world-vertex functions, and a pixel test renders through the real renderer and reads the
 * backbuffer back.
 */
#include "Game/World/SpineAnimator.h"
#include "Common/ObjectTeardown.h"
#include "Graphics/Rendering/RenderTarget.h"
#include "Graphics/Rendering/Renderer.h"
#include "Graphics/Textures/TextureManager.h"

#include "Common/ComponentFixture.h"
#include "Common/Graphics/GraphicsDeviceFixture.h"
#include "Common/Graphics/RecordingRenderer.h"
#include "Common/LogCapture.h"
#include "Common/ScopedCurrentPath.h"
#include "Common/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <thread>
#include <tuple>
#include <utility>

using namespace Engine;
namespace fs = std::filesystem;

namespace
{
    // A data root holding the sample skeleton in Assets/spine, as the working folder, with a
    // texture manager for the atlas pages (they load lazily, so no device is needed).
    class SpineAnimatorTest : public TestSupport::ComponentFixture
    {
    protected:
        // The previous working folder is captured before the constructor body changes it, so the
        // destructor can restore it.
        SpineAnimatorTest() : m_Previous(fs::current_path()), m_Manager(Graphics::CreateTextureManager())
        {
            const fs::path spine = m_Root.Path() / "Assets" / "spine";
            fs::create_directories(spine);
            for (const char* name : {"sample.json", "sample.atlas", "sample.png"})
                fs::copy_file(fs::path(RC_SAMPLE_DATA) / "Assets" / "spine" / name, spine / name);
            // The animator resolves files under Assets/spine relative to the working folder, as
            // the "Assets/spine/missing.json" failure message shows.
            fs::current_path(m_Root.Path());
        }
        ~SpineAnimatorTest() override
        {
            // The working folder is restored in the destructor body. That body runs before m_Root
            // is destroyed, so the process has already left the temporary folder when it is
            // removed.
            fs::current_path(m_Previous);
            // Loaders are shut down before the manager is destroyed, so no page load outlives it.
            m_Manager.ShutdownAll();
            Graphics::DestroyTextureManager();
        }

        void Write(const std::string& name, const std::string& text)
        {
            // Writes in binary mode and overwrites any earlier file of the same name, so a loop
            // can reuse one name per case.
            std::ofstream(m_Root.Path() / "Assets" / "spine" / name, std::ios::binary) << text;
        }

        // Polls (never blocking) until the load has finished one way or the other.
        static SpineAnimator::SpineResources* WaitForLoad(SpineAnimator& animator)
        {
            // The loop waits at most 2000 x 5 ms = 10 s. It returns as soon as resources exist,
            // and stops early once loading has ended without them.
            for (int i = 0; i < 2000; ++i)
            {
                if (SpineAnimator::SpineResources* resources = animator.GetSpineResources())
                    return resources;
                if (!animator.IsLoading())
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            // After a failed load this returns null. A test expecting failure therefore does not
            // wait the full 10 s.
            return animator.GetSpineResources();
        }

        static const char* Track0(SpineAnimator::SpineResources& resources)
        {
            // The result is null when track 0 is empty, for example after a default animation the
            // skeleton lacks.
            spTrackEntry* entry = spAnimationState_getCurrent(resources.state, 0);
            return entry ? entry->animation->name : nullptr;
        }

        // An atlas that is a named pipe: a load of it waits until ReleaseAtlasPipe writes the
        // sample's atlas into it, so calls made meanwhile see an animator that is still loading.
        static void MakeAtlasPipe(const char* name)
        {
            // Opening a FIFO for reading blocks until a writer opens it. The animator's background
            // load therefore stalls on this atlas, while the test thread goes on.
            ASSERT_EQ(::mkfifo((fs::current_path() / "Assets" / "spine" / name).c_str(), 0600), 0);
        }
        static void ReleaseAtlasPipe(const char* name)
        {
            std::ifstream sample(fs::path(RC_SAMPLE_DATA) / "Assets" / "spine" / "sample.atlas", std::ios::binary);
            // Opening the FIFO for writing releases the blocked reader. rdbuf then streams the
            // whole sample atlas through it.
            std::ofstream(fs::current_path() / "Assets" / "spine" / name, std::ios::binary) << sample.rdbuf();
        }

        // A loaded animator of the sample on an object with a Transform at the position.
        SpineAnimator& LoadedOnObject(glm::vec3 position, glm::vec2 scale = glm::vec2(1.0f),
                                      const char* atlas = "sample.atlas", const char* skeleton = "sample.json")
        {
            const std::uint64_t id = Engine::CreateGameObject();
            Attach<Transform>(id, position, scale);
            SpineAnimator& animator = Attach<SpineAnimator>(id, atlas, skeleton);
            // This is EXPECT rather than ASSERT because the helper returns a reference. Callers
            // still check GetSpineResources themselves.
            EXPECT_NE(WaitForLoad(animator), nullptr);
            return animator;
        }

        // Members are constructed in declaration order, so the temporary root exists before the
        // constructor body copies into it.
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
        // The atlas page carries a renderer object, the page texture that the draws later bind.
        ASSERT_NE(resources->atlas->pages->rendererObject, nullptr);

        EXPECT_TRUE(animator.SetSkin("wrecked"));
        EXPECT_EQ(animator.GetSkinName(), "wrecked");
        // An unknown skin is refused and leaves the current skin in place.
        EXPECT_FALSE(animator.SetSkin("shiny"));
        // An empty name returns to the default skin.
        EXPECT_TRUE(animator.SetSkin(""));
        EXPECT_EQ(animator.GetSkinName(), "normal");

        // A frame time of 0 still advances by the float epsilon.
        spTrackEntry* entry = spAnimationState_getCurrent(resources->state, 0);
        const float before = entry->trackTime;
        resources->Update(0);
        // Update(0) still adds FLT_EPSILON to the track time.
        EXPECT_EQ(entry->trackTime, before + FLT_EPSILON);
    }

    TEST_F(SpineAnimatorTest, ValuesSetWhileLoadingApplyWhenTheLoadFinishes)
    {
        MakeAtlasPipe("pipe.atlas");
        SpineAnimator animator("pipe.atlas", "sample.json");
        // Both values are set while the pipe holds the load open. They are stored and applied when
        // the load ends.
        animator.SetDefaultAnimation("run");
        animator.SetSkin("damaged");
        // The pending skin is reported by name before any skeleton exists.
        EXPECT_EQ(animator.GetSkinName(), "damaged");
        ReleaseAtlasPipe("pipe.atlas");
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
        // While track 0 still plays the old default, setting a new default replaces it at once.
        // The default starts without looping.
        animator.SetDefaultAnimation("jump_2");
        EXPECT_STREQ(Track0(*resources), "jump_2");
        EXPECT_FALSE(spAnimationState_getCurrent(resources->state, 0)->loop);
        animator.SetAnimation("attack", false, true, 1.5f, 0);
        // Once another animation ("attack") is playing, a new default is only recorded and does
        // not interrupt it.
        animator.SetDefaultAnimation("death_idle");
        EXPECT_STREQ(Track0(*resources), "attack");
        EXPECT_EQ(animator.GetDefaultAnimation(), "death_idle");
        // An empty name starts nothing and returns null.
        EXPECT_EQ(animator.SetAnimation("", true, true, 1, 0), nullptr);
        // With the third argument false, the entry gets no mix (duration 0). The fourth argument
        // becomes the entry's time scale.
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
        // The copy takes the file names but starts a load of its own. Its skeleton has no skin,
        // although the source had "damaged".
        SpineAnimator clone(animator);
        EXPECT_EQ(clone.GetAtlasFile(), "sample.atlas");
        EXPECT_EQ(clone.GetSkeletonFile(), "sample.json");
        SpineAnimator::SpineResources* resources = WaitForLoad(clone);
        ASSERT_NE(resources, nullptr);
        EXPECT_NE(resources, animator.GetSpineResources());
        EXPECT_EQ(resources->skeleton->skin, nullptr);
        // Moving carries the loaded runtime objects over.
        spSkeleton* skeleton = resources->skeleton;
        // A move hands over the loaded runtime objects, so the skeleton pointer is the same
        // afterwards.
        SpineAnimator moved(std::move(clone));
        ASSERT_NE(moved.GetSpineResources(), nullptr);
        EXPECT_EQ(moved.GetSpineResources()->skeleton, skeleton);
    }

    TEST_F(SpineAnimatorTest, DestroyingWhileLoadingWaitsForTheLoad)
    {
        // Each animator starts a second load right after the first and is destroyed at the end of
        // the iteration. The test passes if destruction waits for both loads without crashing or
        // hanging.
        for (int i = 0; i < 4; ++i)
        {
            SpineAnimator animator("sample.atlas", "sample.json");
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
        // Skins are read in JSON order. When "default" is first and other skins follow, the next
        // skin is used. When nothing follows "default", the name is "default". With no "default"
        // skin at all, the name is empty.
        const Case cases[] = {
            {R"({"default": {}, "red": {}, "blue": {}})", "red"},
            {R"({"red": {}, "default": {}})", "default"},
            {R"({"red": {}})", ""},
        };
        // An empty atlas is paired with a skeleton that has only a root bone. There is nothing to
        // measure, which exercises the scale fallback.
        Write("empty.atlas", "");
        for (const Case& test : cases)
        {
            SCOPED_TRACE(test.skins);
            // Each case rewrites the same skeleton file, and a fresh animator reads it.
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

    // One case of a failed load: the two files to request and a fragment that the log must
    // contain.
    struct Failure
    {
        const char* atlas;
        const char* skeleton;
        const char* message;
    };

    TEST_F(SpineAnimatorTest, FailedLoadsReportOnceAndShowNothing)
    {
        // The JSON is truncated inside the bones array, so the skeleton parser fails at a byte
        // offset.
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
                SpineAnimator animator(test.atlas, test.skeleton);
                EXPECT_EQ(WaitForLoad(animator), nullptr);
                for (int frame = 0; frame < 5; ++frame)
                {
                    EXPECT_EQ(animator.GetSpineResources(), nullptr);
                    // Calls on an animator with neither resources nor a load are repeated over
                    // five frames. The log check below shows they are reported once per animator,
                    // not once per call.
                    animator.SetDefaultAnimation("idle");
                }
                // With no skeleton and no stored skin, the name is the placeholder.
                EXPECT_EQ(animator.GetSkinName(), "<not-loaded>");
                // A skin read after the load failed is still what a saved level writes.
                EXPECT_FALSE(animator.SetSkin("damaged"));
                EXPECT_EQ(animator.GetSkinName(), "damaged");
            }
            // The log is checked after the animator's scope has ended, so anything logged during
            // destruction is counted too.
            EXPECT_NE(log.All().find(test.message), std::string::npos) << log.All();
            EXPECT_EQ(log.Count("Called with no spine resource loaded or in progress?"), 1);
            // The atlas failure comes before the skeleton is read.
            if (std::string(test.atlas) != "sample.atlas")
            {
                // The atlas is read first, and its failure stops the load before the skeleton file
                // is touched.
                EXPECT_EQ(log.Count("spSkeletonData"), 0);
            }
        }
    }
} // namespace

namespace
{
    TEST_F(SpineAnimatorTest, PlayOnceQueuesTheDefaultBehindTheOneShot)
    {
        SpineAnimator animator("sample.atlas", "sample.json");
        SpineAnimator::SpineResources* resources = WaitForLoad(animator);
        ASSERT_NE(resources, nullptr);
        // Idle is started looping, then advanced 0.2 s, so the one-shot has something playing to
        // mix from.
        animator.SetAnimation("idle", true, true, 1, 0);
        resources->Update(0.2f);

        // PlayOnce starts a non-looping entry at the given time scale, mixed over 0.1 s from what
        // played. It queues the default, looping at time scale 1, behind it.
        animator.PlayOnce("attack", 1.5f);
        spTrackEntry* attack = spAnimationState_getCurrent(resources->state, 0);
        ASSERT_STREQ(Track0(*resources), "attack");
        EXPECT_FALSE(attack->loop);
        EXPECT_EQ(attack->timeScale, 1.5f);
        EXPECT_FLOAT_EQ(attack->mixDuration, 0.1f);
        ASSERT_NE(attack->mixingFrom, nullptr);
        EXPECT_STREQ(attack->mixingFrom->animation->name, "idle");
        ASSERT_NE(attack->next, nullptr);
        EXPECT_STREQ(attack->next->animation->name, "idle");
        EXPECT_TRUE(attack->next->loop);
        EXPECT_EQ(attack->next->timeScale, 1);

        // The default takes over when the one-shot ends (less the mix), and loops.
        const float duration = animator.GetAnimationDuration("attack");
        ASSERT_GT(duration, 0);
        // At time scale 1.5, duration / 1.5 seconds of real time brings attack to its end. The
        // extra 1/60 s lets the queued idle take over.
        resources->Update(duration / 1.5f);
        resources->Update(1.0f / 60);
        EXPECT_STREQ(Track0(*resources), "idle");
        EXPECT_TRUE(spAnimationState_getCurrent(resources->state, 0)->loop);

        // An unknown name is reported; the default is still queued behind what plays.
        TestSupport::LogCapture log;
        // The runtime reports the unknown name through the engine log. The track keeps idle
        // playing, with the default still queued behind it.
        animator.PlayOnce("nope", 1);
        EXPECT_EQ(log.Count("Spine error: spAnimationState_setAnimationByName(): Attempted to play nonexistant "
                            "animation \"nope\""),
                  1);
        spTrackEntry* current = spAnimationState_getCurrent(resources->state, 0);
        EXPECT_STREQ(current->animation->name, "idle");
        ASSERT_NE(current->next, nullptr);
        EXPECT_STREQ(current->next->animation->name, "idle");
    }

    TEST_F(SpineAnimatorTest, PlayLoopingSwitchesOnlyWhenAnotherAnimationLoops)
    {
        SpineAnimator animator("sample.atlas", "sample.json");
        SpineAnimator::SpineResources* resources = WaitForLoad(animator);
        ASSERT_NE(resources, nullptr);
        // The default starts once, without looping, when the load finishes: PlayLooping of it
        // queues a looping one behind.
        EXPECT_FALSE(spAnimationState_getCurrent(resources->state, 0)->loop);
        // An empty name means the default animation. Since the current idle does not loop, a
        // looping idle is queued behind it.
        animator.PlayLooping("", true, 1);
        spTrackEntry* queued = spAnimationState_getCurrent(resources->state, 0)->next;
        ASSERT_NE(queued, nullptr);
        EXPECT_STREQ(queued->animation->name, "idle");
        EXPECT_TRUE(queued->loop);

        // Run is set looping, and the 0.5 s update settles any mix, so run is the current entry.
        spTrackEntry* run = animator.SetAnimation("run", true, true, 1, 0);
        resources->Update(0.5f);
        ASSERT_EQ(spAnimationState_getCurrent(resources->state, 0), run);

        // Already looping: nothing changes.
        animator.PlayLooping("run", false, 3);
        EXPECT_EQ(spAnimationState_getCurrent(resources->state, 0), run);
        EXPECT_EQ(run->next, nullptr);
        EXPECT_TRUE(run->loop);
        EXPECT_EQ(run->timeScale, 1);

        // "run" ends at the next update and the default follows, looping.
        animator.PlayLooping("", true, 1);
        EXPECT_FALSE(run->loop);
        EXPECT_EQ(run->animationEnd, run->animationStart);
        ASSERT_NE(run->next, nullptr);
        EXPECT_STREQ(run->next->animation->name, "idle");
        resources->Update(1.0f / 60);
        EXPECT_STREQ(Track0(*resources), "idle");
        EXPECT_TRUE(spAnimationState_getCurrent(resources->state, 0)->loop);
    }

    TEST_F(SpineAnimatorTest, PlayLoopingOnAnUnusedTrackAppliesMixAndTimeScale)
    {
        // A default animation the skeleton lacks leaves track 0 unused after the load.
        MakeAtlasPipe("pipe.atlas");
        SpineAnimator animator("pipe.atlas", "sample.json");
        // The default names an animation the skeleton lacks. When the load ends, that fails with
        // one log line and leaves track 0 empty.
        animator.SetDefaultAnimation("missing");
        ReleaseAtlasPipe("pipe.atlas");
        TestSupport::LogCapture log;
        SpineAnimator::SpineResources* resources = WaitForLoad(animator);
        ASSERT_NE(resources, nullptr);
        EXPECT_EQ(log.Count("Attempted to play nonexistant animation \"missing\""), 1);
        ASSERT_EQ(resources->state->tracksCount, 0);

        // With no current entry, PlayLooping sets the animation directly: looping, with no mix and
        // the given time scale of 2.
        animator.PlayLooping("run", false, 2);
        spTrackEntry* run = spAnimationState_getCurrent(resources->state, 0);
        ASSERT_NE(run, nullptr);
        EXPECT_STREQ(run->animation->name, "run");
        EXPECT_TRUE(run->loop);
        EXPECT_EQ(run->mixDuration, 0);
        EXPECT_EQ(run->timeScale, 2);
    }

    TEST_F(SpineAnimatorTest, DurationsAndProgress)
    {
        SpineAnimator animator("sample.atlas", "sample.json");
        SpineAnimator::SpineResources* resources = WaitForLoad(animator);
        ASSERT_NE(resources, nullptr);
        const spAnimation* run = spSkeletonData_findAnimation(resources->skeletonData, "run");
        ASSERT_NE(run, nullptr);
        // The duration is the runtime's own value for the animation.
        EXPECT_EQ(animator.GetAnimationDuration("run"), run->duration);
        // After the load, an empty or unknown name returns -1. While loading, both return 0.
        EXPECT_EQ(animator.GetAnimationDuration(""), -1);
        EXPECT_EQ(animator.GetAnimationDuration("nope"), -1);

        animator.SetAnimation("run", false, false, 1, 0);
        // Progress is a fraction of the duration, so 0.25 puts the track time at 0.25 x duration.
        animator.SetAnimationProgress(0.25f);
        EXPECT_FLOAT_EQ(spAnimationState_getCurrent(resources->state, 0)->trackTime, 0.25f * run->duration);
    }

    TEST_F(SpineAnimatorTest, WhileLoadingNothingWaitsAndTheFirstPollAfterwardsStartsTheDefault)
    {
        MakeAtlasPipe("pipe.atlas");
        TestSupport::LogCapture log;
        SpineAnimator animator("pipe.atlas", "sample.json");
        // Each call below must return at once while the pipe blocks the load, and the whole group
        // must take under a second.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(animator.GetSpineResources(), nullptr);
        EXPECT_TRUE(animator.IsLoading());
        EXPECT_EQ(animator.GetAnimationDuration(""), 0);
        EXPECT_EQ(animator.GetAnimationDuration("idle"), 0);
        EXPECT_EQ(animator.GetSkinName(), "<not-loaded>");
        // Requests made while loading are dropped rather than stored. After the load, track 0
        // holds only the default idle, with nothing queued.
        EXPECT_EQ(animator.SetAnimation("run", true, true, 1, 0), nullptr);
        animator.PlayOnce("attack", 1);
        animator.PlayLooping("run", true, 1);
        animator.SetAnimationProgress(0.5f);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));

        ReleaseAtlasPipe("pipe.atlas");
        SpineAnimator::SpineResources* resources = WaitForLoad(animator);
        ASSERT_NE(resources, nullptr);
        spTrackEntry* entry = spAnimationState_getCurrent(resources->state, 0);
        ASSERT_NE(entry, nullptr);
        EXPECT_STREQ(entry->animation->name, "idle");
        EXPECT_EQ(entry->next, nullptr);
        // An in-progress load is not reported as missing resources.
        EXPECT_EQ(log.Count("Called with no spine resource loaded"), 0);
    }
} // namespace

namespace
{
    using Graphics::MaterialParams::BaseTexture;
    using Vertex = TestSupport::RecordingRenderer::Vertex;

    // The position and texture coordinate the draw must write for a world vertex and a page
    // coordinate (v flipped for the vertex stage, which flips it back).
    void ExpectVertex(const Vertex& got, float x, float y, float u, float v)
    {
        // Positions are checked to 1e-4 because the draw moves the runtime's floats into vertex
        // structs.
        EXPECT_NEAR(got.Position.x, x, 1e-4f);
        EXPECT_NEAR(got.Position.y, y, 1e-4f);
        EXPECT_EQ(got.Position.z, 0.0f);
        EXPECT_FLOAT_EQ(got.TexCoord.x, u);
        // The vertex stage flips v back, so the stored coordinate is 1 - v.
        EXPECT_FLOAT_EQ(got.TexCoord.y, 1.0f - v);
    }

    TEST_F(SpineAnimatorTest, DrawSubmitsEveryRegionAndMeshInDrawOrder)
    {
        // Scale 2 is later checked against the combined scale, which multiplies it by the
        // skeleton's scale factor.
        SpineAnimator& animator = LoadedOnObject({100.0f, 200.0f, 3.0f}, {2.0f, 2.0f});
        SpineAnimator::SpineResources* resources = animator.GetSpineResources();
        ASSERT_NE(resources, nullptr);
        spSkeleton* skeleton = resources->skeleton;
        // The skeleton colour multiplies each slot's colour. The body then expects (1 x 0.5, 0.5 x
        // 1, 1 x 0.25, 0.8 x 0.5) = (0.5, 0.5, 0.25, 0.4).
        skeleton->color = {1.0f, 0.5f, 1.0f, 0.8f};
        spSlot* body = spSkeleton_findSlot(skeleton, "body");
        body->color = {0.5f, 1.0f, 0.25f, 0.5f};
        // A tint set by gameplay stays.
        animator.Material.SetColorScalar({1.0f, 0.0f, 0.0f, 1.0f});

        TestSupport::RecordingRenderer renderer;
        animator.Draw(renderer);
        // Slots: cape (mesh), body (region), head (mesh), glow (region, additive). One page, so
        // the first three share a draw (12 + 6 + 12 vertices) and the additive glow takes its own.
        ASSERT_EQ(renderer.Draws.size(), 2u);
        // The cape's 12, the body's 6 and the head's 12 make 30 vertices in the first draw. The
        // additive glow takes 6 in the second.
        const std::size_t counts[] = {30, 6};
        for (std::size_t i = 0; i < 2; ++i)
        {
            const auto& draw = renderer.Draws[i];
            EXPECT_EQ(draw.Vertices.size(), counts[i]) << i;
            EXPECT_EQ(draw.Material.GetEnumParam(Graphics::MaterialParams::BlendMode),
                      i == 1 ? Graphics::BlendMode::Add : Graphics::BlendMode::BlendPreMulAlpha);
            EXPECT_FALSE(draw.Material.GetParam(Graphics::MaterialParams::StencilEnable));
            EXPECT_FALSE(draw.Material.GetParam(Graphics::MaterialParams::DepthTest));
            EXPECT_EQ(draw.Material.GetEnumParam(Graphics::MaterialParams::DepthWrite), Graphics::AutoBool::False);
            EXPECT_EQ(draw.Material.GetEnumParam(BaseTexture.m_ClampS), Graphics::TextureClampMode::ClampToEdgeColor);
            EXPECT_EQ(draw.Material.GetEnumParam(BaseTexture.m_ClampT), Graphics::TextureClampMode::ClampToEdgeColor);
            // The bound texture is the atlas page's renderer object, shared by both draws.
            EXPECT_EQ(draw.Material.GetParam(BaseTexture.m_Texture),
                      *static_cast<const Graphics::Texture*>(resources->atlas->pages->rendererObject));
            EXPECT_EQ(draw.Material.GetParam(Graphics::MaterialParams::ColorScalar), glm::vec4(1, 0, 0, 1));
        }

        // The body: two triangles over corners 0 1 2 2 3 0, coloured skeleton x slot.
        auto* region = reinterpret_cast<spRegionAttachment*>(body->attachment);
        float corners[8];
        // The runtime writes the four corners with a stride of 2. In the first draw they follow
        // the cape's 12 vertices.
        spRegionAttachment_computeWorldVertices(region, body->bone, corners, 0, 2);
        const int order[] = {0, 1, 2, 2, 3, 0};
        for (int i = 0; i < 6; ++i)
        {
            // Index 12 is where the body's six vertices begin, right after the cape.
            const Vertex& v = renderer.Draws[0].Vertices[12 + i];
            const int c = order[i] * 2;
            ExpectVertex(v, corners[c], corners[c + 1], region->uvs[c], region->uvs[c + 1]);
            EXPECT_EQ(v.Color, glm::vec4(0.5f, 0.5f, 0.25f, 0.4f));
        }
        // The head mesh: one vertex per triangle index.
        spSlot* head = spSkeleton_findSlot(skeleton, "head");
        auto* mesh = reinterpret_cast<spMeshAttachment*>(head->attachment);
        std::vector<float> world(mesh->super.worldVerticesLength);
        // The mesh's world vertices come from the runtime, with a stride of 2. They are indexed
        // through the triangle list, so shared vertices are repeated.
        spVertexAttachment_computeWorldVertices(&mesh->super, head, 0, mesh->super.worldVerticesLength, world.data(), 0,
                                                2);
        for (int t = 0; t < mesh->trianglesCount; ++t)
        {
            const int v = mesh->triangles[t] * 2;
            // The head starts at 18, after the cape's 12 and the body's 6.
            const Vertex& got = renderer.Draws[0].Vertices[18 + std::size_t(t)];
            ExpectVertex(got, world[v], world[v + 1], mesh->uvs[v], mesh->uvs[v + 1]);
            // The head slot keeps its own colour, so its vertices carry the skeleton colour
            // unchanged.
            EXPECT_EQ(got.Color, glm::vec4(1.0f, 0.5f, 1.0f, 0.8f));
        }

        // The scale modifier makes the larger side of the setup pose one unit per unit of scale;
        // it is set, not compounded, by later draws.
        const Transform* transform = GetGameObject(animator.GetOwner()).GetComponent<Transform>();
        for (int frame = 0; frame < 2; ++frame)
        {
            // Across two draws, the combined scale must stay 2 x scaleFactor and the Transform's
            // own scale must stay 2. The modifier is set each time, not multiplied into the
            // Transform.
            const TransformValues combined = transform->GetCombinedValues();
            EXPECT_FLOAT_EQ(combined.Scale.x, 2.0f * resources->scaleFactor);
            EXPECT_FLOAT_EQ(combined.Scale.y, 2.0f * resources->scaleFactor);
            EXPECT_EQ(transform->Scale, glm::vec2(2.0f));
            animator.Draw(renderer);
        }
        // Three Draw calls of two draws each make 6 in total.
        EXPECT_EQ(renderer.Draws.size(), 6u);
    }

    // A draw ends where the blend mode or the atlas page changes: runs of attachments that share
    // both go as one draw, in draw order.
    TEST_F(SpineAnimatorTest, DrawJoinsRunsOfAttachmentsThatShareBlendModeAndPage)
    {
        // Two pages of the same picture that differ in their wrap: "a" on one, "b" and "c" on the other.
        const auto page = [](const char* repeat, std::initializer_list<const char*> regions)
        {
            // A page entry for the sample image. Its repeat line decides the clamp mode: "none"
            // becomes ClampToEdgeColor and "xy" becomes Repeat.
            std::string text = "sample.png\nsize: 128,128\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: ";
            text += std::string(repeat) + "\n";
            for (const char* name : regions)
                text += std::string(name) + "\n  rotate: false\n  xy: 2, 2\n  size: 32, 48\n  orig: 32, 48\n"
                                            "  offset: 0, 0\n  index: -1\n";
            return text;
        };
        // The two pages are separated by a blank line, which is how the atlas text marks a new
        // page.
        Write("pages.atlas", page("none", {"a"}) + "\n" + page("xy", {"b", "c"}));
        // Slots in draw order: a, b, c, c additive, a.
        const std::pair<const char*, const char*> slots[] = {
            {"a", "normal"}, {"b", "normal"}, {"c", "normal"}, {"c", "additive"}, {"a", "normal"}};
        std::string slotList, skin;
        for (std::size_t i = 0; i < std::size(slots); ++i)
        {
            // Slots are named by their index, all on the root bone. Each shows a 32 x 48 region
            // from the default skin, with the given blend.
            const std::string name = std::to_string(i), sep = i ? ", " : "";
            slotList += sep + R"({"name": ")" + name + R"(", "bone": "root", "attachment": ")" + slots[i].first +
                        R"(", "blend": ")" + slots[i].second + R"("})";
            skin += sep + R"(")" + name + R"(": {")" + slots[i].first + R"(": {"width": 32, "height": 48}})";
        }
        Write("pages.json",
              R"({"bones": [{"name": "root"}], "slots": [)" + slotList + R"(], "skins": {"default": {)" + skin + "}}}");
        SpineAnimator& animator = LoadedOnObject({0, 0, 0}, {1, 1}, "pages.atlas", "pages.json");
        ASSERT_NE(animator.GetSpineResources(), nullptr);
        TestSupport::RecordingRenderer renderer;
        animator.Draw(renderer);

        using Graphics::BlendMode;
        using Graphics::TextureClampMode;
        struct Expected
        {
            std::size_t vertices;
            BlendMode blend;
            TextureClampMode clamp;
        };
        // Slot a goes alone on page one. Slots b and c share page two and normal blending, giving
        // 12 vertices. The additive c stands alone. The last a is not merged with the first,
        // because runs are joined only while they are adjacent in draw order.
        const Expected expected[] = {{6, BlendMode::BlendPreMulAlpha, TextureClampMode::ClampToEdgeColor},
                                     {12, BlendMode::BlendPreMulAlpha, TextureClampMode::Repeat},
                                     {6, BlendMode::Add, TextureClampMode::Repeat},
                                     {6, BlendMode::BlendPreMulAlpha, TextureClampMode::ClampToEdgeColor}};
        ASSERT_EQ(renderer.Draws.size(), std::size(expected));
        for (std::size_t i = 0; i < std::size(expected); ++i)
        {
            const auto& draw = renderer.Draws[i];
            EXPECT_EQ(draw.Vertices.size(), expected[i].vertices) << i;
            EXPECT_EQ(draw.Material.GetEnumParam(Graphics::MaterialParams::BlendMode), expected[i].blend) << i;
            EXPECT_EQ(draw.Material.GetEnumParam(BaseTexture.m_ClampS), expected[i].clamp) << i;
        }
    }

    // The object's position follows the jump bone: a jump bone 100 above the root with a combined
    // y scale of 0.5 draws 50 lower; a skeleton without a jump bone draws at the position.
    TEST_F(SpineAnimatorTest, DrawFollowsTheJumpBone)
    {
        SpineAnimator& animator = LoadedOnObject({10.0f, 20.0f, 0.0f}, {1.0f, 1.0f});
        SpineAnimator::SpineResources* resources = animator.GetSpineResources();
        ASSERT_NE(resources, nullptr);
        Transform* transform = GetGameObject(animator.GetOwner()).GetComponent<Transform>();
        // The Transform scale cancels the scale factor, so the combined y scale is exactly 0.5.
        transform->Scale = glm::vec2(0.5f / resources->scaleFactor);
        spBone* root = spSkeleton_findBone(resources->skeleton, "root");
        spBone* jump = spSkeleton_findBone(resources->skeleton, "jump_bone");
        // Root is not at 0, so the offset must be the jump bone's height above the root: 107 - 7 =
        // 100, times 0.5, gives 50.
        root->y = 7.0f;
        jump->y = 107.0f;
        TestSupport::RecordingRenderer renderer;
        animator.Draw(renderer);
        ASSERT_FALSE(renderer.Draws.empty());
        for (const auto& draw : renderer.Draws)
        {
            EXPECT_NEAR(draw.Model[3].x, 10.0f, 1e-4f);
            EXPECT_NEAR(draw.Model[3].y, 20.0f - 50.0f, 1e-3f);
            // Model[1].y is the combined y scale of 0.5.
            EXPECT_NEAR(draw.Model[1].y, 0.5f, 1e-6f);
        }

        // A one-region atlas and a skeleton with no jump_bone, for the case in which the object's
        // position is used as it is.
        Write("plain.atlas", "sample.png\nsize: 128,128\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
                             "r\n  rotate: false\n  xy: 2, 2\n  size: 32, 48\n  orig: 32, 48\n  offset: 0, 0\n"
                             "  index: -1\n");
        Write("plain.json",
              R"({"bones": [{"name": "root"}], "slots": [{"name": "a", "bone": "root", "attachment": "r"}],
                               "skins": {"default": {"a": {"r": {"width": 32, "height": 48}}}}})");
        SpineAnimator& plain = LoadedOnObject({10.0f, 20.0f, 0.0f}, {1.0f, 1.0f}, "plain.atlas", "plain.json");
        ASSERT_NE(plain.GetSpineResources(), nullptr);
        renderer.Draws.clear();
        plain.Draw(renderer);
        ASSERT_EQ(renderer.Draws.size(), 1u);
        EXPECT_NEAR(renderer.Draws[0].Model[3].y, 20.0f, 1e-4f);
    }

    TEST_F(SpineAnimatorTest, DrawMapsBlendModesAndSkipsWhatItCannotDraw)
    {
        Write("kinds.atlas", "sample.png\nsize: 128,128\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: xy\n"
                             "r\n  rotate: false\n  xy: 2, 2\n  size: 32, 48\n  orig: 32, 48\n  offset: 0, 0\n"
                             "  index: -1\n");
        // A mesh of n vertices on a line, with one triangle.
        const auto mesh = [](int n)
        {
            // Every vertex has uv 0.5, 0.5 and sits at (i, i % 7), with a single triangle 0, 1, 2.
            // Only the vertex count matters here.
            std::string uvs, vertices;
            for (int i = 0; i < n; ++i)
            {
                const std::string sep = i ? ", " : "";
                uvs += sep + "0.5, 0.5";
                vertices += sep + std::to_string(i) + ", " + std::to_string(i % 7);
            }
            return R"({"type": "mesh", "uvs": [)" + uvs + R"(], "vertices": [)" + vertices +
                   R"(], "triangles": [0, 1, 2]})";
        };
        struct Case
        {
            std::string attachment;
            int blend;
            std::size_t draws;
            Graphics::BlendMode mode;
            const char* message; // written at every draw, or null for none
        };
        const std::string region = R"({"width": 32, "height": 48})";
        // Normal, additive and multiply map directly. Screen falls back to normal with a message.
        // A mesh of 1024 vertices draws and one of 1025 is skipped silently. Path attachments are
        // skipped silently, while point and bounding-box attachments are skipped with a message.
        const Case cases[] = {
            {region, SP_BLEND_MODE_NORMAL, 1, Graphics::BlendMode::BlendPreMulAlpha, nullptr},
            {region, SP_BLEND_MODE_ADDITIVE, 1, Graphics::BlendMode::Add, nullptr},
            {region, SP_BLEND_MODE_MULTIPLY, 1, Graphics::BlendMode::Multiply, nullptr},
            {region, SP_BLEND_MODE_SCREEN, 1, Graphics::BlendMode::BlendPreMulAlpha,
             "Unknown spine blend mode spBlendMode::SP_BLEND_MODE_SCREEN, falling back to normal blending"},
            {mesh(1024), SP_BLEND_MODE_NORMAL, 1, Graphics::BlendMode::BlendPreMulAlpha, nullptr},
            {mesh(1025), SP_BLEND_MODE_NORMAL, 0, {}, nullptr},
            {R"({"type": "path", "vertexCount": 2, "vertices": [0, 0, 10, 10], "lengths": [14]})",
             SP_BLEND_MODE_NORMAL,
             0,
             {},
             nullptr},
            {R"({"type": "point", "x": 1, "y": 2})",
             SP_BLEND_MODE_NORMAL,
             0,
             {},
             "Unknown spine attachment type spAttachmentType::SP_ATTACHMENT_POINT, skipping draw"},
            {R"({"type": "boundingbox", "vertexCount": 3, "vertices": [0, 0, 10, 0, 0, 10]})",
             SP_BLEND_MODE_NORMAL,
             0,
             {},
             "Unknown spine attachment type spAttachmentType::SP_ATTACHMENT_BOUNDING_BOX, skipping draw"},
        };
        for (const Case& test : cases)
        {
            SCOPED_TRACE(test.attachment.substr(0, 40) + " blend " + std::to_string(test.blend));
            Write("kinds.json", R"({"bones": [{"name": "root"}],
                                    "slots": [{"name": "a", "bone": "root", "attachment": "r"}],
                                    "skins": {"default": {"a": {"r": )" +
                                    test.attachment + "}}}}");
            SpineAnimator& animator = LoadedOnObject({0, 0, 0}, {1, 1}, "kinds.atlas", "kinds.json");
            SpineAnimator::SpineResources* resources = animator.GetSpineResources();
            ASSERT_NE(resources, nullptr);
            // The blend mode is set on the slot data after loading, so one JSON file serves all
            // four blend cases.
            resources->skeleton->slots[0]->data->blendMode = static_cast<spBlendMode>(test.blend);
            TestSupport::RecordingRenderer renderer;
            TestSupport::LogCapture log;
            animator.Draw(renderer);
            // Drawing twice shows that the draw counts and any message repeat on every draw, not
            // just the first.
            animator.Draw(renderer);
            ASSERT_EQ(renderer.Draws.size(), 2 * test.draws);
            if (test.draws)
            {
                const Graphics::Material& material = renderer.Draws[0].Material;
                EXPECT_EQ(material.GetEnumParam(Graphics::MaterialParams::BlendMode), test.mode);
                // The atlas repeats in x and y, so both clamp modes are Repeat.
                EXPECT_EQ(material.GetEnumParam(BaseTexture.m_ClampS), Graphics::TextureClampMode::Repeat);
                EXPECT_EQ(material.GetEnumParam(BaseTexture.m_ClampT), Graphics::TextureClampMode::Repeat);
            }
            if (test.message)
            {
                EXPECT_EQ(log.Count(test.message), 2) << log.All();
            }
            else
            {
                EXPECT_EQ(log.Count("Unknown spine"), 0) << log.All();
            }
        }
    }

    TEST_F(SpineAnimatorTest, DrawWithoutATransformReportsAndDrawsNothing)
    {
        const std::uint64_t id = Engine::CreateGameObject();
        // One animator is attached to a bare object, and one is not attached at all. Each Draw
        // logs the missing Transform once and records nothing.
        SpineAnimator& animator = Attach<SpineAnimator>(id, "sample.atlas", "sample.json");
        ASSERT_NE(WaitForLoad(animator), nullptr);
        SpineAnimator loose("sample.atlas", "sample.json");
        ASSERT_NE(WaitForLoad(loose), nullptr);
        TestSupport::RecordingRenderer renderer;
        TestSupport::LogCapture log;
        animator.Draw(renderer);
        loose.Draw(renderer);
        EXPECT_TRUE(renderer.Draws.empty());
        EXPECT_EQ(log.Count("GameObject with a SpineAnimator component does not have a Transform component"), 2);
    }
} // namespace

namespace
{
    // The sample drawn through the real renderer in two poses, each saved as a PNG into
    // $RC_TEST_OUTPUT. The body region's image is blue with a white mark in its top-left corner,
    // so the checks see position, orientation (the v flip) and colour: the mark's centre and a
    // point in the blue, carried through the bone's pose and the model matrix the draw used.
    class SpineAnimatorPixelTest : public TestSupport::GraphicsObjectsTest
    {
    protected:
        // Registers component types once for the whole suite, because this fixture is not a
        // component fixture.
        static void SetUpTestSuite() { TestSupport::RegisterComponentTypesOnce(); }

        void TearDown() override
        {
            // The animators release their page textures before the texture manager goes.
            TestSupport::DestroyEveryObject();
            // Runs the base teardown only after every object, and so every animator, is gone.
            TestSupport::GraphicsObjectsTest::TearDown();
        }

        static ID3D11Resource* Backbuffer()
        {
            // Reads the backbuffer's current texture data. The result is null when no data has
            // been created yet.
            const auto data = std::static_pointer_cast<Graphics::TextureData>(
                Graphics::GetRenderTargetManager().m_Backbuffer.GetTexture().GetSnapshot().Data);
            return data ? data->m_Texture.Get() : nullptr;
        }

        // The repository's data root is the working folder: the page image resolves from the
        // texture folder through "../../Assets/spine/".
        TestSupport::ScopedCurrentPath m_DataRoot{RC_SAMPLE_DATA};
    };

    // Where a point of the body region (fractions of its width from the left and of its height
    // from the bottom) lands in a 320x180 target showing 240x135 units around (0, 60).
    glm::ivec2 BodyPixel(spSlot* body, const glm::mat4& model, float fx, float fy)
    {
        // The runtime writes the region's corners as bottom left, upper left, upper right and
        // bottom right, two floats each.
        float c[8]; // bottom left, upper left, upper right, bottom right
        spRegionAttachment_computeWorldVertices(reinterpret_cast<spRegionAttachment*>(body->attachment), body->bone, c,
                                                0, 2);
        const glm::vec2 bl(c[0], c[1]), ul(c[2], c[3]), br(c[6], c[7]);
        // The point is placed across the region's quad: fx along the bottom edge and fy up the
        // left edge, so rotated bones are followed too.
        const glm::vec2 local = bl + fx * (br - bl) + fy * (ul - bl);
        const glm::vec4 world = model * glm::vec4(local, 0.0f, 1.0f);
        constexpr float PixelsPerUnit = 320.0f / 240.0f;
        // At 320 / 240 = 4/3 pixels per unit, x is shifted by half the view width (120) and y is
        // measured down from the top edge, 60 + 67.5. For example, world (0, 60) lands on pixel
        // (160, 90), the centre of the target.
        return {int(std::floor((world.x + 120.0f) * PixelsPerUnit)),
                int(std::floor((60.0f + 67.5f - world.y) * PixelsPerUnit))};
    }

    TEST_F(SpineAnimatorPixelTest, SampleInTwoPoses)
    {
        // Sizes the target to the 320 x 180 that BodyPixel assumes.
        ASSERT_TRUE(Graphics::GetRenderTargetManager().FramebufferSizeChanged(320, 180));
        auto& renderer = static_cast<Graphics::Renderer&>(Graphics::GetRenderer());

        const std::uint64_t id = Engine::CreateGameObject();
        // A scale of 82 times the scale factor of 1/82 makes the combined scale 1, so skeleton
        // units map one to one onto world units.
        const std::uint64_t transformSlot = Engine::ComponentPool<Transform>::Create(glm::vec3(0.0f), glm::vec2(82.0f));
        Engine::GetGameObject(id).SetComponent(Engine::ComponentPool<Transform>::TypeId(),
                                               static_cast<std::int64_t>(transformSlot));
        // The animator is built in the component pool and linked with SetComponent, so Draw() can
        // find the Transform through its owner.
        const std::uint64_t slot = Engine::ComponentPool<SpineAnimator>::Create("sample.atlas", "sample.json");
        Engine::GetGameObject(id).SetComponent(Engine::ComponentPool<SpineAnimator>::TypeId(),
                                               static_cast<std::int64_t>(slot));
        SpineAnimator& animator = *Engine::ComponentPool<SpineAnimator>::GetTyped(slot);
        SpineAnimator::SpineResources* resources = nullptr;
        // Polls for at most 2000 x 5 ms = 10 s, until the background load has produced resources.
        for (int i = 0; i < 2000 && !resources; ++i)
        {
            resources = animator.GetSpineResources();
            if (!resources)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_NE(resources, nullptr);
        spSlot* body = spSkeleton_findSlot(resources->skeleton, "body");

        struct Pose
        {
            const char* animation;
            float seconds;
            const char* png;
        };
        const Pose poses[] = {{"idle", 0.0f, "spine_idle"}, {"knock_down", 0.3f, "spine_knock_down"}};
        glm::ivec2 marks[2];
        for (int p = 0; p < 2; ++p)
        {
            SCOPED_TRACE(poses[p].animation);
            // The pose's animation is started without looping or mixing. The update below then
            // advances it by the pose's time.
            animator.SetAnimation(poses[p].animation, false, false, 1, 0);
            resources->Update(poses[p].seconds);
            // The model matrix the draw uses; drawing also marks the page used, which loads it.
            TestSupport::RecordingRenderer recording;
            // The recorded draw supplies the model matrix that the real draw uses. Drawing also
            // marks the page as used, which starts its load, hence the wait that follows.
            animator.Draw(recording);
            ASSERT_EQ(recording.Draws.size(), 2u);
            const glm::mat4 model = recording.Draws[0].Model;
            Graphics::GetTextureManager().WaitForAllLoads();

            // Camera and view size match BodyPixel's mapping: 240 x 135 units around (0, 60).
            renderer.SetCamera({0.0f, 60.0f}, 0.0f);
            renderer.SetViewSize({240.0f, 135.0f});
            renderer.BeginFrame();
            const std::uint64_t before = renderer.GetFrameStats().m_DrawCalls;
            animator.Draw();
            // The real renderer must also issue exactly two draw calls, matching the recorded
            // ones.
            EXPECT_EQ(renderer.GetFrameStats().m_DrawCalls - before, 2u);
            // Reads back the backbuffer, saves it under the pose's name, and returns the pixels
            // row by row, 320 wide.
            const auto pixels = TestSupport::ReadBackTexture(Backbuffer(), poses[p].png);
            ASSERT_EQ(pixels.size(), 320u * 180u);
            const auto at = [&](glm::ivec2 xy)
            {
                EXPECT_TRUE(xy.x >= 0 && xy.x < 320 && xy.y >= 0 && xy.y < 180) << xy.x << ", " << xy.y;
                // The index is clamped, so a point outside the target fails the expectation above
                // without reading past the buffer.
                return pixels[std::size_t(std::clamp(xy.y, 0, 179)) * 320 + std::size_t(std::clamp(xy.x, 0, 319))];
            };
            const glm::vec4 white(1.0f), blue(60 / 255.0f, 120 / 255.0f, 220 / 255.0f, 1.0f);
            // The mark's centre lies 5 of 32 from the left and 6 of 48 from the top, so fy is 1 -
            // 6/48 = 0.875.
            marks[p] = BodyPixel(body, model, 5.0f / 32.0f, 1.0f - 6.0f / 48.0f);
            for (const auto& [fx, fy, expected] :
                 {std::tuple{5.0f / 32.0f, 1.0f - 6.0f / 48.0f, white}, std::tuple{0.75f, 0.3f, blue},
                  std::tuple{0.75f, 0.85f, blue}, std::tuple{0.2f, 0.3f, blue}})
            {
                const glm::vec4 got = at(BodyPixel(body, model, fx, fy));
                EXPECT_NEAR(got.r, expected.r, 0.02f) << fx << ", " << fy;
                EXPECT_NEAR(got.g, expected.g, 0.02f) << fx << ", " << fy;
                EXPECT_NEAR(got.b, expected.b, 0.02f) << fx << ", " << fy;
            }
            // Far from the skeleton the clear colour stays.
            EXPECT_EQ(at({5, 5}), glm::vec4(0, 0, 0, 1));
            // Both corners of the target are far from the skeleton and must keep the black clear
            // colour.
            EXPECT_EQ(at({315, 175}), glm::vec4(0, 0, 0, 1));
        }
        // The knock-down pose moved the body.
        EXPECT_GT(glm::length(glm::vec2(marks[1] - marks[0])), 10.0f);
    }
} // namespace
