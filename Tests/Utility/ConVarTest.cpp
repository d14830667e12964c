/*
 * Tests of Utility::ConVar and ConCommand: parsing a value into up to four floats, unlinking a
 * destroyed command from the newest-first registration list, and saving, resetting and re-running
 * variables through console commands. File tests run in a temporary data root so relative names
 * land there and paths that leave it can be checked.
 */
#include "Utility/ConVar.h"

#include "Common/FileText.h"
#include "Common/TempFolder.h"
#include "Utility/Console.h"

#include <gtest/gtest.h>

#include <memory>

namespace fs = std::filesystem;
using Utility::ConCommand;
using Utility::ConVar;

namespace
{
    // Runs in an empty data root, the folder cvar_save_all and exec resolve against.
    struct DataRoot : ::testing::Test
    {
        TestSupport::TempFolder root;
        // Taken at construction, before SetUp changes directory, so TearDown restores it for later
        // tests.
        fs::path previous = fs::current_path();
        void SetUp() override { fs::current_path(root.Path()); }
        void TearDown() override { fs::current_path(previous); }
    };
} // namespace

TEST(ConVarTest, ParsesUpToFourNumbers)
{
    struct Case
    {
        const char* text;
        glm::vec4 values;
    };
    // Missing numbers read as 0 and a fifth is ignored; "1-2" gives 1 and -2, the minus starting
    // the next number, while GetValue keeps the text as given.
    const Case cases[] = {
        {"0 1 0 .25", {0, 1, 0, 0.25f}}, {"1 1 1.2", {1, 1, 1.2f, 0}}, {"-1.0f", {-1, 0, 0, 0}},
        {"1-2", {1, -2, 0, 0}},          {"abc", {0, 0, 0, 0}},        {"", {0, 0, 0, 0}},
        {"1 2 3 4 5", {1, 2, 3, 4}},     {"  7", {7, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        ConVar var("parse_probe", c.text);
        EXPECT_EQ(var.GetValues(), c.values) << c.text;
        EXPECT_EQ(var.GetValue(), c.text);
    }
    ConVar var("vector_probe", "0");
    var.Set(glm::vec4(0.5f, 1, 0, 1));
    EXPECT_EQ(var.GetValue(), "0.5 1 0 1");
}

TEST(ConVarTest, DestroyingAMiddleCommandKeepsTheOthersLinked)
{
    ConCommand first("link_first", ConCommand::NoArgsHandler([] {}));
    auto middle = std::make_unique<ConCommand>("link_middle", ConCommand::NoArgsHandler([] {}));
    ConCommand last("link_last", ConCommand::NoArgsHandler([] {}));
    // Each new command goes to the head, so after the middle one goes, last must link straight to
    // first.
    middle.reset();
    ASSERT_EQ(ConCommand::Head(), &last);
    EXPECT_EQ(last.Next(), &first);
    EXPECT_EQ(Utility::FindConCommand("link_middle"), nullptr);
}

TEST_F(DataRoot, SaveThenExecRestoresValues)
{
    ConVar older("save_probe_a", "1", "first");
    ConVar newer("save_probe_b", "x y");
    Console::Execute("save_probe_a 2.5 3");
    // A quoted empty word sets the value to the empty string.
    Console::Execute("save_probe_b \"\"");
    EXPECT_EQ(newer.GetValue(), "");

    Console::Execute("cvar_save_all vars.cfg");
    const std::string text = TestSupport::ReadFileText("vars.cfg");
    const std::size_t b = text.find("save_probe_b \"\"\n");
    const std::size_t a = text.find("save_probe_a 2.5 3\n");
    ASSERT_NE(a, std::string::npos) << text;
    ASSERT_NE(b, std::string::npos) << text;
    EXPECT_LT(b, a) << "newest registration first";

    // reset_all_vars returns each variable to the value it was created with.
    Console::Execute("reset_all_vars");
    EXPECT_EQ(older.GetValue(), "1");
    EXPECT_EQ(older.GetValues(), glm::vec4(1, 0, 0, 0));
    EXPECT_EQ(newer.GetValue(), "x y");

    Console::Execute("exec vars.cfg");
    EXPECT_EQ(older.GetValue(), "2.5 3");
    EXPECT_EQ(older.GetValues(), glm::vec4(2.5f, 3, 0, 0));
    EXPECT_EQ(newer.GetValue(), "");
}

TEST_F(DataRoot, SavingReportsBadPaths)
{
    ConVar var("named_probe", "4");
    // A list naming no existing variable still reports success and writes an empty file.
    EXPECT_TRUE(Utility::SaveConVars("none.cfg", {"no_such_variable"}));
    EXPECT_EQ(TestSupport::ReadFileText("none.cfg"), "");
    EXPECT_TRUE(Utility::SaveConVars("one.cfg", {"named_probe"}));
    EXPECT_EQ(TestSupport::ReadFileText("one.cfg"), "named_probe 4\n");

    auto lastLine = []
    {
        std::string last;
        Console::ForEachLine([&](const Console::Line& line) { last = line.text; });
        return last;
    };
    Console::Execute("cvar_save_all");
    EXPECT_EQ(lastLine(), "File: '' could not be opened!\n");

    // A relative path climbing out of the data root and an absolute path outside it are both
    // expected to be refused, leaving no file there.
    const fs::path outside = root.Path().parent_path() / "escaped.cfg";
    for (const std::string& line : {std::string("cvar_save_all ../escaped.cfg"), "cvar_save_all " + outside.string()})
    {
        Console::Execute(line);
        EXPECT_NE(lastLine().find("refused"), std::string::npos) << lastLine();
        EXPECT_FALSE(fs::exists(outside));
    }
}
