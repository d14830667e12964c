/*
 * Answers the editor's key and mouse questions from ImGui's IO state. A game key is turned into a
 * scan code, the index ImGui's key arrays use here. That index is bounds-checked against KeysDown
 * before ImGui is asked.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Editor/EditorInput.h"

#include "Platform/Desktop/Desktop.h"

#include <imgui.h>

namespace Editor
{
    namespace
    {
        // ImGui's SDL back end files key states under scan codes.
        int KeyIndex(Input::ComputerKey key) { return Desktop::ScanCodeOfKey(Input::GetKeyCode(key)); }

        bool Released(int index)
        {
            // An index outside KeysDown, such as a negative one for an unmapped key, gives false
            // without asking ImGui.
            return index >= 0 && index < IM_ARRAYSIZE(ImGuiIO::KeysDown) && ImGui::IsKeyReleased(index);
        }
    } // namespace

    bool LeftMouseReleased() { return ImGui::IsMouseReleased(ImGuiMouseButton_Left); }

    bool EnterReleased()
    {
        // Either Enter key counts, the main one or the keypad's.
        return Released(ImGui::GetKeyIndex(ImGuiKey_Enter)) || Released(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter));
    }

    bool KeyPressed(Input::ComputerKey key)
    {
        const int index = KeyIndex(key);
        // Repeat is off, so a held key reports true only on the frame it goes down.
        return index >= 0 && index < IM_ARRAYSIZE(ImGuiIO::KeysDown) && ImGui::IsKeyPressed(index, false);
    }

    bool CtrlDown() { return ImGui::GetIO().KeyCtrl; }
    bool ShiftDown() { return ImGui::GetIO().KeyShift; }
    bool ItemActive() { return ImGui::IsAnyItemActive(); }
} // namespace Editor
