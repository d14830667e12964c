// The combat editor's preview drawn by the real renderer: a shipped skeleton posed in its attack
// over white, the current hitbox translucent green, another one translucent red. The preview and
// the program window with the editor are saved into $RC_TEST_OUTPUT.
#include "Editor/Inspector/GameplayPanels.h"

#include "Common/ComponentFixture.h"
#include "Common/Editor/ImGuiHarness.h"
#include "Common/ScopedCurrentPath.h"
#include "Editor/ToolWindows.h"
#include "Game/Gameplay/CharacterMovementController.h"
#include "Game/Gameplay/Combat.h"
#include "Game/World/SpineAnimator.h"
#include "Graphics/Rendering/RenderTarget.h"
#include "Graphics/Textures/TextureData.h"
#include "Graphics/Textures/TextureManager.h"

#include <glm/gtx/string_cast.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
    // Reads back the editor's 400x400 preview target and indexes its pixels by x and y.
    class CombatEditorPixels : public TestSupport::ComponentFixtureOn<TestSupport::ImGuiHarnessTest>
    {
    protected:
        // The editor's preview target (the one it made on its first frame).
        static std::vector<glm::vec4> ReadPreview(const char* png)
        {
            // Same name, size and modes as the editor's preview target. The 400x400 size must also
            // agree with the row width used in At and with the size check in the test.
            auto config = std::make_shared<Graphics::RenderTargetConfig>();
            config->Name = "_rt_CombatEditor";
            config->m_Size = {400, 400};
            config->m_DepthMode = Graphics::RenderTargetDepthMode::Own;
            config->AllowExpiration = false;
            config->LazyLoad = false;
            const Graphics::RenderTarget target(std::move(config));
            // Without texture data the result is an empty vector, which the size assertion in the
            // test then fails.
            const auto data = std::static_pointer_cast<Graphics::TextureData>(target.GetTexture().GetSnapshot().Data);
            return data ? TestSupport::ReadBackTexture(data->m_Texture.Get(), png) : std::vector<glm::vec4>();
        }

        static glm::vec4 At(const std::vector<glm::vec4>& pixels, int x, int y)
        {
            // Pixels are stored row by row, 400 to a row: for example, (300, 250) is element 250 *
            // 400 + 300 = 100300.
            return pixels[std::size_t(y) * 400 + std::size_t(x)];
        }
    };

    TEST_F(CombatEditorPixels, ShowsTheSkeletonWithItsHitboxes)
    {
        // Lets "sample.atlas" and "sample.json" resolve relative to the sample data folder.
        const TestSupport::ScopedCurrentPath data(RC_SAMPLE_DATA);
        const std::uint64_t id = Engine::CreateGameObject();
        Attach<Engine::Transform>(id, glm::vec3(0.0f, 0.0f, 1.0f), glm::vec2(300.0f));
        auto& animator = Attach<Engine::SpineAnimator>(id, "sample.atlas", "sample.json");
        Attach<CharacterMovementController>(id);
        auto& combat = Attach<Engine::Combat>(id);
        combat.SetOwner(id);
        Engine::Combat::Attack attack(1.0f, "attack", true, true, true, id);
        Engine::Combat::Attack::KeyFrame keyFrame(0.5f, "None", false, false, false, "None", nullptr, id);
        // Centres 50 units below the camera: at (300, 250) and (50, 150) in the 400x400 preview.
        keyFrame.Hitboxes.emplace_back(glm::vec2(20.0f), glm::vec2(100.0f, 0.0f), 1.0f, glm::vec2(0.0f), id, 0.0f);
        // Following the comment above, world x 0 falls on preview column 200 and world y 0 on row
        // 250, with y growing upward. So (100, 0) maps to (300, 250) and (-150, 100) maps to (50,
        // 150).
        keyFrame.Hitboxes.emplace_back(glm::vec2(20.0f), glm::vec2(-150.0f, 100.0f), 1.0f, glm::vec2(0.0f), id, 0.0f);
        attack.AddKeyFrame(keyFrame);
        // The combo must exist before an attack can be added to it by name.
        combat.AddCombo("Pixels");
        combat.AddAttack("Pixels", attack);
        // The skeleton loads in the background, so this polls for at most 500 x 10 ms = 5 s.
        for (int i = 0; i < 500 && !animator.GetSpineResources(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(animator.GetSpineResources()) << "the sample skeleton loads";

        // A global flag, set back to false at the end of the test.
        Inspector::CombatEditorOpen = true;
        Harness().Draw(
            [&combat]
            {
                ImGui::SetNextWindowPos({0, 0});
                Inspector::ShowCombatEditor(combat);
            });
        Harness().Frame(2);
        // Opens the combo dropdown inside the editor's window so that "Pixels" can be picked from
        // its list.
        ASSERT_TRUE(Harness().ClickItem("##comboDropdown", "Combat Editor"));
        Harness().Frame();
        ASSERT_TRUE(Harness().ClickItem("Pixels"));
        Harness().Frame();
        // After this click, the hitbox at (300, 250) is expected to be the current one, drawn in
        // green.
        ASSERT_TRUE(Harness().ClickItem("##hitboxIndexLeft", "Combat Editor"));
        Harness().Frame();
        // The skeleton's page loads the first time the preview draws it.
        Graphics::GetTextureManager().WaitForAllLoads();
        // Two frames let the preview draw again with the loaded page.
        Harness().Frame(2);

        const std::vector<glm::vec4> preview = ReadPreview("combat_editor_preview");
        ASSERT_EQ(preview.size(), 400u * 400u);
        // Colours only: how the blend treats the target's alpha is not what is tested here.
        const auto near = [](glm::vec4 a, glm::vec4 b)
        { return glm::all(glm::lessThan(glm::abs(glm::vec3(a) - glm::vec3(b)), glm::vec3(0.02f))); };
        // (2, 2) is a corner pixel, away from both the skeleton and the hitboxes.
        EXPECT_TRUE(near(At(preview, 2, 2), glm::vec4(1.0f))) << "white background";
        EXPECT_TRUE(near(At(preview, 300, 250), glm::vec4(0.75f, 1.0f, 0.75f, 1.0f)))
            << "current hitbox green over white: " << glm::to_string(At(preview, 300, 250));
        EXPECT_TRUE(near(At(preview, 50, 150), glm::vec4(1.0f, 0.75f, 0.75f, 1.0f)))
            << "other hitbox red over white: " << glm::to_string(At(preview, 50, 150));
        int skeleton = 0;
        // The box is 100 x 200 = 20000 pixels around the object's position, and more than 500 of
        // them must be non-white.
        for (int y = 100; y < 300; ++y)
            for (int x = 150; x < 250; ++x)
                skeleton += !near(At(preview, x, y), glm::vec4(1.0f));
        EXPECT_GT(skeleton, 500) << "the skeleton is drawn around the object's position";

        // The program window's backbuffer, read back and saved so the whole editor can be seen.
        const auto window = std::static_pointer_cast<Graphics::TextureData>(
            Graphics::GetRenderTargetManager().m_Backbuffer.GetTexture().GetSnapshot().Data);
        ASSERT_TRUE(window);
        TestSupport::ReadBackTexture(window->m_Texture.Get(), "combat_editor_window");
        // Reached only if none of the assertions above ended the test first.
        Inspector::CombatEditorOpen = false;
    }
} // namespace
