/*
 * Checks ResolveDataPath, which maps a relative name onto one or more root folders. It tries the
 * exact spelling first and then a case-insensitive match for each path part, and it accepts
 * backslashes and dot parts. The DataFolder fixture builds a small tree in a temporary folder and
 * puts one file beside the root, so an escape has a real target. Each result carries a status, the
 * resolved path and an error text. The tests expect every refusal to come with an empty path and
 * an error that names the cause, whether the way out of a root was .., an absolute name or a link.
 */
#include "Utility/DataPath.h"

#include "Common/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using Utility::DataPath;
using Utility::ResolveDataPath;

namespace
{
    struct DataFolder : ::testing::Test
    {
        TestSupport::TempFolder temp;
        // root is a subfolder of the temporary folder, so outside.cfg one level up is a real file
        // that a ".." name can reach.
        fs::path root = temp.Path() / "root";

        void SetUp() override
        {
            fs::create_directories(root / "Prefab" / "Enemies");
            fs::create_directories(root / "Assets" / "textures");
            std::ofstream(root / "Prefab" / "Enemies" / "Bat.json") << "{}";
            std::ofstream(root / "Assets" / "textures" / "a.png") << "x";
            // This file lies beside root, not in it, so each escape in the refusal test points at
            // a file that exists.
            std::ofstream(temp.Path() / "outside.cfg") << "x";
        }
    };
} // namespace

TEST_F(DataFolder, ResolvesExactThenCaseInsensitively)
{
    struct Case
    {
        const char* relative;
        DataPath::Status status;
        fs::path expected; // relative to root
    };
    // The case-insensitive rows show that the result takes the on-disk spelling:
    // "prefab/enemies/bat.JSON" resolves to Prefab/Enemies/Bat.json. The ".." row climbs from
    // Assets/textures back to root before it descends, so it never leaves root.
    const Case cases[] = {
        {"Prefab/Enemies/Bat.json", DataPath::Status::Found, "Prefab/Enemies/Bat.json"},
        {"prefab/enemies/bat.JSON", DataPath::Status::Found, "Prefab/Enemies/Bat.json"},
        {"Assets/Textures/a.png", DataPath::Status::Found, "Assets/textures/a.png"},
        {"Assets\\textures\\a.png", DataPath::Status::Found, "Assets/textures/a.png"},
        {"Assets/textures/../../Prefab/./Enemies/Bat.json", DataPath::Status::Found, "Prefab/Enemies/Bat.json"},
        // Missing files keep the real case of the folders that exist.
        {"prefab/enemies/New.json", DataPath::Status::Missing, "Prefab/Enemies/New.json"},
        {"nowhere/x.json", DataPath::Status::Missing, "nowhere/x.json"},
    };
    for (const Case& c : cases)
    {
        const DataPath result = ResolveDataPath(c.relative, root);
        EXPECT_EQ(result.status, c.status) << c.relative;
        EXPECT_EQ(result.path, root / c.expected) << c.relative;
        // Found and Missing are not errors; only refusals fill error.
        EXPECT_TRUE(result.error.empty()) << c.relative;
    }
}

TEST_F(DataFolder, RefusesAbsoluteEmptyAndEscapingPaths)
{
    // Besides a real file's absolute path, the list holds a Windows drive form, a share form and
    // the empty string, and all are expected to be refused even on a system where they would be
    // plain relative names.
    const std::string outside = (temp.Path() / "outside.cfg").string();
    for (const std::string& relative :
         {outside, std::string("../outside.cfg"), std::string("Prefab/../../outside.cfg"),
          std::string("..\\outside.cfg"), std::string("C:\\x.cfg"), std::string("\\\\server\\x"), std::string()})
    {
        const DataPath result = ResolveDataPath(relative, root);
        EXPECT_TRUE(result.Refused()) << relative;
        EXPECT_TRUE(result.path.empty()) << relative;
        EXPECT_NE(result.error.find("refused"), std::string::npos) << result.error;
    }
}

TEST_F(DataFolder, SeveralRootsAreTriedInOrder)
{
    const fs::path user = temp.Path() / "user";
    fs::create_directories(user);
    std::ofstream(user / "editorsettings.cfg") << "x";
    // The file is missing from root, so the second root is searched, and the case-insensitive
    // match returns its lower-case on-disk spelling.
    EXPECT_EQ(ResolveDataPath("EditorSettings.cfg", std::vector{root, user}).path, user / "editorsettings.cfg");
    const DataPath missing = ResolveDataPath("none.cfg", std::vector{root, user});
    EXPECT_EQ(missing.status, DataPath::Status::Missing);
    // When no root has the file, the Missing path is built under the first root.
    EXPECT_EQ(missing.path, root / "none.cfg");
}

// Links are followed to where they really lead: out of the root they are refused for reading and
// for writing (a missing file under a linked folder, a broken link), inside it they work.
TEST_F(DataFolder, LinksThatLeadOutOfTheRootAreRefused)
{
    const fs::path elsewhere = temp.Path() / "elsewhere";
    fs::create_directories(elsewhere);
    std::ofstream(elsewhere / "secret.json") << "{}";
    fs::create_directories(root / "levels");
    // evil leads out of root as a folder link, linked.json as a file link and broken.json to a
    // file that does not exist; prefabs points back inside root, and outlevels is later used as a
    // root itself.
    fs::create_directory_symlink(elsewhere, root / "levels" / "evil");
    fs::create_symlink(elsewhere / "secret.json", root / "levels" / "linked.json");
    fs::create_symlink(elsewhere / "new.json", root / "levels" / "broken.json");
    fs::create_directory_symlink(root / "Prefab", root / "levels" / "prefabs");
    fs::create_directory_symlink(elsewhere, root / "outlevels");

    // Once links are followed, each of these ends outside root, whether the final file exists, is
    // missing under the linked folder, differs in case or is a dangling link.
    const char* refused[] = {"levels/evil/secret.json", "levels/evil/x.json", "levels/EVIL/x.json",
                             "levels/evil/sub/x.json",  "levels/linked.json", "levels/broken.json",
                             "Levels/Linked.json"};
    for (const char* relative : refused)
    {
        const DataPath result = ResolveDataPath(relative, root);
        EXPECT_TRUE(result.Refused()) << relative;
        EXPECT_TRUE(result.path.empty()) << relative;
        EXPECT_NE(result.error.find("link"), std::string::npos) << result.error;
    }
    // A link whose target stays inside root resolves, and the returned path keeps the link's name
    // rather than its target.
    EXPECT_EQ(ResolveDataPath("levels/prefabs/Enemies/Bat.json", root).path, root / "levels/prefabs/Enemies/Bat.json");
    EXPECT_EQ(ResolveDataPath("levels/prefabs/Enemies/New.json", root).status, DataPath::Status::Missing);
    // A root that does not exist yet holds no link.
    EXPECT_EQ(ResolveDataPath("New.json", root / "Nowhere").status, DataPath::Status::Missing);
    // A root that is itself a link is where its files are; a root inside the data root stays in it.
    EXPECT_TRUE(ResolveDataPath("secret.json", root / "outlevels").Found());
    // With the working folder set to root, a root given below it is held inside it, so outlevels,
    // which was accepted just above, is now refused because its target lies outside.
    const fs::path saved = fs::current_path();
    fs::current_path(root);
    EXPECT_TRUE(ResolveDataPath("secret.json", root / "outlevels").Refused());
    EXPECT_TRUE(ResolveDataPath("x.json", root / "levels" / "evil").Refused());
    EXPECT_TRUE(ResolveDataPath("Enemies/Bat.json", root / "levels" / "prefabs").Found());
    // The working folder is restored so later tests are unaffected; a failed EXPECT does not
    // return, so this line is still reached.
    fs::current_path(saved);
}
