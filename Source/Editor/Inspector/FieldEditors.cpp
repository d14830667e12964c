// The reflection-driven field editor: the dispatch by the kind of a reflection record, classes,
// vectors, enumerations, strings (plain, easing names, image paths), textures and the shared
// small routines (tooltips, combos, labelled check boxes).
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Editor/Inspector/FieldEditors.h"

#include "Editor/EditorFiles.h"
#include "Editor/FilePicker.h"
#include "Editor/Gui.h"
#include "Editor/Inspector/ScopedImGui.h"
#include "Graphics/Materials/Material.h"
#include "Graphics/Textures/Texture.h"
#include "Utility/DataPath.h"
#include "Utility/Easing.h"
#include "Utility/Log.h"
#include "Utility/Value.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <type_traits>

namespace Inspector
{
    namespace
    {
        // The editor's desktop open dialog with one filter.
        std::string DesktopOpenDialog(std::string_view folder, std::string_view filterName,
                                      std::string_view filterPatterns, std::string_view title)
        {
            // Turns the views into owned strings and passes a single filter, a name plus its
            // semicolon-separated patterns, to the editor's open dialog.
            return Editor::OpenFileDialog(std::string(folder), {{std::string(filterName), std::string(filterPatterns)}},
                                          std::string(title));
        }

        // Every Browse... goes through this dialog; SetOpenFileDialog replaces it, and an empty
        // function puts this desktop one back.
        OpenFileDialog s_OpenFileDialog = DesktopOpenDialog;

        // The tree-node ID every vector editor shares; the label (with its count) does not enter it.
        // Its address is the ID (an int, so that ImGui does not take it for a text).
        const int s_VectorNodeId = 0;

        // An empty tooltip draws nothing, so members without one get no hover popup.
        void MemberTooltip(const Hints& hints)
        {
            if (!hints.Tooltip.empty())
                ItemTooltip(hints.Tooltip);
        }

        // The label as text, its tooltip, and the editor on the same line.
        void LabelLine(std::string_view label, const Hints& hints)
        {
            // The label is plain text, not part of any widget ID, so callers must still push an ID
            // for each value.
            Editor::Gui::Text(label);
            MemberTooltip(hints);
            // Spacing -1 means ImGui's default item spacing between the label and the editor.
            ImGui::SameLine(0, -1);
        }

        // Items text of a combo: every name followed by a zero byte, then one more.
        template <class Names> std::string ComboItems(const Names& names)
        {
            // This is the format ImGui::Combo expects. For example, {"A","B"} becomes "A\0B\0\0",
            // and the final zero ends the list.
            std::string items;
            for (const auto& name : names)
            {
                items.append(name);
                items.push_back('\0');
            }
            items.push_back('\0');
            return items;
        }

        // The enumeration's stored value widened to 64 bits (bools and unsigned zero-extended).
        std::int64_t WidenedValue(const Utility::ReflectTypeInfo::ArithmeticType& underlying, void* value)
        {
            // Each stored type is cast straight to int64. A bool gives 0 or 1, and a uint64 above
            // the int64 range wraps, which the unsigned printing below undoes.
            return underlying.Visit(value, [](auto& v) -> std::int64_t { return std::int64_t(v); });
        }

        bool EnumCombo(void* value, const Utility::ReflectTypeInfo::EnumType& type)
        {
            // The underlying record must hold an arithmetic type; otherwise std::get throws.
            const auto& underlying = std::get<Utility::ReflectTypeInfo::ArithmeticType>(type.UnderlyingType->Data);
            // A floating underlying type draws no combo and reports no change.
            if (underlying.IsFloating)
                return false;
            const Utility::ReflectEnum& enumeration = *type.Enum;
            const std::optional<Utility::ReflectEnum::Match> match =
                Utility::ReflectEnum::FindReflectValue(enumeration, value);
            // A value from data that is no entry is shown as such and kept until the user picks.
            std::string preview;
            if (match)
                preview = match->Entry->Name;
            else
            {
                // This widening happens only for the preview text; the stored value is left
                // untouched.
                const std::int64_t raw = WidenedValue(underlying, value);
                // For example, an unsigned value 200 in an enumeration named Mode shows "200 (not
                // in Mode)". A uint64 that wrapped to -1 prints again as 18446744073709551615.
                preview = (underlying.IsUnsigned ? std::to_string(std::uint64_t(raw)) : std::to_string(raw)) +
                          " (not in " + std::string(enumeration.Name) + ")";
            }

            // The pick is only recorded while the combo is open; the value is written after
            // EndCombo, outside the combo's scopes.
            std::optional<std::size_t> picked;
            {
                // A width of -1 makes the combo fill the rest of the line after the label.
                ScopedItemWidth width(-1.0f);
                if (ImGui::BeginCombo("##PropsFromEnum", preview.c_str()))
                {
                    // Entries are capped at INT_MAX because each one's ID is pushed as an int.
                    const std::size_t count =
                        std::min<std::uint64_t>(enumeration.Count, std::numeric_limits<int>::max());
                    for (std::size_t k = 0; k < count; ++k)
                    {
                        // With no match, no entry is highlighted or given default focus.
                        const bool selected = match && match->Index == k;
                        // The per-entry ID keeps entries with equal names apart.
                        ScopedID id{int(k)};
                        const std::string name(enumeration.Entries[k].Name);
                        if (ImGui::Selectable(name.c_str(), selected))
                            picked = k;
                        if (selected)
                            ImGui::SetItemDefaultFocus();
                    }
                    ImGui::EndCombo();
                }
            }
            if (!picked)
                return false;
            // Entry values are int64 and are fitted into the stored type below.
            const std::int64_t entry = enumeration.Entries[*picked].Value;
            underlying.Visit(value,
                             [entry](auto& v)
                             {
                                 using T = std::decay_t<decltype(v)>;
                                 if constexpr (std::is_same_v<T, bool>)
                                     v = entry != 0;
                                 else if constexpr (std::is_integral_v<T>)
                                 {
                                     // Unsigned targets saturate: -5 stores 0, and 300 into a
                                     // uint8 stores 255. Signed targets clamp, so -200 into an
                                     // int8 stores -128. A bool becomes true for any nonzero
                                     // entry.
                                     if constexpr (std::is_unsigned_v<T>)
                                         v = entry < 0 ? T(0)
                                                       : (std::uint64_t(entry) > std::numeric_limits<T>::max()
                                                              ? std::numeric_limits<T>::max()
                                                              : T(entry));
                                     else
                                         v = T(std::clamp<std::int64_t>(entry, std::numeric_limits<T>::min(),
                                                                        std::numeric_limits<T>::max()));
                                 }
                             });
            // Picking the entry that is already stored still reports a change.
            return true;
        }

        bool VectorEditor(std::string_view label, void* vector, const Utility::ReflectTypeInfo::VectorType& type,
                          const Hints& hints)
        {
            // The size is re-read after each erase because the loop bound must follow the vector.
            std::size_t n = type.Size(vector);
            // The node's ID is the address of s_VectorNodeId, not the label, so the open state
            // survives the count in the label changing. It is shared by every vector editor within
            // one ID scope.
            const ScopedTreeNode node(ImGui::TreeNode(static_cast<const void*>(&s_VectorNodeId), "%.*s - %zu elements",
                                                      int(label.size()), label.data(), n));
            MemberTooltip(hints);
            // A collapsed node draws no elements and reports no change.
            if (!node)
                return false;
            // This is true when any element was removed, moved, added or edited in this frame.
            bool result = false;
            // Swaps go through the element record, so elements of any reflected type can be
            // reordered.
            const Utility::ReflectTypeInfo& element = *type.ElementType;
            for (std::size_t i = 0; i < n;)
            {
                // The index ID keeps the "-", "^" and "v" buttons of different rows apart.
                ScopedID id{int(i)};
                char elementLabel[32];
                // 32 bytes fit any 64-bit index: at most 20 digits, two brackets and the
                // terminator.
                std::snprintf(elementLabel, sizeof elementLabel, "[%zu]", i);
                if (ImGui::Button("-"))
                {
                    // The removed element is not drawn in this frame. With i unchanged, the loop
                    // next draws the element that moved into slot i.
                    type.Erase(vector, i);
                    n = type.Size(vector);
                    result = true;
                    continue; // the next element now has index i
                }
                if (ImGui::IsItemHovered())
                    ImGui::SetTooltip("Remove");
                ImGui::SameLine(0, -1);
                // The first element has no "^" button and the last has no "v" button, so swaps
                // stay inside the vector.
                if (i > 0)
                {
                    if (ImGui::Button("^"))
                    {
                        element.Swap(type.Element(vector, i - 1), type.Element(vector, i));
                        result = true;
                    }
                    if (ImGui::IsItemHovered())
                        ImGui::SetTooltip("Move Up");
                    ImGui::SameLine(0, -1);
                }
                if (i + 1 != n)
                {
                    if (ImGui::Button("v"))
                    {
                        element.Swap(type.Element(vector, i), type.Element(vector, i + 1));
                        result = true;
                    }
                    if (ImGui::IsItemHovered())
                        ImGui::SetTooltip("Move Down");
                    ImGui::SameLine(0, -1);
                }
                // Every element gets the vector member's own hints and is drawn through the full
                // dispatch, so nested vectors and classes work too.
                result |= ImGuiPropsFromReflection(elementLabel, type.Element(vector, i), element, hints);
                // The index advances only on paths that did not erase.
                ++i;
            }
            if (ImGui::Button("Add Element"))
            {
                // The loop has already finished, so the new element is first drawn in the next
                // frame.
                type.Append(vector);
                result = true;
            }
            return result;
        }

        // Shows the text in a 512-byte buffer (longer texts are cut for showing only).
        struct TextBuffer
        {
            // Text beyond 511 bytes is left out of the buffer; one byte is kept for the
            // terminator.
            explicit TextBuffer(std::string_view text)
            {
                const std::size_t n = std::min(text.size(), sizeof Bytes - 1);
                std::memcpy(Bytes, text.data(), n);
                Bytes[n] = '\0';
            }
            char Bytes[512];
        };
    } // namespace

    // The tooltip applies to the item drawn just before this call.
    void ItemTooltip(std::string_view text)
    {
        if (!ImGui::IsItemHovered())
            return;
        // Full alpha keeps the tooltip readable even inside a dimmed area.
        ScopedAlpha alpha(1.0f);
        ImGui::BeginTooltip();
        Editor::Gui::Text(text);
        ImGui::EndTooltip();
    }

    bool LabeledCheckbox(std::string_view label, bool& flag)
    {
        Editor::Gui::Text(label);
        ImGui::SameLine(0, -1);
        // The check box shows no text, but its ID comes from the label, so two check boxes with
        // the same label in one ID scope collide.
        const std::string id = "##" + std::string(label);
        return ImGui::Checkbox(id.c_str(), &flag);
    }

    bool EasingCombo(std::string& name)
    {
        // The list is built once on first use and kept for the program's life.
        static const std::vector<std::string_view> names = []
        {
            std::vector<std::string_view> sorted = Utility::GetEasingNames();
            std::sort(sorted.begin(), sorted.end());
            // The stable partition moves "None" to the front and keeps the rest in sorted order.
            // For example, {Linear, None, EaseIn} sorts to {EaseIn, Linear, None} and then becomes
            // {None, EaseIn, Linear}.
            std::stable_partition(sorted.begin(), sorted.end(), [](std::string_view n) { return n == "None"; });
            return sorted;
        }();
        static const std::string items = ComboItems(names);
        // An unknown name falls back to index 0, which is "None" when that name exists.
        int k = 0;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == name)
                k = int(i);
        // Combo returns true only when the user picks an entry; a height of -1 uses ImGui's
        // default popup height.
        if (!ImGui::Combo("##easingEffect", &k, items.c_str(), -1))
            return false;
        name = names[std::size_t(k)];
        return true;
    }

    bool StringListCombo(std::string_view id, std::string& current, const std::vector<std::string>& choices)
    {
        // The caller's ID scope keeps the fixed "##combo" apart from other lists.
        ScopedID scope(id);
        // The choices are copied and sorted in every frame, so the caller's order does not matter.
        std::vector<std::string> sorted = choices;
        std::sort(sorted.begin(), sorted.end());
        // A current value not among the choices shows the first sorted choice; when duplicates
        // match, the last one wins.
        int k = 0;
        for (std::size_t i = 0; i < sorted.size(); ++i)
            if (sorted[i] == current)
                k = int(i);
        const std::string items = ComboItems(sorted);
        // The empty check keeps the index below from reading an empty list.
        if (!ImGui::Combo("##combo", &k, items.c_str(), -1) || sorted.empty())
            return false;
        current = sorted[std::size_t(k)];
        return true;
    }

    bool ImGuiPropsFromReflection(std::string_view label, void* value, const Utility::ReflectTypeInfo& type,
                                  const Hints& hints)
    {
        using Info = Utility::ReflectTypeInfo;
        // The test order matters. Material and Texture are tested by type identity before the
        // class case, so their records never reach the generic class tree.
        if (const auto* number = std::get_if<Info::ArithmeticType>(&type.Data))
        {
            LabelLine(label, hints);
            return ArithmeticEditor(value, *number, hints);
        }
        if (const auto* vector = std::get_if<Info::GlmVecType>(&type.Data))
        {
            LabelLine(label, hints);
            // Components that are enumerations get a notice instead of an editor.
            if (!std::holds_alternative<Info::ArithmeticType>(vector->ComponentType->Data))
            {
                ImGui::TextUnformatted(" -- glm::vec of enums not currently supported");
                return false;
            }
            return GlmVecEditor(value, *vector, hints);
        }
        if (const auto* enumeration = std::get_if<Info::EnumType>(&type.Data))
        {
            LabelLine(label, hints);
            return EnumCombo(value, *enumeration);
        }
        if (const auto* text = std::get_if<Info::StringType>(&type.Data))
        {
            // Only the EasingList flag turns a string into the easing combo; every other string
            // uses the text field.
            if (!(hints.Flags & Hints::EasingList))
                return StringField(label, value, *text, hints);
            LabelLine(label, hints);
            // Without a get operation the combo starts from an empty name and shows its first
            // entry.
            std::string name(text->Get ? text->Get(value) : std::string_view());
            if (!EasingCombo(name))
                return false;
            if (text->Set)
                text->Set(value, name);
            return true;
        }
        // A vector draws its own tree node with the label, so no label line precedes it.
        if (const auto* vector = std::get_if<Info::VectorType>(&type.Data))
            return VectorEditor(label, value, *vector, hints);
        if (type.TypeIdentity == &typeid(Graphics::Material))
            return MaterialEditor(label, *static_cast<Graphics::Material*>(value), hints);
        if (type.TypeIdentity == &typeid(Graphics::Texture))
            return EditTexture(label, value, type, hints);
        if (const auto* object = std::get_if<Info::ClassType>(&type.Data))
        {
            const ScopedTreeNode node(Editor::Gui::TreeNode(label));
            MemberTooltip(hints);
            // A collapsed node draws no members and reports no change; the class's hooks are not
            // called then either.
            return node && ClassFieldsEditor(value, *object->Data, hints);
        }
        // This is the fallback for any record the tests above did not match; hovering the line
        // shows the type's name.
        ImGui::Text("%.*s - Inspector::ImGuiPropsFromReflection() - Unsupported type", int(label.size()), label.data());
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("%.*s", int(type.TypeName.size()), type.TypeName.data());
        return false;
    }

    bool ClassFieldsEditor(void* object, const Utility::ReflectTypeInfo::ClassData& data, const Hints& hints)
    {
        // The class name scopes the member IDs, so the same member names in a base and a derived
        // class do not collide.
        ScopedID scope(data.Name);
        bool result = false;
        // The base is drawn first, in its own nested scope and outside the group below. Its hooks
        // run inside this recursive call.
        if (data.Base)
            result = ClassFieldsEditor(static_cast<char*>(object) + data.BaseOffset, *data.Base, hints);
        {
            ScopedGroup group;
            // Each member gets its own attributes as hints; the hints passed in only reach the
            // base.
            for (std::uint64_t m = 0; m < data.MemberCount; ++m)
            {
                const Utility::ReflectTypeInfo::ClassMember& member = data.Members[m];
                // Members with equal names keep apart: the ID is the member description itself.
                ScopedID id(&member);
                // The row group makes each member one item for hover and layout.
                ScopedGroup row;
                // The member's address is the object's address plus its offset.
                result |= ImGuiPropsFromReflection(member.Name, static_cast<char*>(object) + member.Offset,
                                                   *member.Type, member.Attributes);
            }
        }
        // The group of the class's own members is the last item now.
        const bool hovered = ImGui::IsItemHovered();
        // OnInspect runs in every frame that the class is drawn. OnEdited runs only when something
        // changed, including a member of the base.
        if (data.ReflectionCallbacks)
        {
            data.ReflectionCallbacks->OnInspect(object, hovered);
            if (result)
                data.ReflectionCallbacks->OnEdited(object);
        }
        return result;
    }

    bool StringField(std::string_view label, void* value, const Utility::ReflectTypeInfo::StringType& type,
                     const Hints& hints)
    {
        LabelLine(label, hints);
        // A missing get operation shows an empty field.
        TextBuffer buffer(type.Get ? type.Get(value) : std::string_view());
        // Without a set operation the field is read-only, so it can never report an edit.
        ImGuiInputTextFlags flags = type.Set ? 0 : ImGuiInputTextFlags_ReadOnly;
        if (hints.Flags & Hints::CommitOnEnter)
            flags |= ImGuiInputTextFlags_EnterReturnsTrue;
        const bool browse = (hints.Flags & Hints::ImageBrowse) != 0;
        // With Browse, the field leaves room for the button: the button's text width plus its
        // padding on both sides.
        const float width = browse ? ImGui::GetContentRegionAvail().x - 2.0f * ImGui::GetStyle().FramePadding.x -
                                         ImGui::CalcTextSize("Browse...").x
                                   : -1.0f;
        bool result = false;
        {
            ScopedItemWidth itemWidth(width);
            // "##": a label that shows nothing and is still an ID of its own at a window's root.
            if (ImGui::InputText("##", buffer.Bytes, sizeof buffer.Bytes, flags) && type.Set)
            {
                // The buffer is passed as a C string, so the text ends at its first zero byte.
                type.Set(value, buffer.Bytes);
                result = true;
            }
        }
        if (!browse)
            return result;
        ImGui::SameLine(0, -1);
        // GetID with the button's label in the same ID scope gives the button's own ID, and that
        // ID links later frames to this pick.
        const ImGuiID widget = ImGui::GetID("Browse...");
        // This must be called in every frame, pressed or not, because a pick from the editor's own
        // picker arrives in a later frame.
        const std::string relative = BrowseForImage(widget, ImGui::Button("Browse..."));
        if (relative.empty())
            return result;
        // A browsed path is stored only through the set operation.
        if (type.Set)
            type.Set(value, relative);
        return true;
    }

    std::string BrowseForImage(unsigned int widget, bool pressed)
    {
        const std::string chosen = BrowseForFile(widget, pressed, "Assets/textures", "Image Files",
                                                 "*.png;*.jpg;*.dds;*.tga;*.bmp", "Browse for Image...");
        if (chosen.empty())
            return {};
        // A refusal is logged here; cancelling returns empty without logging.
        std::string error;
        std::string relative = ImagePathFromBrowse(chosen, error);
        if (relative.empty())
            Utility::LogError() << "Browse for Image...: " << error << std::endl;
        return relative;
    }

    std::string ImagePathFromBrowse(const std::string& chosen, std::string& error)
    {
        // Image paths are always taken relative to "Assets/textures".
        return BrowsedPathIn(chosen, "Assets/textures", error);
    }

    std::string BrowsedPathIn(const std::string& chosen, std::string_view folder, std::string& error)
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        // Both followed through their links: where the file really is decides.
        const fs::path root = fs::weakly_canonical(Utility::DataRootFolder(), ec);
        // A relative chosen path is first made absolute against the current directory.
        const fs::path file = fs::weakly_canonical(fs::absolute(chosen, ec), ec);
        // For example, with the root at /data, the file /data/Assets/textures/a.png gives
        // "Assets/textures/a.png" and is accepted.
        const fs::path inRoot = file.lexically_relative(root);
        // An empty result means no relative path exists, as with a different drive. A leading ".."
        // means the file lies above the root.
        if (ec || inRoot.empty() || *inRoot.begin() == "..")
        {
            error = "\"" + chosen + "\" is outside the data folder " + root.string();
            return {};
        }
        // Continuing the example, the base /data/Assets/textures gives "a.png". A file at
        // /data/Other/b.png gives "../../Other/b.png".
        const fs::path base = fs::weakly_canonical(root / folder, ec);
        return file.lexically_relative(base).make_preferred().string();
    }

    void SetOpenFileDialog(OpenFileDialog dialog)
    {
        // An empty function never stays installed, so BrowseForFile always has a dialog to call.
        s_OpenFileDialog = dialog ? std::move(dialog) : OpenFileDialog(DesktopOpenDialog);
    }

    std::string BrowseForFile(unsigned int widget, bool pressed, std::string_view folder, std::string_view filterName,
                              std::string_view filterPatterns, std::string_view title)
    {
        // The dialog is shown only in the frame in which the button was pressed.
        if (pressed && s_OpenFileDialog)
        {
            // The keep object exists only while the installed dialog is being called.
            const Editor::KeepForWidget keep(widget);
            // A dialog that answers at once returns its path immediately; an empty answer falls
            // through to the picked-file lookup.
            if (std::string chosen = s_OpenFileDialog(folder, filterName, filterPatterns, title); !chosen.empty())
                return chosen;
        }
        // In every other frame, this returns what the editor's picker chose for this widget, or
        // empty.
        return Editor::TakePickedFile(widget);
    }
} // namespace Inspector
