/*
 * Converts a UI component and its tree of elements to and from JSON. Writing walks the tree: the
 * component's settings come first, then each element's fields, then its children under a Children
 * object keyed by name. Reading mirrors this. ReadElement builds one element from its Type, then
 * ReadChildren reads and attaches its children one level deeper. Depth is counted so an over-deep
 * tree is refused. Only Image elements have a JSON form; other kinds are left out on write and
 * skipped with an error on read.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

// JSON form of a UI component and its element tree.
#include "Engine/Components/Json/ComponentJson.h"
#include "Engine/Components/UI/Image.h"
#include "Engine/Components/UI/UIComponent.h"
#include "Engine/Components/UI/UIElement.h"
#include "Utility/Log.h"

namespace Serialization
{
    using namespace JsonIn;

    namespace
    {
        // Element trees deeper than this are refused; a document read by this program never
        // nests that deep (MaxJsonDepth), and reading recurses per level.
        constexpr int MaxTreeDepth = 256;

        void WriteChildren(const Engine::UI::UIElement& parent, JsonOut& out)
        {
            // Child names become the keys of one JSON object. An element with no JSON form writes
            // nothing into it.
            out.Key("Children");
            out.StartObject();
            for (const Engine::UI::NamedElement& child : parent.GetChildren())
                SerializeUIElement(child.Name, *child.Element, out);
            out.EndObject();
        }

        // Declared ahead because ReadChildren and ReadElement call each other.
        std::unique_ptr<Engine::UI::UIElement> ReadElement(const JsonValue& v, int depth);

        void ReadChildren(Engine::UI::UIElement& parent, const JsonValue& v, int depth)
        {
            const JsonValue* children = OptionalObject(v, "Children");
            if (!children)
                return;
            // Children are read in document order. One that cannot be built is logged and skipped
            // while its siblings still load.
            for (const auto& member : children->GetObject())
            {
                const std::string name(member.name.GetString(), member.name.GetStringLength());
                // Each level adds one; children of the element read at depth 0 are read at depth
                // 1.
                std::unique_ptr<Engine::UI::UIElement> element = ReadElement(member.value, depth + 1);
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
            // Fail raises, so nothing below runs. A chain of 257 nested Children levels below the
            // top element reaches depth 257 and is refused.
            if (depth > MaxTreeDepth)
                Fail("Children", "nests UI elements deeper than " + std::to_string(MaxTreeDepth) + " levels");
            AsObject(v, "UI element");
            const std::string type = RequiredString(v, "Type");
            const glm::vec3 position = RequiredVec3(v, "Position");
            const glm::vec2 scale = RequiredVec2(v, "Scale");
            const float rotation = Number0(v, "Rotation");
            // Without ShakeTime the three shake values keep 0, 10 and 0.017; with it, all three
            // are read through Number0.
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
                // A missing ShouldDraw means the image draws.
                const bool shouldDraw = Has(v, "ShouldDraw") ? Bool(v, "ShouldDraw") : true;
                // Absent or null: no material (the default UI material draws the image).
                std::optional<Graphics::Material> material;
                if (const JsonValue* member = Find(v, "Material"); member && !member->IsNull())
                    material = ReadMaterial(*member);
                element =
                    std::make_unique<Engine::UI::Image>(std::move(material), position, scale, rotation, shouldDraw);
            }
            else
            {
                Utility::LogError() << "Serialization::DeserializeUIElement"
                                    << "(): UI element type \"" << type << "\" cannot be read" << std::endl;
                return nullptr;
            }
            // The shake values are set after construction because the Image constructor does not
            // take them.
            element->ShakeTime = shakeTime;
            element->ShakeAmplitude = shakeAmplitude;
            element->ShakeFrequency = shakeFrequency;
            // Passes this element's own depth; ReadChildren adds one for each child.
            ReadChildren(*element, v, depth);
            return element;
        }
    } // namespace

    void SerializeUIElement(std::string_view name, const Engine::UI::UIElement& element, JsonOut& out)
    {
        // Image is the only element kind with a form, so anything else is refused here.
        const auto* image = dynamic_cast<const Engine::UI::Image*>(&element);
        if (!image)
        {
            // The form has no kind for it; leaving it out keeps the document readable.
            Utility::LogError() << "Serialization::SerializeUIElement"
                                << "(): UI element \"" << name << "\" has no JSON form and is left out" << std::endl;
            return;
        }
        // The key is written only after the check, so a skipped element leaves no key without a
        // value.
        out.Key(name);
        out.StartObject();
        out.MemberVec3("Position", element.Local.Position);
        out.MemberVec2("Scale", element.Local.Scale);
        out.MemberNumber("Rotation", element.Local.Rotation);
        // The shake values are always written, so reading finds ShakeTime and takes all three back
        // from the document.
        out.MemberNumber("ShakeTime", element.ShakeTime);
        out.MemberNumber("ShakeAmplitude", element.ShakeAmplitude);
        out.MemberNumber("ShakeFrequency", element.ShakeFrequency);
        out.MemberString("Type", "Image");
        if (image->Material)
            out.MaterialMember(*image->Material);
        else
        {
            // A missing material is written as an explicit null, which the reader turns back into
            // no material.
            out.Key("Material");
            out.Null();
        }
        out.MemberBool("ShouldDraw", image->ShouldDraw);
        WriteChildren(element, out);
        out.EndObject();
    }

    void SerializeUIComponent(const Engine::UI::UIComponent& ui, JsonOut& out)
    {
        out.Key("UIComponent");
        out.StartObject();
        // The anchor flags are written as one integer, which the reader passes to the constructor
        // as Alignment.
        out.MemberInt("Alignment", ui.GetAnchorFlags());
        out.MemberVec3("Offset", ui.GetOffset());
        out.MemberVec2("Scale", ui.GetTransform().Scale);
        out.MemberNumber("Rotation", ui.GetTransform().Rotation);
        out.MemberBool("InWorldSpace", ui.InWorldSpace);
        out.MemberBool("InfluencedByTransform", ui.InfluencedByTransform);
        WriteChildren(ui.GetRoot(), out);
        out.EndObject();
    }

    std::unique_ptr<Engine::UI::UIElement> DeserializeUIElement(const JsonValue& value)
    {
        // The element given here is depth 0, so the limit counts levels below it.
        return ReadElement(value, 0);
    }

    std::int64_t DeserializeUIComponent(const JsonValue& v, const ReadContext&)
    {
        // A missing Alignment is read as 0.
        const std::int32_t alignment = Int(v, "Alignment", 0);
        glm::vec3 offset(0.0f);
        if (const JsonValue* member = OptionalArray(v, "Offset"))
        {
            // Offset accepts two or three numbers: (4, 2) becomes (4, 2, 0), and any other length
            // leaves (0, 0, 0).
            if (member->Size() == 2)
                offset = glm::vec3(Vec2(*member, "Offset"), 0.0f);
            else if (member->Size() == 3)
                offset = Vec3(*member, "Offset");
        }
        const glm::vec2 scale = RequiredVec2(v, "Scale");
        const float rotation = Number0(v, "Rotation");
        // The constructor refuses an alignment it cannot anchor (reported by the object reader).
        NewComponent<Engine::UI::UIComponent> ui(alignment, offset, scale, rotation);
        // Only a boolean value sets each flag; a missing or non-boolean member keeps the
        // component's default.
        if (const JsonValue* flag = Find(v, "InWorldSpace"); flag && flag->IsBool())
            ui->InWorldSpace = flag->GetBool();
        if (const JsonValue* flag = Find(v, "InfluencedByTransform"); flag && flag->IsBool())
            ui->InfluencedByTransform = flag->GetBool();
        // The root's children are read at depth 1, the same as for a top-level element.
        ReadChildren(ui->GetRoot(), v, 0);
        return ui.Keep();
    }
} // namespace Serialization
