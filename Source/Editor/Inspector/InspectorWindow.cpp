/*
 * Draws the Inspector window each frame with a fixed height, pinned to the program window's
 * bottom-right corner. One existing selected object gets its name field, component panels and a
 * centred Add Component button; any other selection gets a one-line message.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Editor/Inspector/InspectorWindow.h"

#include "Editor/Inspector/Panels.h"
#include "Editor/Inspector/ScopedImGui.h"
#include "Engine/GameObject.h"
#include "Engine/GameObjectStore.h"
#include "Graphics/Device/GraphicsDevice.h"
#include "Graphics/Device/Window.h"

#include <imgui.h>

namespace Inspector
{
    namespace
    {
        // Width requests under 400 are raised to 400; wider ones pass unchanged.
        void AtLeast400Wide(ImGuiSizeCallbackData* data)
        {
            if (data->DesiredSize.x < 400.0f)
                data->DesiredSize.x = 400.0f;
        }

        void NameField(Engine::GameObject& object, char (&name)[64])
        {
            ImGui::TextUnformatted("Name: ");
            ImGui::SameLine(0, -1);
            // The editor's 64-byte array is edited in place, so typed text persists across frames;
            // only Enter renames the object.
            if (ImGui::InputText("##Name", name, sizeof name, ImGuiInputTextFlags_EnterReturnsTrue))
                object.SetName(name);
        }
    } // namespace

    void ShowInspectorWindow(InspectorState& state)
    {
        int width = 0;
        int height = 0;
        Graphics::GetMainWindow().GetSize(width, height);
        // Equal minimum and maximum heights fix the height at the program window's height less 70,
        // e.g. 1010 for 1080; -1 puts no bound on width, leaving it to the callback.
        ImGui::SetNextWindowSizeConstraints({-1.0f, float(height - 70)}, {-1.0f, float(height - 70)}, AtLeast400Wide);
        // Pivot (1,1) anchors the window's bottom-right corner at the program window's, reapplied
        // every frame.
        ImGui::SetNextWindowPos({float(width), float(height)}, ImGuiCond_Always, {1.0f, 1.0f});
        const bool open = ImGui::Begin("Inspector", nullptr, ImGuiWindowFlags_MenuBar);
        if (open)
        {
            if (ImGui::BeginMenuBar())
            {
                if (!state.Selection.empty() && state.AddComponentMenu && ImGui::BeginMenu("Add Component"))
                {
                    state.AddComponentMenu();
                    ImGui::EndMenu();
                }
                ImGui::EndMenuBar();
            }
            ScopedItemWidth fullWidth(-1.0f);
            if (state.Selection.size() == 1 && Engine::GameObjectExists(state.Selection.front()))
            {
                Engine::GameObject& object = Engine::GetGameObject(state.Selection.front());
                NameField(object, state.SelectedName);
                if (!InspectComponents(object))
                    state.Selection.clear();
                ImGui::Separator();
                ImGui::Spacing();
                // Indents so the measured text's centre sits at the window's middle.
                ImGui::Indent(ImGui::GetWindowWidth() * 0.5f - ImGui::CalcTextSize("Add ComponentFreak").x * 0.5f);
                ImGui::Button("Add Component", {0.0f, 0.0f});
                // Button 0 makes a left click on the button open the menu.
                if (state.AddComponentMenu && ImGui::BeginPopupContextItem(nullptr, 0))
                {
                    state.AddComponentMenu();
                    ImGui::EndPopup();
                }
            }
            else
                ImGui::TextUnformatted(state.Selection.size() > 1 ? "Multiple Objects Selected!"
                                                                  : "No Object Selected!");
        }
        // End pairs with Begin even when Begin returned false.
        ImGui::End();
    }
} // namespace Inspector
