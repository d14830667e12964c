#include "Platform/Spine/Spine.h"
#include "SpineTestSupport.h"

#include "Common/FileText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
    // The sample without its atlas: attachments keep their own sizes, positions are unchanged.
    class SampleRig : public ::testing::Test
    {
    protected:
        SampleRig() : m_Rig(TestSupport::ReadFileText(SpineTest::SampleFolder() + "/sample.json")) {}

        spSlot* Slot(const char* name) { return spSkeleton_findSlot(m_Rig.skeleton, name); }
        const char* RegionPath(const char* slot)
        {
            spAttachment* attachment = Slot(slot)->attachment;
            if (!attachment || attachment->type != SP_ATTACHMENT_REGION)
                return nullptr;
            return reinterpret_cast<spRegionAttachment*>(attachment)->path;
        }

        SpineTest::Rig m_Rig;
    };

    TEST_F(SampleRig, RegionCornersInWorldSpace)
    {
        spSlot* body = Slot("body");
        ASSERT_NE(body->attachment, nullptr);
        float corners[8];
        spRegionAttachment_computeWorldVertices(reinterpret_cast<spRegionAttachment*>(body->attachment), body->bone,
                                                corners, 0, 2);
        const float expected[8] = {-16, 30, -16, 78, 16, 78, 16, 30};
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR(corners[i], expected[i], 1e-4f) << i;

        // Turned a quarter about the body bone (world (0, 30)): (x, y) -> (-y, x).
        body->bone->rotation = 90;
        spSkeleton_updateWorldTransform(m_Rig.skeleton);
        spRegionAttachment_computeWorldVertices(reinterpret_cast<spRegionAttachment*>(body->attachment), body->bone,
                                                corners, 0, 2);
        EXPECT_NEAR(corners[0], 0, 1e-4f);
        EXPECT_NEAR(corners[1], 14, 1e-4f);
        EXPECT_NEAR(corners[2], -48, 1e-4f);
        EXPECT_NEAR(corners[3], 14, 1e-4f);
    }

    TEST_F(SampleRig, MeshVerticesWeightedAndUnweighted)
    {
        spSlot* cape = Slot("cape");
        auto* mesh = reinterpret_cast<spVertexAttachment*>(cape->attachment);
        float world[12];
        spVertexAttachment_computeWorldVertices(mesh, cape, 0, mesh->worldVerticesLength, world, 0, 2);
        EXPECT_NEAR(world[4], -18, 1e-4f);
        EXPECT_NEAR(world[5], 56, 1e-4f);

        // Vertex 2 is half body, half arm. The arm (world (-10, 50)) turns a quarter: its half moves
        // from (-18, 56) to (-10, 50) + (-6, -8) = (-16, 42); the average is (-17, 49).
        m_Rig.Bone("arm")->rotation = 90;
        spSkeleton_updateWorldTransform(m_Rig.skeleton);
        spVertexAttachment_computeWorldVertices(mesh, cape, 0, mesh->worldVerticesLength, world, 0, 2);
        EXPECT_NEAR(world[4], -17, 1e-4f);
        EXPECT_NEAR(world[5], 49, 1e-4f);
        // Vertex 0 hangs on the body only.
        EXPECT_NEAR(world[0], -16, 1e-4f);
        EXPECT_NEAR(world[1], 74, 1e-4f);
        // Starting at vertex 2 with a stride of 4 writes vertices 2 and 3 four floats apart.
        float part[8] = {};
        spVertexAttachment_computeWorldVertices(mesh, cape, 4, 4, part, 1, 4);
        EXPECT_NEAR(part[1], -17, 1e-4f);
        EXPECT_NEAR(part[2], 49, 1e-4f);

        spSlot* head = Slot("head");
        auto* headMesh = reinterpret_cast<spVertexAttachment*>(head->attachment);
        ASSERT_EQ(headMesh->bones, nullptr);
        float headWorld[10];
        spVertexAttachment_computeWorldVertices(headMesh, head, 0, 10, headWorld, 0, 2);
        EXPECT_NEAR(headWorld[4], 16, 1e-4f);
        EXPECT_NEAR(headWorld[5], 112, 1e-4f);
    }

    TEST_F(SampleRig, SkinsSwitchAttachments)
    {
        EXPECT_STREQ(RegionPath("body"), "body");
        ASSERT_TRUE(spSkeleton_setSkinByName(m_Rig.skeleton, "damaged"));
        EXPECT_STREQ(RegionPath("body"), "body_damaged");
        EXPECT_NE(Slot("head")->attachment, nullptr);
        ASSERT_TRUE(spSkeleton_setSkinByName(m_Rig.skeleton, "wrecked"));
        EXPECT_STREQ(RegionPath("body"), "body_wrecked");
        EXPECT_FALSE(spSkeleton_setSkinByName(m_Rig.skeleton, "shiny"));
        EXPECT_STREQ(m_Rig.skeleton->skin->name, "wrecked");
        // No skin: the attachments stay as they are.
        spSkeleton_setSkin(m_Rig.skeleton, nullptr);
        EXPECT_EQ(m_Rig.skeleton->skin, nullptr);
        EXPECT_STREQ(RegionPath("body"), "body_wrecked");
        // Back to setup: the default skin's attachment.
        spSkeleton_setSlotsToSetupPose(m_Rig.skeleton);
        EXPECT_STREQ(RegionPath("body"), "body");
    }

    TEST_F(SampleRig, ADefaultSkinChosenBeforeTheSkeletonIsMadeGivesItsAttachments)
    {
        // The loader may make a named skin the default; skeletons made afterwards show it.
        m_Rig.data->defaultSkin = spSkeletonData_findSkin(m_Rig.data, "damaged");
        spSkeleton* skeleton = spSkeleton_create(m_Rig.data);
        spSlot* body = spSkeleton_findSlot(skeleton, "body");
        EXPECT_STREQ(reinterpret_cast<spRegionAttachment*>(body->attachment)->path, "body_damaged");
        spSkeleton_dispose(skeleton);
    }

    TEST(Skeleton, BoneWorldTransformsFollowTheHierarchy)
    {
        SpineTest::Rig rig(R"({"bones": [
            {"name": "root", "x": 100, "scaleX": 2},
            {"name": "a", "parent": "root", "x": 10, "rotation": 90},
            {"name": "b", "parent": "a", "x": 5, "y": 1, "scaleY": 3},
            {"name": "c", "parent": "a", "x": 5, "transform": "onlyTranslation"}]})");
        spBone* b = rig.Bone("b");
        // root: scale 2 in x at (100, 0); a: (120, 0) turned 90 with the parent's x scale on its x.
        EXPECT_NEAR(rig.Bone("a")->worldX, 120, 1e-4f);

        EXPECT_NEAR(b->worldX, 120 - 2, 1e-4f);
        EXPECT_NEAR(b->worldY, 5, 1e-4f);
        EXPECT_NEAR(spBone_getWorldRotationX(b), 90, 1e-3f);
        EXPECT_NEAR(spBone_getWorldScaleY(b), 6, 1e-4f);
        float localX, localY;
        spBone_worldToLocal(b, b->worldX, b->worldY + 1, &localX, &localY);
        EXPECT_NEAR(localX, 1, 1e-4f);
        EXPECT_NEAR(localY, 0, 1e-4f);
        // Only translation: placed through the parent, but not turned or scaled.
        spBone* c = rig.Bone("c");
        EXPECT_NEAR(c->a, 1, 1e-5f);
        EXPECT_NEAR(c->d, 1, 1e-5f);
        EXPECT_NEAR(c->worldY, 5, 1e-4f);

        EXPECT_EQ(spSkeleton_findBone(rig.skeleton, "missing"), nullptr);
        EXPECT_EQ(spSkeleton_findSlot(rig.skeleton, nullptr), nullptr);
    }
} // namespace
