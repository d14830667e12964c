// Opening JSON files: comments, missing files and parse errors.
#include "Serialization/OpenJSON.h"

#include "Common/LogCapture.h"
#include "Common/TempFolder.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>

namespace
{
    std::string WriteFile(const TestSupport::TempFolder& folder, const char* name, const std::string& text)
    {
        const std::string path = (folder.Path() / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
} // namespace

TEST(OpenJSON, AcceptsComments)
{
    TestSupport::TempFolder folder;
    const std::string path =
        WriteFile(folder, "level.json", "// level\n{ /* objects */ \"GameObjects\": [] // none\n}\n");
    TestSupport::LogCapture log;
    rapidjson::Document document;
    EXPECT_TRUE(Serialization::OpenJSON(path, document));
    EXPECT_TRUE(document.HasMember("GameObjects"));
    EXPECT_TRUE(log.Lines().empty());
}

TEST(OpenJSON, MissingFileWarns)
{
    TestSupport::TempFolder folder;
    const std::string path = (folder.Path() / "absent.json").string();
    TestSupport::LogCapture log;
    rapidjson::Document document;
    EXPECT_FALSE(Serialization::OpenJSON(path, document));
    EXPECT_EQ(log.Texts(1),
              std::vector<std::string>{"Serialization::OpenJSON(): Failed to open file \"" + path + "\""});
}

TEST(OpenJSON, ParseErrorGivesOneWarningWithTheOffset)
{
    TestSupport::TempFolder folder;
    const std::string path = WriteFile(folder, "broken.json", "{\"a\": 1,, }");
    TestSupport::LogCapture log;
    rapidjson::Document document;
    EXPECT_FALSE(Serialization::OpenJSON(path, document));
    EXPECT_EQ(log.Texts(1), std::vector<std::string>{"Serialization::OpenJSON(): Failed to parse file \"" + path +
                                                     "\": Missing a name for object member. (at byte offset 8)"});
    EXPECT_EQ(log.Lines().size(), 1u);
}
