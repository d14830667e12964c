// The Inspector window drawn over a level through the real engine frame, with an object's
// Transform and Renderable panels open: it sits in the bottom-right corner, its text shows, and
// the game outside it is untouched. Both frames are saved into $RC_TEST_OUTPUT.
#include "Editor/Inspector/InspectorWindow.h"

#include "Common/Editor/ImGuiHarness.h"
#include "Common/EngineFrameFixture.h"
#include "Editor/ImGuiSystem.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Game/World/Renderable.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

namespace
{
    // Each test starts the engine on the level world_sample.json; TearDown clears the draw hook
    // before the base teardown.
    class InspectorOverLevel : public TestSupport::EngineFrameTest
    {
    protected:
        void SetUp() override { Start({"-level", "world_sample.json"}); }
        void TearDown() override
        {
            // The hook's lambda captures the test's locals by reference. Clearing it first keeps
            // any later frame from calling into a finished test's stack.
            ImGuiSystem::SetDrawHook({});
            EngineFrameTest::TearDown();
        }

        // Opens a panel's header as a click would: the header's id inside its component's scope.
        static void OpenHeader(std::string_view typeName, const char* header)
        {
            // The id is the header label hashed with a seed that is the type name hashed inside
            // the window's ID. Storing 1 there makes the header read as open on the next frame.
            // ASSERT_TRUE returns only from this helper.
            ImGuiWindow* window = ImGui::FindWindowByName("Inspector");
            ASSERT_TRUE(window);
            window->StateStorage.SetInt(ImHashStr(header, 0, ImHashStr(typeName.data(), typeName.size(), window->ID)),
                                        1);
        }
    };

    TEST_F(InspectorOverLevel, ShowsTheSelectedObjectInTheCornerAndLeavesTheGameAlone)
    {
        // The baseline frame is taken before any Inspector is drawn, and every later pixel is
        // compared against it.
        const std::vector<glm::vec4> without = StillFrame("inspector_over_level_without");
        ASSERT_FALSE(without.empty());

        const std::uint64_t crate = Engine::FindGameObjectByName("Sample_Crate");
        // A zero id means no object of that name was found.
        ASSERT_NE(crate, 0u);
        std::vector<std::uint64_t> selection{crate};
        char name[64] = "Sample_Crate";
        ImGuiSystem::SetDrawHook(
            [&]
            {
                // The state is rebuilt every frame from the captured selection vector and name
                // buffer.
                Inspector::InspectorState state{selection, name, {}};
                Inspector::ShowInspectorWindow(state);
            });
        // This first frame with the hook creates the "Inspector" window. OpenHeader needs it,
        // since it asserts that FindWindowByName finds the window.
        StillFrame(nullptr);
        OpenHeader(Engine::Transform::TypeName, "Transform");
        OpenHeader(Engine::Renderable::TypeName, "Renderable");
        // Header state written between frames takes effect here.
        StillFrame(nullptr); // the panels open and the window settles
        const std::vector<glm::vec4> with = StillFrame("inspector_over_level_with");
        // Both frames must have the same size so that index i names the same pixel in each.
        ASSERT_EQ(with.size(), without.size());
        const std::string text = TestSupport::ShownText("Inspector");
        for (const char* shown : {"Name:", "Transform", "Position", "Rotation", "Renderable", "AnimationTimescale",
                                  "Shadow Caster", "CameraTarget", "Add Component"})
            EXPECT_NE(text.find(shown), std::string::npos) << shown << " in\n" << text;

        const ImGuiWindow* window = ImGui::FindWindowByName("Inspector");
        ASSERT_TRUE(window);
        const glm::uvec2 size = Graphics::RenderTargetManager::GetBackbufferSize();
        const ImVec2 scale = ImGui::GetIO().DisplayFramebufferScale;
        // ImGui positions are in display units. Multiplying by the framebuffer scale gives pixels:
        // with a scale of 2, Pos.x 760 and Size.x 400, Max.x is 2320.
        const ImRect box(window->Pos.x * scale.x, window->Pos.y * scale.y, (window->Pos.x + window->Size.x) * scale.x,
                         (window->Pos.y + window->Size.y) * scale.y);
        EXPECT_NEAR(box.Max.x, float(size.x), 1.0f) << "docked to the right edge";
        EXPECT_NEAR(box.Max.y, float(size.y), 1.0f) << "docked to the bottom edge";
        EXPECT_GE(box.GetWidth(), 400.0f);

        int changedOutside = 0, changedInside = 0;
        // The box is grown by one pixel on each side so edge pixels touched by rounding count as
        // inside.
        const ImRect grown(box.Min.x - 1.0f, box.Min.y - 1.0f, box.Max.x + 1.0f, box.Max.y + 1.0f);
        for (std::uint32_t y = 0; y < size.y; ++y)
            for (std::uint32_t x = 0; x < size.x; ++x)
            {
                const std::size_t i = std::size_t(y) * size.x + x;
                // A pixel counts as changed when any channel differs by more than 1e-4.
                const bool changed = glm::any(glm::greaterThan(glm::abs(with[i] - without[i]), glm::vec4(1e-4f)));
                // Each pixel is tested at its centre, x + 0.5 and y + 0.5.
                if (grown.Contains(ImVec2(float(x) + 0.5f, float(y) + 0.5f)))
                    changedInside += changed;
                else
                    changedOutside += changed;
            }
        EXPECT_EQ(changedOutside, 0);
        // More than half of the window's area must differ from the game beneath it.
        EXPECT_GT(changedInside, int(box.GetArea() / 2)) << "the window covers its box";
    }
} // namespace
