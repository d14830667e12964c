// Buttons under the pointer and the controller: the pointer's mapping into UI space, clicks and
// drags, toggles, layer blocking, the controller selection's cadence and the recolouring of the
// button's images.
#include "UIFixture.h"

#include "Game/UI/Button.h"
#include "Game/UI/Image.h"
#include "Game/UI/UIComponent.h"
#include "Game/UI/UIInput.h"
#include "Input/Controllers.h"

#include <gtest/gtest.h>

using namespace Engine::UI;

namespace
{
    // Helpers shared by the tests: each test builds a UI tree on a new game object, hangs buttons
    // off its root, and drives it with Step, which pairs one input frame with one logic update.
    class ButtonTest : public TestSupport::UIFixture
    {
    protected:
        // A screen-space component (no anchor) holding named buttons of 200 x 100 units.
        UIComponent& MakeUI()
        {
            const std::uint64_t id = Engine::CreateGameObject();
            return Attach<UIComponent>(id, 0, glm::vec3(0.0f), glm::vec2(1.0f), 0.0f);
        }
        static Button& AddButton(UIComponent& ui, const std::string& name, glm::vec3 position,
                                 std::vector<ButtonFunction> functions = {})
        {
            // The tree takes ownership of the new Button through the unique_ptr. The static_cast
            // holds because the child just added is that Button, and the returned reference is
            // valid while the tree keeps the child.
            auto* button = static_cast<Button*>(ui.GetRoot().AddChild(
                name, std::make_unique<Button>(position, glm::vec2(200.0f, 100.0f), std::move(functions), true,
                                               std::vector<glm::vec4>{})));
            return *button;
        }
        // An input frame, then one logic update of the component.
        void Step(UIComponent& ui, float seconds = 1.0f / 60.0f)
        {
            // Input goes first so the update reads this frame's pointer and buttons rather than
            // the last frame's.
            InputFrame();
            ui.OnLogicUpdate(seconds);
        }
        // The "Move Camera" action writes its data into this variable, so comparing it with the
        // action's data shows whether a button's action ran.
        static std::string Center() { return Utility::FindConVar("cam_force_center")->GetValue(); }
    };

    TEST_F(ButtonTest, PointerMapsThroughTheLetterboxWithYUp)
    {
        const struct
        {
            int x, y;
            glm::vec2 ui;
        } cases[] = {{0, 900, {0, 0}}, {1600, 0, {1920, 1080}}, {800, 450, {960, 540}}, {400, 225, {480, 810}}};
        for (const auto& c : cases)
        {
            Fake.MouseX = c.x;
            Fake.MouseY = c.y;
            InputFrame();
            EXPECT_EQ(GetMouseUIPosition(false), c.ui) << c.x << ", " << c.y;
        }
    }

    TEST_F(ButtonTest, ClickRunsTheActionsOnlyWhenReleasedOverTheButton)
    {
        UIComponent& ui = MakeUI();
        Button& button = AddButton(ui, "Go", glm::vec3(960, 540, 0), {{"Move Camera", "300 -120"}});
        PointAt({960, 540});
        Step(ui);
        EXPECT_EQ(button.GetState(), Button::ActiveHover);
        EXPECT_GT(button.ShakeTime, 0.0f) << "becoming hovered shakes the button";
        LeftButton(true);
        Step(ui);
        EXPECT_EQ(button.GetState(), Button::Down);

        // Dragged out and released outside: nothing runs, the button rests.
        PointAt({1500, 540});
        // Moving off while held leaves the button pressed from the outside; the release below also
        // happens outside.
        Step(ui);
        LeftButton(false);
        Step(ui);
        EXPECT_EQ(button.GetState(), Button::Active);
        EXPECT_EQ(Center(), "");

        // Pressed, dragged out, back in while held (hover), released: still nothing.
        PointAt({960, 540});
        LeftButton(true);
        Step(ui);
        PointAt({1500, 540});
        Step(ui);
        PointAt({960, 540});
        Step(ui);
        // Returning while still held shows only hover, not Down, so the press was dropped when the
        // pointer left and this release runs nothing.
        EXPECT_EQ(button.GetState(), Button::ActiveHover);
        LeftButton(false);
        Step(ui);
        EXPECT_EQ(Center(), "");

        // A plain click.
        LeftButton(true);
        Step(ui);
        LeftButton(false);
        Step(ui);
        EXPECT_EQ(Center(), "300 -120");
        // After a click the button goes back to hover, not Down, because the pointer is still on
        // it.
        EXPECT_EQ(button.GetState(), Button::ActiveHover);
    }

    TEST_F(ButtonTest, EdgesAreOutside)
    {
        UIComponent& ui = MakeUI();
        Button& button = AddButton(ui, "Go", glm::vec3(960, 540, 0));
        // x 840..1080, y 480..600: whole mouse pixels (1.2 units each) at the edges.
        button.Local.Scale = glm::vec2(240.0f, 120.0f);
        // A point exactly on any of the four edges counts as outside.
        for (const glm::vec2 at : {glm::vec2(840.0f, 540.0f), glm::vec2(1080.0f, 540.0f), glm::vec2(960.0f, 600.0f),
                                   glm::vec2(960.0f, 480.0f)})
        {
            PointAt(at);
            Step(ui);
            EXPECT_EQ(button.GetState(), Button::Active) << at.x << ", " << at.y;
        }
        // One mouse pixel inside the left edge, 840 + 1.2, is the first point that hovers.
        PointAt({841.2f, 540.0f});
        Step(ui);
        EXPECT_EQ(button.GetState(), Button::ActiveHover);
    }

    TEST_F(ButtonTest, ToggleButtonFlipsBetweenPressedAndActiveHover)
    {
        UIComponent& ui = MakeUI();
        Button& button = AddButton(ui, "Toggle", glm::vec3(960, 540, 0));
        button.Toggleable = true;
        PointAt({960, 540});
        // Each full click flips IsPressed: the first leaves it pressed (PressedHover), the second
        // unpressed (ActiveHover).
        for (const Button::State expected : {Button::PressedHover, Button::ActiveHover})
        {
            LeftButton(true);
            Step(ui);
            LeftButton(false);
            Step(ui);
            EXPECT_EQ(button.GetState(), expected);
            EXPECT_EQ(button.IsPressed, expected == Button::PressedHover);
        }
        // After two clicks the button is unpressed, so leaving it gives plain Active.
        PointAt({100, 100});
        Step(ui);
        EXPECT_EQ(button.GetState(), Button::Active);
    }

    TEST_F(ButtonTest, LowerLayerIgnoresInputUntilTheUpperElementIsGone)
    {
        UIComponent& ui = MakeUI();
        Button& low = AddButton(ui, "Low", glm::vec3(960, 540, 1), {{"Move Camera", "1 1"}});
        const std::uint64_t overlay = Engine::CreateGameObject();
        AddButton(Attach<UIComponent>(overlay, 0, glm::vec3(0.0f), glm::vec2(1.0f), 0.0f), "High",
                  glm::vec3(200, 200, 5));
        // Updates both trees after one shared input frame; the null check keeps this working once
        // the overlay's component is removed.
        auto both = [&]
        {
            InputFrame();
            for (UIComponent* each : {&ui, Engine::GetGameObject(overlay).GetComponent<UIComponent>()})
                if (each)
                    each->OnLogicUpdate(1.0f / 60.0f);
        };
        PointAt({960, 540});
        both();
        both();
        // The layer takes the overlay button's z of 5 although the pointer is far from it at (200,
        // 200). So the low button, at z 1, stays Active and its click below runs nothing.
        EXPECT_EQ(InteractiveLayerZ, 5.0f);
        EXPECT_EQ(low.GetState(), Button::Active);
        LeftButton(true);
        both();
        LeftButton(false);
        both();
        EXPECT_EQ(Center(), "");

        // The overlay's tree goes: the layer value resets and the low button is on top again.
        Engine::GetGameObject(overlay).SetComponent(Engine::ComponentPool<UIComponent>::TypeId(), -1);
        EXPECT_EQ(InteractiveLayerZ, 0.0f);
        both();
        EXPECT_EQ(InteractiveLayerZ, 1.0f);
        EXPECT_EQ(low.GetState(), Button::ActiveHover);
    }

    TEST_F(ButtonTest, HeldDirectionMovesAtOnceThenEveryWait)
    {
        // A wait of 0.2 s means two 0.1 s frames pass between repeated moves.
        Utility::FindConVar("uiTimeWait")->Set("0.2");
        UIComponent& ui = MakeUI();
        const char* names[] = {"A", "B", "C", "D", "E"};
        for (int i = 0; i < 5; ++i)
        {
            Button& button = AddButton(ui, names[i], glm::vec3(300.0f * float(i), 100, 0));
            if (i > 0)
                button.SetNeighborName(Button::Left, names[i - 1]);
            if (i < 4)
                button.SetNeighborName(Button::Right, names[i + 1]);
        }
        // Only A starts selected; the neighbour names link A to E in a row.
        static_cast<Button*>(ui.GetRoot().FindChild("A"))->Selected = true;
        auto selected = [&]
        {
            std::string which;
            // Concatenates the names of every selected button, so a result of one name also proves
            // there is exactly one selection.
            for (const NamedElement& child : ui.GetRoot().GetChildren())
                if (static_cast<Button*>(child.Element.get())->Selected)
                    which += child.Name;
            return which;
        };
        Fake.Plug(0).Buttons[SDL_CONTROLLER_BUTTON_DPAD_RIGHT] = true;
        std::string path = selected();
        // 0.1 s frames: one move at once, then one per 0.2 s.
        for (int frame = 0; frame < 5; ++frame)
        {
            Step(ui, 0.1f);
            path += selected();
        }
        // The first frame moves at once to B, then every second frame moves on: C at 0.3 s and D
        // at 0.5 s. That gives one letter per frame after the starting A.
        EXPECT_EQ(path, "ABBCCD");
        // Released, then pressed again: moves at once.
        Fake.Devices[0].Buttons[SDL_CONTROLLER_BUTTON_DPAD_RIGHT] = false;
        Step(ui, 0.1f);
        Fake.Devices[0].Buttons[SDL_CONTROLLER_BUTTON_DPAD_RIGHT] = true;
        Step(ui, 0.1f);
        EXPECT_EQ(selected(), "E");
        // Left and right together: left wins.
        Fake.Devices[0].Buttons[SDL_CONTROLLER_BUTTON_DPAD_LEFT] = true;
        // From E with both directions held, one 0.5 s update moves a single step to D, not two,
        // although 0.5 s exceeds the 0.2 s wait.
        Step(ui, 0.5f);
        EXPECT_EQ(selected(), "D");
    }

    TEST_F(ButtonTest, StatesRecolourImagesUpToTheFirstWithoutMaterial)
    {
        // Colours are picked by state: ActiveHover takes the third one, green.
        Button button(glm::vec3(0.0f), glm::vec2(1.0f), {}, true,
                      {glm::vec4(1.0f), glm::vec4(0.5f), glm::vec4(0.0f, 1.0f, 0.0f, 1.0f)});
        auto* first = static_cast<Image*>(button.AddChild(
            "Face", std::make_unique<Image>(Graphics::Material(), glm::vec3(0.0f), glm::vec2(1.0f), 0.0f, true)));
        button.AddChild("Plain", CreateDefaultImage());
        auto* after = static_cast<Image*>(button.AddChild(
            "Late", std::make_unique<Image>(Graphics::Material(), glm::vec3(0.0f), glm::vec2(1.0f), 0.0f, true)));
        // SetState walks the button's images in child order and tints each one until the plain
        // default image stops it, so only Face changes.
        button.SetState(Button::ActiveHover);
        EXPECT_EQ(first->Material->GetParam(Graphics::MaterialParams::ColorScalar), glm::vec4(0, 1, 0, 1));
        // The tinted image is also switched to blending.
        EXPECT_EQ(first->Material->GetEnumParam(Graphics::MaterialParams::BlendMode), Graphics::BlendMode::Blend);
        EXPECT_FALSE(after->Material->IsSet(Graphics::MaterialParams::ColorScalar));

        Button blocked(glm::vec3(0.0f), glm::vec2(1.0f), {}, true, {glm::vec4(0.25f)});
        blocked.AddChild("Plain", CreateDefaultImage());
        auto* second = static_cast<Image*>(blocked.AddChild(
            "Face", std::make_unique<Image>(Graphics::Material(), glm::vec3(0.0f), glm::vec2(1.0f), 0.0f, true)));
        // Here the plain image comes first, so the walk stops before it reaches Face.
        blocked.SetState(Button::Pressed);
        EXPECT_FALSE(second->Material->IsSet(Graphics::MaterialParams::ColorScalar));
    }
} // namespace
