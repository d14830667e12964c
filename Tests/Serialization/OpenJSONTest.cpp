// Opening JSON files: comments, missing files and parse errors.
#include "Serialization/OpenJSON.h"

#include "Utility/Value.h"

#include "Common/LogCapture.h"
#include "Common/NestedJson.h"
#include "Common/TempFolder.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/stat.h>

#include <fstream>

namespace
{
    // Binary mode avoids newline translation. The stream is a temporary, so it is closed at the
    // end of its statement and the file is complete before the path is returned.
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
    // Both comment styles are accepted, including a line comment after the last member.
    EXPECT_TRUE(Serialization::OpenJSON(path, document));
    EXPECT_TRUE(document.HasMember("GameObjects"));
    EXPECT_TRUE(log.Lines().empty());
}

TEST(OpenJSON, MissingFileWarns)
{
    TestSupport::TempFolder folder;
    // This path is never created, so opening it must fail.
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
    // Offset 8 is the second comma. The second check below confirms this is the only log line, not
    // a parse warning followed by a generic one.
    EXPECT_EQ(log.Texts(1), std::vector<std::string>{"Serialization::OpenJSON(): Failed to parse file \"" + path +
                                                     "\": Missing a name for object member. (at byte offset 8)"});
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(OpenJSON, RefusesNestingBeyondTheLimitAtAnyDepth)
{
    TestSupport::TempFolder folder;
    // Exactly MaxJsonDepth levels must load. IsArray shows the outermost level of the nested text
    // is an array.
    const std::string fits = WriteFile(folder, "fits.json", TestSupport::NestedJson(Serialization::MaxJsonDepth));
    rapidjson::Document document;
    EXPECT_TRUE(Serialization::OpenJSON(fits, document));
    EXPECT_TRUE(document.IsArray());

    // A million levels once overflowed the stack inside the parser.
    for (const std::size_t levels :
         {std::size_t(Serialization::MaxJsonDepth) + 1, std::size_t(100000), std::size_t(1000000)})
    {
        SCOPED_TRACE(levels);
        // The same file name is rewritten for each depth.
        const std::string path = WriteFile(folder, "deep.json", TestSupport::NestedJson(levels));
        TestSupport::LogCapture log;
        rapidjson::Document deep;
        EXPECT_FALSE(Serialization::OpenJSON(path, deep));
        // The document is left Null on failure, not holding a partial tree.
        EXPECT_TRUE(deep.IsNull());
        // Every depth reports the offset of the first level past the limit, so parsing stops there
        // regardless of how deep the file goes.
        EXPECT_EQ(log.Texts(1), std::vector<std::string>{
                                    "Serialization::OpenJSON(): Failed to parse file \"" + path +
                                    "\": objects and arrays nested deeper than 512 levels (at byte offset " +
                                    std::to_string(TestSupport::NestedJsonOffset(Serialization::MaxJsonDepth)) + ")"});
    }
}

// What is not a regular file is refused at once; a FIFO opened for reading would wait for a writer.
TEST(OpenJSON, RefusesAFolderOrAFifoWithoutBlocking)
{
    TestSupport::TempFolder folder;
    const std::string fifo = (folder.Path() / "pipe.json").string();
    // The FIFO is created with read and write permission for the owner only; the test cannot go on
    // without it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Both a FIFO and the folder itself must fail with the same "Failed to open" message as a
    // missing file.
    for (const std::string& path : {fifo, folder.Path().string()})
    {
        TestSupport::LogCapture log;
        rapidjson::Document document;
        EXPECT_FALSE(Serialization::OpenJSON(path, document));
        EXPECT_EQ(log.Texts(1),
                  std::vector<std::string>{"Serialization::OpenJSON(): Failed to open file \"" + path + "\""});
    }
}
