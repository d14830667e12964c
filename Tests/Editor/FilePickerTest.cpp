// The editor's own file picker, the dialog answer on a desktop without a dialog program, driven
// through the headless ImGui harness as a user would: walking folders, choosing, cancelling,
// typing a name without extension, and the question before a save replaces a file. Its answer
// reaches the operation that asked (run again) or the widget that asked (kept until taken).
#include "Editor/FilePicker.h"
#include "Common/Editor/ImGuiHarness.h"
#include "Common/FileText.h"
#include "Common/ScopedCurrentPath.h"
#include "Common/TempFolder.h"
#include "Platform/Desktop/FileDialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace
{
    namespace fs = std::filesystem;

    // The operation that asks: it runs again once the picker has an answer.
    FileDialogs::Request s_Request;
    // Every non-empty path the asking operation received, in order. It is cleared per case and
    // compared whole at the end, so a second answer from a single pick would fail the case.
    std::vector<std::string> s_Answers;

    // The test calls this once and the picker calls it again through the retry registered inside
    // it. The first call opens the picker and gets nothing back, because the picker answers in a
    // later frame; the repeated call receives the chosen path.
    void Ask()
    {
        // The scope lasts only for this call, so the retry is tied to the one request made inside
        // it.
        const Editor::RetryScope retry(&Ask);
        // An empty result means either no answer yet or a cancel, so neither adds anything to
        // s_Answers.
        if (std::string answer = FileDialogs::Show(s_Request); !answer.empty())
            s_Answers.push_back(std::move(answer));
    }

    // Each test runs inside a fresh temporary folder that becomes the current path, holding a
    // small levels tree, with the fallback picker chosen and drawn in every frame.
    class FilePicker : public TestSupport::ImGuiHarnessTest
    {
    protected:
        void SetUp() override
        {
            ImGuiHarnessTest::SetUp();
            // This must come before the files are made, so the relative paths below land in the
            // temporary root; the expected answers are also built from this current path.
            m_Current.emplace(m_Root.Path());
            fs::create_directories("levels/old");
            // Two of these files match the level filter and notes.txt matches none of its
            // patterns. Every file holds "{}", so the end of each case can tell whether a.json was
            // ever written.
            for (const char* file : {"levels/a.json", "levels/b.lvl", "levels/notes.txt"})
                std::ofstream(file) << "{}";
            FileDialogs::UseFallback();
            Editor::InstallFilePicker();
            s_Answers.clear();
            // From here on, the picker is drawn in every frame the harness runs.
            Harness().Draw([] { Editor::ShowFilePicker(); });
        }

        void TearDown() override
        {
            // Drawing stops first, so nothing draws the picker while its choice and fallback are
            // being reset.
            Harness().Draw({});
            FileDialogs::ResetChoice();
            FileDialogs::SetFallback({});
            // The working folder is restored before the harness and the temporary folder are torn
            // down.
            m_Current.reset();
            ImGuiHarnessTest::TearDown();
        }

        static FileDialogs::Request LevelRequest(bool save, const std::string& folder)
        {
            FileDialogs::Request request;
            request.Save = save;
            // The folder is made absolute against the temporary root, so "." starts the picker at
            // the root and "levels" starts it in the subfolder.
            request.Folder = fs::absolute(folder).string();
            // Patterns within one filter are separated by semicolons. notes.txt matches none of
            // the first filter's patterns, which the first case checks with Absent.
            request.Filters = {{"Level Files", "*.json;*.jsonc;*.lvl"}, {"Any Files", "*.*"}};
            request.Title = save ? "Save Level..." : "Browse for Level...";
            // Only saves add an extension: typing "new" answers new.json, while "b.lvl" already
            // has an extension and is kept as it is.
            request.DefaultExtension = save ? ".json" : "";
            return request;
        }

        // Declared before m_Current, so the folder exists before it becomes the current path and
        // is destroyed after it.
        TestSupport::TempFolder m_Root;
        // This is optional so SetUp can set it after the base SetUp, and TearDown can undo it
        // before the base TearDown.
        std::optional<TestSupport::ScopedCurrentPath> m_Current;
    };

    enum class Act
    {
        Click,  // the item of that label
        Type,   // into the name field
        Shows,  // the picker shows the text
        Absent, // no item of that label
    };

    struct Step
    {
        Act Action;
        const char* Text;
    };

    TEST_F(FilePicker, ChoosesCancelsAndAsksBeforeReplacing)
    {
        const struct
        {
            const char* Name;
            bool Save;
            const char* Folder; // where the picker starts
            std::vector<Step> Steps;
            const char* Answer; // relative to the data root; "" for none
            bool StaysOpen;
        } cases[] = {
            {"open a listed file",
             false,
             "levels",
             {{Act::Absent, "notes.txt"}, {Act::Click, "b.lvl"}, {Act::Click, "Open"}},
             "levels/b.lvl",
             false},
            {"walk into a folder and back",
             false,
             ".",
             {{Act::Click, "levels/"},
              {Act::Click, "old/"},
              {Act::Click, "../"},
              {Act::Click, "a.json"},
              {Act::Click, "Open"}},
             "levels/a.json",
             false},
            {"open nothing", false, "levels", {{Act::Click, "Open"}}, "", true},
            {"cancel", false, "levels", {{Act::Click, "a.json"}, {Act::Click, "Cancel"}}, "", false},
            {"a new name gets the extension",
             true,
             "levels",
             {{Act::Type, "new"}, {Act::Click, "Save"}},
             "levels/new.json",
             false},
            {"a name with an extension keeps it",
             true,
             "levels",
             {{Act::Type, "b.lvl"}, {Act::Click, "Save"}, {Act::Shows, "Replace b.lvl?"}, {Act::Click, "Yes"}},
             "levels/b.lvl",
             false},
            {"replacing the extended name is asked about, yes",
             true,
             "levels",
             {{Act::Type, "a"}, {Act::Click, "Save"}, {Act::Shows, "Replace a.json?"}, {Act::Click, "Yes"}},
             "levels/a.json",
             false},
            {"replacing the extended name is asked about, no",
             true,
             "levels",
             {{Act::Type, "a"}, {Act::Click, "Save"}, {Act::Click, "No"}, {Act::Absent, "Yes"}},
             "",
             true},
            {"no, then another name",
             true,
             "levels",
             {{Act::Type, "a"}, {Act::Click, "Save"}, {Act::Click, "No"}, {Act::Type, "2"}, {Act::Click, "Save"}},
             "levels/a2.json",
             false},
            {"editing the name takes the question back",
             true,
             "levels",
             {{Act::Type, "a"}, {Act::Click, "Save"}, {Act::Type, "x"}, {Act::Absent, "Yes"}, {Act::Click, "Save"}},
             "levels/ax.json",
             false},
            {"a listed file chosen for saving",
             true,
             "levels",
             {{Act::Click, "a.json"}, {Act::Click, "Save"}, {Act::Shows, "Replace a.json?"}, {Act::Click, "Yes"}},
             "levels/a.json",
             false},
            {"cancel a save", true, "levels", {{Act::Type, "new"}, {Act::Click, "Cancel"}}, "", false},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.Name);
            s_Answers.clear();
            s_Request = LevelRequest(c.Save, c.Folder);
            // The operation runs for the first time and opens the picker, which must be open
            // before any step runs.
            Ask();
            ASSERT_TRUE(Editor::FilePickerOpen());
            // Two frames let the picker lay out its items before the first click searches for
            // them.
            Harness().Frame(2);
            for (const Step& step : c.Steps)
            {
                switch (step.Action)
                {
                case Act::Click:
                    ASSERT_TRUE(Harness().ClickItem(step.Text)) << step.Text;
                    break;
                case Act::Type:
                    // The name field has a hidden label. Clicking it gives it the keyboard, and
                    // typed text is added to what it already holds, which is how "a" followed by
                    // "2" becomes a2.json.
                    ASSERT_TRUE(Harness().ClickItem("##name"));
                    Harness().Type(step.Text);
                    break;
                case Act::Shows:
                    EXPECT_NE(TestSupport::ShownText().find(step.Text), std::string::npos) << step.Text;
                    break;
                case Act::Absent:
                    EXPECT_FALSE(Harness().FindItem(step.Text)) << step.Text;
                    break;
                }
                // One frame after each step lets the picker act on it; when that step completes a
                // pick, this frame also runs Ask again.
                Harness().Frame();
            }
            // For example, "levels/b.lvl" is expected as the temporary root joined with
            // levels/b.lvl, and it must be the only absolute path recorded.
            if (*c.Answer)
                EXPECT_EQ(s_Answers, std::vector<std::string>{(fs::current_path() / c.Answer).string()});
            else
                EXPECT_TRUE(s_Answers.empty());
            EXPECT_EQ(Editor::FilePickerOpen(), c.StaysOpen);
            // A picker left open would carry over into the next case, so it is cancelled here.
            if (Editor::FilePickerOpen())
            {
                ASSERT_TRUE(Harness().ClickItem("Cancel"));
                Harness().Frame();
            }
            // Even after answering "Yes" to replacing a.json, the file still holds "{}": the
            // picker only answers with a path and never writes the file.
            EXPECT_EQ(TestSupport::ReadFileText("levels/a.json"), "{}");
        }
    }

    // A Browse... button cannot run again: the pick waits for its widget, which takes it once.
    TEST_F(FilePicker, APickWaitsForTheWidgetThatAsked)
    {
        // Two keys let the test show that a pick goes only to the key that asked for it.
        constexpr unsigned int widget = 17;
        constexpr unsigned int other = 18;
        s_Request = LevelRequest(false, "levels");
        {
            // While this scope lives, a Show call keeps its eventual pick for widget instead of
            // running an operation again.
            const Editor::KeepForWidget keep(widget);
            EXPECT_EQ(FileDialogs::Show(s_Request), "") << "the picker answers in a later frame";
        }
        Harness().Frame(2);
        ASSERT_TRUE(Harness().ClickItem("a.json"));
        ASSERT_TRUE(Harness().ClickItem("Open"));
        EXPECT_FALSE(Editor::FilePickerOpen());
        // Asking with a different key gets nothing, and the pick is not consumed by that call.
        EXPECT_EQ(Editor::TakePickedFile(other), "");
        EXPECT_EQ(Editor::TakePickedFile(widget), (fs::current_path() / "levels/a.json").string());
        EXPECT_EQ(Editor::TakePickedFile(widget), "") << "taken once";

        // A cancelled picker leaves nothing, and a new request drops a pick not taken.
        {
            const Editor::KeepForWidget keep(widget);
            // The result is not checked here; this call only reopens the picker for widget.
            FileDialogs::Show(s_Request);
        }
        Harness().Frame(2);
        ASSERT_TRUE(Harness().ClickItem("Cancel"));
        // The cancel left no pick behind for widget.
        EXPECT_EQ(Editor::TakePickedFile(widget), "");
        {
            const Editor::KeepForWidget keep(widget);
            FileDialogs::Show(s_Request);
        }
        Harness().Frame(2);
        ASSERT_TRUE(Harness().ClickItem("a.json"));
        ASSERT_TRUE(Harness().ClickItem("Open"));
        {
            const Editor::KeepForWidget keep(other);
            // This request comes while widget's pick has not been taken. The check that follows
            // runs before any frame, so the pick is dropped by the request itself.
            FileDialogs::Show(s_Request);
        }
        EXPECT_EQ(Editor::TakePickedFile(widget), "");
        Harness().Frame(2);
        // Closes the picker that other opened, so nothing stays open when the test ends.
        ASSERT_TRUE(Harness().ClickItem("Cancel"));
    }
} // namespace
