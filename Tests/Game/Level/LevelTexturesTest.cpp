/*
 * Checks how a level's texture references are gathered and preloaded. GetLevelTextures walks the
 * document for texture parameters. PreloadTextures also follows TextureImports, applies the
 * level's and the imports' texture configurations to the texture manager, and decides which
 * textures load at once, stay loaded, load lazily or may expire. The fixture writes the PNG files
 * the tests name, and ConfigOf reads back the configuration the manager holds for a name.
 */
#include "Game/Level/LevelTextures.h"
#include "Common/Graphics/TextureFixtures.h"
#include "Game/Level/LevelFixture.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <mutex>

namespace
{
    namespace DeferredLoad = Serialization::DeferredLoad;

    class LevelTextures : public TestSupport::LevelGraphicsTest
    {
    protected:
        void SetUp() override
        {
            LevelGraphicsTest::SetUp();
            // Writes small PNGs for every name the tests reference under Assets/textures/Tex, so
            // the preloads find real files.
            for (const char* name : {"a", "b", "c", "d", "old"})
                TestSupport::WritePNG(Root() / "Assets/textures/Tex" / (std::string(name) + ".png"), 4, 4, 4,
                                      [](std::uint32_t, std::uint32_t, std::uint32_t) { return 200; });
        }

        static rapidjson::Document Parse(const std::string& text)
        {
            rapidjson::Document document;
            // Comments are allowed in the parsed text. A parse error fails the calling test but
            // still returns the document.
            document.Parse<rapidjson::kParseCommentsFlag>(text.c_str());
            EXPECT_FALSE(document.HasParseError());
            return document;
        }

        static std::shared_ptr<const Graphics::BaseResourceConfig> ConfigOf(const char* name)
        {
            const auto resource = Graphics::GetTextureManager().FindResource(Utility::PooledString(name));
            // Returns null for a name the manager has no resource for.
            return resource ? resource->GetAtom(false)->Config : nullptr;
        }
    };

    TEST_F(LevelTextures, GathersReferencesConfigurationsAndImports)
    {
        // one.json imports two.json and a missing file, and two.json imports one.json back, so
        // following the imports forms a cycle. one.json configures c.png without referencing it
        // and references d.png.
        Write("imports/one.json", R"({"TextureImports": ["imports/two.json", "imports/missing.json"],
            "Textures": [{"Name": "Tex/c.png", "NoMips": true}, {"Name": "Tex/b.png", "MultiplyAlpha": false}],
            "Stuff": {"BaseTexture": "Tex/d.png"}})");
        Write("imports/two.json", R"({"TextureImports": ["imports/one.json"], "X": {"BaseTexture": "Tex/a.png"}})");
        // The level overrides b.png's configuration, adds entries for a "_" name, a missing file
        // and a nameless entry, and references textures at several depths, including a BaseTexture
        // whose value is an object.
        const rapidjson::Document level = Parse(R"({
            "TextureImports": ["imports/one.json"],
            "Textures": [{"Name": "Tex/b.png", "NoMips": true}, {"Name": "_color_white", "NoMips": true},
                         {"Name": "Broken"}, {"NoName": 1}],
            "GameObjects": [{"Name": "O", "Light": {"Material": {"BaseTexture": "Tex/b.png"}},
                             "Deep": [{"BaseTexture": "Tex/a.png"}, {"BaseTexture": "_color_white"},
                                      {"BaseTexture": "UITextTex_12"}, {"BaseTexture": {"BaseTexture": "Tex/a.png"}}]}]})");

        TestSupport::LogCapture log;
        const DeferredLoad::LevelTextures textures =
            DeferredLoad::PreloadTextures(level, "Serialization::LoadLevelImpl");

        // Names is sorted and unique and includes d.png, referenced only by an import. c.png is
        // configured but never referenced, so it is left out.
        EXPECT_EQ(textures.Names, (std::vector<std::string>{"Tex/a.png", "Tex/b.png", "Tex/d.png"}));
        // LevelNames counts only the level's own references, in document order with the repeat
        // kept. The "_color_white" and "UITextTex_12" references are absent.
        EXPECT_EQ(textures.LevelNames, (std::vector<std::string>{"Tex/b.png", "Tex/a.png", "Tex/a.png"}));
        EXPECT_TRUE(log.Contains(0, "Scheduling texture preload for:\n\t\"Tex/a.png\" (defaulted)\n\t\"Tex/b.png\" "
                                    "(CUSTOM)\n\t\"Tex/d.png\" (defaulted)\n\t3 textures total."))
            << log.All();
        // The cycle back to the first import ends there, naming the chain.
        EXPECT_TRUE(log.Contains(2, "Import cycle ended: \"Serialization::LoadLevelImpl\" -> \"imports/one.json\" -> "
                                    "\"imports/two.json\" -> \"imports/one.json\""))
            << log.All();
        // The missing import is a level-1 message, and the import that named it is reported at
        // level 2.
        EXPECT_TRUE(log.Contains(1, "Failed to open file"));
        EXPECT_TRUE(log.Contains(2, "\"imports/one.json\": Failed to open file for TextureImport "
                                    "\"imports/missing.json\""));
        // Exactly one of the level's configuration entries fails to deserialize.
        EXPECT_EQ(log.Count("Failed to deserialize TextureConfigFile"), 1) << log.All();

        // The level's own configuration wins over the import's; "_" names are never requested.
        const auto b = std::dynamic_pointer_cast<const Graphics::TextureConfigFile>(ConfigOf("Tex/b.png"));
        // The import sets MultiplyAlpha to false, yet it is true here. The level's entry replaces
        // the import's entry whole rather than merging with it.
        ASSERT_TRUE(b);
        EXPECT_TRUE(b->NoMips);
        EXPECT_TRUE(b->MultiplyAlpha);
        // Referenced textures load at once and stay; the unreferenced import configuration is lazy.
        for (const char* name : {"Tex/a.png", "Tex/b.png", "Tex/d.png"})
        {
            const auto config = ConfigOf(name);
            ASSERT_TRUE(config) << name;
            EXPECT_FALSE(config->AllowExpiration) << name;
            EXPECT_FALSE(config->LazyLoad) << name;
        }
        // Configured by an import but unreferenced, c.png is registered as lazy rather than
        // loaded.
        ASSERT_TRUE(ConfigOf("Tex/c.png"));
        EXPECT_TRUE(ConfigOf("Tex/c.png")->LazyLoad);
        // Only the level's own references are held for the wait.
        EXPECT_EQ(textures.Handles.size(), 2u);
        // Lets the scheduled loads finish before the fixture tears down.
        Graphics::GetTextureManager().WaitForAllLoads();
    }

    TEST_F(LevelTextures, TheNextLevelLetsThePreviousTexturesExpire)
    {
        DeferredLoad::PreloadTextures(Parse(R"({"O": {"BaseTexture": "Tex/old.png"}})"), "first");
        Graphics::GetTextureManager().WaitForAllLoads();
        ASSERT_TRUE(ConfigOf("Tex/old.png"));
        EXPECT_FALSE(ConfigOf("Tex/old.png")->AllowExpiration);

        // The second preload releases old.png, which may now expire, and holds a.png.
        DeferredLoad::PreloadTextures(Parse(R"({"O": {"BaseTexture": "Tex/a.png"}})"), "second");
        Graphics::GetTextureManager().WaitForAllLoads();
        EXPECT_TRUE(ConfigOf("Tex/old.png")->AllowExpiration);
        EXPECT_FALSE(ConfigOf("Tex/a.png")->AllowExpiration);
    }

    // A level's references come in document order, depth first, repeats kept: only the text of a
    // texture parameter counts, wherever it sits; the same texts elsewhere do not.
    TEST_F(LevelTextures, ReferencesComeInDocumentOrder)
    {
        // The second case keeps the repeated Tex/1.png and skips the numeric BaseTexture, yet
        // reads the one nested under X. The third reads the BaseTexture inside an object value. In
        // the fourth, a texture text as an array item, under "Name" or with a "_" prefix counts
        // for nothing. A bare string document has no references.
        const struct
        {
            const char* Text;
            std::vector<std::string> Expected;
        } cases[] = {
            {R"({"BaseTexture": "Tex/1.png", "A": {"BaseTexture": "Tex/2.png"}, "OverbrightTexture": "Tex/3.png"})",
             {"Tex/1.png", "Tex/2.png", "Tex/3.png"}},
            {R"([{"BaseTexture": "Tex/1.png"}, [[{"OverbrightTexture": "Tex/2.png"}]], 7,
                 {"BaseTexture": 5, "X": {"BaseTexture": "Tex/1.png"}}])",
             {"Tex/1.png", "Tex/2.png", "Tex/1.png"}},
            {R"({"BaseTexture": {"BaseTexture": "Tex/1.png"}, "B": [1, true, null, "x", {"BaseTexture": "Tex/2.png"}]})",
             {"Tex/1.png", "Tex/2.png"}},
            {R"({"List": ["BaseTexture", "Tex/9.png"], "Name": "Tex/8.png", "BaseTexture": "_color_white"})", {}},
            {R"("Tex/1.png")", {}},
        };
        for (const auto& c : cases)
            EXPECT_EQ(DeferredLoad::GetLevelTextures(Parse(c.Text), "level").LevelNames, c.Expected) << c.Text;
    }
} // namespace
