/*
 * Checks the glue between the Spine runtime and the engine: atlas pages read with spAtlas_create
 * get an engine texture in their rendererObject, counted by GetSpinePageTextureCount and released
 * again by spAtlas_dispose, and pages of the same image path share one texture's shared data.
 * Runtime error reports land in the error log with a "Spine error: " prefix, ShowSpineHeapInfo
 * prints six info lines about the Spine heap, and two Spine enums are exposed by reflection. The
 * atlas tests need the graphics objects fixture; the rest are plain tests.
 */
#include "Graphics/Skeleton/SpineRuntimeGlue.h"

#include "Common/Graphics/GraphicsDeviceFixture.h"
#include "Common/LogCapture.h"
#include "Graphics/Textures/Texture.h"
#include "Utility/ConVar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
    // The text's length is passed explicitly, so the atlas text needs no terminator; dir is the
    // folder that page file names are joined to.
    spAtlas* ReadAtlas(const std::string& text, const char* dir)
    {
        return spAtlas_create(text.data(), static_cast<int>(text.size()), dir);
    }

    // Only the first page is read; callers pass an atlas that was created and has at least one
    // page.
    const Graphics::Texture& PageTexture(const spAtlas* atlas)
    {
        return *static_cast<const Graphics::Texture*>(atlas->pages->rendererObject);
    }

    // Atlases whose pages become textures of the running texture manager.
    class SpineRuntimeGlueTest : public TestSupport::GraphicsObjectsTest
    {
    };

    TEST_F(SpineRuntimeGlueTest, PagesOfTheSameImageShareOneTexture)
    {
        // A blank line, then one 128x128 page named sample.png holding one region.
        const std::string text = "\nsample.png\nsize: 128,128\nbody\n  xy: 2, 2\n  size: 32, 48\n";
        const std::size_t before = Graphics::GetSpinePageTextureCount();
        spAtlas* first = ReadAtlas(text, "Assets/spine");
        // The same folder with a trailing slash must not give a different image path.
        spAtlas* second = ReadAtlas(text, "Assets/spine/");
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        ASSERT_NE(first->pages->rendererObject, nullptr);
        // Each atlas holds its own Texture object, yet both resolve to the same shared image data
        // below.
        EXPECT_NE(first->pages->rendererObject, second->pages->rendererObject);
        // The count goes up once per page handle, not once per distinct image.
        EXPECT_EQ(Graphics::GetSpinePageTextureCount(), before + 2);
        EXPECT_EQ(PageTexture(first).GetSharedData(), PageTexture(second).GetSharedData());
        // Folder and file name are joined with a single slash and prefixed with ../../, whichever
        // spelling of the folder was used.
        EXPECT_EQ(PageTexture(first).GetSharedData()->GetName().Str(), "../../Assets/spine/sample.png");

        // Disposing one atlas drops only its own handle; the other keeps the texture.
        auto shared = PageTexture(second).GetSharedData();
        // The count is checked after each dispose, so a dispose that released both handles, or
        // none, would show up.
        spAtlas_dispose(first);
        EXPECT_EQ(Graphics::GetSpinePageTextureCount(), before + 1);
        EXPECT_EQ(PageTexture(second).GetSharedData(), shared);
        spAtlas_dispose(second);
        EXPECT_EQ(Graphics::GetSpinePageTextureCount(), before);
    }

    TEST_F(SpineRuntimeGlueTest, PageNameKeepsTheAtlasFolderAsSpelled)
    {
        const std::string text = "p.png\nsize: 8,8\n";
        // A backslash in the folder is kept as is; only a forward slash is added before the file
        // name.
        spAtlas* atlas = ReadAtlas(text, "Assets/spine\\chars");
        ASSERT_NE(atlas, nullptr);
        EXPECT_EQ(PageTexture(atlas).GetSharedData()->GetName().Str(), "../../Assets/spine\\chars/p.png");
        spAtlas_dispose(atlas);
    }

    // Plain TEST: routing runtime reports needs no graphics objects.
    TEST(SpineRuntimeGlue, ReportsGoToTheErrorLog)
    {
        TestSupport::LogCapture log;
        // Null arguments make these runtime calls fail and return nullptr, each leaving exactly
        // one error line that names the function and what was null.
        EXPECT_EQ(spSkeleton_create(nullptr), nullptr);
        EXPECT_EQ(spAnimationState_setAnimationByName(nullptr, 0, "idle", 1), nullptr);
        EXPECT_EQ(log.Texts(Utility::LogLevelError),
                  (std::vector<std::string>{"Spine error: spSkeleton_create(): self->data was nullptr",
                                            "Spine error: spAnimationState_setAnimationByName(): self was nullptr"}));
    }

    TEST(SpineRuntimeGlue, MemShowSpineReportsTheHeap)
    {
        TestSupport::LogCapture log;
        // The console command must be registered; the report itself is then produced by calling
        // ShowSpineHeapInfo directly.
        Utility::ConCommand* command = Utility::FindConCommand("mem_show_spine");
        ASSERT_NE(command, nullptr);
        Graphics::ShowSpineHeapInfo();
        std::vector<std::string> lines = log.Texts(Utility::LogLevelInfo);
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(lines[0], "Spine heap info:");
        EXPECT_EQ(lines[1], "\tTotal blocks: 1"); // the heap's initial region only
        // rfind from position 0 can only match at the start, so this checks that the line begins
        // with an unknown count of 0.
        EXPECT_EQ(lines[5].rfind("\t     Unknown: 0", 0), 0u) << lines[5];

        // Runtime objects are blocks of the heap.
        log.Clear();
        // Creating one animation state data object adds two heap blocks, taking the total from 1
        // to 3.
        spAnimationStateData* data = spAnimationStateData_create(nullptr);
        Graphics::ShowSpineHeapInfo();
        lines = log.Texts(Utility::LogLevelInfo);
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(lines[1], "\tTotal blocks: 3");
        spAnimationStateData_dispose(data);
    }

    TEST(SpineRuntimeGlue, EnumerationNames)
    {
        const Utility::ReflectEnum& blend = Graphics::GetSpineBlendModeEnum();
        EXPECT_EQ(blend.Name, "spBlendMode");
        // The blend mode enum has four entries with SCREEN last; the attachment types have seven,
        // with CLIPPING last at value 6.
        ASSERT_EQ(blend.Count, 4u);
        EXPECT_EQ(blend.Entries[3].Name, "SP_BLEND_MODE_SCREEN");
        const Utility::ReflectEnum& types = Graphics::GetSpineAttachmentTypeEnum();
        ASSERT_EQ(types.Count, 7u);
        EXPECT_EQ(types.Entries[6].Name, "SP_ATTACHMENT_CLIPPING");
        EXPECT_EQ(types.Entries[6].Value, 6);
    }
} // namespace
