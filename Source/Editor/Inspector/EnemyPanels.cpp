// The panels of the components that animate characters and drive enemies: the Spine Animator
// (skeleton file, idle animation, skins, material), the enemy AI settings, the node map that
// enemies walk on, and the spawner with its prefabs and timed sessions.
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Editor/Inspector/GameplayPanels.h"

#include "Editor/Inspector/FieldEditors.h"
#include "Editor/Inspector/PanelKit.h"
#include "Editor/Inspector/ScopedImGui.h"
#include "Game/Gameplay/AI.h"
#include "Game/Gameplay/NodeMap.h"
#include "Game/Gameplay/Spawner.h"
#include "Game/World/SpineAnimator.h"
#include "Utility/Log.h"
#include "Utility/ReflectBuilders.h"

#include <imgui.h>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace Inspector
{
    // Names longer than 18 characters are cut to their first 18 and get "..." appended, so a
    // 25-character name is shown as 21 characters; a name of exactly 18 is shown whole.
    std::string ShortSkeletonName(const std::string& name)
    {
        constexpr std::size_t Shown = 18;
        return name.size() > Shown ? name.substr(0, Shown) + "..." : name;
    }

    // An empty path from BrowsedPathIn means the browse failed, and the caller gets nullopt. The
    // atlas path is the skeleton path with its extension swapped, so "Assets/spine/hero.json"
    // pairs with "Assets/spine/hero.atlas".
    std::optional<SkeletonChoice> SkeletonFromBrowse(const std::string& chosen, std::string& error)
    {
        const std::string skeleton = BrowsedPathIn(chosen, "Assets/spine", error);
        if (skeleton.empty())
            return std::nullopt;
        SkeletonChoice choice;
        choice.Skeleton = skeleton;
        choice.Atlas = std::filesystem::path(skeleton).replace_extension(".atlas").string();
        return choice;
    }

    // Keeps the original order and any duplicates, dropping only entries exactly equal to
    // "default"; every other name passes through unchanged.
    std::vector<std::string> OfferedSkins(const std::vector<std::string>& skins)
    {
        std::vector<std::string> offered;
        std::copy_if(skins.begin(), skins.end(), std::back_inserter(offered),
                     [](const std::string& skin) { return skin != "default"; });
        return offered;
    }

    void Inspect_SpineAnimator(Engine::SpineAnimator& animator)
    {
        if (!PanelHeader("Spine Animator", animator))
            return;
        // The same sizing text is given to the AI panel's column.
        const LabelColumn column("Idle AnimationFreak");
        column.Label("Skeleton File");
        const std::string& file = animator.GetSkeletonFile();
        ImGui::TextUnformatted(ShortSkeletonName(file).c_str());
        // The label shows only the shortened name, so hovering it shows the full path.
        if (ImGui::IsItemHovered())
        {
            ImGui::BeginTooltip();
            ImGui::TextUnformatted(file.c_str());
            ImGui::EndTooltip();
        }
        ImGui::SameLine(0, 5);
        // The ID is built from the button's own label, so BrowseForFile is tied to this button's
        // ID and not to another browse button in the panel.
        const ImGuiID browse = ImGui::GetID("Browse...##SkeletonFile");
        if (const std::string chosen =
                BrowseForFile(browse, ImGui::Button("Browse...##SkeletonFile"), "Assets/spine",
                              "Skeleton Files (*.json)", "*.json", "Browse for Skeleton File...");
            !chosen.empty())
        {
            std::string error;
            // On success the atlas is passed first and the skeleton second. On failure nothing is
            // loaded and only the log records the error.
            if (std::optional<SkeletonChoice> choice = SkeletonFromBrowse(chosen, error))
                animator.LoadAsync(std::move(choice->Atlas), std::move(choice->Skeleton));
            else
                Utility::LogError() << "Browse for Skeleton File...: " << error << std::endl;
        }
        column.Label("Idle Animation");
        ImGui::TextUnformatted(animator.GetDefaultAnimation().c_str());
        if (const ScopedTreeNode node(ImGui::TreeNode("Change Idle Animation")); node)
        {
            // The buffer starts empty each frame, so the current idle name is never prefilled.
            // SetDefaultAnimation is only reached when EnterText returns true.
            std::string name;
            if (EnterText("##idleAnim", name, 256))
                animator.SetDefaultAnimation(std::move(name));
        }
        const Engine::SpineAnimator::SpineResources* resources = animator.GetSpineResources();
        // Until the animator has resources with skeleton data, the whole skin row is skipped.
        if (resources && resources->skeletonData)
        {
            std::vector<std::string> skins;
            for (int i = 0; i < resources->skeletonData->skinsCount; ++i)
                skins.emplace_back(resources->skeletonData->skins[i]->name);
            skins = OfferedSkins(skins);
            // A skeleton whose only skin is "default" leaves the list empty and gets no combo.
            if (!skins.empty())
            {
                SameLineLabel("Skin");
                // The combo edits a copy, and SetSkin is only called when the combo reports a
                // change.
                std::string skin(animator.GetSkinName());
                if (StringListCombo("Inspector::Inspect_SkinCombo", skin, skins))
                    animator.SetSkin(skin);
            }
        }
        ImGuiPropsFromReflection("Material", &animator.Material, Utility::TypeInfoOf<Graphics::Material>(), Hints());
    }

    void Inspect_AI(Engine::AI& ai)
    {
        if (!PanelHeader("AI", ai))
            return;
        const LabelColumn column("Idle AnimationFreak");
        // Every row drags in steps of 0.1. The CheckRange row writes ai.CheckReach, and the
        // AggroTimer row changes only the timer's Duration.
        FloatFields(
            column,
            {
                {"AttackRange", "How close should the band be before I attack it?", "##attackRange", ai.AttackRange},
                {"CheckRange", "How close should should the players be before I push them?", "##checkRange",
                 ai.CheckReach},
                {"CheckRadius", "See debug draw. Where should I check for players?", "##checkRadius", ai.CheckRadius},
                {"AggroTimer", "How long should I stay aggrovated for?", "##aggrooTimere", ai.AggroTimer.Duration},
            },
            0.1f);
        column.Label("ActionTime", "How long should HiHat wait to do an action?");
        if (DragFloat("##stjdunTimer", ai.ActionTime, 0.1f))
            // The running action timer takes the new time at once.
            ai.ActionTimer.Duration = ai.ActionTimer.Remaining = ai.ActionTime;
        // Clustering is what flying enemies do: the row belongs to them alone.
        if (ai.Type == Engine::NodeMap::HIHAT)
        {
            column.Label("Cluster", "How much should HiHats cluster together?");
            // Dragging edits a copy that is clamped before it is stored: dragging to 1.3 stores
            // 1.0, and dragging to -0.2 stores 0.0.
            float cluster = ai.Cluster;
            if (DragFloat("##Cluster", cluster, 0.1f))
                ai.Cluster = std::clamp(cluster, 0.0f, 1.0f);
        }
        column.Label("Offset", "Change this offset to move everything around relative to Crash.");
        DragFloat2("##movTimeScl", ai.Offset, 0.1f);
    }

    namespace
    {
        // The context menu of the last item (a group) with one entry; true when it was chosen.
        bool RemoveMenu(const std::string& id, const char* item)
        {
            bool chosen = false;
            // The menu belongs to whatever item was drawn just before the call, so callers call
            // this right after closing their group.
            if (ImGui::BeginPopupContextItem(id.c_str(), 1))
            {
                chosen = ImGui::MenuItem(item);
                ImGui::EndPopup();
            }
            return chosen;
        }

        // The node's connections; j counts the connections walked in this frame, so after a
        // removal the one that moved up gets the next number.
        void Connections(const LabelColumn& column, Engine::NodeMap::Node& node, bool hiHat)
        {
            // at moves only when nothing was erased, while j moves every pass. With three
            // connections and the second removed, at stays 1 and j becomes 2, so the former third
            // connection is drawn as "Connection 2".
            for (std::size_t at = 0, j = 0; at < node.Connections.size(); ++j)
            {
                // A closed node shows no group and no remove menu, so a connection can only be
                // removed while its node is open.
                const ScopedTreeNode open(ImGui::TreeNode(("Connection " + std::to_string(j)).c_str()));
                if (!open)
                {
                    ++at;
                    continue;
                }
                // The reference is taken only for an open node and is used only before any erase
                // below.
                Engine::NodeMap::Connection& connection = node.Connections[at];
                // The tree label counts from 0, but the text, drag ID and menu ID count from 1.
                const std::string number = std::to_string(j + 1);
                {
                    const ScopedGroup group;
                    ImGui::Text("Connection %d", int(j + 1));
                    column.Next();
                    ImGui::DragFloat2(("##offsetC" + number).c_str(), &connection.EndPoint.x, 1.0f, 0.0f, 0.0f, "%.3f");
                    if (!hiHat)
                    {
                        column.Label("Needs Jump");
                        ImGui::Checkbox("##needsJump", &connection.NeedsJump);
                    }
                }
                // After an erase, at already indexes the element that moved up, so it is not
                // incremented.
                if (RemoveMenu("Connection " + number, "Remove Connection"))
                    node.Connections.erase(node.Connections.begin() + std::ptrdiff_t(at));
                else
                    ++at;
            }
            if (ImGui::Button("Add Connection"))
                node.Connections.push_back({node.Position, glm::vec2(0.0f), false});
        }
    } // namespace

    void Inspect_NodeMap(Engine::NodeMap& map)
    {
        if (!PanelHeader("NodeMap", map))
            return;
        const LabelColumn column("DebugSizeFreak");
        column.Label("Debug Size");
        DragFloat("##debugOn", map.DebugSize, 1.0f);
        ImGui::TextUnformatted("Debug On");
        ImGui::Checkbox("##needsJump", &map.DebugOn);
        // The type is edited before hiHat is read below, so a change of type alters the rows in
        // the same frame.
        ImGuiPropsFromReflection("Type", &map.Type, Utility::TypeInfoOf<Engine::NodeMap::ENEMYTYPES>(), Hints());
        const ScopedTreeNode nodes(ImGui::TreeNode("Nodes"));
        // With the Nodes tree closed, the function returns early, so the Add Node button is hidden
        // too.
        if (!nodes)
            return;
        const bool hiHat = map.Type == Engine::NodeMap::HIHAT;
        // i counts the nodes walked in this frame: after a removal the node that moved up gets
        // the next number, as in the frames after it.
        int i = 0;
        for (std::size_t at = 0; at < map.Nodes.size(); ++i)
        {
            const std::string number = std::to_string(i);
            const ScopedTreeNode open(ImGui::TreeNode(("Node" + number).c_str()));
            if (!open)
            {
                ++at;
                continue;
            }
            Engine::NodeMap::Node& node = map.Nodes[at];
            {
                const ScopedGroup group;
                ImGui::Text("Node %d", i);
                column.Next();
                ImGui::DragFloat2(("##offset" + std::to_string(i - 1)).c_str(), &node.Position.x, 1.0f, 0.0f, 0.0f,
                                  "%.3f");
                if (hiHat)
                {
                    column.Label("Can Attack Band");
                    ImGui::Checkbox("##inRange", &node.HiHatAttack);
                }
            }
            // The remove menu is attached only to an open node's group.
            if (RemoveMenu("Node " + number, "Remove Node"))
            {
                // The erase invalidates node, so continue skips Connections and leaves at pointing
                // at the node that moved up.
                map.Nodes.erase(map.Nodes.begin() + std::ptrdiff_t(at));
                continue;
            }
            Connections(column, node, hiHat);
            ++at;
        }
        if (ImGui::Button("Add Node"))
            map.Nodes.push_back(Engine::NodeMap::Node{});
    }

    void Inspect_Spawner(Engine::Spawner& spawner)
    {
        if (!PanelHeader("Spawner", spawner))
            return;
        const LabelColumn column("Spawn IntervalFreak");
        SameLineLabel("Spawn Enemies", "Is this spawner spawning enemies?");
        ImGui::Checkbox("##Spawn Enemies", &spawner.SpawnEnemies);
        if (spawner.SpawnEnemies)
        {
            // The rows hold references, so the loop writes straight into the spawner's fields.
            const struct
            {
                const char* Label;
                const char* Tooltip;
                const char* Id;
                std::int32_t& Value;
            } limits[] = {
                {"Max Mini Crash", "Maximum number of miniCrashes alive at one time.", "##mmc", spawner.MaxMiniCrash},
                {"Max Crash", "Maximum number of Crashes alive at one time.", "##mc", spawner.MaxCrash},
                {"Max HiHat", "Maximum number of enemies alive at one time.", "##mhh", spawner.MaxHiHat},
            };
            for (const auto& row : limits)
            {
                column.Label(row.Label, row.Tooltip);
                // With min and max both 0, ImGui applies no bounds, so the limits are not clamped
                // here.
                ImGui::DragInt(row.Id, &row.Value, 1.0f, 0, 0, "%d");
            }
        }
        if (const ScopedTreeNode prefabs(ImGui::TreeNode("Prefab Files")); prefabs)
        {
            const struct
            {
                const char* Label;
                const char* Id;
                std::string& File;
            } files[] = {
                {"MiniCrash:", "##mc", spawner.PMiniCrash},
                {"Crash:", "##c", spawner.PCrash},
                {"HiHat:", "##hh", spawner.PHiHat},
            };
            for (const auto& row : files)
            {
                SameLineLabel(row.Label);
                ImGui::TextUnformatted(row.File.c_str());
                std::string typed;
                // The field starts empty each frame, and a confirmed entry replaces the stored
                // file name outright.
                if (EnterText(row.Id, typed))
                    row.File = std::move(typed);
            }
        }
        const ScopedTreeNode sessions(ImGui::TreeNode("Spawn Sessions"));
        if (!sessions)
            return;
        // Both flags hold for this frame only and are applied to every session's tree node below.
        // Open All wins if both are pressed.
        const bool openAll = ImGui::Button("Open All");
        ImGui::SameLine(0, -1);
        const bool closeAll = ImGui::Button("Close All");
        int d = 0;
        for (std::size_t at = 0; at < spawner.SpawnSessions.size(); ++d)
        {
            // previous is one below the session number, so session 0 uses "-1" in its hidden IDs.
            const std::string previous = std::to_string(d - 1);
            {
                const ScopedGroup group;
                if (openAll || closeAll)
                    ImGui::SetNextItemOpen(openAll, ImGuiCond_Always);
                if (const ScopedTreeNode open(ImGui::TreeNode(("Session " + std::to_string(d)).c_str())); open)
                {
                    Engine::Spawner::SpawnSession& session = spawner.SpawnSessions[at];
                    // The hidden labels grow as one text, one suffix per field.
                    std::string id = "##offsetTime" + previous;
                    column.Label("Time");
                    ImGui::DragFloat(id.c_str(), &session.Time, 1.0f, 0.0f, 0.0f, "%.3f");
                    const struct
                    {
                        const char* Label;
                        const char* Suffix;
                        std::int32_t& Value;
                    } counts[] = {
                        {"NumMiniCrash", "##offsetMini", session.NumMiniCrash},
                        {"NumBigCrash", "##offsetBig", session.NumBigCrash},
                        {"NumHiHat", "##offsetHiHat", session.NumHiHat},
                    };
                    for (const auto& row : counts)
                    {
                        // The suffix and the number are joined into a std::string before they are
                        // appended.
                        id += row.Suffix + previous;
                        column.Label(row.Label);
                        ImGui::DragInt(id.c_str(), &row.Value, 1.0f, 0, 0, "%d");
                    }
                }
            }
            // Unlike nodes, the group wraps the tree node itself, so a closed session can also be
            // removed from its header. The menu ID uses d, not previous.
            if (RemoveMenu("##offsetTime" + std::to_string(d), "Remove Session"))
                spawner.SpawnSessions.erase(spawner.SpawnSessions.begin() + std::ptrdiff_t(at));
            else
                ++at;
        }
        if (ImGui::Button("Add Session"))
            spawner.SpawnSessions.push_back({});
    }
} // namespace Inspector
