// The type panels of the UI element editor: Image, Button (its actions, states, sounds, shakes and
// controller neighbours), Slider (range, value, colours, event, knob, materials) and Text.
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Audio/AudioEngine.h"
#include "Editor/Gui.h"
#include "Editor/Inspector/FieldEditors.h"
#include "Editor/Inspector/PanelKit.h"
#include "Editor/Inspector/ScopedImGui.h"
#include "Editor/Inspector/UIElementEditor.h"
#include "Game/UI/Button.h"
#include "Game/UI/ButtonActions.h"
#include "Game/UI/Image.h"
#include "Game/UI/Slider.h"
#include "Game/UI/Text.h"
#include "Graphics/Materials/Material.h"
#include "Utility/ReflectBuilders.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace Inspector
{
    namespace
    {
        // The label column of the panel's rows.
        LabelColumn Column() { return LabelColumn("Button Shake Time On Hover "); }

        // Edits the material through the reflected property editor for Graphics::Material. The
        // callers treat the returned bool as "changed" and only then write the copy back.
        bool MaterialField(const char* label, Graphics::Material& material)
        {
            return ImGuiPropsFromReflection(label, &material, Utility::TypeInfoOf<Graphics::Material>(), Hints());
        }

        // An optional material behind a check box: ticking gives it a new default material,
        // clearing removes it; with one, its editor under `editorLabel`. The result is the
        // material as it should be stored, or nothing when unchanged.
        std::optional<std::optional<Graphics::Material>>
        OptionalMaterial(const char* checkLabel, const char* editorLabel, const std::optional<Graphics::Material>& now)
        {
            // `has` starts as the stored state. Clicking the box flips it, and the click alone
            // decides the result for this frame, so no material editor is drawn in the frame of
            // the toggle.
            bool has = now.has_value();
            // A tick yields an outer optional holding a fresh default Material. A clear converts
            // nullopt into an empty inner optional, so the outer optional is engaged and the
            // caller stores "no material". Engaged means change, disengaged means leave as is.
            if (LabeledCheckbox(checkLabel, has))
                return has ? std::optional<Graphics::Material>(Graphics::Material()) : std::nullopt;
            // With no material and no click there is nothing to edit, so the outer optional stays
            // empty and the caller keeps the current state.
            if (!now)
                return std::nullopt;
            // The copy is edited, so the stored material changes only through the caller's setter.
            // That happens only when the editor reports a change.
            Graphics::Material edited = *now;
            if (MaterialField(editorLabel, edited))
                return std::optional<Graphics::Material>(std::move(edited));
            return std::nullopt;
        }

        // The current text, then an entry that starts empty every frame and is taken over on
        // Enter (also when empty).
        std::optional<std::string> EntryField(const char* id, std::string_view current, bool multiline = false,
                                              std::size_t size = 512)
        {
            // The stored value is printed beside the entry, because the entry itself never shows
            // it.
            Editor::Gui::Text(current);
            ImGui::SameLine();
            // The buffer is zeroed on every call, so the field starts blank each frame and a
            // partly typed entry is not kept. Text is limited to size - 1 bytes, for example 511
            // with the default 512.
            std::vector<char> buffer(size, '\0');
            // EnterReturnsTrue makes the widget report true only on Enter. In the multiline form
            // CtrlEnterForNewLine makes Ctrl+Enter insert a line break while plain Enter submits.
            const bool entered =
                multiline ? ImGui::InputTextMultiline(id, buffer.data(), buffer.size(), {0, 0},
                                                      ImGuiInputTextFlags_EnterReturnsTrue |
                                                          ImGuiInputTextFlags_CtrlEnterForNewLine)
                          : ImGui::InputText(id, buffer.data(), buffer.size(), ImGuiInputTextFlags_EnterReturnsTrue);
            if (!entered)
                return std::nullopt;
            // The string is read up to the first NUL. Pressing Enter on an empty entry therefore
            // returns an empty string, and the caller stores it.
            return std::string(buffer.data());
        }

        bool ColourRow(const char* label, const char* tooltip, glm::vec4& colour)
        {
            Column().Label(label, tooltip);
            // HDR lets components go past 1, and the return value is the widget's own changed
            // flag. FloatRow and CheckboxRow below write straight into the referenced field
            // instead.
            return ImGui::ColorEdit4(Hidden(label).c_str(), &colour.x,
                                     ImGuiColorEditFlags_HDR | ImGuiColorEditFlags_DisplayRGB);
        }

        void FloatRow(const char* label, const char* tooltip, float& value)
        {
            Column().Label(label, tooltip);
            DragFloat(Hidden(label).c_str(), value, 0.1f);
        }

        void CheckboxRow(const char* label, const char* tooltip, bool& value)
        {
            Column().Label(label, tooltip);
            ImGui::Checkbox(Hidden(label).c_str(), &value);
        }

        // "Controller Config": the neighbour names of the slots, each an entry field.
        template <class Element> void ControllerConfig(Element& element, int slots)
        {
            // Rows are picked by slot index: 0 Up, 1 Down, 2 Left, 3 Right. `slots` must not
            // exceed 4, and with 2 slots only Up and Down are shown.
            static constexpr std::array<std::array<const char*, 2>, 4> k_Rows{
                {{"Up: ", "##ccUp"}, {"Down: ", "##ccDown"}, {"Left: ", "##ccLeft"}, {"Right: ", "##ccRight"}}};
            const ScopedTreeNode node(ImGui::TreeNode("Controller Config"));
            if (!node)
                return;
            for (int slot = 0; slot < slots; ++slot)
            {
                ImGui::TextUnformatted(k_Rows[std::size_t(slot)][0]);
                ImGui::SameLine();
                // A neighbour name is replaced only when Enter is pressed in its entry. An empty
                // entry stores an empty name.
                if (auto entered = EntryField(k_Rows[std::size_t(slot)][1], element.GetNeighborName(slot)))
                    element.SetNeighborName(slot, std::move(*entered));
            }
        }

        // `set` is a Button member setter such as SetOnDownSound. The choice comes from the audio
        // engine's sound names and is edited in a copy, so the setter runs only when the combo
        // reports a new pick.
        void SoundCombo(const char* id, const std::string& current, void (Engine::UI::Button::*set)(std::string),
                        Engine::UI::Button& button)
        {
            std::string chosen = current;
            if (StringListCombo(id, chosen, AudioEngine::GetSoundNames()))
                (button.*set)(std::move(chosen));
        }

        // There is one tree-node title per Button state index, and UIEditButton passes that index
        // to UIEditButtonState. The array length is tied to Button::StateCount, so a different
        // count will not compile with this list.
        constexpr std::array<const char*, Engine::UI::Button::StateCount> k_StateNodes{
            "Active State",  "Inactive State", "Active Hover State",
            "Pressed State", "Down State",     "Pressed Hover State"};
    } // namespace

    // ---- Image ----

    void UIEditImage(Engine::UI::Image& image)
    {
        Column().Label("Should Draw?",
                       "If false, this image could be used as a blank canvas for sorting\nother elements.");
        // The flag is written directly by the checkbox.
        ImGui::Checkbox("##ShouldDraw", &image.ShouldDraw);
        // With drawing off, the material rows are hidden, but the stored material is kept
        // untouched.
        if (!image.ShouldDraw)
            return;
        Column().Label("Has Material?", "If false, the image is just a plain white color.");
        bool has = image.Material.has_value();
        // A tick emplaces a default-constructed material and a clear resets it, in the same frame
        // as the click.
        if (ImGui::Checkbox("##hasmat", &has))
        {
            if (has)
                image.Material.emplace();
            else
                image.Material.reset();
        }
        if (image.Material)
            MaterialField("ImageMaterial", *image.Material);
        else
            ImGui::TextUnformatted(
                "You didn't give a material. You chose this life.\nThis is on you. Go back to sleep, and starve.");
    }

    // ---- Button ----

    std::vector<std::string> ButtonHandlerNames()
    {
        std::vector<std::string> names;
        // The names come from the ButtonActions table, so every entry in the combo is an action
        // that table has. They are sorted so the combo order does not depend on the table's
        // iteration order.
        for (const auto& [name, action] : Engine::UI::ButtonActions())
            names.push_back(name);
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string_view ButtonHandlerHelp(std::string_view handlerName)
    {
        // A name is looked up here first, then in the no-data list. Any other name, including an
        // empty one, gets the generic text, which is not empty, so its data field still shows.
        static constexpr std::array<std::array<std::string_view, 2>, 8> k_Help{{
            {"Load Level", "Data for Load Level is name of .json to load,\nfound in levels/ folder. e.g. \"cat.json\""},
            {"Open Confirm",
             "Data for Open Confirm is parsed into three parts,\nseparated by a delimiter. The first character\nin the "
             "string is the delimiter to use. The first\nsection is the text to display on the confirm\nscreen. "
             "(Press ctrl+enter for a new line.)\nThe second section is the function to call\nif \"Yes\" is clicked. "
             "The third section is the\ndata for that button function.\ne.g. \";Do you want to quit?;Quit "
             "Game;[no function data]\""},
            {"Move Camera", "Data for Move Camera is coordinates of camera,\ne.g. \"500 -300\""},
            {"Add Level", "Data for Add Level is name of .json to load,\nfound in levels/ folder. e.g. \"cat.json\""},
            {"Add Level At Transform",
             "Data for Add Level At Transform consists of\ntwo parts: firstly, the name of the .json to load,\nfound "
             "in the levels/ folder. The second part\nis the coordinates at which to position all objects.\ne.g. "
             "\"cat.json 500 -300 10\" (z-coord optional)"},
            {"Destroy Object", "Data for Destroy Object is the name of the\nobject to destroy. e.g. \"Boombox\""},
            {"Destroy Object After Time",
             "Data for Destroy Object After Time is parsed\nas two parts: first is the name of the object to "
             "destroy.\nSecond is the number of seconds before the\nobject deletes. e.g. \"Urban 5.5\""},
            {"Change Color Filter",
             "Data for Change Color Filter is one character:\neither 'r' or 'l' for switching right or left."},
        }};
        static constexpr std::array<std::string_view, 9> k_NoData{"Fullscreen",    "Close Confirm",  "Quit Game",
                                                                  "Open Controls", "Close Controls", "Open Options",
                                                                  "Close Options", "Open Pause",     "Close Pause"};
        for (const auto& [name, help] : k_Help)
            if (name == handlerName)
                return help;
        // An empty result is the signal UIEditButton uses to hide the data field for these
        // actions.
        if (std::find(k_NoData.begin(), k_NoData.end(), handlerName) != k_NoData.end())
            return {};
        return "No tooltip available.";
    }

    void UIEditButton(Engine::UI::Button& button)
    {
        if (const ScopedTreeNode functions(ImGui::TreeNode("Functions")); functions)
        {
            const std::vector<std::string> names = ButtonHandlerNames();
            // The index is advanced by hand because a removal erases the current record, and the
            // next one must then be visited at the same index.
            for (std::size_t i = 0; i < button.Functions.size();)
            {
                // Nodes are titled 1, 2, 3… by position, so after a removal the later records take
                // new titles.
                const std::string number = std::to_string(i + 1);
                const ScopedTreeNode node(ImGui::TreeNode(number.c_str()));
                // A collapsed record is skipped, and it can be neither edited nor removed this
                // frame.
                if (!node)
                {
                    ++i;
                    continue;
                }
                bool remove = false;
                // Right-clicking the record's tree node (mouse button 1) opens its context menu.
                // The only choice in it removes the record.
                if (ImGui::BeginPopupContextItem(nullptr, 1))
                {
                    remove = ImGui::MenuItem("Remove Function");
                    ImGui::EndPopup();
                }
                if (remove)
                {
                    button.Functions.erase(button.Functions.begin() + std::ptrdiff_t(i));
                    continue; // the next record took this place
                }
                Engine::UI::ButtonFunction& function = button.Functions[i];
                // The combo writes the chosen action name straight into the record. The help below
                // is looked up with the name as it stands after this frame's pick.
                StringListCombo("handlerName", function.HandlerName, names);
                const std::string_view help = ButtonHandlerHelp(function.HandlerName);
                if (!help.empty())
                {
                    ImGui::TextUnformatted("Handler Data:");
                    ImGui::SameLine();
                    // The data entry is multiline, so the Open Confirm text can hold line breaks
                    // via Ctrl+Enter.
                    if (auto entered = EntryField("##handlerData", function.HandlerData, true))
                        function.HandlerData = std::move(*entered);
                    ItemTooltip(help);
                }
                ++i;
            }
            if (ImGui::Button("Add Function"))
                button.Functions.push_back({"Load Level", ""});
        }

        Column().Label("Active", "Can this button be clicked on?");
        // Every state except Inactive shows as ticked, so a Pressed or Down button also counts as
        // active. Ticking always sets plain Active.
        bool active = button.GetState() != Engine::UI::Button::Inactive;
        if (ImGui::Checkbox("##Active", &active))
        {
            const auto state = active ? Engine::UI::Button::Active : Engine::UI::Button::Inactive;
            // The state is forced and then applied only when it actually differs from the current
            // one.
            if (state != button.GetState())
            {
                button.ForceState(state);
                button.ApplyState();
            }
        }
        CheckboxRow("Toggleable", "Whether this button stays down when you click it or not", button.Toggleable);

        // One collapsible node is drawn per state, in index order, with titles from k_StateNodes.
        for (int state = 0; state < Engine::UI::Button::StateCount; ++state)
            if (const ScopedTreeNode node(ImGui::TreeNode(k_StateNodes[std::size_t(state)])); node)
                UIEditButtonState(button, state);

        if (const ScopedTreeNode down(ImGui::TreeNode("On Down Options")); down)
        {
            ImGui::TextUnformatted("On Down Sound");
            // The sound goes through the button's setter rather than a field write.
            SoundCombo("OnDown", button.GetOnDownSound(), &Engine::UI::Button::SetOnDownSound, button);
            FloatRow("Camera Shake Strength", "Amount of camera shake when button is pressed",
                     button.OnDownCamShakeStrength);
            FloatRow("Camera Shake Time",
                     "How long to shake the camera when button is pressed\nNote: this is in seconds",
                     button.OnDownCamShakeTime);
        }
        if (const ScopedTreeNode hover(ImGui::TreeNode("On Hover Options")); hover)
        {
            ImGui::TextUnformatted("On Hover Sound");
            SoundCombo("OnHover", button.GetOnHoverSound(), &Engine::UI::Button::SetOnHoverSound, button);
            FloatRow("Camera Shake Strength",
                     "Amount of camera shake when the mouse enters the button\nOR the gamepad selection moves to this "
                     "button",
                     button.OnHoverCamShakeStrength);
            FloatRow("Camera Shake Time",
                     "How long to shake the camera when the mouse enters the button\nOR the gamepad selection moves to "
                     "this button\nNote: this is in seconds",
                     button.OnHoverCamShakeTime);
            FloatRow("Button Shake Time On Hover",
                     "How long to shake the button when it becomes hovered\nNote: this is in seconds",
                     button.OnHoverButtonShakeTime);
        }
        // The button offers all four neighbours: Up, Down, Left and Right.
        ControllerConfig(button, 4);
    }

    void UIEditButtonState(Engine::UI::Button& button, int state)
    {
        // The colour is copied out and handed to SetStateColor only when the picker reports a
        // change.
        glm::vec4 colour = button.GetColors()[std::size_t(state)];
        if (ColourRow("Blend Color", "Sets the color scalar while in this state.", colour))
            button.SetStateColor(state, colour);
        // An engaged result may hold an empty material, and that clears the state's material.
        if (auto material = OptionalMaterial("Has Material", "Material", button.GetStateMaterial(state)))
            button.SetStateMaterial(state, std::move(*material));
    }

    // ---- Slider ----

    void SetSliderRange(Engine::UI::Slider& slider, float minValue, float maxValue)
    {
        // Example: the old range is [0, 10] with value 8, and the new range is min 2, max 5. The
        // first clamp gives min(max(8, 2), 10) = 8 and the second gives min(max(8, 2), 5) = 5.
        // With min 6, max 4 and value 3 the steps give 6 and then 4, so the maximum wins.
        const float oldMax = slider.MaxValue;
        slider.MinValue = minValue;
        slider.MaxValue = maxValue;
        // Clamped as min(max(v, low), high) each time: the minimum may exceed the maximum.
        float value = std::min(std::max(slider.CurrentValue, minValue), oldMax);
        slider.CurrentValue = std::min(std::max(value, minValue), maxValue);
    }

    void UIEditSlider(Engine::UI::Slider& slider)
    {
        CheckboxRow("Interactable", "Can the user click and drag on this slider?", slider.Interactable);

        Column().Label("Min / Max Values", "Set the values at the left and right sides of the slider.");
        // Both ends are edited as one pair, and any change goes through SetSliderRange so the
        // current value is clamped again.
        glm::vec2 range(slider.MinValue, slider.MaxValue);
        if (DragFloat2("##Min / Max Values", range, 0.1f))
            SetSliderRange(slider, range.x, range.y);

        Column().Label("Current Value", "Default value of the slider");
        float value = slider.CurrentValue;
        // The value is edited in a copy and passed to SetValue only when the drag changes it.
        if (DragFloat("##Current Value", value, 0.1f))
            slider.SetValue(value, false);

        Column().Label("Step", "How far does the slider move on user input (0 for smooth movement)");
        DragAbsolute("##Step", slider.Step, 0.1f);

        ColourRow("Front Color", "The color of the slider when filled.", slider.FrontColor);
        ColourRow("Back Color", "The color of the slider when empty. (if there's no back material)", slider.BackColor);
        CheckboxRow("Invert Percentage", "If true, slider is full when current value = minValue",
                    slider.InvertPercentage);
        CheckboxRow("Centered", "If true, slider is drawn growing from the center", slider.Centered);

        ImGui::TextUnformatted("Event Callback");
        if (ImGui::IsItemHovered())
        {
            ImGui::BeginTooltip();
            ImGui::TextUnformatted("What event should be broadcast when the value is changed?");
            ImGui::TextColored({1, 1, 0, 1}, "If you don't know, probably don't change this.");
            ImGui::TextColored({1, 1, 0, 1}, "Only supported value right now is \"BusVolumeChanged\"");
            ImGui::EndTooltip();
        }
        ImGui::SameLine();
        // The entered text replaces the pooled event name. An empty entry stores an empty name.
        if (auto entered = EntryField("##event", slider.EventType.View()))
            slider.EventType = Utility::PooledString(*entered);

        SameLineLabel("Event Data",
                      "For the only supported event \"BusVolumeChanged\",\nthe expected data is the name of a bus.");
        // The event data goes through SetEventData, and only when Enter is pressed.
        if (auto entered = EntryField("##bus", slider.GetEventData()))
            slider.SetEventData(std::move(*entered));

        bool hasKnob = slider.GetKnob().has_value();
        // A tick gives the slider a default Knob and a clear removes it. The knob editor is drawn
        // only while one exists.
        if (LabeledCheckbox("Has Knob", hasKnob))
            slider.SetKnob(hasKnob ? std::optional<Engine::UI::Slider::Knob>(Engine::UI::Slider::Knob())
                                   : std::nullopt);
        if (slider.GetKnob())
            UIEditKnob(slider);

        if (auto material = OptionalMaterial("Has Back Material", "BackMaterial", slider.GetBackMaterial()))
            slider.SetBackMaterial(std::move(*material));

        // The front materials are edited as a copy of the whole vector and stored through
        // SetFrontMaterials only when the reflected editor reports a change.
        std::vector<Graphics::Material> front = slider.FrontMaterials;
        if (ImGuiPropsFromReflection("FrontMaterial", &front, Utility::TypeInfoOf<std::vector<Graphics::Material>>(),
                                     Hints()))
            slider.SetFrontMaterials(std::move(front));

        FloatRow("Shake Time On Hover",
                 "How long to shake the slider when it becomes hovered\nNote: this is in seconds",
                 slider.ShakeTimeOnHover);
        // The slider offers only the Up and Down neighbours.
        ControllerConfig(slider, 2);
    }

    void UIEditKnob(Engine::UI::Slider& slider)
    {
        const ScopedTreeNode node(ImGui::TreeNode("Knob Settings"));
        if (!node)
            return;
        // The knob is copied, which requires GetKnob to be engaged; UIEditSlider checks this
        // before calling. All edits collect in the copy, and SetKnob stores it once.
        Engine::UI::Slider::Knob knob = *slider.GetKnob();
        bool changed = MaterialField("Knob Material", knob.Material);
        // An engaged result counts as a change even when it removes the selected material.
        if (auto selected = OptionalMaterial("Has Selected Material", "Selected Material", knob.SelectedMaterial))
        {
            knob.SelectedMaterial = std::move(*selected);
            changed = true;
        }
        Column().Label("Scale", "Multiple of slider's Y-scale");
        // `|=` keeps an earlier change flag, so an edit to any of the three fields writes the knob
        // back.
        changed |= DragFloat("##Scale", knob.Scale, 0.1f);
        if (changed)
            slider.SetKnob(std::move(knob));
    }

    // ---- Text ----

    void UIEditText(Engine::UI::Text& text)
    {
        ImGui::TextUnformatted("Font Name: ");
        ImGui::SameLine();
        // The font is replaced only on Enter, by the entered name.
        if (auto entered = EntryField("##fontName", text.GetFontName()))
            text.SetFont(std::move(*entered));
        ImGui::TextUnformatted("Text: ");
        ImGui::SameLine();
        // The text entry allows up to 8191 bytes, and a line break needs Ctrl+Enter.
        if (auto entered = EntryField("##text", text.GetTextUtf8(), true, 8192))
            text.SetText(*entered);
        // The material is edited in a copy and set back only when the editor reports a change.
        Graphics::Material material = text.GetMaterial();
        if (MaterialField("Material", material))
            text.SetMaterial(material);
    }
} // namespace Inspector
