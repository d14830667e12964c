// The dialog stand-in: the scripted queue records its requests; the desktop programs get their
// request as an argument vector (texts reach them unchanged, no shell reads them) and answer on
// their standard output; a save answer without an extension gets the default one, and the user
// is asked before that name replaces a file.
#include "Platform/Desktop/FileDialogs.h"
#include "Common/FileText.h"
#include "Common/StandInDialogProgram.h"
#include "Common/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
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
        // The overwrite question names the file; zenity shows the text as typed, not as markup.
        EXPECT_EQ(FileDialogs::ZenityOverwriteArguments(LevelRequest(true), "/d/a<b>.json"),
                  (std::vector<std::string>{"zenity", "--question", "--title=Save Level...", "--no-markup",
                                            "--text=\"/d/a<b>.json\" already exists.\nDo you want to replace it?"}));
        EXPECT_EQ(FileDialogs::KDialogOverwriteArguments(LevelRequest(true), "/d/a.json"),
                  (std::vector<std::string>{"kdialog", "--title", "Save Level...", "--warningyesno",
                                            "\"/d/a.json\" already exists.\nDo you want to replace it?"}));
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

    // A stand-in desktop program answers as the user would. The question about replacing a file
    // is asked about the name that is really returned (with its default extension); zenity asks
    // itself when the typed name is that name, kdialog never does. "No" shows the dialog again.
    TEST(FileDialogs, SaveAsksBeforeTheReturnedNameReplacesAFile)
    {
        const struct
        {
            const char* Program;
            bool Save;
            std::vector<std::string> Answers; // names in the folder, or yes, no, cancel
            const char* Returned;             // a name in the folder; "" for nothing
            bool Asked;                       // about "keep.json"
            std::size_t Starts;
        } cases[] = {
            {"zenity", true, {"new"}, "new.json", false, 1},
            {"zenity", true, {"keep", "yes"}, "keep.json", true, 2},
            {"zenity", true, {"keep", "no", "cancel"}, "", true, 3},
            {"zenity", true, {"keep", "no", "other"}, "other.json", true, 3},
            {"zenity", true, {"keep.json"}, "keep.json", false, 1}, // zenity asked about this name
            {"zenity", true, {"cancel"}, "", false, 1},
            {"zenity", false, {"keep"}, "keep", false, 1},
            {"kdialog", true, {"new"}, "new.json", false, 1},
            {"kdialog", true, {"keep", "yes"}, "keep.json", true, 2},
            {"kdialog", true, {"keep", "no", "cancel"}, "", true, 3},
            {"kdialog", true, {"keep.json", "no", "other.lvl"}, "other.lvl", true, 3},
            {"kdialog", true, {"keep.json", "yes"}, "keep.json", true, 2},
            {"kdialog", false, {"keep.json"}, "keep.json", false, 1},
        };
        TestSupport::TempFolder folder;
        std::ofstream(folder.Path() / "keep.json") << "{}";
        const std::string keep = (folder.Path() / "keep.json").string();
        for (const auto& c : cases)
        {
            TestSupport::StandInDialogProgram program(c.Program);
            std::vector<std::string> answers;
            for (const std::string& answer : c.Answers)
                answers.push_back(answer == "yes" || answer == "no" || answer == "cancel"
                                      ? answer
                                      : (folder.Path() / answer).string());
            program.Answer(answers);
            FileDialogs::ResetChoice();
            const std::string label = std::string(c.Program) + " " + c.Answers.front();

            const std::string returned = FileDialogs::Show(LevelRequest(c.Save));
            EXPECT_EQ(returned, *c.Returned ? (folder.Path() / c.Returned).string() : "") << label;
            const std::vector<std::string> calls = program.Calls();
            EXPECT_EQ(calls.size(), c.Starts) << label;
            const auto questions =
                std::count_if(calls.begin(), calls.end(),
                              [&](const std::string& call)
                              { return call.find(FileDialogs::OverwriteQuestion(keep)) != std::string::npos; });
            EXPECT_EQ(questions, c.Asked ? 1 : 0) << label;
            EXPECT_EQ(TestSupport::ReadFileText(keep), "{}");
        }
        FileDialogs::ResetChoice();
    }
} // namespace
