/*
 * Reads skeleton JSON and checks the result, mostly using the sample skeleton read through its
 * atlas: its bones, skins, animations, slots and attachment texture coordinates. It also checks
 * that reading works from several threads at once and that each malformed input fails with one
 * error naming the problem. The fixture loads the atlas and skeleton in SetUp and disposes them in
 * TearDown, where it also checks that every page texture made was released. The malformed cases
 * start from one valid skeleton and each changes a single piece of its text.
 */
#include "Platform/Spine/Spine.h"
#include "SpineTestSupport.h"

#include "Common/FileText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
    // Paths passed to page creation, in order.
    std::vector<std::string> g_PagePaths;
    int g_PagesDisposed = 0;
    int g_PageHandle = 0;
    void CreatePage(spAtlasPage* page, const char* path)
    {
        g_PagePaths.emplace_back(path);
        // Every page shares this handle, so dispose and the region checks can recognise it.
        page->rendererObject = &g_PageHandle;
    }
    void DisposePage(spAtlasPage* page)
    {
        // Dispose must see the same handle that creation set.
        EXPECT_EQ(page->rendererObject, &g_PageHandle);
        ++g_PagesDisposed;
    }

    // The sample skeleton read through its atlas, as the animators read it.
    class SampleSkeleton : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            g_PagePaths.clear();
            g_PagesDisposed = 0;
            spSetAtlasPageTextureCallbacks(&CreatePage, &DisposePage);
            // The atlas is loaded from a file, so page paths carry the sample folder.
            m_Atlas = spAtlas_createFromFile((SpineTest::SampleFolder() + "/sample.atlas").c_str());
            ASSERT_NE(m_Atlas, nullptr);
            spSkeletonJson* json = spSkeletonJson_create(m_Atlas);
            // The reader is needed only for the read; the data it returns outlives it.
            m_Data = spSkeletonJson_readSkeletonDataFile(json, (SpineTest::SampleFolder() + "/sample.json").c_str());
            // On failure the reader's error text says why.
            ASSERT_NE(m_Data, nullptr) << json->error;
            spSkeletonJson_dispose(json);
        }
        void TearDown() override
        {
            spSkeletonData_dispose(m_Data);
            spAtlas_dispose(m_Atlas);
            // There must be one dispose for each page created.
            EXPECT_EQ(g_PagesDisposed, static_cast<int>(g_PagePaths.size()));
            spSetAtlasPageTextureCallbacks(nullptr, nullptr);
        }

        spAtlas* m_Atlas = nullptr;
        spSkeletonData* m_Data = nullptr;
    };

    TEST_F(SampleSkeleton, HoldsWhatTheCharactersUse)
    {
        ASSERT_EQ(g_PagePaths.size(), 1u);
        EXPECT_EQ(g_PagePaths[0], SpineTest::SampleFolder() + "/sample.png");
        EXPECT_EQ(m_Atlas->pages->width, 128);
        EXPECT_EQ(m_Atlas->pages->uWrap, SP_ATLAS_CLAMPTOEDGE);

        ASSERT_NE(spSkeletonData_findBone(m_Data, "root"), nullptr);
        ASSERT_NE(spSkeletonData_findBone(m_Data, "jump_bone"), nullptr);
        EXPECT_EQ(spSkeletonData_findBone(m_Data, "jump_bone")->parent, spSkeletonData_findBone(m_Data, "root"));

        // Skins keep their order from the file, and the first, "default", is also the default
        // skin.
        ASSERT_EQ(m_Data->skinsCount, 4);
        const char* skins[] = {"default", "normal", "damaged", "wrecked"};
        for (int i = 0; i < 4; ++i)
            EXPECT_STREQ(m_Data->skins[i]->name, skins[i]);
        EXPECT_EQ(m_Data->defaultSkin, m_Data->skins[0]);

        for (const char* name :
             {"idle", "run", "jump", "jump_1", "jump_2", "jump_3", "death", "death_idle", "recover", "Shutdown_Mini",
              "attack", "attack_1", "attack_2", "hit_front", "hit_back", "knock_down"})
        {
            spAnimation* animation = spSkeletonData_findAnimation(m_Data, name);
            ASSERT_NE(animation, nullptr) << name;
            EXPECT_GT(animation->duration, 0.0f) << name;
        }

        int glow = spSkeletonData_findSlotIndex(m_Data, "glow");
        EXPECT_EQ(m_Data->slots[glow]->blendMode, SP_BLEND_MODE_ADDITIVE);
        // Slot index 1 in the default skin holds the region attachment "body".
        auto* body = reinterpret_cast<spRegionAttachment*>(spSkin_getAttachment(m_Data->defaultSkin, 1, "body"));
        ASSERT_NE(body, nullptr);
        ASSERT_EQ(body->super.type, SP_ATTACHMENT_REGION);
        // For a region attachment read through an atlas, the renderer object is the atlas region
        // it maps to.
        auto* region = static_cast<spAtlasRegion*>(body->rendererObject);
        EXPECT_STREQ(region->name, "body");
        EXPECT_EQ(region->page->rendererObject, &g_PageHandle);
        // Bottom left corner: left edge and bottom (v2) of the region on the page.
        EXPECT_FLOAT_EQ(body->uvs[0], 2 / 128.0f);
        EXPECT_FLOAT_EQ(body->uvs[1], 50 / 128.0f);
    }

    TEST_F(SampleSkeleton, MeshTextureCoordinatesFollowARotatedRegion)
    {
        auto* cape = reinterpret_cast<spMeshAttachment*>(spSkin_getAttachment(m_Data->defaultSkin, 0, "cape"));
        ASSERT_NE(cape, nullptr);
        ASSERT_EQ(cape->super.super.type, SP_ATTACHMENT_MESH);
        EXPECT_TRUE(cape->regionRotate);
        EXPECT_NE(cape->super.bones, nullptr);
        // 12 world vertex floats make six x, y vertices.
        EXPECT_EQ(cape->super.worldVerticesLength, 12);
        // Twelve triangle indices make four triangles.
        EXPECT_EQ(cape->trianglesCount, 12);
        // The image's top left (0, 0) is packed at the bottom left of the turned rectangle, its
        // bottom right (1, 1) at the top right.
        EXPECT_FLOAT_EQ(cape->uvs[0], 36 / 128.0f);
        EXPECT_FLOAT_EQ(cape->uvs[1], 76 / 128.0f);
        EXPECT_FLOAT_EQ(cape->uvs[10], 84 / 128.0f);
        EXPECT_FLOAT_EQ(cape->uvs[11], 52 / 128.0f);
    }

    TEST(SkeletonJson, SeveralThreadsReadAtOnce)
    {
        std::string json = TestSupport::ReadFileText(SpineTest::SampleFolder() + "/sample.json");
        std::string atlasText = TestSupport::ReadFileText(SpineTest::SampleFolder() + "/sample.atlas");
        std::atomic<int> loaded{0};
        std::vector<std::thread> threads;
        // Four threads each read five times, and each iteration builds its own atlas and reader,
        // so only the input strings are shared.
        for (int t = 0; t < 4; ++t)
            threads.emplace_back(
                [&]
                {
                    for (int i = 0; i < 5; ++i)
                    {
                        spAtlas* atlas = spAtlas_create(atlasText.data(), static_cast<int>(atlasText.size()), "");
                        spSkeletonJson* reader = spSkeletonJson_create(atlas);
                        spSkeletonData* data = spSkeletonJson_readSkeletonData(reader, json.c_str());
                        // A read counts only if it returns data holding all sixteen animations of
                        // the sample.
                        if (data && data->animationsCount == 16)
                            ++loaded;
                        spSkeletonData_dispose(data);
                        spSkeletonJson_dispose(reader);
                        spAtlas_dispose(atlas);
                    }
                });
        for (std::thread& thread : threads)
            thread.join();
        // 20 = 4 threads × 5 reads, meaning every read completed.
        EXPECT_EQ(loaded, 20);
    }

    TEST(SkeletonJson, UnreadableFileNamesThePath)
    {
        spSkeletonJson* reader = spSkeletonJson_createWithLoader(nullptr);
        EXPECT_EQ(spSkeletonJson_readSkeletonDataFile(reader, "/nonexistent/skeleton.json"), nullptr);
        EXPECT_STREQ(reader->error, "Unable to read skeleton file: /nonexistent/skeleton.json");
        spSkeletonJson_dispose(reader);
    }

    // A valid skeleton to break in one place per case.
    const char* const kBase = R"({
      "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 5}],
      "slots": [{"name": "a", "bone": "root", "attachment": "box"}, {"name": "b", "bone": "arm"}],
      "skins": {"default": {"a": {"box": {"width": 10, "height": 10}},
                            "b": {"m": {"type": "mesh", "uvs": [0,0, 1,0, 1,1], "triangles": [0,1,2],
                                        "vertices": [1, 0, 0,0,1,  2, 0,1,0,0.5, 1,1,0,0.5,  1, 1, 2,2,1]}}}},
      "animations": {"go": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}},
                            "drawOrder": [{"time": 0, "offsets": [{"slot": "a", "offset": 1}]}]}}
    })";

    // Replaces only the first occurrence; a missing pattern fails the test and returns the text
    // unchanged, so a stale case cannot pass unnoticed.
    std::string Replace(std::string text, const std::string& from, const std::string& to)
    {
        size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
        return text;
    }

    // One malformed case: a label, the broken JSON, and a part of the reader's error.
    struct Malformed
    {
        const char* name;
        std::string json;
        const char* error; // a part of the reader's error
    };

    TEST(SkeletonJson, MalformedFilesGiveOneClearError)
    {
        // 200000 opening brackets must be turned away as invalid JSON, just as a truncated file
        // is.
        const std::string deep(200000, '[');
        // Each weighted vertex in kBase's mesh is a bone count followed by bone index, x, y and
        // weight for each bone: (1, 0, 0,0,1), (2, 0,1,0,0.5, 1,1,0,0.5) and (1, 1, 2,2,1). The
        // weighted cases change only the last vertex, giving bone 7 of two, a count of 3 that runs
        // past the list, or an extra trailing entry.
        const Malformed cases[] = {
            {"truncated", std::string(kBase).substr(0, 200), "Invalid JSON at byte"},
            {"deeply nested", "{\"bones\": " + deep, "Invalid JSON at byte"},
            {"not an object", "[1, 2]", "is not an object"},
            {"no bones", "{\"bones\": []}", "has no bones"},
            {"unknown attachment type", Replace(kBase, "\"type\": \"mesh\"", "\"type\": \"sprite\""),
             "Unknown attachment type: sprite"},
            {"missing parent", Replace(kBase, "\"parent\": \"root\"", "\"parent\": \"hand\""),
             "Parent bone not found: hand"},
            {"second root", Replace(kBase, ", \"parent\": \"root\"", ""), "only the first bone may be the root"},
            {"slot on a missing bone", Replace(kBase, "\"bone\": \"arm\"", "\"bone\": \"leg\""),
             "Slot bone not found: leg"},
            {"skin on a missing slot", Replace(kBase, "\"b\": {\"m\"", "\"c\": {\"m\""), "Skin slot not found: c"},
            {"triangle index past the vertices", Replace(kBase, "[0,1,2]", "[0,1,3]"), "triangle index 2"},
            {"triangles not in threes", Replace(kBase, "[0,1,2]", "[0,1]"), "not a list of index triples"},
            {"weighted bone index", Replace(kBase, "1, 1, 2,2,1]", "1, 7, 2,2,1]"), "names a bone that does not exist"},
            {"weighted bone count", Replace(kBase, "1, 1, 2,2,1]", "3, 1, 2,2,1]"), "bad bone count"},
            {"weighted vertices too long", Replace(kBase, "1, 1, 2,2,1]", "1, 1, 2,2,1, 0]"), "more entries"},
            {"hull past the vertices",
             Replace(kBase, "\"triangles\": [0,1,2]", "\"triangles\": [0,1,2], \"hull\": 2000000000"),
             "\"hull\" is not a vertex count"},
            {"odd uvs", Replace(kBase, "[0,0, 1,0, 1,1]", "[0,0, 1,0, 1]"), "\"uvs\" must hold"},
            {"number as text", Replace(kBase, "\"x\": 5", "\"x\": \"five\""), "\"x\" is not a number"},
            {"number out of range", Replace(kBase, "\"x\": 5", "\"x\": 1e300"), "\"x\" is out of range"},
            {"bad colour", Replace(kBase, "\"attachment\": \"box\"", "\"attachment\": \"box\", \"color\": \"red\""),
             "is not rrggbbaa"},
            {"animated missing bone", Replace(kBase, "{\"arm\": {\"rotate\"", "{\"leg\": {\"rotate\""),
             "Bone not found: leg"},
            {"keys out of order", Replace(kBase, "\"time\": 1, \"angle\": 90", "\"time\": -1, \"angle\": 90"),
             "keys are not in time order"},
            {"unknown bone timeline", Replace(kBase, "\"rotate\": [", "\"wobble\": ["),
             "Invalid timeline type for a bone: wobble"},
            {"draw order past the end", Replace(kBase, "\"offset\": 1", "\"offset\": 5"),
             "moves it out of the draw order"},
            {"blend mode", Replace(kBase, "\"attachment\": \"box\"", "\"attachment\": \"box\", \"blend\": \"glow\""),
             "unknown blend mode"},
        };
        for (const Malformed& test : cases)
        {
            SCOPED_TRACE(test.name);
            // A fresh reader for each case, so each error is the only one that reader holds.
            spSkeletonJson* reader = spSkeletonJson_createWithLoader(nullptr);
            spSkeletonData* data = spSkeletonJson_readSkeletonData(reader, test.json.c_str());
            EXPECT_EQ(data, nullptr);
            ASSERT_NE(reader->error, nullptr);
            EXPECT_NE(std::string(reader->error).find(test.error), std::string::npos) << reader->error;
            spSkeletonData_dispose(data);
            spSkeletonJson_dispose(reader);
        }
        // The base itself reads, and so do sizes at the edge of the float range.
        SpineTest::Rig rig(kBase);
        EXPECT_NE(rig.data, nullptr);
        // 3e38 is just below the largest float, so it reads, whereas 1e300 in the cases above does
        // not.
        SpineTest::Rig huge(Replace(kBase, "\"width\": 10", "\"width\": 3e38"));
        EXPECT_NE(huge.data, nullptr);
    }

    TEST(SkeletonJson, RegionsComeFromTheAtlas)
    {
        // This atlas holds a region named "box" and nothing else.
        const char* atlasText = "\npage.png\nsize: 64,32\nbox\n  xy: 0, 0\n  size: 10, 10\n";
        spAtlas* atlas = spAtlas_create(atlasText, static_cast<int>(std::strlen(atlasText)), "");
        ASSERT_NE(atlas, nullptr);
        spSkeletonJson* reader = spSkeletonJson_create(atlas);
        spSkeletonData* data = spSkeletonJson_readSkeletonData(reader, kBase);
        // The mesh "m" has no region in this atlas.
        EXPECT_EQ(data, nullptr);
        ASSERT_NE(reader->error, nullptr);
        EXPECT_NE(std::string(reader->error).find("Region not found: m"), std::string::npos) << reader->error;
        spSkeletonJson_dispose(reader);
        spAtlas_dispose(atlas);
    }
} // namespace
