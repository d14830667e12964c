#pragma once
// What the Inspector's hand-written component panels share: the label column, drag fields
// with the inspector's format, the panel header with its remove menu, and the panels made of one
// text line or of the reflected fields. Main thread only, inside the ImGui frame.
#include "Editor/Inspector/FieldEditors.h"
#include "Engine/Component.h"
#include "Utility/ReflectBuilders.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <imgui.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Inspector
{
    // A column of labels as wide as the panel's column text; fields follow the column.
    class LabelColumn
    {
    public:
        explicit LabelColumn(const char* text) : m_Width(ImGui::CalcTextSize(text).x) {}
        void Label(const char* label, const char* tooltip = nullptr) const
        {
            ImGui::TextUnformatted(label);
            if (tooltip)
                ItemTooltip(tooltip);
            Next();
        }
        // The field of a label drawn by the caller.
        void Next() const { ImGui::SameLine(m_Width, -1); }

    private:
        float m_Width;
    };

    // A label with its field on the same line, right after it.
    inline void SameLineLabel(const char* label, const char* tooltip = nullptr)
    {
        ImGui::TextUnformatted(label);
        if (tooltip)
            ItemTooltip(tooltip);
        ImGui::SameLine(0, -1);
    }

    // "##" followed by the label: the hidden widget label of rows whose id is their text.
    inline std::string Hidden(std::string_view label) { return "##" + std::string(label); }

    inline bool DragFloat(const char* id, float& value, float step)
    {
        return ImGui::DragFloat(id, &value, step, 0.0f, 0.0f, "%.3f");
    }
    inline bool DragFloat2(const char* id, glm::vec2& value, float step)
    {
        return ImGui::DragFloat2(id, &value.x, step, 0.0f, 0.0f, "%.3f");
    }
    inline bool DragFloat3(const char* id, glm::vec3& value, float step)
    {
        return ImGui::DragFloat3(id, &value.x, step, 0.0f, 0.0f, "%.3f");
    }
    // A float shown as its absolute value and stored as the absolute value of an edit.
    inline void DragAbsolute(const char* id, float& value, float step)
    {
        float shown = value;
        if (DragFloat(id, shown, step))
            value = std::fabs(shown);
    }

    // One row of a table of float fields: its label with a tooltip, and the drag field's id.
    struct FloatField
    {
        const char* Label;
        const char* Tooltip;
        const char* Id;
        float& Value;
    };
    // Float fields in rows, the labels in the column.
    inline void FloatFields(const LabelColumn& column, std::initializer_list<FloatField> rows, float step)
    {
        for (const FloatField& row : rows)
        {
            column.Label(row.Label, row.Tooltip);
            DragFloat(row.Id, row.Value, step);
        }
    }
    // Float fields in rows, each right after its label.
    inline void FloatFields(std::initializer_list<FloatField> rows, float step)
    {
        for (const FloatField& row : rows)
        {
            SameLineLabel(row.Label, row.Tooltip);
            DragFloat(row.Id, row.Value, step);
        }
    }

    // The context menu of the last item with "Remove Component"; true when the component was
    // removed in this frame (its panel then draws nothing more). A removal destroys the component
    // at once: the owner handles "CheckDestroy" in the middle of the frame.
    bool RemoveComponentMenu(Engine::Component& component);

    // The header of a hand-written panel and its remove menu (only while open); true when
    // the panel's body is to be drawn.
    inline bool PanelHeader(const char* header, Engine::Component& component)
    {
        return ImGui::CollapsingHeader(header) && !RemoveComponentMenu(component);
    }

    // Header, remove menu and one text line.
    inline void TextPanel(const char* header, Engine::Component& component, const char* text, const char* tooltip)
    {
        if (!PanelHeader(header, component))
            return;
        ImGui::TextUnformatted(text);
        if (tooltip)
            ItemTooltip(tooltip);
    }

    // Header, remove menu and the field editor over the component's reflected class.
    template <class T> bool ReflectedPanel(const char* header, T& component)
    {
        return PanelHeader(header, component) &&
               ClassFieldsEditor(&component, Utility::GetClassData<T>(), Utility::ReflectTypeInfo::MemberAttributes());
    }
} // namespace Inspector
