// The UI element editor: the "UI Component" panel's body, the child lists, the element rows, the
// "Add Child" menu and the crash-head generator. The type panels are in UIPanels.cpp.
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Editor/Inspector/UIElementEditor.h"

#include "Editor/Inspector/FieldEditors.h"
#include "Editor/Inspector/PanelKit.h"
#include "Editor/Inspector/ScopedImGui.h"
#include "Editor/PlayState.h"
#include "Engine/GameObjectStore.h"
#include "Game/Gameplay/Health.h"
#include "Game/Gameplay/Spawner.h"
#include "Game/UI/Button.h"
#include "Game/UI/Image.h"
#include "Game/UI/Slider.h"
#include "Game/UI/Text.h"
#include "Game/UI/UIComponent.h"
#include "Graphics/Materials/Material.h"
#include "Graphics/Textures/TextureConfigFile.h"
#include "Graphics/Textures/TextureManager.h"
#include "Utility/Assert.h"
#include "Utility/Log.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace Inspector
{
    namespace
    {
        // Pairs a combo label with the flag bits it stores.
        struct NamedValue
        {
            const char* Name;
            std::uint32_t Value;
        };
        // Matched against flags & 0xF, so a stored anchor whose low bits equal no single entry,
        // such as 3, matches nothing and shows as None.
        constexpr std::array<NamedValue, 5> s_Anchors{
            {{"None", 0}, {"Top Left", 1}, {"Top Right", 2}, {"Bottom Left", 4}, {"Bottom Right", 8}}};
        // Matched against flags & 0x30; Both is the two single bits together, 16 | 32 = 48.
        constexpr std::array<NamedValue, 4> s_Alignments{
            {{"None", 0}, {"Vertical", 16}, {"Horizontal", 32}, {"Both", 48}}};

        // The combo over the names; the chosen name's value, or -1 when nothing was chosen.
        template <std::size_t N>
        std::int64_t NamedValueCombo(const char* id, const std::array<NamedValue, N>& names, std::uint32_t bits)
        {
            // Stays None when no entry's value equals the bits, so an unmatched value still shows
            // a valid choice.
            std::string current = "None";
            std::vector<std::string> choices;
            for (const NamedValue& entry : names)
            {
                choices.emplace_back(entry.Name);
                if (entry.Value == bits)
                    current = entry.Name;
            }
            // The values are unsigned 32-bit, so returning a 64-bit signed result lets -1 mean no
            // choice without colliding with any value.
            if (!StringListCombo(id, current, choices))
                return -1;
            // Maps the chosen label back to its value; the first entry with that name wins.
            for (const NamedValue& entry : names)
                if (current == entry.Name)
                    return entry.Value;
            return -1;
        }

        // Position (depth kept in [0, 100)), scale and rotation shown in degrees with the sign
        // reversed; each is replaced only when an edit made it differ.
        struct Placement
        {
            glm::vec3 Position;
            glm::vec2 Scale;
            float Rotation;
        };

        // Works on a copy and returns it; callers compare it with what they passed to learn which
        // parts changed.
        Placement PlacementRows(const LabelColumn& column, Placement placement)
        {
            column.Label("Position");
            glm::vec3 position = placement.Position;
            if (DragFloat3("##POS", position, 0.1f))
            {
                // The upper bound is the largest float below 100, so 100 itself is never stored:
                // dragging depth to 100.4 stores 99.99999.
                position.z = std::clamp(position.z, 0.0f, std::nextafter(100.0f, 0.0f));
                placement.Position = position;
            }
            column.Label("Scale");
            DragFloat2("##SCL", placement.Scale, 1.0f);
            column.Label("Rotation");
            // A stored 0 shows as 0, not -0.
            float degrees = placement.Rotation == 0.0f ? 0.0f : -(placement.Rotation * 57.29578f);
            if (DragFloat("##ROT", degrees, 1.0f))
                placement.Rotation = degrees * -0.017453292f;
            return placement;
        }

        // The label column of the panel's rows.
        LabelColumn Column() { return LabelColumn("Influenced By Transform "); }

        // The settings' texture of a head kind by its name, or empty.
        std::string TextureName(const Graphics::Texture& texture)
        {
            // Returns an empty string when the texture has no shared data.
            return texture.GetSharedData() ? texture.GetSharedData()->GetName().Str() : std::string();
        }

        // The settings edited here come from one function-local static, so every element and
        // component shares them and edits persist across frames.
        void CrashHeadGenerator(Engine::UI::UIElement& element, Engine::UI::UIComponent& component)
        {
            const ScopedTreeNode node(ImGui::TreeNode("Generate Crash Heads"));
            if (!node)
                return;
            CrashHeadSettings& settings = GetCrashHeadSettings();
            // Each row holds a reference to a settings field, so the drag in the loop edits the
            // shared settings in place.
            const struct
            {
                const char* Label;
                const char* Tooltip;
                float& Scale;
            } scales[] = {
                {"Crash Scale", "Size of Crash Heads", settings.CrashScale},
                {"MiniCrash Scale", "Size of Mini Crash Heads", settings.MiniCrashScale},
                {"HiHat Scale", "Size of HiHat Heads", settings.HiHatScale},
            };
            for (const auto& row : scales)
            {
                Column().Label(row.Label, row.Tooltip);
                DragFloat(Hidden(row.Label).c_str(), row.Scale, 0.1f);
            }
            const Utility::ReflectTypeInfo& type = Utility::TypeInfoOf<Graphics::Texture>();
            const struct
            {
                const char* Id;
                const char* Label;
                Graphics::Texture& Texture;
            } textures[] = {
                {"crashHeadTex", "Crash Texture", settings.CrashTexture},
                {"minicrashHeadTex", "MiniCrash Texture", settings.MiniCrashTexture},
                {"hihatHeadTex", "HiHat Texture", settings.HiHatTexture},
            };
            for (const auto& row : textures)
            {
                // Gives each of the three texture editors its own ID scope, so editors of the same
                // type do not share widget IDs.
                const ScopedID id(row.Id);
                EditTexture(row.Label, &row.Texture, type, Hints());
            }
            // Passes the textures' names, not the textures; each head loads its texture again by
            // name.
            if (ImGui::Button("Generate!"))
                GenerateCrashHeads(element, component, TextureName(settings.CrashTexture),
                                   TextureName(settings.MiniCrashTexture), TextureName(settings.HiHatTexture));
            // Removes by the same CrashHead prefix that GenerateCrashHeads uses when it names
            // heads.
            if (ImGui::Button("Remove All"))
                element.RemoveChildrenWithPrefix("CrashHead");
            // Numbering restarts at CrashHead0 on every run, so heads left from an earlier run
            // share names with the new ones.
            ItemTooltip("Generates a bunch of Crash heads based on the current spawners in this level.\nMake sure you "
                        "delete the old ones first!");
        }

        // The names of the direct children other than the one at `except`.
        bool SiblingHasName(const Engine::UI::UIElement& parent, std::size_t except, std::string_view name)
        {
            // Skipping `except` means a child that keeps its own name is not treated as a clash.
            const auto& children = parent.GetChildren();
            for (std::size_t i = 0; i < children.size(); ++i)
                if (i != except && children[i].Name == name)
                    return true;
            return false;
        }
    } // namespace

    // ---- the panel ----

    void UIEditComponent(Engine::UI::UIComponent& component)
    {
        {
            // Scopes the component's own transform rows apart from the element rows below, which
            // use the same widget IDs such as ##POS.
            const ScopedID base("Base");
            UIEditTransform(component);
        }
        Column().Label("In World Space", "If true, the component will draw/interact with respect\nto the camera. "
                                         "Alignment/Anchor data not applied.");
        ImGui::Checkbox("##In World Space", &component.InWorldSpace);
        Column().Label("Influenced By Transform",
                       "If true, the component will draw/interact with respect\nto the object. Transform position, "
                       "scale, and\n\t\t\t         rotation affect the transform of this object.");
        ImGui::Checkbox("##Influenced By Transform", &component.InfluencedByTransform);
        if (const ScopedTreeNode children(ImGui::TreeNode("Children")); children)
        {
            // Depth 0 marks the top-level elements, the only ones that get the crash-head
            // generator.
            UIEditChildren(component.GetRoot(), component, 0);
            UIAddChildMenu(component.GetRoot());
        }
        // Stopped or paused, nothing else updates the tree: show the edited layout now.
        if (Editor::PlayState != Editor::Playing)
            component.OnLogicUpdate(0.0f);
    }

    void UIEditTransform(Engine::UI::UITransform& transform)
    {
        const LabelColumn column = Column();
        // Anchor and alignment share one flag word; each combo sees only its own bits.
        const std::uint32_t flags = transform.GetAnchorFlags();
        column.Label("Anchor");
        if (const std::int64_t anchor = NamedValueCombo("##anchor", s_Anchors, flags & 0xFu); anchor >= 0)
            transform.SetAnchor(std::uint32_t(anchor));
        column.Label("Alignment");
        if (const std::int64_t align = NamedValueCombo("##align", s_Alignments, flags & 0x30u); align >= 0)
            transform.SetAlignment(std::uint32_t(align));
        const Engine::TransformValues& values = transform.GetTransform();
        // The position compared is the offset, not the transform's position.
        const Placement before{transform.GetOffset(), values.Scale, values.Rotation};
        const Placement after = PlacementRows(column, before);
        // Each setter is called only for a part that changed, so an untouched panel sets nothing.
        if (after.Position != before.Position)
            transform.SetOffset(after.Position);
        if (after.Scale != before.Scale)
            transform.SetScale(after.Scale);
        if (after.Rotation != before.Rotation)
            transform.SetRotation(after.Rotation);
    }

    // ---- the tree ----

    void UIEditChildren(Engine::UI::UIElement& parent, Engine::UI::UIComponent& component, int depth)
    {
        // Scopes this list's per-index IDs, so nested lists with the same indices do not collide.
        const ScopedID list("Inspector::UIEditChildren");
        const std::size_t count = parent.GetChildren().size();
        // Walks from the last child down, so removing child i shifts only entries already drawn
        // this frame and the remaining indices stay valid.
        for (std::size_t i = count; i-- > 0;)
        {
            const ScopedID index(static_cast<int>(i));
            const std::string name = parent.GetChildren()[i].Name;
            const bool open = ImGui::TreeNode(name.c_str());
            // The menu of the node itself, open or closed.
            bool remove = false;
            // The popup is tied to the node's own item, so right-clicking works whether the node
            // is open or closed.
            if (ImGui::BeginPopupContextItem(name.c_str(), 1))
            {
                remove = ImGui::MenuItem("Remove Child");
                ImGui::EndPopup();
            }
            if (remove)
            {
                // The guard is not yet built on this path, so the open node must be popped by hand
                // before skipping it.
                if (open)
                    ImGui::TreePop();
                parent.RemoveChild(i);
                continue;
            }
            if (!open)
                continue;
            // Built only after the removal path has been handled, so the node is popped exactly
            // once.
            const ScopedTreeNode node(open);
            ImGui::TextUnformatted("Change Name :");
            ImGui::SameLine();
            // Starts empty each frame; a rename is applied only when Enter is pressed.
            char buffer[512] = {};
            // Names stay unique among siblings: a name another child has is refused.
            if (ImGui::InputText(("##name" + name).c_str(), buffer, sizeof buffer,
                                 ImGuiInputTextFlags_EnterReturnsTrue))
            {
                // The check skips index i, so the child's own name does not count as a clash.
                if (SiblingHasName(parent, i, buffer))
                    Utility::LogError() << "Change Name: another child is already named \"" << buffer << "\""
                                        << std::endl;
                else
                    parent.RenameChild(i, buffer);
            }
            // Swapping with itself means no move; Up means a higher index, which is drawn earlier
            // in this descending walk.
            std::size_t swapWith = i;
            // The bound checks keep the neighbour inside the list: the last child has no Up button
            // and the first has no Down button.
            if (i + 1 < count && ImGui::Button("Move Layer Up"))
                swapWith = i + 1;
            if (i > 0 && ImGui::Button("Move Layer Down"))
                swapWith = i - 1;
            {
                const ScopedID element(name);
                // Recursion passes the same depth; it grows only through the element's own
                // Children node.
                UIEditElement(*parent.GetChildren()[i].Element, component, depth);
            }
            if (swapWith != i)
            {
                // The rows after this one would show stale records: the list is drawn again next frame.
                parent.SwapChildren(i, swapWith);
                // Returning also skips the lower-index children this frame; they are drawn again
                // next frame.
                return;
            }
        }
    }

    void UIEditElement(Engine::UI::UIElement& element, Engine::UI::UIComponent& component, int depth)
    {
        const LabelColumn column = Column();
        // Local is plain fields, so all three parts are written back each frame, changed or not.
        const Placement placed =
            PlacementRows(column, {element.Local.Position, element.Local.Scale, element.Local.Rotation});
        element.Local.Position = placed.Position;
        element.Local.Scale = placed.Scale;
        element.Local.Rotation = placed.Rotation;
        if (depth == 0)
            CrashHeadGenerator(element, component);
        FloatFields(column,
                    {
                        {"Shake Time", "The number of seconds to shake for", "##Shake Time", element.ShakeTime},
                        {"Shake Amplitude", "The distance in pixels this object can shake", "##Shake Amplitude",
                         element.ShakeAmplitude},
                        {"Shake Frequency", "The number of seconds between updating the shake", "##Shake Frequency",
                         element.ShakeFrequency},
                    },
                    0.1f);
        // Only the first matching type's panel is drawn; an element of none of these four types
        // gets only the common rows.
        if (auto* image = dynamic_cast<Engine::UI::Image*>(&element))
            UIEditImage(*image);
        else if (auto* button = dynamic_cast<Engine::UI::Button*>(&element))
            UIEditButton(*button);
        else if (auto* slider = dynamic_cast<Engine::UI::Slider*>(&element))
            UIEditSlider(*slider);
        else if (auto* text = dynamic_cast<Engine::UI::Text*>(&element))
            UIEditText(*text);
        if (const ScopedTreeNode children(ImGui::TreeNode("Children")); children)
        {
            // Depth grows by one per nesting level, keeping the crash-head generator on the top
            // level only.
            UIEditChildren(element, component, depth + 1);
            UIAddChildMenu(element);
        }
    }

    void UIAddChildMenu(Engine::UI::UIElement& parent)
    {
        // The button's result is ignored: the popup opens on a left click of the button item,
        // mouse button 0.
        ImGui::Button("Add Child");
        if (!ImGui::BeginPopupContextItem(nullptr, 0))
            return;
        // Each new child is named after its kind.
        if (ImGui::MenuItem("Image"))
            parent.AddChild("Image", Engine::UI::CreateDefaultImage());
        if (ImGui::MenuItem("Button"))
            parent.AddChild("Button", Engine::UI::CreateDefaultButton());
        if (ImGui::MenuItem("Slider"))
            parent.AddChild("Slider", Engine::UI::CreateDefaultSlider());
        if (ImGui::MenuItem("Text"))
            parent.AddChild("Text", Engine::UI::CreateDefaultText());
        ImGui::EndPopup();
    }

    // ---- crash heads ----

    CrashHeadSettings& GetCrashHeadSettings()
    {
        // The lambda runs once, on the first call; when the texture manager exists and has a white
        // texture, all three textures start as copies of it, otherwise they keep their defaults.
        static CrashHeadSettings settings = []
        {
            CrashHeadSettings made;
            if (Graphics::HasTextureManager() && Graphics::GetTextureManager().m_WhiteTexture)
                made.CrashTexture = made.MiniCrashTexture = made.HiHatTexture =
                    *Graphics::GetTextureManager().m_WhiteTexture;
            return made;
        }();
        return settings;
    }

    // Comparisons are strict, so ties fall through: counts (3, 3, 1) give MiniCrash, (2, 1, 2)
    // give HiHat, and all zeros give HiHat.
    CrashHeadKind CrashHeadKindOf(std::int32_t bigCrash, std::int32_t miniCrash, std::int32_t hiHat)
    {
        if (bigCrash > miniCrash && bigCrash > hiHat)
            return CrashHeadKind::Crash;
        return miniCrash > hiHat ? CrashHeadKind::MiniCrash : CrashHeadKind::HiHat;
    }

    bool GenerateCrashHeads(Engine::UI::UIElement& parent, Engine::UI::UIComponent& component,
                            const std::string& crashTexture, const std::string& miniCrashTexture,
                            const std::string& hiHatTexture)
    {
        // Every object with a Spawner, including those skipped below; the row count comes from
        // this list.
        const std::vector<std::uint64_t> spawners = Engine::CollectObjectsWith<Engine::Spawner>();
        const Engine::Health* health = Engine::GameObjectExists(component.GetOwner())
                                           ? Engine::GetGameObject(component.GetOwner()).GetComponent<Engine::Health>()
                                           : nullptr;
        // Without a Health, length is -1, so the check below rejects it; a zero HealthRegain gives
        // infinity or NaN, which is rejected too.
        const float length = health ? std::fabs(health->MaxHealth / health->HealthRegain) : -1.0f;
        RC_FAIL_COND_V_MSG(!std::isfinite(length) || length <= 0.0f, false,
                           "Generate Crash Heads: the song length (MaxHealth / HealthRegain of this object's "
                           "Health) must be a finite number above 0; no heads were made");
        const std::size_t n = spawners.size();
        // Rows spread evenly from -0.5 to 0.5: with n = 3, step is 0.5 and the rows sit at -0.5, 0
        // and 0.5.
        const float step = n >= 2 ? 1.0f / float(n - 1) : 1.0f;
        // A single spawner sits at the centre row, 0, with step 1.
        float y = n == 1 ? 0.0f : -0.5f;
        const glm::vec2 parentScale = parent.Local.Scale;
        const CrashHeadSettings& settings = GetCrashHeadSettings();
        int k = 0;
        for (const std::uint64_t id : spawners)
        {
            const auto* spawner = Engine::GetGameObject(id).GetComponent<Engine::Spawner>();
            // A spawner with SpawnEnemies off leaves before y advances, so it takes no row.
            if (spawner && !spawner->SpawnEnemies)
                continue;
            // An object whose Spawner is gone makes no heads but still advances its row.
            if (spawner)
                for (const Engine::Spawner::SpawnSession& session : spawner->SpawnSessions)
                {
                    // Starts as HiHat; the switch overrides only for Crash and MiniCrash.
                    float scale = settings.HiHatScale;
                    const std::string* texture = &hiHatTexture;
                    switch (CrashHeadKindOf(session.NumBigCrash, session.NumMiniCrash, session.NumHiHat))
                    {
                    case CrashHeadKind::Crash:
                        scale = settings.CrashScale, texture = &crashTexture;
                        break;
                    case CrashHeadKind::MiniCrash:
                        scale = settings.MiniCrashScale, texture = &miniCrashTexture;
                        break;
                    case CrashHeadKind::HiHat:
                        break;
                    }
                    // Time maps across the song onto -0.5 to 0.5: with length 120, a session at 30
                    // sits at -0.25. Width is divided by the parent's aspect: parent scale (400,
                    // 100), scale 1 and step 0.5 give (0.125, 0.5). k numbers heads across all
                    // spawners.
                    CreateCrashHead("CrashHead" + std::to_string(k++), parent, {session.Time / length - 0.5f, y},
                                    {scale * step * parentScale.y / parentScale.x, scale * step}, *texture);
                }
            y += step;
        }
        return true;
    }

    void CreateCrashHead(std::string name, Engine::UI::UIElement& parent, glm::vec2 position, glm::vec2 scale,
                         const std::string& texture)
    {
        // Each head gets its own material with premultiplied-alpha blending.
        Graphics::Material material;
        material.SetBlendMode(Graphics::BlendMode::BlendPreMulAlpha);
        // GetOrCreate loads the texture by its name through a config-file description.
        material.SetBaseTexture(Graphics::Texture(std::make_shared<Graphics::TextureConfigFile>(texture),
                                                  Graphics::ResourceCreateMode::GetOrCreate));
        // The head sits at depth 0 with rotation 0.
        parent.AddChild(std::move(name), std::make_unique<Engine::UI::Image>(
                                             std::move(material), glm::vec3(position, 0.0f), scale, 0.0f, true));
    }
} // namespace Inspector
