// The inspector's Browse... buttons on a desktop without a dialog program: the editor's own
// picker answers in a later frame, and the file chosen there reaches the field that asked (an
// image path, a texture, an animator's skeleton), as the desktop dialogs' answer does at once.
#include "Common/ComponentFixture.h"
#include "Common/Editor/ImGuiHarness.h"
#include "Common/LogCapture.h"
#include "Common/ScopedCurrentPath.h"
#include "Common/TempFolder.h"
#include "Editor/FilePicker.h"
#include "Editor/Inspector/FieldEditors.h"
#include "Editor/Inspector/GameplayPanels.h"
#include "Editor/TextureEditor.h"
#include "Game/World/SpineAnimator.h"
#include "Graphics/Textures/Texture.h"
#include "Graphics/Textures/TextureConfigFile.h"
#include "Platform/Desktop/FileDialogs.h"
#include "Utility/ReflectBuilders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

namespace
{
    namespace fs = std::filesystem;

    class BrowseWithPicker : public TestSupport::ComponentFixtureOn<TestSupport::ImGuiHarnessTest>
    {
    protected:
        void SetUp() override
        {
            ComponentFixtureOn::SetUp();
            m_Current.emplace(m_Root.Path());
            fs::create_directories("Assets/textures/UI");
            fs::create_directories("Assets/spine");
            // Not on the row where "UI/" was: two clicks on one spot would make a double click.
            for (const char* file : {"Assets/textures/UI/arrow.png", "Assets/textures/UI/button.png"})
                std::ofstream(file) << "png";
            const fs::path spine = fs::path(RC_SAMPLE_DATA) / "Assets" / "spine";
            for (const char* file : {"ally.atlas", "ally.json", "ally.png"})
                fs::copy_file(spine / file, fs::path("Assets/spine") / file);
            FileDialogs::UseFallback();
            Editor::InstallFilePicker();
        }

        void TearDown() override
        {
            Harness().Draw({});
            FileDialogs::ResetChoice();
            FileDialogs::SetFallback({});
            ComponentFixtureOn::TearDown();
            m_Current.reset();
        }

        // The field in an "Inspector" window and the picker over it, in every frame from now on.
        void Show(std::function<void()> field)
        {
            Harness().Draw(
                [field]
                {
                    ImGui::SetNextWindowPos({0, 0});
                    ImGui::SetNextWindowSize({600, 800});
                    ImGui::Begin("Inspector");
                    field();
                    ImGui::End();
                    Editor::ShowFilePicker();
                });
            Harness().Frame(2);
        }

        TestSupport::TempFolder m_Root;
        std::optional<TestSupport::ScopedCurrentPath> m_Current;
    };

    TEST_F(BrowseWithPicker, ThePickReachesTheFieldThatAsked)
    {
        TestSupport::LogCapture quiet; // the stand-in image does not decode
        std::string image = "old.png";
        Graphics::Texture texture(Editor::NewFileTexture("old.png"), Graphics::ResourceCreateMode::GetOrCreate);
        const std::uint64_t owner = MakeObjectAt(glm::vec3(0.0f));
        auto& animator = Attach<Engine::SpineAnimator>(owner);
        Inspector::Hints imageHints;
        imageHints.Flags = Inspector::Hints::ImageBrowse;

        const struct
        {
            const char* Name;
            std::function<void()> Field;
            std::vector<const char*> Opening; // clicks that open the picker
            std::vector<const char*> Picking; // clicks in the picker
            std::function<std::string()> Stored;
            const char* Expected;
        } cases[] = {
            {"image path",
             [&]
             { Inspector::ImGuiPropsFromReflection("Image", &image, Utility::TypeInfoOf<std::string>(), imageHints); },
             {"Browse..."},
             {"UI/", "button.png", "Open"},
             [&] { return image; },
             "UI/button.png"},
            {"texture",
             [&] { Inspector::EditTexture("Tex", &texture, Utility::TypeInfoOf<Graphics::Texture>(), {}); },
             {"", "<Browse...>"},
             {"UI/", "button.png", "Open"},
             [&] { return texture.GetSnapshot().Config->Name.Str(); },
             "UI/button.png"},
            {"skeleton",
             [&] { Inspector::Inspect_SpineAnimator(animator); },
             {"Spine Animator", "Browse...##SkeletonFile"},
             {"ally.json", "Open"},
             [&] { return animator.GetSkeletonFile() + " " + animator.GetAtlasFile(); },
             "ally.json ally.atlas"},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.Name);
            Show(c.Field);
            for (const char* label : c.Opening)
            {
                ASSERT_TRUE(Harness().ClickItem(label)) << label;
                Harness().Frame();
            }
            ASSERT_TRUE(Editor::FilePickerOpen());
            Harness().Frame();
            for (const char* label : c.Picking)
            {
                ASSERT_TRUE(Harness().ClickItem(label)) << label;
                Harness().Frame();
            }
            EXPECT_FALSE(Editor::FilePickerOpen());
            Harness().Frame();
            EXPECT_EQ(c.Stored(), c.Expected);
        }
    }
} // namespace
