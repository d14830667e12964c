// Sliders: the snap grid, clamping, the events per bus entry, the fill, the hit area with a knob
// and the controller's stepping cadence.
#include "UIFixture.h"

#include "Common/LogCapture.h"
#include "Game/Level/ComponentJson.h"
#include "Game/UI/Slider.h"
#include "Game/UI/UIComponent.h"
#include "Input/Controllers.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

using namespace Engine::UI;

namespace
{
    // Records the value events it sees.
    class EventRecorder : public Engine::BaseSystem<EventRecorder>
    {
    public:
        void Init() override {}
        void Shutdown() override {}
        void OnLevelLoad(std::string_view) override {}
        void OnLevelUnload(std::string_view) override {}
        // Only BusVolumeChanged is kept, recorded as its Text, "=", then Value through
        // std::to_string, which prints six decimals, so a value of 1 reads "1.000000".
        void OnEvent(const Engine::Event& event) override
        {
            if (event.Name.View() == "BusVolumeChanged")
                Seen.push_back(event.Text + "=" + std::to_string(event.Value));
        }
        std::int32_t HandleEvent(const Engine::Event&) override { return 0; }
        // Kept in arrival order, so the bus test also checks the order in which entries are sent.
        std::vector<std::string> Seen;
    };

    class SliderTest : public TestSupport::UIFixture
    {
    protected:
        // A 400 by 40 bar centred at (960, 540), so it spans x 760 to 1160, with the 0 to 1 range
        // the cases below rely on; the default step of 0 gives the ungridded slider used for the
        // smooth controller sweep.
        static std::unique_ptr<Slider> MakeSlider(float step = 0.0f)
        {
            auto slider = std::make_unique<Slider>(glm::vec3(960, 540, 0), glm::vec2(400, 40), 0.0f, true, 0.0f, 1.0f,
                                                   0.0f, glm::vec4(1.0f), glm::vec4(0.0f));
            slider->Step = step;
            return slider;
        }
    };

    TEST_F(SliderTest, SnapsToTheFirstGridValueWithinHalfAStepAndClamps)
    {
        const auto slider = MakeSlider(0.25f);
        // With step 0.25: 0.6 is 0.1 from 0.5 and snaps there; 0.625 is exactly half a step from
        // both 0.5 and 0.75 and takes the first, 0.5; 0.63 is just past the midpoint, so 0.75; -3
        // and 5 clamp to 0 and 1; 0.99 snaps up to 1.
        const struct
        {
            float in, out;
        } cases[] = {{0.6f, 0.5f}, {0.625f, 0.5f}, {0.63f, 0.75f}, {-3.0f, 0.0f}, {5.0f, 1.0f}, {0.99f, 1.0f}};
        for (const auto& c : cases)
        {
            slider->SetValue(c.in, true);
            EXPECT_FLOAT_EQ(slider->CurrentValue, c.out) << c.in;
        }
        // Passing false skips the grid, so 0.6 stays although it lies off the 0.25 grid.
        slider->SetValue(0.6f, false);
        EXPECT_FLOAT_EQ(slider->CurrentValue, 0.6f) << "no snapping asked";

        // A tiny step over a huge range still ends.
        Slider wide(glm::vec3(0.0f), glm::vec2(1.0f), 0.0f, true, 0.0f, 1e9f, 0.0f, glm::vec4(1.0f), glm::vec4(1.0f));
        // A step of 1e-6 over a range of 1e9 makes 1e15 grid points; the tolerance of 1 allows for
        // float rounding at a magnitude of 5e8.
        wide.Step = 1e-6f;
        wide.SetValue(5e8f, true);
        EXPECT_NEAR(wide.CurrentValue, 5e8f, 1.0f);
    }

    TEST_F(SliderTest, EachBusEntrySendsItsEvent)
    {
        EventRecorder recorder;
        const auto slider = MakeSlider();
        slider->EventType = Utility::PooledString("BusVolumeChanged");
        // Entries are split on ';' and the trailing ';' yields no empty third entry, so exactly
        // two events arrive, in the order written.
        slider->SetEventData("bus:/Unpaused/Music;bus:/Paused/Music;");
        // The 5 is clamped to the maximum 1 before it is sent, and false asks for no snapping.
        slider->SetValue(5.0f, false);
        EXPECT_EQ(recorder.Seen,
                  (std::vector<std::string>{"bus:/Unpaused/Music=1.000000", "bus:/Paused/Music=1.000000"}));
        // A slider whose data was never set reports no entries at all.
        EXPECT_EQ(MakeSlider()->GetEventEntries(), std::vector<std::string>{}) << "empty data, no entries";
    }

    // Data may name only the slider's own event; an engine pass named there (an update sent by a
    // value set inside the update, a draw, the destruction check) is reported and not sent.
    TEST_F(SliderTest, DataNamesNoEventButTheBusVolumeEvent)
    {
        // Each case pairs the EventType written into the JSON with the name the slider keeps;
        // every name other than the bus-volume event ends up empty.
        const struct
        {
            const char* EventType;
            const char* Kept;
        } cases[] = {{"BusVolumeChanged", "BusVolumeChanged"},
                     {"", ""},
                     {"LogicUpdate", ""},
                     {"CheckDestroy", ""},
                     {"Draw", ""},
                     {"ConsoleCommand", ""},
                     {"SomethingElse", ""}};
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.EventType);
            rapidjson::Document document;
            // The case's EventType is spliced in as the last JSON field, with every other field
            // fixed.
            const std::string text = std::string(R"({"Type": "Slider", "Position": [0, 0, 0], "Scale": [1, 1],
                "Interactable": false, "MinValue": 0, "MaxValue": 1, "CurrentValue": 0,
                "FrontColor": [1, 1, 1, 1], "BackColor": [0, 0, 0, 1], "EventType": ")") +
                                     c.EventType + R"("})";
            document.Parse(text.c_str());
            // The capture is created before deserializing, so it catches the report made while the
            // slider is read.
            TestSupport::LogCapture log;
            const auto element = Serialization::DeserializeUIElement(document);
            const auto* slider = dynamic_cast<const Slider*>(element.get());
            ASSERT_NE(slider, nullptr);
            EXPECT_EQ(slider->EventType.View(), c.Kept);
            // A kept name or an empty name logs nothing; any other name, for example "Draw", logs
            // the message exactly once.
            EXPECT_EQ(log.Count("is not an event a slider sends"), *c.Kept || !*c.EventType ? 0 : 1);
        }
    }

    TEST_F(SliderTest, FillFollowsTheValueAndNeverDividesByZero)
    {
        auto slider = MakeSlider();
        // A single front material, so the fill can be read back from its TextureScale.
        slider->SetFrontMaterials({Graphics::Material()});
        slider->SetValue(0.25f, false);
        EXPECT_FLOAT_EQ(slider->GetFill(), 0.25f);
        // The fill scales only the texture's x: a value of 0.25 gives (0.25, 1).
        EXPECT_EQ(slider->FrontMaterials[0].GetParam(Graphics::MaterialParams::TextureScale), glm::vec2(0.25f, 1.0f));
        slider->InvertPercentage = true;
        slider->SetValue(0.0f, false);
        // Inverted, the minimum gives a fill of 1, where the plain fill would be 0.
        EXPECT_FLOAT_EQ(slider->GetFill(), 1.0f) << "inverted at the minimum: full";

        // Min, max and current are all 2, a zero range, so the fill comes out as 0.
        Slider flat(glm::vec3(0.0f), glm::vec2(1.0f), 0.0f, true, 2.0f, 2.0f, 2.0f, glm::vec4(1.0f), glm::vec4(1.0f));
        EXPECT_EQ(flat.GetFill(), 0.0f);
    }

    TEST_F(SliderTest, MouseDragSetsTheSnappedValueInsideTheKnobWidenedArea)
    {
        const std::uint64_t id = Engine::CreateGameObject();
        UIComponent& ui = Attach<UIComponent>(id, 0, glm::vec3(0.0f), glm::vec2(1.0f), 0.0f);
        auto* slider = static_cast<Slider*>(ui.GetRoot().AddChild("Volume", MakeSlider(0.25f)));
        // 60 % along the 400-unit bar (x 760..1160): 0.6 snaps to 0.5.
        PointAt({1000, 540});
        LeftButton(true);
        InputFrame();
        ui.OnLogicUpdate(0.016f);
        EXPECT_FLOAT_EQ(slider->CurrentValue, 0.5f);
        EXPECT_TRUE(slider->IsDragging());
        // The drag goes on outside while the button is held.
        PointAt({2000, 900});
        InputFrame();
        ui.OnLogicUpdate(0.016f);
        // The x of 2000 is far right of the bar's edge at 1160, so the held drag clamps to the
        // maximum 1; the y of 900, off the bar, does not end it.
        EXPECT_FLOAT_EQ(slider->CurrentValue, 1.0f);
        LeftButton(false);
        InputFrame();
        ui.OnLogicUpdate(0.016f);
        // Releasing the button ends the drag.
        EXPECT_FALSE(slider->IsDragging());

        // Without a knob the hit area is the bar; a knob of scale 2 widens it by the bar height.
        PointAt({740, 540});
        LeftButton(true);
        InputFrame();
        ui.OnLogicUpdate(0.016f);
        // The x of 740 is 20 units left of the bar's edge at 760, so it is outside the bare bar
        // and no drag starts.
        EXPECT_FALSE(slider->IsDragging());
        // Released first, so the knob case begins with a fresh press.
        LeftButton(false);
        InputFrame();
        ui.OnLogicUpdate(0.016f);
        slider->SetKnob(Slider::Knob());
        PointAt({740, 540});
        LeftButton(true);
        InputFrame();
        ui.OnLogicUpdate(0.016f);
        EXPECT_TRUE(slider->IsDragging());
        // With the knob, the same point lies inside the widened area; being left of the bar, it
        // maps to the minimum, 0.
        EXPECT_FLOAT_EQ(slider->CurrentValue, 0.0f);
    }

    TEST_F(SliderTest, ControllerSweepsSmoothlyAndStepsOnItsCadence)
    {
        const std::uint64_t id = Engine::CreateGameObject();
        UIComponent& ui = Attach<UIComponent>(id, 0, glm::vec3(0.0f), glm::vec2(1.0f), 0.0f);
        auto* smooth = static_cast<Slider*>(ui.GetRoot().AddChild("Smooth", MakeSlider()));
        // Selected marks the slider the pad drives.
        smooth->Selected = true;
        auto& pad = Fake.Plug(0);
        pad.Buttons[SDL_CONTROLLER_BUTTON_DPAD_RIGHT] = true;
        for (int i = 0; i < 5; ++i)
        {
            InputFrame();
            ui.OnLogicUpdate(0.1f);
        }
        // Five frames of 0.1 s make 0.5 s, half of the full 1 s sweep, so the value is 0.5.
        EXPECT_NEAR(smooth->CurrentValue, 0.5f, 1e-5f) << "0..1 in uiSliderTimer (1 s)";

        // Deselected, so from here on the pad drives only the stepped slider.
        smooth->Selected = false;
        auto* stepped = static_cast<Slider*>(ui.GetRoot().AddChild("Stepped", MakeSlider(0.1f)));
        stepped->Selected = true;
        // The cadence restarts from zero, so the first frame steps at once and gives 0.1.
        SliderRepeatTimer = 0.0f;
        std::vector<float> values;
        for (int i = 0; i < 6; ++i)
        {
            InputFrame();
            ui.OnLogicUpdate(0.05f);
            // Rounded to hundredths, so accumulated sums such as 0.1 + 0.1 compare equal to the
            // listed values.
            values.push_back(std::round(stepped->CurrentValue * 100.0f) / 100.0f);
        }
        // One step at once, then one each 0.1 s.
        EXPECT_EQ(values, (std::vector<float>{0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f}));
        // Left right after a right step acts at once.
        Fake.Devices[0].Buttons[SDL_CONTROLLER_BUTTON_DPAD_RIGHT] = false;
        // From 0.3, pressing left takes one step back to 0.2 within a 0.01 s frame, far shorter
        // than the 0.1 s cadence.
        Fake.Devices[0].Buttons[SDL_CONTROLLER_BUTTON_DPAD_LEFT] = true;
        InputFrame();
        ui.OnLogicUpdate(0.01f);
        EXPECT_NEAR(stepped->CurrentValue, 0.2f, 1e-5f);
    }

    TEST_F(SliderTest, NonInteractableSliderNeverTakesTheLayerOrTheMouse)
    {
        const std::uint64_t id = Engine::CreateGameObject();
        // The UI sits at z 9; an InteractiveLayerZ still at 0 afterwards shows the layer was never
        // claimed.
        UIComponent& ui = Attach<UIComponent>(id, 0, glm::vec3(0.0f, 0.0f, 9.0f), glm::vec2(1.0f), 0.0f);
        auto* bar = static_cast<Slider*>(ui.GetRoot().AddChild("Bar", MakeSlider()));
        bar->Interactable = false;
        PointAt({960, 540});
        LeftButton(true);
        InputFrame();
        ui.OnLogicUpdate(0.016f);
        // The press on the bar's centre neither raises the interactive layer to 9 nor selects the
        // non-interactable bar.
        EXPECT_EQ(InteractiveLayerZ, 0.0f);
        EXPECT_FALSE(bar->Selected);
        EXPECT_TRUE(bar->BusRead()) << "the first update still reads its bus";
    }
} // namespace
