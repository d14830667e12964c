/*
 * Parses atlas text into pages and regions and checks the results: page sizes, filters and wrap
 * modes, region texture coordinates, and the page paths passed to the texture callback. Every kind
 * of malformed input must produce exactly one report and no atlas. The fixture installs counting
 * page callbacks for each test and removes them afterwards, so each test can compare the pages
 * made with the pages released.
 */
#include "Platform/Spine/Spine.h"
#include "SpineTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // These count pages made and released, and each malformed case expects the two counts to
    // match.
    int g_Created = 0;
    int g_Disposed = 0;
    std::vector<std::string> g_Paths;
    // Records the path built from the directory and the page name, and gives the page a non-null
    // renderer object.
    void CreatePage(spAtlasPage* page, const char* path)
    {
        ++g_Created;
        g_Paths.emplace_back(path);
        page->rendererObject = page;
    }
    void DisposePage(spAtlasPage*) { ++g_Disposed; }

    class AtlasTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The counters are globals, so they must be reset for each test.
            g_Created = g_Disposed = 0;
            g_Paths.clear();
            spSetAtlasPageTextureCallbacks(&CreatePage, &DisposePage);
        }
        // Removing the callbacks keeps later tests from calling into these counters.
        void TearDown() override { spSetAtlasPageTextureCallbacks(nullptr, nullptr); }

        static spAtlas* Read(const std::string& text, const char* dir = "chars")
        {
            return spAtlas_create(text.data(), static_cast<int>(text.size()), dir);
        }
    };

    TEST_F(AtlasTest, ReadsPagesAndRegions)
    {
        // CRLF line endings, a leading blank line and a directory that already ends in a slash are
        // all accepted here.
        spAtlas* atlas = Read("\r\none.png\r\nsize: 100,50\r\nformat: RGBA8888\r\nfilter: Linear,MipMapLinearLinear\r\n"
                              "repeat: x\r\nflat\r\n  rotate: false\r\n  xy: 10, 20\r\n  size: 30, 20\r\n"
                              "  orig: 40, 24\r\n  offset: 2, 3\r\n  index: 4\r\nturned\r\n  rotate: true\r\n"
                              "  xy: 50, 0\r\n  size: 20, 40\r\n\r\ntwo.png\r\nsize: 8,8\r\nrepeat: xy\r\ndot\r\n"
                              "  xy: 0,0\r\n  size: 8,8\r\n",
                              "chars/");
        ASSERT_NE(atlas, nullptr);
        spAtlasPage* one = atlas->pages;
        ASSERT_NE(one, nullptr);
        ASSERT_NE(one->next, nullptr);
        EXPECT_STREQ(one->name, "one.png");
        EXPECT_EQ(one->width, 100);
        EXPECT_EQ(one->height, 50);
        // The second filter value sets the magnification filter.
        EXPECT_EQ(one->magFilter, SP_ATLAS_MIPMAP_LINEAR_LINEAR);
        // "repeat: x" repeats in u only, while "xy" on the second page repeats in both directions.
        EXPECT_EQ(one->uWrap, SP_ATLAS_REPEAT);
        EXPECT_EQ(one->vWrap, SP_ATLAS_CLAMPTOEDGE);
        EXPECT_EQ(one->next->uWrap, SP_ATLAS_REPEAT);
        EXPECT_EQ(one->next->vWrap, SP_ATLAS_REPEAT);
        EXPECT_EQ(g_Paths, (std::vector<std::string>{"chars/one.png", "chars/two.png"}));

        spAtlasRegion* flat = spAtlas_findRegion(atlas, "flat");
        ASSERT_NE(flat, nullptr);
        EXPECT_EQ(flat->page, one);
        // On the 100 by 50 page: u = 10/100, v = 20/50, u2 = (10+30)/100 and v2 = (20+20)/50.
        EXPECT_FLOAT_EQ(flat->u, 0.1f);
        EXPECT_FLOAT_EQ(flat->v, 0.4f);
        EXPECT_FLOAT_EQ(flat->u2, 0.4f);
        EXPECT_FLOAT_EQ(flat->v2, 0.8f);
        EXPECT_EQ(flat->originalWidth, 40);
        EXPECT_EQ(flat->offsetY, 3);
        EXPECT_EQ(flat->index, 4);
        // A turned region takes its height across the page.
        spAtlasRegion* turned = spAtlas_findRegion(atlas, "turned");
        ASSERT_NE(turned, nullptr);
        EXPECT_TRUE(turned->rotate);
        // u2 = (50+40)/100 = 0.9 and v2 = (0+20)/50 = 0.4, so the 40 height runs along u.
        EXPECT_FLOAT_EQ(turned->u2, 0.9f);
        EXPECT_FLOAT_EQ(turned->v2, 0.4f);
        // Without an orig line, the original width equals the size width.
        EXPECT_EQ(turned->originalWidth, 20);
        EXPECT_EQ(spAtlas_findRegion(atlas, "dot")->page, one->next);
        spAtlas_dispose(atlas);
        // Both pages' textures are released with the atlas.
        EXPECT_EQ(g_Disposed, 2);
    }

    TEST_F(AtlasTest, DirectoryJoinsWithOneSlash)
    {
        const std::string text = "p.png\nsize: 4,4\n";
        // An empty directory adds nothing, a bare name gets one slash, and a trailing slash or
        // backslash is kept without being doubled.
        for (const char* dir : {"", "a", "a/", "a\\"})
            spAtlas_dispose(Read(text, dir));
        EXPECT_EQ(g_Paths, (std::vector<std::string>{"p.png", "a/p.png", "a/p.png", "a\\p.png"}));
    }

    // One bad atlas: a label, its text, and a part that the single report must contain.
    struct Bad
    {
        const char* name;
        const char* text;
        const char* report;
    };

    TEST_F(AtlasTest, MalformedAtlasesGiveOneReportAndNoAtlas)
    {
        const Bad cases[] = {
            {"region without a page line", "body\n  xy: 2, 2\n  size: 4, 4\n",
             "line 2: \"xy\" is not a page field (a region needs a page line before it)"},
            {"field before any page", "  xy: 2, 2\np.png\n", "line 1: \"xy\" comes before any page name"},
            {"page without size", "p.png\nformat: RGBA8888\nr\n  xy: 0, 0\n", "page \"p.png\" has no size line"},
            {"second page without size", "p.png\nsize: 4,4\n\nq.png\n\nr.png\nsize: 4,4\n",
             "page \"q.png\" has no size line"},
            {"bad size", "p.png\nsize: 4\n", "page size \"4\" is not two positive whole numbers"},
            {"bad xy", "p.png\nsize: 8,8\nr\n  xy: a, b\n", "region \"r\" has a bad xy \"a, b\""},
            {"negative size", "p.png\nsize: 8,8\nr\n  size: -1, 2\n", "region \"r\" has a negative size"},
            {"region outside its page", "p.png\nsize: 8,8\nr\n  xy: 4, 4\n  size: 8, 2\n",
             "region \"r\" lies outside its page \"p.png\""},
            {"unknown filter", "p.png\nsize: 8,8\nfilter: Fuzzy,Linear\n", "unknown page filter"},
            {"unknown repeat", "p.png\nsize: 8,8\nrepeat: z\n", "unknown page repeat \"z\""},
            {"bad rotate", "p.png\nsize: 8,8\nr\n  rotate: sideways\n", "bad rotate \"sideways\""},
            {"huge number", "p.png\nsize: 99999999999999999999,8\n", "page size"},
        };
        for (const Bad& test : cases)
        {
            SCOPED_TRACE(test.name);
            g_Created = g_Disposed = 0;
            SpineTest::Reports reports;
            // Every case must fail outright rather than return a partial atlas.
            EXPECT_EQ(Read(test.text), nullptr);
            std::vector<std::string> texts = reports.Take();
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_NE(texts[0].find(test.report), std::string::npos) << texts[0];
            // Page textures made before the fault are released with the partial atlas.
            EXPECT_EQ(g_Disposed, g_Created);
        }
        SpineTest::Reports reports;
        // Null text and an unreadable file each fail with one report.
        EXPECT_EQ(spAtlas_create(nullptr, 0, ""), nullptr);
        EXPECT_EQ(spAtlas_createFromFile("/nonexistent/x.atlas"), nullptr);
        EXPECT_EQ(reports.Take().size(), 2u);
    }
} // namespace
