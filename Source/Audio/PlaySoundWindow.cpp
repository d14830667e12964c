#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Audio/AudioEngine.h"

#include <imgui.h>

#include <string>
#include <vector>

namespace AudioEngine
{
    namespace
    {
        // Built the first time the window finds sounds, then kept for the run: instances made
        // later do not join it.
        std::vector<std::string> s_Names;
        std::string s_Items; // the names, each ended by a zero, as the combo takes them
        int s_Selected = 0;
    } // namespace

    void ShowPlaySoundWindow(bool& open)
    {
        if (ImGui::Begin("Play Sound", &open, ImGuiWindowFlags_AlwaysAutoResize) && s_Names.empty())
        {
            s_Names = GetSoundNames();
            s_Items.clear();
            for (const std::string& name : s_Names)
                s_Items.append(name).push_back('\0');
        }
        ImGui::TextUnformatted("Sound to Play: ");
        ImGui::SameLine();
        ImGui::Combo("##SoundtoPlay", &s_Selected, s_Items.c_str());
        if (ImGui::Button("Play Sound") && s_Selected >= 0 && std::size_t(s_Selected) < s_Names.size())
            PlayEvent(s_Names[std::size_t(s_Selected)], false);
        if (ImGui::Button("Stop all Sounds"))
            StopAllBusEvents("bus:/", false);
        ImGui::End();
    }
} // namespace AudioEngine
