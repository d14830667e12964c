// The component panels of the Inspector and the panel table that orders them.
//
//   - the panel table (InspectComponents), expanded from Game/ComponentTypeList.h
//   - panels drawn in place (world, audio and the components without fields)
//   - hand-written panels (Transform, physics, audio, world components)
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Editor/Inspector/Panels.h"

#include "Audio/AudioEngine.h"
#include "Editor/Gui.h"
#include "Editor/Inspector/FieldEditors.h"
#include "Editor/Inspector/GameplayPanels.h"
#include "Editor/Inspector/PanelKit.h"
#include "Editor/Inspector/ScopedImGui.h"
#include "Editor/Inspector/UIElementEditor.h"
#include "Editor/PlayControls.h"
#include "Engine/ComponentRegistry.h"
#include "Engine/GameObject.h"
#include "Engine/Transform.h"
#include "Game/Audio/AudioBump.h"
#include "Game/Audio/Listener.h"
#include "Game/Audio/Speaker.h"
#include "Game/ComponentTypes.h"
#include "Game/Gameplay/CharacterInput.h"
#include "Game/Gameplay/CharacterMovementController.h"
#include "Game/Gameplay/Laser.h"
#include "Game/Gameplay/MonkeyAI.h"
#include "Game/UI/UIComponent.h"
#include "Game/World/CameraPathController.h"
#include "Game/World/CameraTarget.h"
#include "Game/World/MotionBlurEffect.h"
#include "Game/World/Overtime.h"
#include "Game/World/Parallax.h"
#include "Game/World/Renderable.h"
#include "Game/World/ShadowCaster.h"
#include "Game/World/VFXEmitter.h"
#include "Graphics/Rendering/IRenderer.h"
#include "Physics/ColliderCircle.h"
#include "Physics/ColliderLine.h"
#include "Physics/ColliderPolygon.h"
#include "Physics/RigidBody.h"
#include "Utility/Log.h"
#include "Utility/ReflectBuilders.h"

#include <imgui.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace Inspector
{
    namespace
    {
        // ---- collider rows shared by the three collider panels ----

        struct ColliderGroupItem
        {
            // Text shown in the group combo and used as its preview.
            const char* Name;
            // The bit value compared with and written to Collider::ColliderGroup. Only these six
            // values can be picked here.
            int Value;
        };
        // The list order is the order shown in the combo, not the order of the values: PLAYER (2)
        // comes after MOVING_PLATFORM (16).
        constexpr ColliderGroupItem s_ColliderGroups[] = {
            {"DEFAULT_GROUP", 1}, {"ENEMY", 4}, {"PLATFORM", 8}, {"MOVING_PLATFORM", 16}, {"PLAYER", 2}, {"BAND", 32},
        };

        // Draws the trigger checkbox and the group combo under the caller's label column. The
        // suffix keeps the widget ids apart between the three collider panels, so the circle
        // panel's checkbox has the id "##isTrigCC".
        void ColliderCommonRows(const LabelColumn& column, Physics::Collider& collider, const std::string& suffix)
        {
            // The label is drawn by hand instead of with column.Label so that its tooltip can
            // carry a second line in yellow.
            ImGui::TextUnformatted("Is Trigger Only");
            if (ImGui::IsItemHovered())
            {
                ImGui::BeginTooltip();
                ImGui::TextUnformatted("Is this collider used as a trigger for a script?");
                ImGui::TextColored({1, 1, 0, 1}, "If you don't know, probably don't turn this on.");
                ImGui::EndTooltip();
            }
            // Moves to the field column, as Label does after its text.
            column.Next();
            ImGui::Checkbox(("##isTrig" + suffix).c_str(), &collider.IsTriggerOnly);

            column.Label("Collider Group");
            // A group value that matches no entry shows the first name. For example, a
            // ColliderGroup of 3 previews as "DEFAULT_GROUP", and no entry is marked selected when
            // the combo opens.
            const char* preview = s_ColliderGroups[0].Name;
            for (const ColliderGroupItem& item : s_ColliderGroups)
                if (item.Value == collider.ColliderGroup)
                    preview = item.Name;
            // EndCombo may only follow a BeginCombo that returned true, so a closed combo returns
            // here without ending anything.
            if (!ImGui::BeginCombo(("##colGroup" + suffix).c_str(), preview))
                return;
            for (const ColliderGroupItem& item : s_ColliderGroups)
            {
                const bool selected = item.Value == collider.ColliderGroup;
                // Selectable returns true on the frame it is clicked, so the new value is written
                // once. The combo then closes by ImGui's default.
                if (ImGui::Selectable(item.Name, selected))
                    collider.ColliderGroup = item.Value;
                // Scrolls to and focuses the current group when the combo opens.
                if (selected)
                    ImGui::SetItemDefaultFocus();
            }
            ImGui::EndCombo();
        }

        // ---- the panel table ----

        using DrawPanel = void (*)(Engine::Component& component, const Engine::ComponentType& type);

        // The panel function of a type, over the component as its own type.
        template <auto Panel> struct PanelOf;
        // The partial specialization deduces T from the parameter type of the panel function. One
        // template therefore adapts every Inspect_X(T&) to the DrawPanel signature that the table
        // stores.
        template <class T, void (*Panel)(T&)> struct PanelOf<Panel>
        {
            // Casts what type.Typed gives for the component to the panel's own type. This relies
            // on the table row pairing each type id with the panel of that same type.
            static void Draw(Engine::Component& component, const Engine::ComponentType& type)
            {
                Panel(*static_cast<T*>(type.Typed(component)));
            }
        };

        // Used by the table rows marked Generic, which have no hand-written panel. Their
        // reflection data decides what is drawn.
        void DrawGeneric(Engine::Component& component, const Engine::ComponentType& type)
        {
            Inspect_Generic(component, type.Typed(component), type.Reflection());
        }

        // The panel of each type, by type id.
        const std::array<DrawPanel, Engine::ComponentTypes::Count>& PanelsById()
        {
            // Built once, by the lambda, on the first call. Later frames reuse the same table.
            static const std::array<DrawPanel, Engine::ComponentTypes::Count> panels = []
            {
                // Value-initialized, so any id that no row sets stays nullptr.
                std::array<DrawPanel, Engine::ComponentTypes::Count> byId{};
// Each row's panel column picks one of these three macros by name pasting. A Hand row yields the
// adapter of its function, a Generic row yields DrawGeneric, and a None row yields nullptr.
#define RC_PANEL_Hand(function) &PanelOf<&function>::Draw
#define RC_PANEL_Generic &DrawGeneric
#define RC_PANEL_None nullptr
// Only the id and panel columns of a row are used here. The other columns of the type list are
// accepted and dropped.
#define RC_PANEL_ROW(name, type, id, update, json, key, write, menu, label, place, make, panel, order)                 \
    byId[id] = RC_PANEL_##panel;
                // Expands to one assignment per registered component type.
                RC_COMPONENT_TYPES(RC_PANEL_ROW)
#undef RC_PANEL_ROW
#undef RC_PANEL_None
#undef RC_PANEL_Generic
#undef RC_PANEL_Hand
                return byId;
            }();
            return panels;
        }
    } // namespace
    // ---- panels drawn in place ----

    void Inspect_MotionBlurEffect(Engine::MotionBlurEffect& effect)
    {
        // Taken before any edit in this frame. This lets a change of Resolution be told apart from
        // other edits.
        const glm::uvec2 before = effect.Resolution;
        if (!PanelHeader("Motion Blur Effect", effect))
            return;
        // A Resolution with a zero side leaves the texture as it was. Editing it to 0 × 720 calls
        // no SetResolution, while 1280 × 720 does.
        if (ClassFieldsEditor(&effect, Utility::GetClassData<Engine::MotionBlurEffect>(), Hints()) &&
            effect.Resolution != before && effect.Resolution.x && effect.Resolution.y)
            // The texture follows a Resolution edited in the panel.
            effect.SetResolution(effect.Resolution.x, effect.Resolution.y);
        // Outside play no "LogicUpdate" runs: the panel keeps the effect moving while edited.
        if (Editor::PlayState != Editor::Playing)
            effect.Update();
    }

    void Inspect_Listener(Engine::Listener& listener)
    {
        if (!PanelHeader("Listener", listener))
            return;
        SameLineLabel("Velocity On", "Use velocity in positional audio calculation?");
        // Ids are hidden with "##", so the label beside the checkbox is its only visible text.
        ImGui::Checkbox("##velonL", &listener.VelocityOn);
    }

    void Inspect_ShadowCaster(Engine::ShadowCaster& caster)
    {
        if (!PanelHeader("Shadow Caster", caster))
            return;
        // The field starts at the text width of this string, so "Shadow Width" fits in the label
        // column.
        const LabelColumn column("Shadow WidthFreak");
        column.Label("Shadow Width");
        DragFloat("##shadowWidth", caster.ShadowWidth, 1.0f);
    }

    void Inspect_AudioBump(Engine::AudioBump& bump)
    {
        // The remove menu is attached to the header whether it is open or closed. PanelHeader
        // offers it only while the header is open.
        const bool open = ImGui::CollapsingHeader("Audio Bump");
        // A removal in this frame returns before the body, even when the header is open.
        if (RemoveComponentMenu(bump) || !open)
            return;
        ClassFieldsEditor(&bump, Utility::GetClassData<Engine::AudioBump>(),
                          Utility::ReflectTypeInfo::MemberAttributes());
    }

    void Inspect_CameraTarget(Engine::CameraTarget& target)
    {
        TextPanel("CameraTarget", target, "No Editable Values...",
                  "This component doesn't have any editable values.\nIt is merely a marker for the Camera to follow.");
    }

    // The result of ReflectedPanel is not needed here, since nothing else follows the fields.
    void Inspect_Renderable(Engine::Renderable& renderable) { ReflectedPanel("Renderable", renderable); }

    void Inspect_CharacterInput(Engine::CharacterInput& input)
    {
        TextPanel("Character Input", input, "No Editable Values...",
                  "For now, this component does not have any editable values.\nCurrently this just exists to allow "
                  "the player to move.");
    }

    void Inspect_UIComponent(Engine::UI::UIComponent& component)
    {
        if (PanelHeader("UI Component", component))
            UIEditComponent(component);
    }

    // Only a header and its remove menu. An open header shows nothing beneath it.
    void Inspect_MonkeyAI(Engine::MonkeyAI& ai) { PanelHeader("Monkey AI", ai); }

    void Inspect_Overtime(Engine::Overtime& overtime)
    {
        // Unlike the other text panels, this one has no tooltip.
        TextPanel("Overtime", overtime, "No Editable Values...", nullptr);
    }

    // Used for types without a hand-written panel. The header text is the reflected class name,
    // and the body is whatever the reflection data lists.
    void Inspect_Generic(Engine::Component& component, void* object, const Utility::ReflectTypeInfo::ClassData& data)
    {
        // Copied into a std::string because CollapsingHeader needs a terminated string and
        // data.Name may not be one.
        const std::string header(data.Name);
        const bool open = ImGui::CollapsingHeader(header.c_str());
        if (RemoveComponentMenu(component) || !open)
            return;
        // A reflected class with no members gets a placeholder line instead of an empty body.
        if (data.MemberCount > 0)
            ClassFieldsEditor(object, data, Utility::ReflectTypeInfo::MemberAttributes());
        else
        {
            ImGui::TextUnformatted("No Editable Values...");
            ItemTooltip("For now, this component does not have any editable values.");
        }
    }

    // ---- hand-written panels ----

    void Inspect_Transform(Engine::Transform& transform)
    {
        // Transform has no "Remove Component" entry. Its context menu offers only a reset.
        if (!ImGui::CollapsingHeader("Transform"))
            return;
        // The menu opens on a right click of the header, which is the last item drawn.
        if (ImGui::BeginPopupContextItem(nullptr, 1))
        {
            if (ImGui::MenuItem("Reset Component"))
            {
                // Position 0, scale 1 and rotation 0 are passed through RemoveModifiers before
                // they are applied.
                Engine::TransformValues values;
                values.Position = glm::vec3(0.0f);
                values.Scale = glm::vec2(1.0f);
                values.Rotation = 0.0f;
                transform.RemoveModifiers(values);
                // Position takes whatever RemoveModifiers left in values. Scale and rotation go
                // through their setters with the plain defaults.
                transform.Position = values.Position;
                transform.SetScale(glm::vec2(1.0f));
                transform.SetRotation(0.0f);
            }
            ImGui::EndPopup();
        }
        // The field starts at the text width of this string, so all three labels fit before it.
        const LabelColumn column("PositionFreak");
        column.Label("Position");
        if (DragFloat3("##POS", transform.Position, 0.1f))
            // Depth stays in [0, 100): the largest float below 100 is the far end.
            transform.Position.z = std::clamp(transform.Position.z, 0.0f, std::nextafter(100.0f, 0.0f));
        column.Label("Scale");
        DragFloat2("##SCL", transform.Scale, 1.0f);
        column.Label("Rotation");
        // Degrees with the sign flipped; a stored 0 shows as 0, not -0.
        float degrees = transform.Rotation == 0.0f ? 0.0f : -(transform.Rotation * 57.29578f);
        // The stored value is multiplied by 57.29578 to show degrees, and a dragged value is
        // multiplied by -0.017453292 to store it again. For example, a stored 0.5 shows as
        // -28.648, and dragging to 90 stores -1.5707963.
        if (DragFloat("##ROT", degrees, 1.0f))
            transform.Rotation = degrees * -0.017453292f;
        // Center Point follows its own label rather than the column.
        SameLineLabel("Center Point");
        DragFloat2("##ROTPOINT", transform.CenterPoint, 0.001f);
    }

    void Inspect_Laser(Engine::Laser& laser)
    {
        if (!PanelHeader("Laser", laser))
            return;
        SameLineLabel("Start Pos");
        DragFloat2("##start", laser.StartPos, 0.1f);
        SameLineLabel("End Pos");
        DragFloat2("##end", laser.EndPos, 0.1f);
        SameLineLabel("Knockback");
        DragFloat2("##kb", laser.Knockback, 0.1f);
        // All three rows share the step 0.1 and sit right after their labels.
        FloatFields(
            {
                {"Speed", "How fast should this laser spread?", "##Speed", laser.Speed},
                {"Damage", "How much damage should this do at the end?", "##Damage", laser.Damage},
                {"LifeTime", "How long should this exist after reaching the target?", "##LifeTime", laser.LifeTime},
            },
            0.1f);
    }

    void Inspect_CameraPathController(Engine::CameraPathController& controller)
    {
        if (!PanelHeader("CameraPathController", controller))
            return;
        SameLineLabel("Destroy When Complete");
        ImGui::Checkbox("##destroyWhenComplete", &controller.DestroyWhenComplete);
        // Every node row, and the Add Node button, lies inside this tree. A collapsed "Nodes" tree
        // draws neither.
        const ScopedTreeNode nodes(ImGui::TreeNode("Nodes"));
        if (!nodes)
            return;
        // The index advances by hand because an erased node must not move the index on. A
        // collapsed node still moves to the next one.
        for (std::size_t i = 0; i < controller.Nodes.size();)
        {
            // The index goes into every id in the row, so the fields of node 0 and node 1 stay
            // distinct.
            const std::string index = std::to_string(i);
            const std::string name = "Node " + index;
            const ScopedTreeNode node(ImGui::TreeNode(name.c_str()));
            if (!node)
            {
                ++i;
                continue;
            }
            bool removed = false;
            // The popup id is the node's name, and it opens on a right click of that node's tree
            // item.
            if (ImGui::BeginPopupContextItem(name.c_str(), 1))
            {
                removed = ImGui::MenuItem("Remove Node");
                ImGui::EndPopup();
            }
            if (removed)
            {
                // Erasing shifts the later nodes down. Their labels are renumbered from the next
                // frame on.
                controller.Nodes.erase(controller.Nodes.begin() + std::ptrdiff_t(i));
                continue; // the next node took this index
            }
            // The reference is taken only after the removal check, so it never points at an erased
            // node.
            Engine::CameraPathController::Node& at = controller.Nodes[i];
            SameLineLabel("Camera Center");
            // Only x and y are dragged here. The write keeps z, which this panel uses as the zoom.
            glm::vec2 centre(at.Position);
            if (DragFloat2(("##cameracenter" + index).c_str(), centre, 0.1f))
                at.Position = glm::vec3(centre, at.Position.z);
            SameLineLabel("Camera Zoom");
            DragFloat(("##camZoom" + index).c_str(), at.Position.z, 0.1f);
            // The button does nothing when no renderer exists.
            if (ImGui::Button(("Use Current Camera##" + index).c_str()) && Graphics::HasRenderer())
            {
                const Graphics::IRenderer& renderer = Graphics::GetRenderer();
                // The node takes the camera position as x and y, and the zoom as z, in the same
                // layout as the two fields above.
                at.Position = glm::vec3(renderer.GetCameraPosition(), renderer.GetZoom());
            }
            SameLineLabel("Time At Node");
            DragFloat(("##timeAtNode" + index).c_str(), at.TimeAtNode, 0.1f);
            ++i;
        }
        // A new node sits at the origin with zoom 1 and a TimeAtNode of 1.
        if (ImGui::Button("Add Node"))
            controller.Nodes.push_back({glm::vec3(0.0f, 0.0f, 1.0f), 1.0f});
    }

    void Inspect_Speaker(Engine::Speaker& speaker)
    {
        if (!PanelHeader("Speaker", speaker))
            return;
        // The column's text is wider than "Velocity On", so the checkbox lines up with that width.
        const LabelColumn column("Velocity OnFreak");
        column.Label("Velocity On", "Use Velocity in calculation for positional audio?");
        ImGui::Checkbox("##velonS", &speaker.VelocityOn);
        const ScopedTreeNode sounds(ImGui::TreeNode("Sounds"));
        // Attached to the tree node, so the tooltip shows whether the tree is open or closed.
        ItemTooltip("What sounds does this speaker control?");
        if (!sounds)
            return;
        for (std::size_t i = 0; i < speaker.Sounds.size(); ++i)
        {
            // Each sound is listed by its index, and the context menu hangs on this index text.
            ImGui::Text("%d", int(i));
            bool removed = false;
            if (ImGui::BeginPopupContextItem(("##soundID" + std::to_string(i)).c_str(), 1))
            {
                removed = ImGui::MenuItem("Remove Sound");
                ImGui::EndPopup();
            }
            if (removed)
            {
                // A copy, so the argument stays valid even if RemoveSound changes Sounds.
                const std::string name = speaker.Sounds[i];
                speaker.RemoveSound(name);
                break; // the list is walked again from the next frame on
            }
            ImGui::SameLine(0, -1);
            // Zeroed, and at most 255 characters are copied, so the buffer is always terminated. A
            // longer name shows cut to its first 255 characters.
            char buffer[256] = {};
            speaker.Sounds[i].copy(buffer, sizeof buffer - 1);
            // Shown for reading: the name is not taken over from the field.
            ImGui::InputText(("##sound" + std::to_string(i)).c_str(), buffer, sizeof buffer,
                             ImGuiInputTextFlags_EnterReturnsTrue);
        }
    }

    void Inspect_RigidBody(Physics::RigidBody& body)
    {
        if (!PanelHeader("RigidBody", body))
            return;
        // The column is as wide as its longest label, so all seven rows line up.
        const LabelColumn column("Friction CoefficientFreak");
        column.Label("Is Dynamic", "Does this object ever move during gameplay?");
        ImGui::Checkbox("##isDyn", &body.IsDynamic);
        // All six rows drag with step 1.0 in the shared column.
        FloatFields(
            column,
            {
                {"Terminal Velocity", "Maximum object speed\n(-1 if no terminal velocity)", "##termVel",
                 body.TerminalVelocity},
                {"Inverse Mass", "Affects how heavy an object is.\n(0 if infinite mass (cannot be pushed))",
                 "##invMass", body.InverseMass},
                {"Drag Coefficient", "How much drag is applied each second?\n(-1 if no drag)", "##drag",
                 body.DragCoefficient},
                {"Restitution", "How bouncy is this object?\n(0 if no bouncy)", "##restitution", body.Restitution},
                {"Friction Coefficient", "Lower numbers = less contact friction\n(0 if no friction)", "##fric",
                 body.FrictionCoefficient},
                {"Gravity Scalar", "Multiply gravity by this\n(1 for default gravity)", "##grav", body.GravityScalar},
            },
            1.0f);
    }

    void Inspect_ColliderCircle(Physics::ColliderCircle& collider)
    {
        if (!PanelHeader("Collider Circle", collider))
            return;
        // The three collider panels share this column text, so their common rows line up alike.
        const LabelColumn column("Is Trigger OnlyFreak");
        column.Label("Radius");
        DragFloat("##radCC", collider.Radius, 1.0f);
        column.Label("Offset", "Center of circle (relative to transform)");
        DragFloat2("##offsetCC", collider.Offset, 1.0f);
        // The suffix "CC" keeps these ids apart from those of the polygon ("P") and line ("CL")
        // panels.
        ColliderCommonRows(column, collider, "CC");
    }

    void Inspect_ColliderPolygon(Physics::ColliderPolygon& collider)
    {
        if (!PanelHeader("Collider Polygon", collider))
            return;
        const LabelColumn column("Is Trigger OnlyFreak");
        // The normals are recomputed only in a frame in which the reflected editor reports a
        // change to the offsets.
        if (ImGuiPropsFromReflection("Offsets", &collider.PointOffsets, Utility::TypeInfoOf<std::vector<glm::vec2>>(),
                                     Utility::ReflectTypeInfo::MemberAttributes()))
            collider.UpdateNormals();
        ColliderCommonRows(column, collider, "P");
    }

    void Inspect_ColliderLine(Physics::ColliderLine& collider)
    {
        if (!PanelHeader("Collider Line", collider))
            return;
        const LabelColumn column("Is Trigger OnlyFreak");
        column.Label("Left Point");
        // Both drags are drawn each frame. The second joins in with |=, and either change marks
        // the line as moved.
        bool moved = DragFloat2("##leftpointCL", collider.LeftPoint, 1.0f);
        column.Label("Right Point");
        moved |= DragFloat2("##rightpointCL", collider.RightPoint, 1.0f);
        if (ImGui::Button("Flip Line Normal"))
        {
            // Swapping the end points reverses the line's direction. The normal then follows it
            // through UpdateNormal below.
            std::swap(collider.LeftPoint, collider.RightPoint);
            moved = true;
        }
        // Runs at most once per frame, even when a drag and the flip happen together.
        if (moved)
            collider.UpdateNormal();
        ColliderCommonRows(column, collider, "CL");
    }

    void Inspect_CharacterMovementController(CharacterMovementController& controller)
    {
        if (!PanelHeader("Character Movement Controller", controller))
            return;
        const LabelColumn column("Movement AccelerationFreak");
        column.Label("Movement Speed", "Top speed of this character");
        // Speed, acceleration and air control can never be stored as negative values. Dragging
        // speed to -5 stores 5.
        DragAbsolute("##movSpeed", controller.MovementSpeed, 1.0f);
        column.Label("Movement Acceleration", "How fast does this character get to top speed?");
        DragAbsolute("##movAccel", controller.MovementAcceleration, 1.0f);
        column.Label("Max Jumps", "How many jumps can this character do before hitting the ground again?");
        // With both bounds 0, ImGui sets no limit on the drag, so any integer can be entered.
        ImGui::DragInt("##mjumps", &controller.MaxJumps, 1.0f, 0, 0, "%d");
        column.Label("Max Jump Force", "How high does this character jump?");
        DragFloat("##mJumpForce", controller.MaxJumpForce, 1.0f);
        column.Label("Air Control Scalar", "How much slower should the character move while in the air?");
        DragAbsolute("##airCon", controller.AirControlScalar, 1.0f);
        // From here the fields follow their labels instead of the column.
        SameLineLabel("Land Camera Shake Strength", "Amount of camera shake when this character lands on the ground");
        DragFloat("##Land Camera Shake Strength", controller.LandCameraShakeStrength, 0.1f);
        SameLineLabel("Land Camera Shake Time",
                      "How long to shake the camera when this character lands on the ground\nNote: This is in seconds");
        DragFloat("##Land Camera Shake Time", controller.LandCameraShakeTime, 0.1f);

        const ScopedTreeNode sfx(ImGui::TreeNode("Move SFX"));
        if (!sfx)
            return;
        // Read once per frame while the tree is open, and shared by all four combos.
        const std::vector<std::string> names = AudioEngine::GetSoundNames();
        // Each row binds a label and a combo id to the controller's own string, so a choice in a
        // combo writes straight into the field.
        const struct
        {
            const char* Label;
            const char* Id;
            std::string& Value;
        } rows[] = {
            {"Move SFX", "move", controller.MoveSFX},
            {"Jump SFX", "jump", controller.JumpSFX},
            {"Land SFX", "land", controller.LandSFX},
            {"Slide SFX", "slide", controller.SlideSFX},
        };
        // Each combo shows the sound names and writes the picked name into its row's field.
        for (const auto& row : rows)
        {
            SameLineLabel(row.Label);
            StringListCombo(row.Id, row.Value, names);
        }
    }

    void Inspect_Parallax(Engine::Parallax& parallax)
    {
        if (!PanelHeader("Parallax", parallax))
            return;
        // One column for the four vector rows. Each row carries its own drag step, 0.1 or 1.0.
        const LabelColumn column("Idle AnimationFreak");
        const struct
        {
            const char* Label;
            const char* Tooltip;
            const char* Id;
            glm::vec2& Value;
            float Step;
        } rows[] = {
            {"Parallax Scale", "How much is this object moved with the camera?", "##parallaxScale",
             parallax.ParallaxScale, 0.1f},
            {"Movement Amount", "Used for crowd bouncing animation", "##movAmt", parallax.MovementAmount, 1.0f},
            {"Movement Time Offset", "Used for crowd bouncing animation", "##movTimeOff", parallax.MovementTimeOffset,
             0.1f},
            {"Movement Timescale", "Used for crowd bouncing animation", "##movTimeScl", parallax.MovementTimescale,
             0.1f},
        };
        for (const auto& row : rows)
        {
            column.Label(row.Label, row.Tooltip);
            DragFloat2(row.Id, row.Value, row.Step);
        }
    }

    void Inspect_VFXEmitter(Engine::VFXEmitter& emitter)
    {
        if (!PanelHeader("VFX Emitter", emitter))
            return;
        // The column is shared by the enable checkboxes, the three dust trees and the Hit Impact
        // tree.
        const LabelColumn column("Jump Cloud Life TimeFreak");
        const struct
        {
            const char* Label;
            const char* Tooltip;
            std::int32_t Bit;
        } enables[] = {
            {"Run Dust Enabled", "Enables the RunDust VFX", Engine::VFXEmitter::Run},
            {"Jump Dust Enabled", "Enables the JumpDust VFX", Engine::VFXEmitter::Jump},
            {"Land Dust Enabled", "Enables the LandDust VFX", Engine::VFXEmitter::Land},
            {"Hit Dust Enabled", "Enables the HitDust VFX", Engine::VFXEmitter::Hit},
        };
        for (const auto& row : enables)
        {
            column.Label(row.Label, row.Tooltip);
            // Type is a bit set. Each checkbox shows one bit of it.
            bool on = (emitter.Type & row.Bit) != 0;
            // Checkbox returns true only on a click, so XOR flips only that row's bit. With Run
            // and Land set, clicking Jump adds the Jump bit and leaves the others as they are.
            if (ImGui::Checkbox(Hidden(row.Label).c_str(), &on))
                emitter.Type ^= row.Bit;
        }

        // Three dust kinds share one layout. Each row binds its own fields, ids and material by
        // reference.
        const struct
        {
            const char* Node;
            const char* LifeTooltip;
            const char* Ids[4]; // life time, offset, scale, frames per second
            float& LifeTime;
            glm::vec3& Offset;
            glm::vec2& Scale;
            float& Fps;
            const char* MaterialLabel;
            Graphics::Material& Material;
        } dusts[] = {
            {"Run Dust",
             "How long should it last?.",
             {"##runLifeTime", "##runOffset", "##runScale", "##judmpCloud"},
             emitter.RunLifeTime,
             emitter.RunOffset,
             emitter.RunScale,
             emitter.RunAniScale,
             "Run Material",
             emitter.RunMaterial},
            {"Jump Dust",
             "How long should the cloud stay after jumping?.",
             {"##jumpCloud", "##runOfffset", "##runfScale", "##judmfpCloud"},
             emitter.JumpLifeTime,
             emitter.JumpOffset,
             emitter.JumpScale,
             emitter.JumpAniScale,
             "Jump Material",
             emitter.JumpMaterial},
            {"Land Dust",
             "How long should the cloud stay after landing?.",
             {"##landdCloud", "##rudnOfffset", "##rudnfScale", "##judmdfpCloud"},
             emitter.LandLifeTime,
             emitter.LandOffset,
             emitter.LandScale,
             emitter.LandAniScale,
             "Land Material",
             emitter.LandMaterial},
        };
        // Looked up once and used by the three dust materials and the hit material.
        const Utility::ReflectTypeInfo& material = Utility::TypeInfoOf<Graphics::Material>();
        for (const auto& dust : dusts)
        {
            // Each dust has its own tree. A collapsed tree skips that dust and moves on to the
            // next.
            const ScopedTreeNode node(ImGui::TreeNode(dust.Node));
            if (!node)
                continue;
            column.Label("Life Time", dust.LifeTooltip);
            DragFloat(dust.Ids[0], dust.LifeTime, 1.0f);
            column.Label("Offset", "Where in relation to the player should the dust cloud go?");
            DragFloat3(dust.Ids[1], dust.Offset, 1.0f);
            column.Label("Scale", "How big should the Run dust be?");
            DragFloat2(dust.Ids[2], dust.Scale, 1.0f);
            column.Label("FPS", "How many frames per second in this animation?.");
            DragFloat(dust.Ids[3], dust.Fps, 1.0f);
            ImGuiPropsFromReflection(dust.MaterialLabel, &dust.Material, material,
                                     Utility::ReflectTypeInfo::MemberAttributes());
        }

        // Hit Impact has fields that the dust rows lack, so it is drawn on its own after the loop.
        const ScopedTreeNode hit(ImGui::TreeNode("Hit Impact"));
        if (!hit)
            return;
        // The offset follows its label instead of the column, and the later rows mix both layouts.
        SameLineLabel("Offset");
        DragFloat3("##Offset", emitter.HitOffset, 0.1f);
        column.Label("Life Time", "How long should the impact stay after hitting?.");
        DragFloat("##landefdadCloud", emitter.HitLifeTime, 1.0f);
        column.Label("Scale", "How big should the Run dust be?");
        DragFloat2("##rudnfdafScale", emitter.HitScale, 1.0f);
        SameLineLabel("Damage Scale",
                      "How much should the amount of damage affect the scale?\n0 for not at all, >0 for "
                      "make bigger, <0 for make smaller");
        DragFloat("##Damage Scale", emitter.HitDamageScale, 0.1f);
        column.Label("FPS", "How many frames per second in this animation?.");
        DragFloat("##jufdadmdfpCloud", emitter.HitAniScale, 1.0f);
        ImGuiPropsFromReflection("Hit Material", &emitter.HitMaterial, material,
                                 Utility::ReflectTypeInfo::MemberAttributes());
    }

    // Draws each component's panel in panel order. It returns false and logs the object when fewer
    // panels were reached than the object has components.
    bool InspectComponents(Engine::GameObject& object)
    {
        // Sorted by PanelOrder once, on the first call, and kept for later frames.
        static const std::vector<const Engine::ComponentType*> order =
            Engine::GetComponentTypesInOrder(&Engine::ComponentType::PanelOrder);
        const auto& registry = Engine::GetComponentRegistry();
        int shown = 0;
        // Each type is looked up afresh: a panel may have removed a component in this frame.
        for (const Engine::ComponentType* type : order)
        {
            // A negative index means the object has no component of this type.
            const std::int64_t index = object.GetComponentIndex(type->Id);
            if (index < 0)
                continue;
            Engine::Component* component = registry[type->Id].Get(static_cast<std::uint64_t>(index));
            if (!component)
                continue;
            // Counted also when the panel removes the component.
            ++shown;
            // Pushes the type's name as an id scope, so fixed ids such as "##drag" do not collide
            // between panels.
            ScopedID id(registry[type->Id].Name);
            // Dispatches through the table by type id to the panel that matches this type.
            PanelsById()[type->Id](*component, *type);
        }

        // An object with three components of which only two were reached, for example through a
        // null Get, gives shown = 2 < 3 and the error path.
        if (std::size_t(shown) >= object.GetComponentCount())
            return true;
        Utility::LogError() << "ERROR: GameObject Failed to Inspect\n" << object << std::endl;
        return false;
    }
} // namespace Inspector
