#pragma once
// Engine::UI::Slider: a value between two limits, drawn as a back bar, a filled front bar and an
// optional knob at the end of the fill. The mouse drags it; a controller changes it with left
// and right while it holds the selection. Each change can send a named engine event once per
// ';'-separated entry of its event data ("BusVolumeChanged" with bus paths sets bus volumes).
#include "Game/UI/UIElement.h"
#include "Graphics/Materials/Material.h"
#include "Graphics/Meshes/OptimizedMesh.h"
#include "Utility/PooledString.h"

#include <glm/vec4.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::UI
{
    // Remaining delay before a held left or right moves a stepped slider again; its sign is the
    // direction of the last step (negative for left). Shared by all sliders.
    extern float SliderRepeatTimer;

    class Slider : public UIElement
    {
    public:
        struct Knob
        {
            // The default UI material, no selected material, the unit quad, scale 2.
            Knob();
            Graphics::Material Material;
            std::optional<Graphics::Material> SelectedMaterial;
            Graphics::OptimizedMesh Mesh;
            float Scale = 2.0f;
        };

        Slider(glm::vec3 position, glm::vec2 scale, float rotation, bool interactable, float minValue, float maxValue,
               float currentValue, glm::vec4 frontColor, glm::vec4 backColor);
        Slider(const Slider&) = default;

        std::unique_ptr<UIElement> Clone() const override;
        void Update(const TransformValues& parentWorld, float frameSeconds, bool inWorldSpace) override;
        // Back bar, front bar (once per front material), knob.
        void Draw(const TransformValues& parentWorld) override;

        // Snaps to the Step grid when asked, clamps, stores, sends the events and rescales the
        // front materials' textures to the fill.
        void SetValue(float value, bool snap);
        // The fill fraction in 0..1 (inverted with InvertPercentage); 0 for equal limits.
        float GetFill() const;
        // The event data split at ';' (no entry after a trailing ';').
        std::vector<std::string> GetEventEntries() const;
        // Whether data may name the event as a slider's EventType: only "BusVolumeChanged", the
        // one event a slider sends. Any other engine event sent from a value change would run
        // the engine's own passes (an update, a draw, the destruction check) from inside one.
        static bool MaySend(std::string_view eventName);

        void SetKnob(std::optional<Knob> knob) { m_Knob = std::move(knob); }
        void ClearKnob() { m_Knob.reset(); }
        const std::optional<Knob>& GetKnob() const { return m_Knob; }
        void SetBackMaterial(std::optional<Graphics::Material> material) { m_BackMaterial = std::move(material); }
        const std::optional<Graphics::Material>& GetBackMaterial() const { return m_BackMaterial; }
        // The materials take the current fill as their texture scale.
        void SetFrontMaterials(std::vector<Graphics::Material> materials);
        void SetEventData(std::string data) { m_EventData = std::move(data); }
        const std::string& GetEventData() const { return m_EventData; }
        void SetNeighborName(int index, std::string name);
        const std::string& GetNeighborName(int index) const { return m_Neighbours[index == 0 ? 0 : 1]; }
        void SelectNeighbour(const std::string& name);
        float GetNavigationTimer() const { return m_NavigationTimer; }
        // Also marks the selection as arrived in this update pass.
        void SetNavigationTimer(float seconds)
        {
            m_NavigationTimer = seconds;
            m_SelectedInPass = UIUpdatePass;
        }
        bool IsDragging() const { return m_Dragging; }
        bool BusRead() const { return m_BusRead; }

        bool Interactable;
        float MinValue;
        float MaxValue;
        float CurrentValue = 0.0f;
        float Step = 0.0f;
        glm::vec4 FrontColor;
        glm::vec4 BackColor;
        bool InvertPercentage = false;
        bool Centered = false;
        Utility::PooledString EventType;
        bool Selected = false;
        float ShakeTimeOnHover = 0.15f;
        std::vector<Graphics::Material> FrontMaterials;

    private:
        bool m_Dragging = false;
        bool m_WasSelected = false;
        bool m_BusRead = false;
        float m_NavigationTimer = 0.0f;
        std::uint64_t m_SelectedInPass = 0;
        std::string m_EventData;
        std::optional<Knob> m_Knob;
        std::optional<Graphics::Material> m_BackMaterial;
        std::string m_Neighbours[2];
    };
} // namespace Engine::UI
