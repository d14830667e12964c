// The dialog stand-in: the scripted queue records its requests; the desktop programs get their
// request as an argument vector (texts reach them unchanged, no shell reads them) and answer on
// their standard output; a save answer without an extension gets the default one.
#include "Platform/Desktop/FileDialogs.h"
#include "Common/FileText.h"
#include "Common/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
    namespace fs = std::filesystem;

    FileDialogs::Request LevelRequest(bool save)
    {
        FileDialogs::Request request;
        request.Save = save;
        request.Folder = "/data/levels";
        request.Filters = {{"Level Files", "*.json;*.jsonc;*.lvl"}, {"Any Files", "*.*"}};
        request.Title = "Save Level...";
        request.DefaultExtension = ".json";
        return request;
    }

    TEST(FileDialogs, DesktopProgramsGetTheRequestAsArguments)
    {
        EXPECT_EQ(FileDialogs::ZenityArguments(LevelRequest(true)),
                  (std::vector<std::string>{"zenity", "--file-selection", "--title=Save Level...",
                                            "--filename=/data/levels/", "--save", "--confirm-overwrite",
                                            "--file-filter=Level Files | *.json *.jsonc *.lvl",
                                            "--file-filter=Any Files | *"}));
        EXPECT_EQ(FileDialogs::KDialogArguments(LevelRequest(false)),
                  (std::vector<std::string>{"kdialog", "--title", "Save Level...", "--getopenfilename", "/data/levels/",
                                            "*.json *.jsonc *.lvl|Level Files\n*|Any Files"}));
    }

    TEST(FileDialogs, DefaultExtensionOnlyWhenTheNameHasNone)
    {
        const struct
        {
            const char* Path;
            const char* Result;
        } cases[] = {{"/d/levels/new", "/d/levels/new.json"},
                     {"/d/levels/new.lvl", "/d/levels/new.lvl"},
                     {"/d/my.levels/new", "/d/my.levels/new.json"},
                     {"", ""}};
        for (const auto& c : cases)
            EXPECT_EQ(FileDialogs::WithDefaultExtension(c.Path, ".json"), c.Result) << c.Path;
    }

    TEST(FileDialogs, ScriptedAnswersInOrderAndRecordsRequests)
    {
        FileDialogs::UseScripted({"/d/levels/a", ""});
        EXPECT_EQ(FileDialogs::Show(LevelRequest(true)), "/d/levels/a.json");
        EXPECT_EQ(FileDialogs::Show(LevelRequest(false)), "") << "cancelled";
        EXPECT_EQ(FileDialogs::Show(LevelRequest(false)), "") << "used up";
        ASSERT_EQ(FileDialogs::ScriptedRequests().size(), 3u);
        EXPECT_TRUE(FileDialogs::ScriptedRequests()[0].Save);
        FileDialogs::ResetChoice();
    }

    // A stand-in "zenity" on PATH answers with a path made from its own arguments; a title that a
    // shell would expand arrives as typed.
    TEST(FileDialogs, ZenityRunsWithoutAShell)
    {
        TestSupport::TempFolder bin;
        const fs::path script = bin.Path() / "zenity";
        {
            std::ofstream out(script);
            out << "#!/bin/sh\nprintf '%s\\n' \"$2\" > \"$(dirname \"$0\")/title\"\necho /picked/by/zenity\n";
        }
        fs::permissions(script, fs::perms::owner_all);
        const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        const char* oldDisplay = std::getenv("DISPLAY");
        const std::string display = oldDisplay ? oldDisplay : "";
        setenv("PATH", (bin.Path().string() + ":" + oldPath).c_str(), 1);
        setenv("DISPLAY", ":99", 1);
        FileDialogs::ResetChoice();

        FileDialogs::Request request = LevelRequest(true);
        request.Title = "$(touch hacked) `id`";
        EXPECT_EQ(FileDialogs::CurrentKind(), FileDialogs::Kind::Zenity);
        EXPECT_EQ(FileDialogs::Show(request), "/picked/by/zenity.json");
        EXPECT_EQ(TestSupport::ReadFileText(bin.Path() / "title"), "--title=$(touch hacked) `id`\n");
        EXPECT_FALSE(fs::exists("hacked"));

        setenv("PATH", oldPath.c_str(), 1);
        if (oldDisplay)
            setenv("DISPLAY", display.c_str(), 1);
        else
            unsetenv("DISPLAY");
        FileDialogs::ResetChoice();
    }
} // namespace
