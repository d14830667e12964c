/*
 * Implements the slider's value handling, input and drawing. SetValue is the one place a value
 * enters: it snaps, clamps, dispatches the configured event once per data entry and pushes the new
 * fill into the front materials' texture scale. Update reads the audio bus volume once. Then it
 * takes either the mouse path (click and drag along the bar) or, while selected, the controller
 * path: up and down pick a neighbour, and left and right step the value, paced by the shared
 * SliderRepeatTimer. Draw stacks back bar, front bar and knob, using the fill that GetFill derives
 * from the current value.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/UI/Slider.h"

#include "Audio/AudioEngine.h"
#include "Engine/EngineEvents.h"
#include "Engine/Event.h"
#include "Engine/EventDispatch.h"
#include "Game/UI/Button.h"
#include "Game/UI/UIInput.h"
#include "Graphics/Rendering/IRenderer.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI
{
    float SliderRepeatTimer = 0.0f;

    namespace
    {
        // Null when no mesh manager exists, which makes Draw skip the slider entirely.
        const Graphics::IMesh* UnitMesh()
        {
            return Graphics::HasOptimizedMeshManager() ? &Graphics::GetOptimizedMeshManager().GetUnitMesh() : nullptr;
        }
    } // namespace

    // Without a mesh manager, Mesh stays default-constructed.
    Slider::Knob::Knob()
    {
        if (Graphics::HasOptimizedMeshManager())
            Mesh = Graphics::GetOptimizedMeshManager().GetUnitMesh();
    }

    Slider::Slider(glm::vec3 position, glm::vec2 scale, float rotation, bool interactable, float minValue,
                   float maxValue, float currentValue, glm::vec4 frontColor, glm::vec4 backColor)
        : UIElement(position, scale, rotation), Interactable(interactable), MinValue(minValue), MaxValue(maxValue),
          FrontColor(frontColor), BackColor(backColor)
    {
        // EventType and FrontMaterials are still empty here, so this only clamps the value and
        // sends no event; a NaN leaves CurrentValue at 0.
        SetValue(currentValue, false);
    }

    std::unique_ptr<UIElement> Slider::Clone() const { return std::make_unique<Slider>(*this); }

    // Index 0 is the neighbour above (Up) and any other index the one below (Down).
    void Slider::SetNeighborName(int index, std::string name) { m_Neighbours[index == 0 ? 0 : 1] = std::move(name); }

    std::vector<std::string> Slider::GetEventEntries() const
    {
        std::vector<std::string> entries;
        std::size_t start = 0;
        // For "a;;b;" this yields "a", "" and "b": empty entries between separators are kept, and
        // after a trailing ';' start reaches the size and the loop ends.
        while (start < m_EventData.size())
        {
            const std::size_t end = m_EventData.find(';', start);
            if (end == std::string::npos)
            {
                entries.push_back(m_EventData.substr(start));
                break;
            }
            entries.push_back(m_EventData.substr(start, end - start));
            start = end + 1;
        }
        return entries;
    }

    bool Slider::MaySend(std::string_view eventName) { return eventName == Events::BusVolumeChanged.View(); }

    float Slider::GetFill() const
    {
        // Equal limits have no fraction; an empty bar is drawn instead of dividing by zero.
        const float range = MaxValue - MinValue;
        float fill = range != 0.0f ? (CurrentValue - MinValue) / range : 0.0f;
        if (InvertPercentage)
            fill = 1.0f - fill;
        return fill;
    }

    void Slider::SetValue(float value, bool snap)
    {
        // A NaN would pass through the clamp below, so it is dropped and nothing changes or is
        // sent.
        if (std::isnan(value))
            return;
        if (snap && Step != 0.0f)
        {
            // The first grid value not below the value or within half a step under it, computed
            // directly so that it ends for any range.
            const double k = std::max(0.0, std::ceil((double(value) - MinValue - Step / 2.0) / Step));
            // With MinValue 0 and Step 0.25, 0.6 gives ceil(1.9) = 2 and 0.5, and 0.63 gives
            // ceil(2.02) = 3 and 0.75. A tie such as 0.625 gives 2, rounding down. Values below
            // MinValue give k = 0.
            value = float(double(MinValue) + k * Step);
        }
        // The clamp follows the snap because a snapped value can land one step past MaxValue.
        CurrentValue = std::max(MinValue, std::min(value, MaxValue));
        // Events go out on every call, also when the value did not change, one per event-data
        // entry, each carrying that entry.
        if (!EventType.View().empty())
            for (const std::string& entry : GetEventEntries())
                DispatchEvent(ValueEvent(EventType, CurrentValue, entry));
        const float fill = GetFill();
        for (Graphics::Material& material : FrontMaterials)
            material.SetParam(Graphics::MaterialParams::TextureScale, glm::vec2(fill, 1.0f));
    }

    void Slider::SetFrontMaterials(std::vector<Graphics::Material> materials)
    {
        FrontMaterials = std::move(materials);
        const float fill = GetFill();
        for (Graphics::Material& material : FrontMaterials)
            material.SetParam(Graphics::MaterialParams::TextureScale, glm::vec2(fill, 1.0f));
    }

    void Slider::SelectNeighbour(const std::string& name)
    {
        Selected = false;
        // Only a Button or Slider sibling under the same parent can take the selection. If the
        // name matches neither, or there is no parent, this slider keeps it.
        UIElement* sibling = GetParent() ? GetParent()->FindChild(name) : nullptr;
        if (auto* button = dynamic_cast<Button*>(sibling))
        {
            button->Selected = true;
            // The 0.2 s timer stops the new holder from moving on again in the same direction at
            // once. SetNavigationTimer also stamps the pass, so the holder does not count the
            // timer down in the pass it arrived.
            button->SetNavigationTimer(0.2f);
        }
        else if (auto* slider = dynamic_cast<Slider*>(sibling))
        {
            slider->Selected = true;
            slider->SetNavigationTimer(0.2f);
        }
        else
            Selected = true;
    }

    void Slider::Update(const TransformValues& parentWorld, float frameSeconds, bool inWorldSpace)
    {
        // This runs once, on the first update. For a BusVolumeChanged slider whose first entry
        // names an existing bus, the value is taken from the bus volume, and SetValue sends that
        // same volume back out. The flag is set even when no bus was found, so the lookup is never
        // retried.
        if (!m_BusRead)
        {
            const std::vector<std::string> entries = GetEventEntries();
            if (!entries.empty())
                if (FMOD::Studio::Bus* bus = AudioEngine::GetBus(entries.front());
                    bus && EventType.View() == "BusVolumeChanged")
                {
                    float volume = 0.0f;
                    AudioEngine::ErrorCheck(bus->getVolume(&volume));
                    SetValue(volume, false);
                }
            m_BusRead = true;
        }
        if (!Interactable)
            return;
        const TransformValues world = CombineTransforms(parentWorld, Local);
        // InteractiveLayerZ holds the highest z that took input so far. A slider lying behind it
        // ignores input; one in front of it raises it for the elements after it.
        if (InteractiveLayerZ > world.Position.z)
            return;
        if (world.Position.z > InteractiveLayerZ)
            InteractiveLayerZ = world.Position.z;

        const float w = world.Scale.x;
        const float h = world.Scale.y;
        glm::vec2 hit(w, h);
        // A knob larger than the bar widens the hit box by the bar height on each side and makes
        // it as tall as the knob: width 4, height 1 and knob scale 2 give a 6 by 2 box.
        if (m_Knob && m_Knob->Scale > 1.0f)
            hit = glm::vec2(w + 2.0f * h, h * m_Knob->Scale);

        if (!UsesControllerPath())
        {
            const glm::vec2 mouse = GetMouseUIPosition(inWorldSpace);
            const bool inside = std::fabs(mouse.x - world.Position.x) < hit.x * 0.5f &&
                                std::fabs(mouse.y - world.Position.y) < hit.y * 0.5f;
            if (inside)
                RaiseHoverDepth(world.Position.z);
            const bool pressed = LeftMousePressed();
            const bool down = LeftMouseDown();
            // A press inside starts a drag, and the drag continues while the button stays down,
            // even when the mouse leaves the box. Being outside without a drag clears both drag
            // and selection.
            if ((inside && pressed) || (m_Dragging && down))
            {
                Selected = true;
                m_Dragging = true;
                // This is the mouse's fraction along the bar from its left edge. With the bar
                // centred at 0, width 4, MinValue 0 and MaxValue 10, a mouse at x 1 gives 0.75 and
                // a value of 7.5 before snapping. Positions past either end are clamped by
                // SetValue.
                const float along = w != 0.0f ? (mouse.x - (world.Position.x - w / 2.0f)) / w : 0.0f;
                SetValue(MinValue + along * (MaxValue - MinValue), true);
            }
            else if (inside)
                Selected = true;
            else
            {
                m_Dragging = false;
                Selected = false;
            }
        }
        else if (Selected)
        {
            // A holder that arrived through SelectNeighbour in this same pass does not yet count
            // its navigation delay down.
            if (m_NavigationTimer != 0.0f && m_SelectedInPass != UIUpdatePass)
                m_NavigationTimer = std::max(0.0f, m_NavigationTimer - frameSeconds);
            if (SliderRepeatTimer > 0.0f)
                SliderRepeatTimer = std::max(0.0f, SliderRepeatTimer - frameSeconds);
            else if (SliderRepeatTimer < 0.0f)
                SliderRepeatTimer = std::min(0.0f, SliderRepeatTimer + frameSeconds);

            const NavigationInput input = ReadNavigationInput();
            // A new direction moves at once; repeating the last direction waits for the navigation
            // timer to run out.
            const auto canMove = [&](NavigationDirection direction)
            { return direction != LastNavigationDirection || m_NavigationTimer == 0.0f; };
            if (input.Down && !m_Neighbours[1].empty() && canMove(NavigationDirection::Down))
            {
                LastNavigationDirection = NavigationDirection::Down;
                SelectNeighbour(std::string(m_Neighbours[1]));
            }
            else if (input.Up && !m_Neighbours[0].empty() && canMove(NavigationDirection::Up))
            {
                LastNavigationDirection = NavigationDirection::Up;
                SelectNeighbour(std::string(m_Neighbours[0]));
            }

            // SliderRepeatTimer is positive after a step right and negative after a step left. A
            // held direction waits for it to reach 0, while the opposite direction moves at once.
            // Being shared, it is counted down by every selected slider that updates.
            if ((input.Left && SliderRepeatTimer >= 0.0f) || (input.Right && SliderRepeatTimer <= 0.0f))
            {
                const float t = input.Left ? -1.0f : 1.0f;
                const float range = MaxValue - MinValue;
                const float sweep = SliderSweepSeconds();
                // Without a step the value moves continuously and crosses the whole range in
                // SliderSweepSeconds; a sweep of 0 jumps the full range in one frame.
                if (Step == 0.0f)
                    SetValue(CurrentValue + (sweep != 0.0f ? t * range * frameSeconds / sweep : t * range), false);
                else
                {
                    SetValue(CurrentValue + t * Step, true);
                    // The repeat delay is the step's share of the sweep time, so holding a
                    // direction crosses the range in the sweep time: Step 1, range 10 and sweep 2
                    // s give 0.2 s after a right step and -0.2 s after a left one.
                    SliderRepeatTimer = range != 0.0f ? t * Step / range * sweep : 0.0f;
                }
            }
            // Releasing every direction forgets the last one, so the next press moves at once.
            if (!input.Left && !input.Right && !input.Up && !input.Down)
                LastNavigationDirection = NavigationDirection::None;
        }
        // A fresh selection by either path starts the hover shake.
        if (Selected && !m_WasSelected)
            ShakeTime = ShakeTimeOnHover;
        m_WasSelected = Selected;
    }

    void Slider::Draw(const TransformValues& parentWorld)
    {
        const Graphics::IMesh* quad = UnitMesh();
        if (!Graphics::HasRenderer() || !quad)
            return;
        Graphics::IRenderer& renderer = Graphics::GetRenderer();
        Graphics::Material plain;
        plain.SetColorScalar(BackColor);
        plain.SetBlendMode(Graphics::BlendMode::BlendPreMulAlpha);
        plain.DisableDepthTest();
        plain.SetDepthWrite(Graphics::AutoBool::False);
        // The back bar uses the full Local transform, with the back material or else the plain
        // material coloured BackColor.
        renderer.Draw(CombineTransforms(parentWorld, Local).GetMatrix(), *quad,
                      m_BackMaterial ? *m_BackMaterial : plain);

        const float fill = GetFill();
        TransformValues front = Local;
        const float width = Local.Scale.x;
        front.Scale.x *= fill;
        // Unless centred, the shortened front bar is shifted along the bar's rotation so its left
        // edge stays on the back bar's. Width 4 and fill 0.5 give a shift of -1, so the 2-wide
        // front spans -2..0 against the back's -2..2.
        if (!Centered)
        {
            const float shift = fill * width / 2.0f - width / 2.0f;
            front.Position.x += std::cos(Local.Rotation) * shift;
            front.Position.y += std::sin(Local.Rotation) * shift;
        }
        plain.SetColorScalar(FrontColor);
        const glm::mat4 frontMatrix = CombineTransforms(parentWorld, front).GetMatrix();
        // The plain material, now FrontColor, is drawn only when there are no front materials;
        // otherwise each front material draws in order over the same transform.
        if (FrontMaterials.empty())
            renderer.Draw(frontMatrix, *quad, plain);
        for (const Graphics::Material& material : FrontMaterials)
            renderer.Draw(frontMatrix, *quad, material);

        if (m_Knob)
        {
            // The knob sits at the right end of the front bar (the left end at fill 0). It is
            // square, with a side of the bar height times the knob scale, and uses its selected
            // material while selected when it has one.
            TransformValues knob = front;
            const float half = front.Scale.x / 2.0f;
            knob.Position.x += std::cos(Local.Rotation) * half;
            knob.Position.y += std::sin(Local.Rotation) * half;
            knob.Scale = glm::vec2(Local.Scale.y * m_Knob->Scale);
            const Graphics::Material& material =
                Selected && m_Knob->SelectedMaterial ? *m_Knob->SelectedMaterial : m_Knob->Material;
            renderer.Draw(CombineTransforms(parentWorld, knob).GetMatrix(), m_Knob->Mesh, material);
        }
    }
} // namespace Engine::UI
