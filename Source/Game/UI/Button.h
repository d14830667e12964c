#pragma once
// Engine::UI::Button: the clickable element of menus. It draws nothing itself; its Image
// children show it, recoloured (and optionally given another material) for each of its six
// states. The mouse operates it, or, while a controller is in use, a selection moved between
// named sibling elements and A or Space. A completed click runs its list of named actions.
#include "Game/UI/UIElement.h"
#include "Graphics/Materials/Material.h"

#include <glm/vec4.hpp>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace Engine::UI
{
    // One entry of a button's action list: the action's name in the action table and its text.
    struct ButtonFunction
    {
        std::string HandlerName;
        std::string HandlerData;
    };

    class Button : public UIElement
    {
    public:
        enum State : int
        {
            Active = 0,
            Inactive = 1,
            ActiveHover = 2,
            Pressed = 3,
            Down = 4,
            PressedHover = 5,
        };
        static constexpr int StateCount = 6;
        // Neighbour slots.
        enum Neighbour : int
        {
            Up = 0,
            DownNeighbour = 1,
            Left = 2,
            Right = 3,
        };

        // Up to six state colours are taken (the rest white); an inactive button starts in the
        // Inactive state.
        Button(glm::vec3 position, glm::vec2 scale, std::vector<ButtonFunction> functions, bool isActive,
               const std::vector<glm::vec4>& colors);
        Button(const Button&) = default;

        std::unique_ptr<UIElement> Clone() const override;
        // Pointer, keyboard and controller input (see the unit).
        void Update(const TransformValues& parentWorld, float frameSeconds, bool inWorldSpace) override;

        // Plays the down or hover sound and requests the camera shake of the new state, then
        // stores it and applies it; nothing when the state does not change.
        void SetState(State state);
        // The current state's colour (and material, when it has one) on the Image children, up to
        // the first Image child without a material.
        void ApplyState();
        void SetPressed(bool pressed);
        // Sets or clears one state's material (indices 0 to 5; others change nothing), then
        // applies the state.
        void SetStateMaterial(int state, std::optional<Graphics::Material> material);
        void SetNeighborName(int index, std::string name);
        void SetOnDownSound(std::string name) { m_DownSound = std::move(name); }
        void SetOnHoverSound(std::string name) { m_HoverSound = std::move(name); }
        // Moves the controller selection to the sibling Button or Slider of that name; stays
        // here when there is none.
        void SelectNeighbour(const std::string& name);
        // Runs every action of the list in order.
        void RunFunctions() const;

        State GetState() const { return m_State; }
        // Sets the state without sounds, shakes or applying it (reading, editors).
        void ForceState(State state) { m_State = state; }
        const std::array<glm::vec4, StateCount>& GetColors() const { return m_Colors; }
        const std::optional<Graphics::Material>& GetStateMaterial(int state) const { return m_Materials[state]; }
        const std::string& GetNeighborName(int index) const { return m_Neighbours[index]; }
        const std::string& GetOnDownSound() const { return m_DownSound; }
        const std::string& GetOnHoverSound() const { return m_HoverSound; }
        float GetNavigationTimer() const { return m_NavigationTimer; }
        // Also marks the selection as arrived in this update pass.
        void SetNavigationTimer(float seconds)
        {
            m_NavigationTimer = seconds;
            m_SelectedInPass = UIUpdatePass;
        }

        std::vector<ButtonFunction> Functions;
        bool Selected = false;
        bool Toggleable = false;
        bool IsPressed = false;
        float OnHoverCamShakeStrength = 0.0f;
        float OnHoverCamShakeTime = 0.0f;
        float OnDownCamShakeStrength = 0.0f;
        float OnDownCamShakeTime = 0.0f;
        float OnHoverButtonShakeTime = 0.15f;

    private:
        // The Down state ended over the button.
        void Click();
        void Hover(State hover);

        std::array<glm::vec4, StateCount> m_Colors;
        State m_State = Active;
        std::array<std::optional<Graphics::Material>, StateCount> m_Materials;
        std::string m_DownSound = "on_down";
        std::string m_HoverSound = "on_hover";
        std::array<std::string, 4> m_Neighbours;
        float m_NavigationTimer = 0.0f;
        std::uint64_t m_SelectedInPass = 0;
    };
} // namespace Engine::UI
