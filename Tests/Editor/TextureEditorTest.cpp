// The texture editor on the headless harness: which textures it lists and in what order, the
// previews' sizes and animated frames, edits applied and reloaded at once, Add and Remove
// Texture, the window's switch, the texture field's combo, and a texture destroyed while its
// preview is on screen.
#include "Editor/TextureEditor.h"

#include "Common/Editor/ImGuiHarness.h"
#include "Common/Graphics/StagePixels.h"
#include "Common/LogCapture.h"
#include "Common/ScopedCurrentPath.h"
#include "Editor/Inspector/FieldEditors.h"
#include "Graphics/Textures/TextureConfigFile.h"
#include "Utility/ConVar.h"
#include "Utility/ReflectBuilders.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace
{
    using Graphics::ResourceCreateMode;
    using Graphics::Texture;

    // Returns the editor's sorted texture list reduced to names, in list order, so tests can
    // compare positions or count entries by name.
    std::vector<std::string> ListedNames()
    {
        std::vector<std::string> names;
        for (const auto& snapshot : Editor::GetSortedTextureList())
            names.push_back(snapshot.Config->Name.Str());
        return names;
    }

    class TextureEditor : public TestSupport::ImGuiHarnessTest
    {
    protected:
        // Clears the editor's shared state before each test and turns the editor_tex switch on, so
        // the window draws and no selection or flag from an earlier test carries over.
        void SetUp() override
        {
            ImGuiHarnessTest::SetUp();
            Editor::GetTextureEditorState() = {};
            Utility::FindConVar("editor_tex")->Set("1");
        }
        void TearDown() override
        {
            // Undoes SetUp in reverse order: the switch goes off before the state is cleared, so a
            // later test on the same process does not find the window open or a texture still
            // selected.
            Utility::FindConVar("editor_tex")->Set("0");
            Editor::GetTextureEditorState() = {};
            ImGuiHarnessTest::TearDown();
        }

        // The window in every frame from now on (placed and sized for the test); two frames run.
        void ShowWindow(std::function<void()> after = {})
        {
            // The callback draws the window and then runs after in the same frame, so a test can
            // act once the list has drawn its rows, as the destroyed-texture test does.
            Harness().Draw(
                [after]
                {
                    // A fixed position and size keep item rectangles the same in every run, so
                    // clicks made by position land on the intended items.
                    ImGui::SetNextWindowPos({0, 0});
                    ImGui::SetNextWindowSize({1200, 880});
                    Editor::ShowTextureEditorWindow();
                    if (after)
                        after();
                });
            Harness().Frame(2);
        }

        // The "Add Texture" item of the window's menu bar, as drawn in the last frame (a menu item
        // pushes its label as an ID inside the menu bar's scope).
        std::optional<TestSupport::ImGuiHarness::Item> AddTextureItem()
        {
            ImGuiWindow* window = ImGui::FindWindowByName("Texture Editor");
            if (!window)
                return std::nullopt;
            // The ID is built as the comment above describes: "##menubar" is hashed with the
            // window's ID as seed, then "Add Texture" with that result as seed. No match among the
            // last frame's items gives nullopt, which is how the close test tells that the window
            // is hidden.
            const ImGuiID id = ImHashStr("Add Texture", 0, ImHashStr("##menubar", 0, window->ID));
            for (const auto& item : Harness().Items())
                if (item.Id == id)
                    return item;
            return std::nullopt;
        }

        static Texture FileTexture(std::string_view name)
        {
            return Texture(Editor::NewFileTexture(name), ResourceCreateMode::GetOrCreate);
        }
    };

    TEST_F(TextureEditor, ListsFileTexturesAndTheFullFrameTargetCaseInsensitivelyInOrder)
    {
        const Texture b = FileTexture("b.png"), a = FileTexture("A.png"), a2 = FileTexture("a2.png");
        const std::vector<std::string> names = ListedNames();
        // at gives a name's index, or names.size() when the name is absent. A check that an index
        // is less than size means the name is listed, and a check that it equals size means the
        // name is not.
        const auto at = [&](std::string_view name)
        { return std::find(names.begin(), names.end(), name) - names.begin(); };
        EXPECT_LT(at("A.png"), at("a2.png"));
        EXPECT_LT(at("a2.png"), at("b.png"));
        // The two checks above only order the positions; this one also requires that b.png was
        // found at all.
        EXPECT_LT(at("b.png"), std::ptrdiff_t(names.size()));
        EXPECT_LT(at("_rt_FullFrameFB1_texture"), std::ptrdiff_t(names.size())) << "listed though not a file";
        EXPECT_EQ(at("__ErrorTexture"), std::ptrdiff_t(names.size()));
        EXPECT_EQ(at("_color_white"), std::ptrdiff_t(names.size()));
    }

    TEST_F(TextureEditor, PreviewSizesFollowTheAspectAndTheColumn)
    {
        // Worked cases: aspect 4 in a 300 column gives 300 x 75, with the width filling the column
        // and height = width / aspect. Aspect 0.25 gives 50 x 200, and aspect 1 in a 1000 column
        // gives 200 x 200, so the row height stops at 200. Tooltips put 512 on the longer side,
        // e.g. 512 / 4 = 128 on the shorter one.
        const struct
        {
            float Aspect, Column;
            ImVec2 Row, Tooltip;
        } cases[] = {
            {4.0f, 300.0f, {300.0f, 75.0f}, {512.0f, 128.0f}},
            {0.25f, 300.0f, {50.0f, 200.0f}, {128.0f, 512.0f}},
            {1.0f, 1000.0f, {200.0f, 200.0f}, {512.0f, 512.0f}},
        };
        for (const auto& c : cases)
        {
            const ImVec2 row = Editor::PreviewSize(c.Aspect, c.Column);
            const ImVec2 tooltip = Editor::PreviewTooltipSize(c.Aspect);
            EXPECT_FLOAT_EQ(row.x, c.Row.x) << c.Aspect;
            EXPECT_FLOAT_EQ(row.y, c.Row.y) << c.Aspect;
            EXPECT_FLOAT_EQ(tooltip.x, c.Tooltip.x) << c.Aspect;
            EXPECT_FLOAT_EQ(tooltip.y, c.Tooltip.y) << c.Aspect;
        }
    }

    TEST_F(TextureEditor, AnAnimatedPreviewShowsOneFramePerSecond)
    {
        // The 16 pixels are 2 x 2 for each of 4 array slices.
        const Texture frames =
            TestSupport::MakeStageTexture("four_frames", 2, 2, 4, std::vector<std::uint32_t>(16, 0xff00ff00u));
        const auto data = std::static_pointer_cast<Graphics::TextureData>(frames.GetSnapshot().Data);
        ASSERT_TRUE(data && data->m_Texture);
        Graphics::UnknownPtr<ID3D11ShaderResourceView> view;
        Harness().Draw(
            [&]
            {
                // The time is set inside the frame so AutoSelectSingleFrame reads it. At 6.5 s
                // with 4 frames, floor(6.5) = 6 and 6 mod 4 = 2, which is the slice checked below.
                GImGui->Time = 6.5;
                view = Editor::AutoSelectSingleFrame(data->m_Texture.Get());
            });
        Harness().Frame();
        ASSERT_TRUE(view);
        // The returned view covers exactly one slice of the array (ArraySize 1), not the whole
        // texture.
        D3D11_SHADER_RESOURCE_VIEW_DESC desc{};
        view->GetDesc(&desc);
        EXPECT_EQ(desc.ViewDimension, D3D11_SRV_DIMENSION_TEXTURE2DARRAY);
        EXPECT_EQ(desc.Texture2DArray.FirstArraySlice, 2u);
        EXPECT_EQ(desc.Texture2DArray.ArraySize, 1u);

        const struct
        {
            double Seconds;
            std::uint32_t Frames, Frame;
        } cases[] = {{0.0, 4, 0}, {3.99, 4, 3}, {4.0, 4, 0}, {6.5, 4, 2}, {1e9 + 1.0, 4, 1}, {5.0, 0, 0}};
        for (const auto& c : cases)
            EXPECT_EQ(Editor::PreviewFrame(c.Seconds, c.Frames), c.Frame) << c.Seconds;
    }

    TEST_F(TextureEditor, APreviewWithoutATextureInterfaceShowsTheErrorTexture)
    {
        const auto error = std::static_pointer_cast<Graphics::TextureData>(
            Graphics::GetTextureManager().m_ErrorTexture->GetSnapshot().Data);
        ASSERT_TRUE(error);
        // The expectation runs inside the drawn frame, and Frame() below drives it.
        Harness().Draw([&] { EXPECT_EQ(Editor::AutoSelectSingleFrame(nullptr), error->GetShaderResourceView()); });
        Harness().Frame();
    }

    TEST_F(TextureEditor, AnEditIsAppliedAndReloadedInItsFrameAndTheListScrollsToIt)
    {
        auto config = Editor::NewFileTexture("edited.png");
        config->LazyLoad = false;
        const Texture texture(config, ResourceCreateMode::GetOrCreate);
        // The texture is selected before the window is first shown, so the window draws its
        // fields.
        Editor::SelectTexture(texture.GetSnapshot());
        TestSupport::LogCapture quiet; // the file does not exist: its loads fail
        ShowWindow();
        EXPECT_TRUE(Harness().FindItem("edited.png", "Texture Editor")); // the file does not exist: its loads fail

        // The first reflected bool of a texture configuration is AllowExpiration.
        ASSERT_TRUE(Harness().ClickItem("##ArithmeticBool", "Texture Editor"));
        // After one click, the current configuration is a different object from the one created
        // above, and the texture's own snapshot already points to it. The edit therefore clones,
        // applies and reloads within the frame of the click.
        const auto current = Editor::GetTextureEditorState().CurrentTextureConfig.lock();
        ASSERT_TRUE(current);
        EXPECT_NE(current, config) << "the edited clone is current";
        const Graphics::ResourceSnapshot now = texture.GetSnapshot();
        EXPECT_EQ(now.Config, current) << "the same texture uses the clone";
        // A single click on the first reflected bool leaves AllowExpiration false in the clone.
        EXPECT_FALSE(std::static_pointer_cast<const Graphics::TextureConfigFile>(current)->AllowExpiration);
        // The edit sets the flag, and the next frame clears it once the list has scrolled.
        EXPECT_TRUE(Editor::GetTextureEditorState().ScrollToCurrentTexture);
        Harness().Frame();
        EXPECT_FALSE(Editor::GetTextureEditorState().ScrollToCurrentTexture) << "the list scrolled to it";
    }

    TEST_F(TextureEditor, AddTextureTwiceAddsOneTextureWithTheEmptyName)
    {
        ShowWindow();
        for (int i = 0; i < 2; ++i)
        {
            // The item is looked up again on each pass, because its rectangle comes from the frame
            // drawn most recently.
            const auto add = AddTextureItem();
            ASSERT_TRUE(add);
            Harness().Click(add->Rect.GetCenter());
            Harness().Frame();
        }
        const std::vector<std::string> names = ListedNames();
        // The second click finds a texture with the empty name already present, so the list still
        // holds only one such entry.
        EXPECT_EQ(std::count(names.begin(), names.end(), ""), 1);
        const auto current = Editor::GetTextureEditorState().CurrentTextureConfig.lock();
        ASSERT_TRUE(current);
        EXPECT_EQ(current->Name.View(), "");
        // The texture manager is global, so the empty-named texture is unloaded here and no later
        // test sees it listed.
        Graphics::GetTextureManager().UnloadResource(Utility::PooledString(""), true);
    }

    TEST_F(TextureEditor, RemoveTextureDropsItFromTheListAndTheSelection)
    {
        {
            const Texture gone = FileTexture("gone.png");
            Editor::SelectTexture(gone.GetSnapshot());
        }
        ShowWindow();
        ASSERT_TRUE(Harness().ClickItem("Remove Texture", "Texture Editor"));
        // A load the list started may still hold the configuration until it ends.
        Graphics::GetTextureManager().WaitForAllLoads();
        Harness().Frame();
        // Polls for up to 500 frames, 10 ms apart (about 5 s), until the editor's weak reference
        // to the removed configuration expires. A frame is drawn each time so the editor can
        // notice.
        for (int i = 0; i < 500 && Editor::GetTextureEditorState().CurrentTextureConfig.lock(); ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            Harness().Frame();
        }
        // The items seen are those of the last frame, which may have been drawn before the
        // selection was dropped.
        Harness().Frame();
        const std::vector<std::string> names = ListedNames();
        EXPECT_EQ(std::count(names.begin(), names.end(), "gone.png"), 0);
        EXPECT_FALSE(Editor::GetTextureEditorState().CurrentTextureConfig.lock());
        EXPECT_FALSE(Harness().FindItem("Remove Texture", "Texture Editor")) << "no texture selected";
    }

    TEST_F(TextureEditor, TheCloseButtonSetsTheSwitchToZeroAndOneShowsTheWindowAgain)
    {
        // Clicking ImGui's close button writes 0 to the switch. The next frame then draws no
        // window, so the Add Texture item is gone, and writing 1 brings it back within one frame.
        ShowWindow();
        ASSERT_TRUE(Harness().ClickItem("#CLOSE", "Texture Editor"));
        Harness().Frame();
        Utility::ConVar& editorTex = *Utility::FindConVar("editor_tex");
        EXPECT_EQ(editorTex.GetValue(), "0");
        EXPECT_FALSE(AddTextureItem());
        editorTex.Set("1");
        Harness().Frame();
        EXPECT_TRUE(AddTextureItem());
    }

    TEST_F(TextureEditor, ATextureDestroyedWhileShownLeavesNoDrawCommand)
    {
        // The current path moves to the sample data, so the relative file name resolves to a real
        // image that loads and gets a view.
        const TestSupport::ScopedCurrentPath data(RC_SAMPLE_DATA);
        auto config = Editor::NewFileTexture("sample_crate.png");
        config->LazyLoad = false;
        // The texture is held in an optional so the callback can release it in the middle of a
        // frame.
        std::optional<Texture> texture(Texture(config, ResourceCreateMode::GetOrCreate));
        TestSupport::WaitUntilLoaded(*texture);
        auto loaded = std::static_pointer_cast<Graphics::TextureData>(texture->GetSnapshot().Data);
        ASSERT_TRUE(loaded && loaded->m_View);
        // The raw view pointer is what the draw commands carry as TextureId. The weak pointer
        // tells whether the data itself has been destroyed. loaded is reset so the test holds no
        // strong reference.
        const void* view = loaded->m_View.Get();
        const std::weak_ptr<Graphics::TextureData> watch = loaded;
        loaded.reset();
        // Selected and scrolled to, so its row is on screen whatever else is listed.
        Editor::SelectTexture(texture->GetSnapshot());
        Editor::GetTextureEditorState().ScrollToCurrentTexture = true;

        // Counts, in the draw data of the last frame, the commands whose texture ID equals the
        // given pointer.
        const auto commandsWith = [](const void* id)
        {
            int count = 0;
            const ImDrawData* drawData = ImGui::GetDrawData();
            for (int n = 0; drawData && n < drawData->CmdListsCount; ++n)
                for (const ImDrawCmd& command : drawData->CmdLists[n]->CmdBuffer)
                    count += command.TextureId == id;
            return count;
        };
        bool destroy = false;
        ShowWindow(
            [&]
            {
                // While destroy is false, ShowWindow's two frames just draw the preview, which the
                // next assertion requires.
                if (!destroy || !texture)
                    return;
                // After the list drew its preview: the last holder lets go and the texture goes.
                texture.reset();
                Graphics::GetTextureManager().UnloadResource(Utility::PooledString("sample_crate.png"), true);
            });
        ASSERT_GT(commandsWith(view), 0) << "the preview is drawn";
        destroy = true;
        // In this frame the list draws the preview, and then the callback drops the last holder.
        // The frame's draw data must not keep a command that refers to the freed view.
        Harness().Frame();
        EXPECT_TRUE(watch.expired());
        EXPECT_EQ(commandsWith(view), 0);
    }

    TEST_F(TextureEditor, TheTextureFieldPicksAListedTextureOrOpensTheEditor)
    {
        // The switch is turned off first, so the last check shows that the field's entry turned it
        // on.
        Utility::FindConVar("editor_tex")->Set("0");
        Texture value = FileTexture("start.png");
        // The first listed texture: its row is in the combo's visible part.
        const Graphics::ResourceSnapshot first = Editor::GetSortedTextureList().front();
        const std::string firstName = first.Config->Name.Str();
        int changes = 0;
        Harness().Draw(
            [&]
            {
                ImGui::SetNextWindowPos({0, 0});
                ImGui::SetNextWindowSize({600, 880});
                ImGui::Begin("Field");
                // EditTexture's result is added up, so changes counts the frames in which the
                // value changed.
                changes += Inspector::EditTexture("Tex", &value, Utility::TypeInfoOf<Texture>(), Inspector::Hints());
                ImGui::End();
            });
        Harness().Frame(2);
        const auto pick = [&](std::string_view entry)
        {
            // The field's combo is the item with the empty label in the "Field" window. Clicking
            // it opens a popup, whose window name is taken from the top of the open-popup stack.
            ASSERT_TRUE(Harness().ClickItem("", "Field"));
            Harness().Frame();
            ASSERT_FALSE(GImGui->OpenPopupStack.empty());
            ASSERT_TRUE(Harness().ClickItem(entry, GImGui->OpenPopupStack.back().Window->Name)) << entry;
            Harness().Frame();
        };
        // Picking the first listed texture assigns its configuration and counts as one change.
        pick(firstName);
        EXPECT_EQ(value.GetSnapshot().Config, first.Config);
        EXPECT_EQ(changes, 1);
        // The editor entry sets the switch to 1 but leaves the value unchanged, so changes stays
        // at 1.
        pick("<Open Texture Editor>");
        EXPECT_EQ(Utility::FindConVar("editor_tex")->GetInt(), 1);
        EXPECT_EQ(changes, 1);
    }
} // namespace
