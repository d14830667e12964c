/*
 * Converts UI components and their element trees to and from JSON. Writing emits each element as
 * an object keyed by its name, holding Position, Scale, Rotation, the shake fields, a Type of
 * Image, Button, Slider or Text with that kind's members, and a Children object built the same
 * way. Elements of any other kind are left out. Reading mirrors this: ReadElement dispatches on
 * Type and ReadChildren recurses with a depth counter. A missing member takes a default, keeps the
 * constructor's value, or goes through a Required reader, depending on the member.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

// JSON form of a UI component and its element tree.
#include "Game/Level/ComponentJson.h"
#include "Game/UI/Button.h"
#include "Game/UI/ButtonActions.h"
#include "Game/UI/Image.h"
#include "Game/UI/Slider.h"
#include "Game/UI/Text.h"
#include "Game/UI/UIComponent.h"
#include "Game/UI/UIElement.h"
#include "Utility/ReflectBuilders.h"
#include "Utility/Value.h"

#include "Graphics/Textures/TextureManager.h"
#include "Utility/Log.h"
#include <cmath>

namespace Serialization
{
    using namespace JsonIn;

    namespace
    {
        // Element trees deeper than this are refused; a document read by this program never
        // nests that deep (MaxJsonDepth), and reading recurses per level.
        constexpr int MaxTreeDepth = 256;

        // Children keep their insertion order in the output. Elements with no JSON form are left
        // out, so this object may hold fewer members than the element has children.
        void WriteChildren(const Engine::UI::UIElement& parent, JsonOut& out)
        {
            out.Key("Children");
            out.StartObject();
            for (const Engine::UI::NamedElement& child : parent.GetChildren())
                SerializeUIElement(child.Name, *child.Element, out);
            out.EndObject();
        }

        // Declared ahead because ReadChildren and ReadElement call each other.
        std::unique_ptr<Engine::UI::UIElement> ReadElement(const JsonValue& v, int depth);

        // {"Material": material} -> the material; null or any other value -> none.
        std::optional<Graphics::Material> WrappedMaterial(const JsonValue* member)
        {
            // A null, an array or a missing member all give no material without failing.
            if (!member || !member->IsObject())
                return std::nullopt;
            return RequiredMaterial(*member);
        }

        // Only an absent key gives the default; a present member goes through String.
        std::string OptionalString(const JsonValue& v, std::string_view key, std::string absent)
        {
            const JsonValue* member = Find(v, key);
            return member ? String(*member, key) : absent;
        }

        std::unique_ptr<Engine::UI::UIElement> ReadButton(const JsonValue& v, glm::vec3 position, glm::vec2 scale,
                                                          float rotation)
        {
            using Engine::UI::Button;
            std::vector<Engine::UI::ButtonFunction> functions;
            // A Functions array wins. Otherwise, when it is absent or not an array, the older
            // single Function and Data pair is read, giving one function with empty strings when
            // both are missing.
            if (const JsonValue* list = Find(v, "Functions"); list && list->IsArray())
            {
                for (const JsonValue& entry : list->GetArray())
                {
                    // Each entry must be an object carrying both HandlerName and HandlerData.
                    AsObject(entry, "Functions");
                    functions.push_back({RequiredString(entry, "HandlerName"), RequiredString(entry, "HandlerData")});
                }
            }
            else
                functions.push_back({OptionalString(v, "Function", ""), OptionalString(v, "Data", "")});
            // Kept as written (the level saves it back), but a click would run nothing.
            for (const Engine::UI::ButtonFunction& function : functions)
                if (!function.HandlerName.empty() && !Engine::UI::ButtonActions().count(function.HandlerName))
                    Utility::LogWarn() << "Serialization::DeserializeUIElement(): A Button's action \""
                                       << function.HandlerName << "\" is not an action the game has; it does nothing"
                                       << std::endl;
            const bool isActive = Bool(v, "IsActive");
            // Blends past StateCount are dropped; fewer are handed to the constructor as they are.
            std::vector<glm::vec4> colors;
            if (const JsonValue* blends = OptionalArray(v, "Blends"))
                for (const JsonValue& blend : blends->GetArray())
                    if (colors.size() < Button::StateCount)
                        colors.push_back(Vec4(blend, "Blends"));
            // Functions, IsActive and the blends go to the constructor. The remaining members are
            // applied afterwards, most of them only when their key is present.
            auto button = std::make_unique<Button>(position, scale, std::move(functions), isActive, colors);
            // The constructor takes no rotation, so it is set afterwards.
            if (rotation != button->Local.Rotation)
                button->Local.Rotation = rotation;
            if (const JsonValue* materials = OptionalArray(v, "Materials"))
            {
                int state = 0;
                for (const JsonValue& entry : materials->GetArray())
                {
                    // Materials map to states by position. A non-object entry, such as the null
                    // the writer emits for a state without one, leaves that state untouched but
                    // still advances the index. Entries past StateCount are ignored.
                    if (state == Button::StateCount)
                        break;
                    if (entry.IsObject())
                        button->SetStateMaterial(state, RequiredMaterial(entry));
                    ++state;
                }
            }
            static constexpr std::string_view neighbours[4] = {"UpElementName", "DownElementName", "LeftElementName",
                                                               "RightElementName"};
            // Index i is Up, Down, Left and Right in that order; an absent key leaves that
            // neighbour as the constructor set it.
            for (int i = 0; i < 4; ++i)
                if (Has(v, neighbours[i]))
                    button->SetNeighborName(i, OptionalString(v, neighbours[i], ""));
            // Selected and Toggleable are set only when present, so the constructor's values stand
            // otherwise.
            if (Has(v, "Selected"))
                button->Selected = Bool(v, "Selected");
            if (Has(v, "Toggleable"))
                button->Toggleable = Bool(v, "Toggleable");
            if (Has(v, "IsPressed"))
            {
                // SetPressed comes first so that ForceState, run after it, has the last word on
                // the state.
                button->SetPressed(Bool(v, "IsPressed"));
                // An inactive button stays inactive: the pressed flag is kept for when it wakes.
                if (!isActive)
                    button->ForceState(Button::Inactive);
            }
            if (Has(v, "OnDownSound"))
                button->SetOnDownSound(OptionalString(v, "OnDownSound", ""));
            if (Has(v, "OnHoverSound"))
                button->SetOnHoverSound(OptionalString(v, "OnHoverSound", ""));
            // Absent camera-shake members read as 0, and the hover button shake as 0.15 seconds.
            button->OnDownCamShakeStrength = Number(v, "OnDownCamShakeStrength", 0.0f);
            button->OnDownCamShakeTime = Number(v, "OnDownCamShakeTime", 0.0f);
            button->OnHoverCamShakeStrength = Number(v, "OnHoverCamShakeStrength", 0.0f);
            button->OnHoverCamShakeTime = Number(v, "OnHoverCamShakeTime", 0.0f);
            button->OnHoverButtonShakeTime = Number(v, "OnHoverButtonShakeTime", 0.15f);
            return button;
        }

        std::unique_ptr<Engine::UI::UIElement> ReadSlider(const JsonValue& v, glm::vec3 position, glm::vec2 scale,
                                                          float rotation)
        {
            using Engine::UI::Slider;
            auto slider = std::make_unique<Slider>(
                position, scale, rotation, Bool(v, "Interactable"), Number0(v, "MinValue"), Number0(v, "MaxValue"),
                Number0(v, "CurrentValue"), RequiredVec4(v, "FrontColor"), RequiredVec4(v, "BackColor"));
            // The step is kept non-negative: a stored -0.5 reads back as 0.5.
            slider->Step = std::fabs(Number0(v, "Step"));
            // A knob needs an object; null or an absent key clears any knob the constructor made.
            if (const JsonValue* knob = Find(v, "OptionalKnob"); knob && knob->IsObject())
            {
                Slider::Knob made;
                made.Material = RequiredMaterial(*knob);
                made.SelectedMaterial = WrappedMaterial(Find(*knob, "OptionalSelectedMaterial"));
                made.Scale = Number0(*knob, "Scale");
                slider->SetKnob(std::move(made));
            }
            else
                slider->ClearKnob();
            slider->SetBackMaterial(WrappedMaterial(Find(v, "OptionalBackMaterial")));
            std::vector<Graphics::Material> front;
            // The older single-material key wins over FrontMaterials whenever it is present. Even
            // a null value wins, which leaves the list empty.
            if (const JsonValue* older = Find(v, "OptionalFrontMaterial"))
            {
                if (std::optional<Graphics::Material> material = WrappedMaterial(older))
                    front.push_back(std::move(*material));
            }
            else if (const JsonValue* list = Find(v, "FrontMaterials"))
            {
                const Value tree(*list);
                // The list goes through the reflected reader of a material vector, fed a Value
                // built from the member; a result of 2 fails the read under the FrontMaterials
                // key.
                if (Utility::TypeInfoOf<std::vector<Graphics::Material>>().GetTypeData().Deserialize(&front, tree) == 2)
                    Fail("FrontMaterials", "cannot be read as a list of materials");
            }
            slider->SetFrontMaterials(std::move(front));
            slider->InvertPercentage = Bool(v, "InvertPercentage");
            const std::string eventType = OptionalString(v, "EventType", "");
            // An empty EventType is kept as given. A name MaySend refuses is only logged, and the
            // constructor's EventType is left in place.
            if (eventType.empty() || Engine::UI::Slider::MaySend(eventType))
                slider->EventType = Utility::PooledString(eventType);
            else
                Utility::LogWarn() << "Serialization::DeserializeUIElement(): A Slider's \"EventType\" \"" << eventType
                                   << "\" is not an event a slider sends (only \"BusVolumeChanged\"); it sends none"
                                   << std::endl;
            slider->SetEventData(OptionalString(v, "EventData", "bus:/"));
            slider->Centered = Bool(v, "Centered");
            // Sliders take only the up and down neighbours, slots 0 and 1, which is all
            // WriteSlider stores.
            if (Has(v, "UpElementName"))
                slider->SetNeighborName(0, OptionalString(v, "UpElementName", ""));
            if (Has(v, "DownElementName"))
                slider->SetNeighborName(1, OptionalString(v, "DownElementName", ""));
            if (Has(v, "Selected"))
                slider->Selected = Bool(v, "Selected");
            // An absent ShakeTimeOnHover keeps the value the constructor gave.
            slider->ShakeTimeOnHover = Number(v, "ShakeTimeOnHover", slider->ShakeTimeOnHover);
            return slider;
        }

        void ReadChildren(Engine::UI::UIElement& parent, const JsonValue& v, int depth)
        {
            const JsonValue* children = OptionalObject(v, "Children");
            if (!children)
                return;
            // Members are read in document order, which becomes the children's order.
            for (const auto& member : children->GetObject())
            {
                const std::string name(member.name.GetString(), member.name.GetStringLength());
                std::unique_ptr<Engine::UI::UIElement> element = ReadElement(member.value, depth + 1);
                // A null element, from an unknown Type, is logged and skipped. AddChild also
                // drops, without a log, a later member whose name repeats an earlier one.
                if (element)
                    parent.AddChild(name, std::move(element));
                else
                    Utility::LogError() << "Serialization::DeserializeUIElement"
                                        << "(): UI element \"" << name << "\" skipped" << std::endl;
            }
        }

        // Null for an element kind that cannot be made here (reported); raises for bad text.
        std::unique_ptr<Engine::UI::UIElement> ReadElement(const JsonValue& v, int depth)
        {
            // DeserializeUIElement starts at 0, so a standalone tree may hold 257 levels. A
            // component's top-level elements start at 1, giving 256.
            if (depth > MaxTreeDepth)
                Fail("Children", "nests UI elements deeper than " + std::to_string(MaxTreeDepth) + " levels");
            AsObject(v, "UI element");
            const std::string type = RequiredString(v, "Type");
            const glm::vec3 position = RequiredVec3(v, "Position");
            const glm::vec2 scale = RequiredVec2(v, "Scale");
            const float rotation = Number0(v, "Rotation");
            // Without ShakeTime, the amplitude defaults to 10 and the period to 0.017 s. With it,
            // all three are read from the document and the 10 does not apply.
            float shakeTime = 0.0f, shakeAmplitude = 10.0f, shakeFrequency = 0.017f;
            if (Has(v, "ShakeTime"))
            {
                shakeTime = Number0(v, "ShakeTime");
                shakeAmplitude = Number0(v, "ShakeAmplitude");
                shakeFrequency = Number0(v, "ShakeFrequency");
            }
            std::unique_ptr<Engine::UI::UIElement> element;
            if (type == "Image")
            {
                const bool shouldDraw = Has(v, "ShouldDraw") ? Bool(v, "ShouldDraw") : true;
                // Absent or null: no material (the default UI material draws the image).
                std::optional<Graphics::Material> material;
                if (const JsonValue* member = Find(v, "Material"); member && !member->IsNull())
                    material = ReadMaterial(*member);
                element =
                    std::make_unique<Engine::UI::Image>(std::move(material), position, scale, rotation, shouldDraw);
            }
            else if (type == "Button")
                element = ReadButton(v, position, scale, rotation);
            else if (type == "Slider")
                element = ReadSlider(v, position, scale, rotation);
            else if (type == "Text")
            {
                // The writer stores the white texture in this material as well, so a file read and
                // saved again keeps the same material.
                auto text = std::make_unique<Engine::UI::Text>(RequiredString(v, "FontName"), RequiredString(v, "Text"),
                                                               position, scale, rotation);
                text->SetMaterial(RequiredMaterial(v));
                element = std::move(text);
            }
            else
            {
                Utility::LogError() << "Serialization::DeserializeUIElement"
                                    << "(): UI element type \"" << type << "\" cannot be read" << std::endl;
                // Returned before the shake fields and Children are read, so the whole subtree
                // under an unknown kind is lost. ReadChildren logs the element as skipped.
                return nullptr;
            }
            // Set after construction, overriding whatever shake the element's constructor chose.
            element->ShakeTime = shakeTime;
            element->ShakeAmplitude = shakeAmplitude;
            element->ShakeFrequency = shakeFrequency;
            // Children are read last, once the element is complete, at the next depth.
            ReadChildren(*element, v, depth);
            return element;
        }
    } // namespace

    namespace
    {
        // The writing side of WrappedMaterial: an object with a Material member, or null.
        void WriteWrappedMaterial(const std::optional<Graphics::Material>& material, JsonOut& out)
        {
            if (material)
            {
                out.StartObject();
                out.MaterialMember(*material);
                out.EndObject();
            }
            else
                out.Null();
        }

        void WriteButton(const Engine::UI::Button& button, JsonOut& out)
        {
            using Engine::UI::Button;
            out.Key("Functions");
            out.StartArray();
            for (const Engine::UI::ButtonFunction& function : button.Functions)
            {
                out.StartObject();
                out.MemberString("HandlerName", function.HandlerName);
                out.MemberString("HandlerData", function.HandlerData);
                out.EndObject();
            }
            out.EndArray();
            // IsActive is derived from the current state, not from a separate flag.
            out.MemberBool("IsActive", button.GetState() != Button::Inactive);
            out.Key("Blends");
            out.StartArray();
            for (const glm::vec4& color : button.GetColors())
                out.Vec4(color);
            out.EndArray();
            out.Key("Materials");
            out.StartArray();
            // One entry is written per state, with null where a state has no material, so
            // positions line up with states when read back.
            for (int state = 0; state < Button::StateCount; ++state)
                WriteWrappedMaterial(button.GetStateMaterial(state), out);
            out.EndArray();
            // Neighbour names are written even when empty, and reading them back then sets empty
            // names too.
            out.MemberString("UpElementName", button.GetNeighborName(Button::Up));
            out.MemberString("DownElementName", button.GetNeighborName(Button::DownNeighbour));
            out.MemberString("LeftElementName", button.GetNeighborName(Button::Left));
            out.MemberString("RightElementName", button.GetNeighborName(Button::Right));
            out.MemberBool("Selected", button.Selected);
            out.MemberBool("Toggleable", button.Toggleable);
            // Written as it is; on reading, a pressed but inactive button is forced back to
            // Inactive.
            out.MemberBool("IsPressed", button.IsPressed);
            out.MemberString("OnDownSound", button.GetOnDownSound());
            out.MemberString("OnHoverSound", button.GetOnHoverSound());
            out.MemberNumber("OnDownCamShakeStrength", button.OnDownCamShakeStrength);
            out.MemberNumber("OnDownCamShakeTime", button.OnDownCamShakeTime);
            out.MemberNumber("OnHoverCamShakeStrength", button.OnHoverCamShakeStrength);
            out.MemberNumber("OnHoverCamShakeTime", button.OnHoverCamShakeTime);
            out.MemberNumber("OnHoverButtonShakeTime", button.OnHoverButtonShakeTime);
        }

        void WriteSlider(const Engine::UI::Slider& slider, JsonOut& out)
        {
            out.MemberBool("Interactable", slider.Interactable);
            out.MemberNumber("MinValue", slider.MinValue);
            out.MemberNumber("MaxValue", slider.MaxValue);
            out.MemberNumber("CurrentValue", slider.CurrentValue);
            out.MemberNumber("Step", slider.Step);
            out.MemberVec4("FrontColor", slider.FrontColor);
            out.MemberVec4("BackColor", slider.BackColor);
            out.Key("OptionalKnob");
            // Having no knob writes null, which the reader turns into ClearKnob.
            if (const auto& knob = slider.GetKnob())
            {
                out.StartObject();
                out.MaterialMember(knob->Material);
                out.Key("OptionalSelectedMaterial");
                WriteWrappedMaterial(knob->SelectedMaterial, out);
                out.MemberNumber("Scale", knob->Scale);
                out.EndObject();
            }
            else
                out.Null();
            out.Key("OptionalBackMaterial");
            WriteWrappedMaterial(slider.GetBackMaterial(), out);
            // Only the list form is written, so the reader takes its FrontMaterials path and never
            // the older single-material key.
            out.GenericMember("FrontMaterials", Utility::TypeInfoOf<std::vector<Graphics::Material>>(),
                              &slider.FrontMaterials);
            out.MemberBool("InvertPercentage", slider.InvertPercentage);
            // Written whatever it holds; the reader only logs a name a slider cannot send.
            out.MemberString("EventType", slider.EventType.View());
            out.MemberString("EventData", slider.GetEventData());
            out.MemberBool("Centered", slider.Centered);
            out.MemberString("UpElementName", slider.GetNeighborName(0));
            out.MemberString("DownElementName", slider.GetNeighborName(1));
            out.MemberBool("Selected", slider.Selected);
            out.MemberNumber("ShakeTimeOnHover", slider.ShakeTimeOnHover);
        }
    } // namespace

    void SerializeUIElement(std::string_view name, const Engine::UI::UIElement& element, JsonOut& out)
    {
        // All four casts are tried, and the first match in the order Image, Button, Slider, Text
        // decides the Type written.
        const auto* image = dynamic_cast<const Engine::UI::Image*>(&element);
        const auto* button = dynamic_cast<const Engine::UI::Button*>(&element);
        const auto* slider = dynamic_cast<const Engine::UI::Slider*>(&element);
        const auto* text = dynamic_cast<const Engine::UI::Text*>(&element);
        if (!image && !button && !slider && !text)
        {
            // The form has no kind for it; leaving it out keeps the document readable.
            Utility::LogError() << "Serialization::SerializeUIElement"
                                << "(): UI element \"" << name << "\" has no JSON form and is left out" << std::endl;
            return;
        }
        out.Key(name);
        out.StartObject();
        // The shake members are always written, so files from this writer always take the reader's
        // three-member shake path.
        out.MemberVec3("Position", element.Local.Position);
        out.MemberVec2("Scale", element.Local.Scale);
        out.MemberNumber("Rotation", element.Local.Rotation);
        out.MemberNumber("ShakeTime", element.ShakeTime);
        out.MemberNumber("ShakeAmplitude", element.ShakeAmplitude);
        out.MemberNumber("ShakeFrequency", element.ShakeFrequency);
        if (image)
        {
            out.MemberString("Type", "Image");
            // A missing material is written as null, which the reader's Image branch reads back as
            // no material.
            if (image->Material)
                out.MaterialMember(*image->Material);
            else
            {
                out.Key("Material");
                out.Null();
            }
            out.MemberBool("ShouldDraw", image->ShouldDraw);
        }
        else if (button)
        {
            out.MemberString("Type", "Button");
            WriteButton(*button, out);
        }
        else if (slider)
        {
            out.MemberString("Type", "Slider");
            WriteSlider(*slider, out);
        }
        else
        {
            out.MemberString("Type", "Text");
            out.MemberString("FontName", text->GetFontName());
            // The string is written as UTF-8 converted from the UTF-16 the text holds.
            out.MemberString("Text", text->GetTextUtf8());
            // The text's own texture is made at run time from the string; the file keeps the
            // white texture the reader gives every text anyway, never a name no file has.
            Graphics::Material material = text->GetMaterial();
            if (Graphics::HasTextureManager())
                material.SetTextureFromString("BaseTexture", "_color_white");
            out.MaterialMember(material);
        }
        WriteChildren(element, out);
        out.EndObject();
    }

    void SerializeUIComponent(const Engine::UI::UIComponent& ui, JsonOut& out)
    {
        out.Key("UIComponent");
        out.StartObject();
        // Only the placement and the flags are stored. The root's own Local is not, since reading
        // builds a fresh default root.
        out.MemberInt("Alignment", ui.GetAnchorFlags());
        out.MemberVec3("Offset", ui.GetOffset());
        // Scale and Rotation come from the current transform and are passed back to the
        // constructor on reading.
        out.MemberVec2("Scale", ui.GetTransform().Scale);
        out.MemberNumber("Rotation", ui.GetTransform().Rotation);
        out.MemberBool("InWorldSpace", ui.InWorldSpace);
        out.MemberBool("InfluencedByTransform", ui.InfluencedByTransform);
        WriteChildren(ui.GetRoot(), out);
        out.EndObject();
    }

    std::unique_ptr<Engine::UI::UIElement> DeserializeUIElement(const JsonValue& value)
    {
        // Starts at depth 0, so the element itself counts as the first level.
        return ReadElement(value, 0);
    }

    std::int64_t DeserializeUIComponent(const JsonValue& v, const ReadContext& context)
    {
        std::int32_t alignment = Int(v, "Alignment", 0);
        // The constructor throws for alignment flags it does not accept, so those are replaced by
        // 0 with a warning before it runs.
        if (!Engine::UI::UITransform::AcceptsFlags(std::uint32_t(alignment)))
        {
            context.Warn("\"Alignment\" " + std::to_string(alignment) +
                         " anchors nothing (its low four bits must be 0, 1, 2, 4 or 8); 0 is used");
            alignment = 0;
        }
        glm::vec3 offset(0.0f);
        if (const JsonValue* member = OptionalArray(v, "Offset"))
        {
            // A two-number Offset gets a z of 0. Any other length, or no Offset at all, leaves the
            // whole offset at zero.
            if (member->Size() == 2)
                offset = glm::vec3(Vec2(*member, "Offset"), 0.0f);
            else if (member->Size() == 3)
                offset = Vec3(*member, "Offset");
        }
        const glm::vec2 scale = RequiredVec2(v, "Scale");
        const float rotation = Number0(v, "Rotation");
        NewComponent<Engine::UI::UIComponent> ui(alignment, offset, scale, rotation);
        // The flags are taken only from JSON booleans; anything else keeps false.
        if (const JsonValue* flag = Find(v, "InWorldSpace"); flag && flag->IsBool())
            ui->InWorldSpace = flag->GetBool();
        if (const JsonValue* flag = Find(v, "InfluencedByTransform"); flag && flag->IsBool())
            ui->InfluencedByTransform = flag->GetBool();
        // Top-level elements are read at depth 1 under the new root.
        ReadChildren(ui->GetRoot(), v, 0);
        return ui.Keep();
    }
} // namespace Serialization
