/*
 * Runs the menu button's state machine. Input handled in Update moves the button between rest,
 * hover, down and pressed states, and SetState plays sounds and camera shakes for each transition
 * before ApplyState paints the matching colour and material onto its Image children. The mouse
 * path hit-tests the button's world rectangle each frame. The controller path instead follows a
 * Selected flag handed between named siblings, with a repeat timer for held directions. A Down
 * state that ends over the button, or on releasing A or Space, becomes a Click that may toggle the
 * pressed flag and then runs the action list.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/UI/Button.h"

#include "Audio/AudioEngine.h"
#include "Game/UI/ButtonActions.h"
#include "Game/UI/Image.h"
#include "Game/UI/Slider.h"
#include "Game/UI/UIInput.h"
#include "Game/World/Camera.h"
#include "Input/Controllers.h"
#include "Input/Input.h"

namespace Engine::UI
{
    Button::Button(glm::vec3 position, glm::vec2 scale, std::vector<ButtonFunction> functions, bool isActive,
                   const std::vector<glm::vec4>& colors)
        : UIElement(position, scale, 0.0f), Functions(std::move(functions))
    {
        // States without a supplied colour stay white, and colours past the sixth are dropped.
        m_Colors.fill(glm::vec4(1.0f));
        for (std::size_t i = 0; i < colors.size() && i < m_Colors.size(); ++i)
            m_Colors[i] = colors[i];
        if (!isActive)
        {
            m_State = Inactive;
            ApplyState();
        }
    }

    std::unique_ptr<UIElement> Button::Clone() const { return std::make_unique<Button>(*this); }

    void Button::SetState(State state)
    {
        // A request for the state the button already has does nothing, so Update's per-frame calls
        // do not replay sounds.
        if (state == m_State)
            return;
        if (state == Down)
        {
            AudioEngine::PlayEvent(m_DownSound);
            // A shake is asked for only when both its time and its strength are non-zero.
            if (OnDownCamShakeStrength != 0.0f && OnDownCamShakeTime != 0.0f)
                Camera::Shake(OnDownCamShakeTime, OnDownCamShakeStrength);
        }
        else if ((state == ActiveHover || state == PressedHover) && m_State != Down)
        {
            // Hover feedback is skipped when leaving Down, so a plain click's return to hover is
            // silent; a toggle passes through Active or Pressed first and so does play it.
            AudioEngine::PlayEvent(m_HoverSound);
            if (OnHoverCamShakeStrength != 0.0f && OnHoverCamShakeTime != 0.0f)
                Camera::Shake(OnHoverCamShakeTime, OnHoverCamShakeStrength);
        }
        m_State = state;
        ApplyState();
    }

    void Button::ApplyState()
    {
        for (const NamedElement& child : GetChildren())
        {
            // Only Image children are painted; the first Image without a material ends the loop,
            // leaving later children as they were.
            auto* image = dynamic_cast<Image*>(child.Element.get());
            if (!image)
                continue;
            if (!image->Material)
                break;
            // A state material replaces the whole material first, so the colour and blend mode set
            // after it are not overwritten.
            if (m_Materials[m_State])
                *image->Material = *m_Materials[m_State];
            image->Material->SetColorScalar(m_Colors[m_State]);
            image->Material->SetBlendMode(Graphics::BlendMode::Blend);
        }
    }

    void Button::SetPressed(bool pressed)
    {
        IsPressed = pressed;
        SetState(pressed ? Pressed : Active);
    }

    void Button::SetStateMaterial(int state, std::optional<Graphics::Material> material)
    {
        if (state >= 0 && state < StateCount)
            m_Materials[state] = std::move(material);
        ApplyState();
    }

    void Button::SetNeighborName(int index, std::string name)
    {
        if (index >= 0 && index < 4)
            m_Neighbours[index] = std::move(name);
    }

    void Button::SelectNeighbour(const std::string& name)
    {
        // Selection is cleared here first and given back below when the name matches no sibling
        // Button or Slider.
        Selected = false;
        UIElement* sibling = GetParent() ? GetParent()->FindChild(name) : nullptr;
        if (auto* button = dynamic_cast<Button*>(sibling))
        {
            button->Selected = true;
            // The target's repeat timer starts full, so a direction that is still held does not
            // move the selection on again right away.
            button->SetNavigationTimer(NavigationRepeatDelay());
        }
        else if (auto* slider = dynamic_cast<Slider*>(sibling))
        {
            slider->Selected = true;
            slider->SetNavigationTimer(NavigationRepeatDelay());
        }
        else
            Selected = true;
    }

    void Button::RunFunctions() const
    {
        // A copy: an action may replace this button's list (or destroy the menu holding it).
        const std::vector<ButtonFunction> functions = Functions;
        for (const ButtonFunction& function : functions)
            RunButtonAction(function.HandlerName, function.HandlerData);
    }

    void Button::Hover(State hover)
    {
        if (m_State != hover)
        {
            ShakeTime = OnHoverButtonShakeTime;
            SetState(hover);
        }
    }

    void Button::Click()
    {
        // A toggle first steps through Active or Pressed and flips the flag, so the hover state
        // chosen below matches the new pressed value.
        if (Toggleable)
        {
            SetState(IsPressed ? Active : Pressed);
            IsPressed = !IsPressed;
        }
        SetState(IsPressed ? PressedHover : ActiveHover);
        RunFunctions();
    }

    void Button::Update(const TransformValues& parentWorld, float frameSeconds, bool inWorldSpace)
    {
        if (m_State == Inactive)
            return;
        const TransformValues world = CombineTransforms(parentWorld, Local);
        // A button below a higher interactive layer drops straight to Active without sounds and
        // ignores input; otherwise it raises that z mark to its own.
        if (InteractiveLayerZ > world.Position.z)
        {
            if (m_State != Active)
            {
                m_State = Active;
                ApplyState();
            }
            return;
        }
        if (world.Position.z > InteractiveLayerZ)
            InteractiveLayerZ = world.Position.z;

        const State rest = IsPressed ? Pressed : Active;
        const State hover = IsPressed ? PressedHover : ActiveHover;
        if (!UsesControllerPath())
        {
            const glm::vec2 mouse = GetMouseUIPosition(inWorldSpace);
            // The hit box is centred on the world position, with the world scale as its size: with
            // position (0, 0) and scale (2, 1), the mouse must lie strictly inside x -1 to 1 and y
            // -0.5 to 0.5.
            const glm::vec2 half = world.Scale * 0.5f;
            const bool inside = world.Position.x - half.x < mouse.x && mouse.x < world.Position.x + half.x &&
                                world.Position.y - half.y < mouse.y && mouse.y < world.Position.y + half.y;
            if (inside)
                RaiseHoverDepth(world.Position.z);
            // Order decides: leaving the box drops to rest, a press this frame goes Down, holding
            // keeps Down or shows hover, and a release while Down clicks.
            if (!inside)
                SetState(rest);
            else if (LeftMousePressed())
                SetState(Down);
            else if (LeftMouseDown())
            {
                if (m_State != Down)
                    SetState(hover);
            }
            else if (m_State == Down)
                Click();
            else
                Hover(hover);
            return;
        }
        // With a controller only the selected button reacts; the others settle to their rest
        // state.
        if (!Selected)
        {
            SetState(rest);
            return;
        }

        // The timer is not reduced in the pass in which the selection arrived, so a newly selected
        // button keeps its full delay for that frame.
        if (m_NavigationTimer != 0.0f && m_SelectedInPass != UIUpdatePass)
            m_NavigationTimer = std::max(0.0f, m_NavigationTimer - frameSeconds);
        const NavigationInput input = ReadNavigationInput();
        struct Try
        {
            bool held;
            NavigationDirection direction;
            int neighbour;
        };
        // Directions are tried Left, Right, Down, Up, and the first held one with a named
        // neighbour wins. The same direction repeats only once the timer reaches 0; a different
        // one moves at once.
        const Try order[4] = {{input.Left, NavigationDirection::Left, Left},
                              {input.Right, NavigationDirection::Right, Right},
                              {input.Down, NavigationDirection::Down, DownNeighbour},
                              {input.Up, NavigationDirection::Up, Up}};
        bool moved = false;
        for (const Try& attempt : order)
        {
            const std::string& name = m_Neighbours[attempt.neighbour];
            if (attempt.held && !name.empty() &&
                (attempt.direction != LastNavigationDirection || m_NavigationTimer == 0.0f))
            {
                LastNavigationDirection = attempt.direction;
                // Copied: the selection may move and this button's names stay, but keep it plain.
                SelectNeighbour(std::string(name));
                moved = true;
                break;
            }
        }
        // Letting go of every direction forgets the last one, so the next press moves immediately.
        if (!moved && !input.Left && !input.Right && !input.Down && !input.Up)
            LastNavigationDirection = NavigationDirection::None;

        using Input::JoystickButton;
        // A on either of the first two joysticks, or the Space key, counts; while it is only held,
        // the state is left as it is.
        const bool pressed = Input::IsJoystickButtonPressed(0, JoystickButton::A) ||
                             Input::IsJoystickButtonPressed(1, JoystickButton::A) ||
                             Input::IsKeyPressed(Input::ComputerKey::Space);
        const bool held = Input::IsJoystickButtonHeld(0, JoystickButton::A) ||
                          Input::IsJoystickButtonHeld(1, JoystickButton::A) ||
                          Input::IsKeyHeld(Input::ComputerKey::Space);
        if (pressed)
            SetState(Down);
        else if (held)
            return;
        else if (m_State == Down)
            Click();
        else
            Hover(hover);
    }
} // namespace Engine::UI
