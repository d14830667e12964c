// What a player sees of each stage of the game's flow: the shipped levels drawn headless through
// the real engine frame (start-up with "-level", Engine::Update, shut-down) for their first
// seconds. No screen may be blank (one colour over 99% of its pixels: the splash is a small logo
// on a flat colour), and the title and every button and slider of the main menu, the options menu
// and the pause menu must show something in its own rectangle: more than one colour, with
// contrast. Nothing is compared with stored pictures; the frames are saved into $RC_TEST_OUTPUT.
#include "Common/EngineFrameFixture.h"
#include "Common/LogCapture.h"
#include "Engine/GameObject.h"
#include "Engine/GameObjectStore.h"
#include "Game/Level/LevelLoader.h"
#include "Game/UI/Button.h"
#include "Game/UI/ButtonActions.h"
#include "Game/UI/Slider.h"
#include "Game/UI/UIComponent.h"
#include "Graphics/Rendering/IRenderer.h"
#include "Graphics/Textures/TextureManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
    using Engine::UI::UIElement;

    struct Rect
    {
        int x0, y0, x1, y1;
    };

    // A frame read back from the back buffer, with its size.
    struct Screen
    {
        std::vector<glm::vec4> pixels;
        int width = 0, height = 0;

        // Colours to 5 bits a channel, so a gradient's neighbours and noise count as one colour
        // only when they really look alike.
        static std::uint32_t Key(const glm::vec4& p)
        {
            const auto q = [](float c) { return std::uint32_t(std::clamp(c, 0.0f, 1.0f) * 31.0f + 0.5f); };
            return q(p.r) << 10 | q(p.g) << 5 | q(p.b);
        }
        // The share of the rectangle's pixels that have its most common colour, and the range of
        // their brightness.
        void Measure(Rect r, float& commonest, float& contrast) const
        {
            std::unordered_map<std::uint32_t, int> counts;
            float low = 1.0f, high = 0.0f;
            int total = 0, most = 0;
            for (int y = std::max(0, r.y0); y < std::min(height, r.y1); ++y)
                for (int x = std::max(0, r.x0); x < std::min(width, r.x1); ++x)
                {
                    const glm::vec4& p = pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
                    most = std::max(most, ++counts[Key(p)]);
                    const float luma = 0.2126f * p.r + 0.7152f * p.g + 0.0722f * p.b;
                    low = std::min(low, luma);
                    high = std::max(high, luma);
                    ++total;
                }
            commonest = total ? float(most) / float(total) : 1.0f;
            contrast = total ? high - low : 0.0f;
        }
    };

    class FlowScreens : public TestSupport::EngineFrameTest
    {
    protected:
        // The rectangles are measured where the letterbox puts them, so any size of the game's
        // shape shows the same screens; a small one keeps the software renderer's frames cheap.
        static constexpr glm::ivec2 k_Window{640, 360};

        // Frames of 50 ms, every texture loaded before each, as a player's machine would have them.
        static void Seconds(float seconds)
        {
            for (int i = 0; i < int(seconds * 20.0f + 0.5f); ++i)
            {
                Graphics::GetTextureManager().WaitForAllLoads();
                Engine::Update(50'000'000);
            }
        }
        static Screen Frame(const std::string& png)
        {
            Screen screen;
            const glm::uvec2 size = Graphics::RenderTargetManager::GetBackbufferSize();
            screen.width = int(size.x);
            screen.height = int(size.y);
            screen.pixels = Backbuffer(("flow_" + png).c_str());
            EXPECT_EQ(screen.pixels.size(), std::size_t(size.x) * size.y);
            return screen;
        }

        static void ExpectNotBlank(const Screen& screen, const std::string& what)
        {
            float commonest = 0.0f, contrast = 0.0f;
            screen.Measure({0, 0, screen.width, screen.height}, commonest, contrast);
            EXPECT_LT(commonest, 0.99f) << what << ": one colour covers " << commonest * 100.0f << "% of the screen";
        }

        // The element's rectangle on the back buffer: the UI's virtual screen is 1920 x 1080 with y
        // up, shown in the renderer's 16:9 letterbox (the headless back buffer need not be 16:9).
        static Rect RectOf(const Engine::UI::UIComponent& ui, const UIElement& element)
        {
            std::vector<const UIElement*> chain;
            for (const UIElement* e = &element; e; e = e->GetParent())
                chain.insert(chain.begin(), e);
            Engine::TransformValues world = ui.GetTransform();
            for (const UIElement* e : chain)
                world = Engine::UI::CombineTransforms(world, e->Local);
            glm::vec2 bottomLeft, topRight;
            Graphics::GetRenderer().GetLetterboxRect(bottomLeft, topRight);
            const float sx = (topRight.x - bottomLeft.x) / 1920.0f, sy = (bottomLeft.y - topRight.y) / 1080.0f;
            const float cx = bottomLeft.x + world.Position.x * sx, cy = bottomLeft.y - world.Position.y * sy;
            const float hw = std::abs(world.Scale.x) * sx / 2.0f, hh = std::abs(world.Scale.y) * sy / 2.0f;
            return {int(cx - hw), int(cy - hh), int(cx + hw), int(cy + hh)};
        }

        // The title and every button and slider under the object's UI (or only the named ones) show
        // something in their rectangles; returns how many were checked.
        static int ExpectControlsVisible(const char* object, const Screen& screen,
                                         const std::vector<std::string>& only = {})
        {
            const std::uint64_t id = Engine::FindGameObjectByName(object);
            EXPECT_NE(id, 0u) << object;
            auto* ui = id ? Engine::GetGameObject(id).GetComponent<Engine::UI::UIComponent>() : nullptr;
            if (!ui)
                return 0;
            ui->UpdateAnchor(false);
            int checked = 0;
            const std::function<void(const UIElement&)> visit = [&](const UIElement& parent)
            {
                for (const Engine::UI::NamedElement& child : parent.GetChildren())
                {
                    const UIElement& element = *child.Element;
                    const bool control = dynamic_cast<const Engine::UI::Button*>(&element) ||
                                         dynamic_cast<const Engine::UI::Slider*>(&element);
                    const bool named = std::find(only.begin(), only.end(), child.Name) != only.end();
                    if (only.empty() ? control || child.Name == "Title" : named)
                    {
                        float commonest = 0.0f, contrast = 0.0f;
                        screen.Measure(RectOf(*ui, element), commonest, contrast);
                        EXPECT_LT(commonest, 0.97f) << object << " / " << child.Name << " is one flat colour";
                        EXPECT_GT(contrast, 0.2f) << object << " / " << child.Name << " shows no contrast";
                        ++checked;
                    }
                    if (!control)
                        visit(element);
                }
            };
            visit(ui->GetRoot());
            return checked;
        }
    };

    struct Stage
    {
        const char* level;
        float seconds; // when the stage is looked at
    };
    void PrintTo(const Stage& stage, std::ostream* out) { *out << stage.level; }

    class FlowStage : public FlowScreens, public ::testing::WithParamInterface<Stage>
    {
    };

    // Each stage a player passes through, looked at early and once it has settled.
    TEST_P(FlowStage, IsNotBlank)
    {
        const Stage stage = GetParam();
        TestSupport::LogCapture quiet;
        StartEngine({"-level", stage.level}, k_Window);
        const std::string name = std::filesystem::path(stage.level).stem().string();
        Seconds(0.5f);
        ExpectNotBlank(Frame(name + "_early"), std::string(stage.level) + " at 0.5 s");
        Seconds(stage.seconds - 0.5f);
        ExpectNotBlank(Frame(name), std::string(stage.level) + " at " + std::to_string(stage.seconds) + " s");
    }

    std::string StageName(const ::testing::TestParamInfo<Stage>& info)
    {
        std::string name = info.param.level;
        name = name.substr(0, name.find('.'));
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    }

    INSTANTIATE_TEST_SUITE_P(Flow, FlowStage,
                             ::testing::Values(Stage{"kssplash.json", 2.0f}, Stage{"mainmenu.json", 2.0f},
                                               Stage{"Level_CharacterSelect.json", 2.0f},
                                               Stage{"Level_HowTo_Keyboard.json", 2.0f}, Stage{"Level_1.json", 3.0f},
                                               Stage{"credits.json", 3.0f}),
                             StageName);

    // The sample levels a player can start with "-level" show their stage too.
    INSTANTIATE_TEST_SUITE_P(Samples, FlowStage,
                             ::testing::Values(Stage{"Level_Fight.json", 2.0f}, Stage{"Level_Abilities.json", 2.0f},
                                               Stage{"Level_Enemies.json", 2.0f}),
                             StageName);

    TEST_F(FlowScreens, MainMenuShowsItsTitleAndButtons)
    {
        TestSupport::LogCapture quiet;
        StartEngine({"-level", "mainmenu.json"}, k_Window);
        // Past the loading wipe.
        Seconds(3.0f);
        const Screen screen = Frame("mainmenu_controls");
        EXPECT_EQ(ExpectControlsVisible("MainMenu_Title", screen), 1);
        EXPECT_EQ(ExpectControlsVisible("MainMenu_Buttons", screen), 5);
    }

    TEST_F(FlowScreens, OptionsMenuShowsItsControls)
    {
        TestSupport::LogCapture quiet;
        StartEngine({"-level", "mainmenu.json"}, k_Window);
        Seconds(3.0f);
        ASSERT_TRUE(Engine::UI::RunButtonAction("Open Options", ""));
        Seconds(1.0f);
        const Screen screen = Frame("options");
        ExpectNotBlank(screen, "options");
        // The title, three sliders, the colour arrows, full screen and back.
        EXPECT_EQ(ExpectControlsVisible("Pause_OptionsMenu", screen), 8);
    }

    // The score board is added over the stage when the match ends, centred on the screen: its
    // Continue button sits at the bottom of the board.
    TEST_F(FlowScreens, ScoreBoardShowsItsContinueButtonOverTheStage)
    {
        TestSupport::LogCapture quiet;
        StartEngine({"-level", "Level_1.json"}, k_Window);
        Seconds(3.0f);
        ASSERT_TRUE(Serialization::LoadLevelFromFile("levels/Level_Score.json", false, false, nullptr));
        Seconds(1.0f);
        const Screen screen = Frame("score");
        ExpectNotBlank(screen, "score");
        EXPECT_EQ(ExpectControlsVisible("Score_Board", screen, {"Continue"}), 1);
    }

    TEST_F(FlowScreens, PauseMenuShowsItsButtonsOverTheMatch)
    {
        TestSupport::LogCapture quiet;
        StartEngine({"-level", "Level_1.json"}, k_Window);
        Seconds(3.0f);
        ASSERT_TRUE(Engine::UI::RunButtonAction("Open Pause", ""));
        Seconds(1.0f);
        const Screen screen = Frame("pause");
        ExpectNotBlank(screen, "pause");
        EXPECT_EQ(ExpectControlsVisible("Pause_PauseMenu", screen), 5);
    }
} // namespace
