// The material editor: the shader combo and the material's parameters, grouped, each edited
// through the field editor with the parameter's own record and hints. A parameter at its default
// is dimmed and edited on a copy of the default (a change makes it the material's own value); a
// set one is edited in place and offers "Revert to default".
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Editor/Inspector/FieldEditors.h"

#include "Editor/Gui.h"
#include "Editor/Inspector/ScopedImGui.h"
#include "Graphics/Materials/Material.h"
#include "Graphics/Shaders/Shader.h"
#include "Graphics/Shaders/ShaderLibrary.h"

#include <imgui.h>

#include <algorithm>

namespace Inspector
{
    namespace
    {
        std::string_view GroupName(const Graphics::MaterialParamBase* param)
        {
            const Graphics::MaterialParamGroup* group = param->GetGroup();
            return group ? group->m_Name.View() : std::string_view();
        }

        // The parameters of the material's shader (every registered one when the shader has no
        // loaded data): those without group first, then the groups by name, each by name.
        std::vector<Graphics::MaterialParamBase*> ListedParams(const Graphics::Shader* shader)
        {
            std::vector<Graphics::MaterialParamBase*> params;
            if (shader && shader->Data)
                params = shader->Data->Params;
            else
            {
                const auto registry = Graphics::MaterialParamBase::GetRegistry();
                params.assign(registry.begin(), registry.end());
            }
            std::sort(params.begin(), params.end(),
                      [](const auto* a, const auto* b) { return a->GetName().View() < b->GetName().View(); });
            std::stable_sort(params.begin(), params.end(),
                             [](const auto* a, const auto* b) { return GroupName(a) < GroupName(b); });
            return params;
        }

        // A value of one alternative through the field editor; the empty alternative has no editor.
        bool EditValue(const Graphics::MaterialParamBase& param, Graphics::MaterialValue& value)
        {
            return std::visit(
                [&](auto& typed)
                {
                    using T = std::decay_t<decltype(typed)>;
                    if constexpr (std::is_same_v<T, std::monostate>)
                        return false;
                    else
                        return ImGuiPropsFromReflection(param.GetName().View(), &typed, param.GetReflectType(),
                                                        param.GetHints());
                },
                value);
        }

        // Edits a copy of the default; a change stores it as the material's own value.
        bool EditDefaultParamValue(const Graphics::MaterialParamBase& param, Graphics::MaterialSlot& slot)
        {
            ScopedAlpha dimmed(0.5f);
            Graphics::MaterialValue copy = param.GetDefault();
            if (!EditValue(param, copy))
                return false;
            slot.m_Value = std::move(copy);
            slot.m_Setter = &param;
            return true;
        }

        bool EditSetParamValue(Graphics::MaterialSlot& slot)
        {
            bool result;
            {
                ScopedGroup group;
                result = EditValue(*slot.m_Setter, slot.m_Value);
            }
            if (ImGui::BeginPopupContextItem("RevertToDefaultPopup", 1))
            {
                if (ImGui::MenuItem("Revert to default", nullptr, false, true))
                {
                    slot.m_Setter = nullptr;
                    slot.m_Value = std::monostate();
                    result = true;
                }
                ImGui::EndPopup();
            }
            return result;
        }

        void ShaderRow(Graphics::Material& material)
        {
            if (!Graphics::HasShaderLibrary() || !material.GetShader())
                return;
            const Graphics::ShaderLibrary& library = Graphics::GetShaderLibrary();
            std::string name = material.GetShader()->GetName();
            if (!library.Names.contains(name))
                return;
            std::vector<std::string> keys;
            for (const auto& entry : library.Names)
                keys.push_back(entry.first);
            ImGui::TextUnformatted("Shader");
            ImGui::SameLine(0, -1);
            ScopedItemWidth width(-1.0f);
            if (StringListCombo("Shader Combo", name, keys))
                material.SetShader(*library.Names.at(name));
        }
    } // namespace

    bool MaterialEditor(std::string_view label, Graphics::Material& material, const Hints& hints)
    {
        const ScopedTreeNode node(Editor::Gui::TreeNode(label));
        if (!hints.Tooltip.empty())
            ItemTooltip(hints.Tooltip);
        if (!node)
            return false;
        // The list follows the shader the material had when this frame began drawing it.
        const std::vector<Graphics::MaterialParamBase*> params = ListedParams(material.GetShader());
        ShaderRow(material);

        bool result = false;
        const Graphics::MaterialParamGroup* group = nullptr;
        bool groupOpen = true;
        for (const Graphics::MaterialParamBase* param : params)
        {
            if (param->GetGroup() != group)
            {
                if (group && groupOpen)
                    ImGui::TreePop();
                group = param->GetGroup();
                groupOpen = !group || ImGui::TreeNode(group, "%s", group->m_Name.Str().c_str());
            }
            if (!groupOpen)
                continue;
            Graphics::MaterialSlot& slot = material.EditSlot(param->GetIndex());
            ScopedID id(&slot);
            result |= slot.IsSet() ? EditSetParamValue(slot) : EditDefaultParamValue(*param, slot);
        }
        if (group && groupOpen)
            ImGui::TreePop();
        return result;
    }
} // namespace Inspector
