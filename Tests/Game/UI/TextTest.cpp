// Texts: the whole-string raster (a golden hash of one bitmap), fitting and centring lines, the
// outline font laid out by its fill font, missing fonts, rebuild rules and the bounded name lists.
#include "Game/UI/Text.h"
#include "Common/LogCapture.h"
#include "Common/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using Engine::UI::Text;
using Engine::UI::TextBitmap;

namespace
{
    namespace fs = std::filesystem;

    // The repository's data root is the working folder, as for the game.
    class TextTest : public ::testing::Test
    {
    protected:
        // Font names resolve against the data root, so each test runs inside RC_SAMPLE_DATA; the
        // destructor restores the earlier folder even when a test moves elsewhere, as the
        // damaged-font test does.
        TextTest() : m_Previous(fs::current_path()) { fs::current_path(RC_SAMPLE_DATA); }
        ~TextTest() override { fs::current_path(m_Previous); }

        static std::uint64_t Hash(const TextBitmap& bitmap)
        {
            // FNV-1a over the pixel bytes in order, so any changed, moved or missing pixel changes
            // the golden value.
            std::uint64_t hash = 1469598103934665603ull;
            for (std::uint8_t byte : bitmap.Pixels)
                hash = (hash ^ byte) * 1099511628211ull;
            return hash;
        }
        // Columns and rows that hold any ink: [first, last] of each.
        static glm::ivec4 InkBox(const TextBitmap& bitmap)
        {
            // Starts at (Width, Height, -1, -1), so a bitmap with no pixel above 64 returns z =
            // -1, which the tests read as nothing drawn; the threshold ignores faint edge pixels.
            glm::ivec4 box(bitmap.Width, bitmap.Height, -1, -1);
            for (int y = 0; y < bitmap.Height; ++y)
                for (int x = 0; x < bitmap.Width; ++x)
                    if (bitmap.Pixels[std::size_t(y * bitmap.Width + x)] > 64)
                        box =
                            glm::ivec4(std::min(box.x, x), std::min(box.y, y), std::max(box.z, x), std::max(box.w, y));
            return box;
        }

        // The working folder from before the test, put back by the destructor.
        fs::path m_Previous;
    };

    constexpr const char* Fill = "UI_Fonts_Graffiti_Fill_v2.ttf";

    TEST_F(TextTest, GoldenBitmap)
    {
        Text text(Fill, "Rattle\nCage 42", glm::vec3(0.0f), glm::vec2(200.0f, 80.0f), 0.0f);
        const TextBitmap bitmap = text.RenderBitmap(200, 80);
        // The bitmap is 10 pixels larger than requested in each dimension: 200 by 80 gives 210 by
        // 90.
        ASSERT_EQ(bitmap.Width, 210);
        ASSERT_EQ(bitmap.Height, 90);
        // Two centred lines of DejaVu Sans Bold (Debian's fonts-dejavu-core) through stb_truetype.
        EXPECT_EQ(Hash(bitmap), 0x7f00d56369b6a16full) << std::hex << Hash(bitmap);
    }

    TEST_F(TextTest, LinesFitTheBoxAndAreCentred)
    {
        // Wide box: scaled to the height, centred horizontally.
        Text word(Fill, "Go", glm::vec3(0.0f), glm::vec2(1.0f), 0.0f);
        const glm::ivec4 wide = InkBox(word.RenderBitmap(400, 50));
        // With that margin, a 400-wide request is 410 wide with its centre column at 205; ink
        // narrower than 200 shows the height set the scale.
        EXPECT_NEAR((wide.x + wide.z) / 2.0, 205.0, 3.0);
        EXPECT_LT(wide.z - wide.x, 200);
        // Tall box: scaled to the width, centred vertically.
        const glm::ivec4 tall = InkBox(word.RenderBitmap(50, 400));
        // A 400-tall request is 410 rows with its centre at 205; ink at least 40 of the 60 columns
        // wide shows the width set the scale.
        EXPECT_NEAR((tall.y + tall.w) / 2.0, 205.0, 8.0);
        EXPECT_GE(tall.z - tall.x, 40);

        // Two lines, the second longer: each centred on its own, the scale from the longer one.
        Text lines(Fill, "I\nWWWW", glm::vec3(0.0f), glm::vec2(1.0f), 0.0f);
        const TextBitmap both = lines.RenderBitmap(200, 200);
        const glm::ivec4 all = InkBox(both);
        // A 200 by 200 request becomes 210 by 210, centred at 105; the WWWW line must span at
        // least 180 columns.
        EXPECT_NEAR((all.x + all.z) / 2.0, 105.0, 3.0);
        EXPECT_GE(all.z - all.x, 180) << "the longer line spans the width";
        TextBitmap top = both;
        // Zeroing every row from 105, the middle of 210, leaves only the top line, "I", which must
        // be centred and narrow on its own.
        std::fill(top.Pixels.begin() + std::ptrdiff_t(105 * top.Width), top.Pixels.end(), 0);
        const glm::ivec4 first = InkBox(top);
        EXPECT_NEAR((first.x + first.z) / 2.0, 105.0, 3.0);
        EXPECT_LT(first.z - first.x, 60);
    }

    TEST_F(TextTest, OutlineFontTakesTheFillFontsMetrics)
    {
        Text outline("UI_Fonts_GraffitiOutline_v2.ttf", "Band", glm::vec3(0.0f), glm::vec2(1.0f), 0.0f);
        Text fill(Fill, "Band", glm::vec3(0.0f), glm::vec2(1.0f), 0.0f);
        ASSERT_TRUE(outline.GetFontSlot(0).Valid());
        // The outline text keeps its own font in slot 0 and the fill font in slot 1; equal ink
        // boxes show the layout uses the fill font's metrics.
        EXPECT_EQ(outline.GetFontSlot(1).Info, fill.GetFontSlot(0).Info) << "slot 1 holds the fill font";
        EXPECT_EQ(InkBox(outline.RenderBitmap(300, 100)), InkBox(fill.RenderBitmap(300, 100)));
    }

    TEST_F(TextTest, MissingFontIsReportedAndDrawsNothing)
    {
        TestSupport::LogCapture log;
        Text text("Nope.ttf", "Hello", glm::vec3(0.0f), glm::vec2(100.0f, 20.0f), 0.0f);
        // The report names the path under Assets/Font that was tried.
        EXPECT_TRUE(log.Contains(0, "Font file Assets/Font/Nope.ttf failed to open!"));
        EXPECT_FALSE(text.GetFontSlot(0).Valid());
        const TextBitmap bitmap = text.RenderBitmap(100, 20);
        EXPECT_EQ(InkBox(bitmap).z, -1) << "an empty bitmap, no glyphs of another font";

        // A name that climbs out past the data root is refused.
        Text escape("../../../etc/passwd", "x", glm::vec3(0.0f), glm::vec2(1.0f), 0.0f);
        EXPECT_FALSE(escape.GetFontSlot(0).Valid()) << "font names stay inside the data root";

        // From Assets/Font this name resolves to levels/mainmenu.json inside the data root, so the
        // file opens but, not being a font, fails initialization.
        Text notFont("../../levels/mainmenu.json", "x", glm::vec3(0.0f), glm::vec2(1.0f), 0.0f);
        EXPECT_TRUE(log.Contains(0, "Font failed to initialize!"));
        EXPECT_EQ(InkBox(notFont.RenderBitmap(10, 10)).z, -1);
    }

    // A font cut short anywhere, or whose tables point past its end, is refused before anything
    // reads it: reported once per font, and its texts draw nothing.
    TEST_F(TextTest, TruncatedAndDamagedFontsAreReportedOnceAndDrawNothing)
    {
        // The source font is read from the sample data before the working folder moves.
        std::ifstream in(fs::path(RC_SAMPLE_DATA) / "Assets" / "Font" / Fill, std::ios::binary);
        const std::string font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(font.size(), 200000u);
        // The font with the offset of one table's directory entry replaced.
        const auto pointing = [&](const char* tag, std::uint32_t offset)
        {
            // In a TrueType file the table count is the big-endian 16-bit value at bytes 4 and 5;
            // directory entries start at byte 12, 16 bytes each, with the table's 4-byte
            // big-endian offset 8 bytes in; every entry with the given tag gets the new offset.
            std::string damaged = font;
            const std::size_t tables = std::uint8_t(font[4]) << 8 | std::uint8_t(font[5]);
            for (std::size_t i = 0; i < tables; ++i)
                if (damaged.compare(12 + 16 * i, 4, tag) == 0)
                    for (int b = 0; b < 4; ++b)
                        damaged[12 + 16 * i + 8 + std::size_t(b)] = char(offset >> (24 - 8 * b) & 0xFF);
            return damaged;
        };
        // The cuts stop inside the header, the directory and the table data; the damaged cases
        // keep the full length, but one table's offset runs past the end: glyf far beyond, loca 8
        // bytes and cmap 4 bytes before the end, GPOS 4 before with those last bytes swapped for a
        // fixed four-byte value.
        const struct
        {
            std::string Name, Bytes;
        } cases[] = {
            {"cut12.ttf", font.substr(0, 12)},
            {"cut60.ttf", font.substr(0, 60)},
            {"cut100.ttf", font.substr(0, 100)},
            {"cut300.ttf", font.substr(0, 300)},
            {"cut2000.ttf", font.substr(0, 2000)},
            {"cut20000.ttf", font.substr(0, 20000)},
            {"cut200000.ttf", font.substr(0, 200000)},
            {"glyf.ttf", pointing("glyf", 0xFFFFFF00u)},
            {"loca.ttf", pointing("loca", std::uint32_t(font.size() - 8))},
            {"cmap.ttf", pointing("cmap", std::uint32_t(font.size() - 4))},
            {"gpos.ttf",
             pointing("GPOS", std::uint32_t(font.size() - 4)).substr(0, font.size() - 4) + std::string("\0\1\0\0", 4)},
        };
        TestSupport::TempFolder data;
        fs::create_directories(data.Path() / "Assets" / "Font");
        // Fonts now load from the temporary root; the fixture's destructor restores the original
        // folder.
        fs::current_path(data.Path());
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.Name);
            // Each case is written under its own name, so its report is counted per font.
            std::ofstream(data.Path() / "Assets" / "Font" / c.Name, std::ios::binary) << c.Bytes;
            TestSupport::LogCapture log;
            Text text(c.Name, "Rattle Cage", glm::vec3(0.0f), glm::vec2(100.0f, 20.0f), 0.0f);
            EXPECT_FALSE(text.GetFontSlot(0).Valid());
            EXPECT_EQ(InkBox(text.RenderBitmap(100, 20)).z, -1);
            // A second text from the same file must not log again: the count of 1 shows each
            // refusal is reported once per font.
            Text again(c.Name, "Again", glm::vec3(0.0f), glm::vec2(1.0f), 0.0f);
            EXPECT_EQ(log.Count("Font file Assets/Font/" + c.Name + " cannot be used: "), 1) << log.All();
        }
        // The whole font still reads from the same place.
        std::ofstream(data.Path() / "Assets" / "Font" / "whole.ttf", std::ios::binary) << font;
        // The unchanged font written to the same folder loads, so each refusal comes from the
        // damage, not from the location.
        EXPECT_TRUE(Text("whole.ttf", "x", glm::vec3(0.0f), glm::vec2(1.0f), 0.0f).GetFontSlot(0).Valid());
    }

    TEST_F(TextTest, RebuildsOnlyForChangesAndKeepsZeroSizes)
    {
        Text text(Fill, "Score", glm::vec3(0.0f), glm::vec2(0.0f, 50.0f), 0.0f);
        Engine::TransformValues parent;
        text.Update(parent, 0.0f, false);
        // With a width of 0 nothing is built, and the text stays dirty for a later update.
        EXPECT_TRUE(text.IsDirty()) << "a zero width builds nothing";
        text.Local.Scale = glm::vec2(120.0f, 50.0f);
        text.Update(parent, 0.0f, false);
        EXPECT_FALSE(text.IsDirty());
        // Once built, the recorded last size equals the scale.
        EXPECT_EQ(text.GetLastSize(), glm::vec2(120.0f, 50.0f));
        text.Local.Position = glm::vec3(40.0f, 0.0f, 0.0f);
        text.Update(parent, 0.0f, false);
        EXPECT_FALSE(text.IsDirty()) << "moving rebuilds nothing";
        // Setting identical text still marks the text for a rebuild.
        text.SetText("Score");
        EXPECT_TRUE(text.IsDirty()) << "setting the same text marks it again";
        const std::string name = text.TextureName(130, 60);
        EXPECT_EQ(text.TextureName(130, 60), name) << "the same font, text and size give the same texture";
        // An rfind starting at position 0 checks that the name begins with the prefix.
        EXPECT_EQ(name.rfind("_UITextTex-", 0), 0u);
        // The size appears in hex: 130 is 0x82 and 60 is 0x3c.
        EXPECT_NE(name.find("-82x3c"), std::string::npos) << name;
    }

    TEST_F(TextTest, NameListsStayBounded)
    {
        Text text(Fill, "", glm::vec3(0.0f), glm::vec2(1.0f), 0.0f);
        std::string last;
        // Ten more distinct texts than the bound allows, each asking for a texture name.
        for (std::size_t i = 0; i < Text::NameListLimit + 10; ++i)
        {
            text.SetText("line " + std::to_string(i));
            last = text.TextureName(10, 10);
        }
        // The list stays within the limit despite the extra names.
        EXPECT_LE(Text::NameListSize(1), Text::NameListLimit);
        text.SetText("line " + std::to_string(Text::NameListLimit + 9));
        // Setting the last text again yields the same name it had the first time.
        EXPECT_EQ(text.TextureName(10, 10), last) << "names past the bound are still stable";
    }
} // namespace
