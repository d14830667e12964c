#pragma once
// The Inspector's "UI Component" panel: the component's placement, its tree of UI elements
// (children listed last first, renamed, moved between layers, removed, added from the "Add Child"
// menu), each element's transform, shake and type panel (Image, Button, Slider, Text), and the
// crash-head generator that lays out one head per enemy spawn session of the level.
//
// Every edit goes straight into the live component, in the frame in which the user made it; only
// drawing never writes. While the editor is not playing, the panel runs the component's logic
// update with a zero frame time each frame so that the edited layout shows at once. Main thread
// only, inside the ImGui frame.
#include "Graphics/Textures/Texture.h"

#include <glm/vec2.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace Engine::UI
{
    class Button;
    class Image;
    class Slider;
    class Text;
    class UIComponent;
    class UIElement;
    class UITransform;
    struct NamedElement;
} // namespace Engine::UI

namespace Engine
{
    class Spawner;
}

namespace Inspector
{
    // ---- the element editor ----

    // The panel body (the Inspector owns the header).
    void UIEditComponent(Engine::UI::UIComponent& component);
    // Anchor, alignment, position (depth kept in [0, 100)), scale and rotation (shown in degrees
    // with the sign reversed) of a component.
    void UIEditTransform(Engine::UI::UITransform& transform);
    // The children of `parent`, last first; at most one swap or removal per frame.
    void UIEditChildren(Engine::UI::UIElement& parent, Engine::UI::UIComponent& component, int depth);
    void UIEditElement(Engine::UI::UIElement& element, Engine::UI::UIComponent& component, int depth);
    // "Add Child": Image, Button, Slider or Text under the type word as name; a name the parent
    // already has is refused and the new element dropped.
    void UIAddChildMenu(Engine::UI::UIElement& parent);

    // The crash-head generator's settings, shared by every panel for the whole run.
    struct CrashHeadSettings
    {
        float CrashScale = 0.0f;
        float MiniCrashScale = 0.0f;
        float HiHatScale = 0.0f;
        Graphics::Texture CrashTexture;     // "_color_white" until chosen
        Graphics::Texture MiniCrashTexture; // "_color_white"
        Graphics::Texture HiHatTexture;     // "_color_white"
    };
    CrashHeadSettings& GetCrashHeadSettings();

    enum class CrashHeadKind
    {
        Crash,
        MiniCrash,
        HiHat,
    };
    // Crash when big crashes outnumber both others, else MiniCrash when minicrashes outnumber
    // hi-hats, else HiHat.
    CrashHeadKind CrashHeadKindOf(std::int32_t bigCrash, std::int32_t miniCrash, std::int32_t hiHat);

    // Adds "CrashHead<k>" images under `parent`: one row per spawner object of the level (in store
    // order; a spawner with SpawnEnemies off gives its row to the next), one head per session at
    // x = Time / song length - 0.5, sized by the kind's scale and the row step. The song length is
    // |MaxHealth / HealthRegain| of the component owner's Health; without a Health, or when that
    // is not a finite number above 0, nothing is made and the reason is logged (false). Names
    // the parent already has are refused by it, so a second generation needs "Remove All" first.
    bool GenerateCrashHeads(Engine::UI::UIElement& parent, Engine::UI::UIComponent& component,
                            const std::string& crashTexture, const std::string& miniCrashTexture,
                            const std::string& hiHatTexture);
    // One image of that texture (a file texture of that name, blended premultiplied) at (x, y, 0).
    void CreateCrashHead(std::string name, Engine::UI::UIElement& parent, glm::vec2 position, glm::vec2 scale,
                         const std::string& texture);

    // ---- the type panels ----

    void UIEditImage(Engine::UI::Image& image);
    void UIEditButton(Engine::UI::Button& button);
    void UIEditButtonState(Engine::UI::Button& button, int state);
    void UIEditSlider(Engine::UI::Slider& slider);
    void UIEditKnob(Engine::UI::Slider& slider);
    void UIEditText(Engine::UI::Text& text);

    // The button actions' names, sorted.
    std::vector<std::string> ButtonHandlerNames();
    // The help of an action's data; empty for actions without data (no data field is shown).
    std::string_view ButtonHandlerHelp(std::string_view handlerName);
    // The slider range edit: the minimum, then the maximum, the current value clamped first to
    // [new minimum, old maximum] and then to [new minimum, new maximum] (the minimum may exceed
    // the maximum).
    void SetSliderRange(Engine::UI::Slider& slider, float minValue, float maxValue);
} // namespace Inspector
