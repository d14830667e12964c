#pragma once
// The reflection-driven field editors of the property inspector: given a label, a value, its
// reflection record and its member hints, draw a Dear ImGui editor for it and report whether the
// user changed it in this frame.
//
// Showing never writes: a value is stored (clamped, saturated, converted) only in the frame in
// which the user changed it through its widget, so drawing a level's objects leaves the level's
// text as it was. The widgets use fixed IDs that do not depend on the label ("##DragComponent",
// "##SliderComponent", "##PropsFromEnum", ...); a caller drawing several values in one ID scope
// pushes an ID per value, as ClassFieldsEditor does. Every ID, group, width and style push is
// popped again on every path, also when an exception leaves an editor.
//
// Main thread only, between ImGui's new frame and its render.
#include "Utility/ReflectTypeInfo.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Graphics
{
    class Material;
}

namespace Inspector
{
    using Hints = Utility::ReflectTypeInfo::MemberAttributes;

    // Chooses the editor by the kind of the record: numbers, glm vectors, enumerations, strings,
    // std::vector, materials, textures, classes (a tree node over their members); anything else
    // shows the unsupported line. True when the user changed the value in this frame.
    bool ImGuiPropsFromReflection(std::string_view label, void* value, const Utility::ReflectTypeInfo& type,
                                  const Hints& hints);
    // Every member of the class (its base class first, in its own ID scope), each with its own
    // hints; then the class's OnInspect hook (hovered: the pointer is over the class's own
    // members) and, when any changed, its OnEdited hook.
    bool ClassFieldsEditor(void* object, const Utility::ReflectTypeInfo::ClassData& data, const Hints& hints);

    // One number or bool.
    bool ArithmeticEditor(void* value, const Utility::ReflectTypeInfo::ArithmeticType& type, const Hints& hints);
    // All components of a glm vector of numbers or bools; colour-flagged 3/4-component float
    // vectors get the colour editor.
    bool GlmVecEditor(void* value, const Utility::ReflectTypeInfo::GlmVecType& vector, const Hints& hints);
    // "%1.<p>f" for p digits after the point; p above 31 uses 31, below 0 uses 0.
    const char* GetFloatFormat(std::int64_t precision);

    // A text field over a reflected string (read-only without a set operation); with ImagePath a
    // "Browse..." button, with EnterToApply the text is taken over on Enter only.
    bool StringField(std::string_view label, void* value, const Utility::ReflectTypeInfo::StringType& type,
                     const Hints& hints);
    // The material's shader (from the shader library's names) and its parameters, grouped; a
    // parameter at its default is dimmed and editing it makes it the material's own value; a
    // set one offers "Revert to default" on a right click.
    bool MaterialEditor(std::string_view label, Graphics::Material& material, const Hints& hints);
    // A texture handle: a combo showing its name that offers "<Browse...>" (an image file),
    // "<Open Texture Editor>" and every texture the texture editor lists (TextureEditor.cpp).
    bool EditTexture(std::string_view label, void* value, const Utility::ReflectTypeInfo& type, const Hints& hints);

    // The easing-function names, "None" first; true when the user picked one (then stored).
    bool EasingCombo(std::string& name);
    // The choices sorted; true when the user picked one (then stored in current).
    bool StringListCombo(std::string_view id, std::string& current, const std::vector<std::string>& choices);
    // The label as text, then on the same line a checkbox "##<label>".
    bool LabeledCheckbox(std::string_view label, bool& flag);
    // While the last item is hovered, the text as a tooltip at full opacity.
    void ItemTooltip(std::string_view text);

    // The "Browse..." of image paths and files: shows an open-file dialog and returns the chosen
    // absolute path, or empty when cancelled. The editor's desktop dialogs unless a test installs
    // another; an empty function installs the desktop ones again.
    using OpenFileDialog = std::function<std::string(std::string_view folder, std::string_view filterName,
                                                     std::string_view filterPatterns, std::string_view title)>;
    void SetOpenFileDialog(OpenFileDialog dialog);
    // The Browse... of a widget (its ImGui ID), called in every frame the widget is drawn, with
    // `pressed` when it was pressed in this one: then the installed dialog is shown. A dialog that
    // answers at once gives its chosen absolute path at once; the editor's own picker answers in
    // a later frame, and its chosen path comes from the call for the same widget in the frame
    // after the pick. Empty otherwise (nothing chosen, cancelled, no dialog).
    std::string BrowseForFile(unsigned int widget, bool pressed, std::string_view folder, std::string_view filterName,
                              std::string_view filterPatterns, std::string_view title);
    // The same opened on "Assets/textures" for an image; the chosen file as ImagePathFromBrowse
    // gives it, or empty when nothing was chosen or it was refused (logged).
    std::string BrowseForImage(unsigned int widget, bool pressed);
    // The chosen file relative to "Assets/textures" of the data root (native separators), or
    // empty with the reason in error when the file lies outside the data root.
    std::string ImagePathFromBrowse(const std::string& chosen, std::string& error);
    // The chosen file relative to the folder of the data root (native separators; "../" where it
    // lies beside the folder), or empty with the reason in error when the file, followed through
    // every link, lies outside the data root.
    std::string BrowsedPathIn(const std::string& chosen, std::string_view folder, std::string& error);
} // namespace Inspector
