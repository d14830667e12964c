// The Health panel: the scalar settings in a label column, the rest in tree nodes (damage
// capacitor, hit sounds, flash colours, hit animations, rumble and shake, damage skins, dead
// behaviours), a few lists through the field editor. Also the small helpers the gameplay panels
// share (the Enter-only text field, the rumble preview).
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Editor/Inspector/GameplayPanels.h"

#include "Audio/AudioEngine.h"
#include "Editor/Inspector/FieldEditors.h"
#include "Editor/Inspector/PanelKit.h"
#include "Editor/Inspector/ScopedImGui.h"
#include "Game/Gameplay/Health.h"
#include "Game/World/DeadBehaviors.h"
#include "Utility/Console.h"
#include "Utility/ReflectBuilders.h"

#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <sstream>
#include <vector>

namespace Inspector
{
    // Every frame the field starts from a zero-filled buffer of capacity bytes, so it never shows
    // the current value; the caller prints that separately. Returns true only on the frame Enter
    // is pressed, copying the text up to its first NUL, so at most capacity minus one characters
    // arrive. Enter on an empty box yields an empty string, which the forward-damage field uses to
    // clear its setting.
    bool EnterText(const char* id, std::string& text, std::size_t capacity)
    {
        std::vector<char> buffer(capacity, '\0');
        if (!ImGui::InputText(id, buffer.data(), buffer.size(), ImGuiInputTextFlags_EnterReturnsTrue))
            return false;
        text = buffer.data();
        return true;
    }

    // Sends one console command per controller, for controllers 0 and 1: strength 0.5 and 300 ms
    // give "vibe 0 0.5 300" and then "vibe 1 0.5 300", the float written with the stream's default
    // formatting.
    void PreviewRumble(float strength, long long milliseconds)
    {
        for (int controller = 0; controller < 2; ++controller)
        {
            std::ostringstream command;
            command << "vibe " << controller << ' ' << strength << ' ' << milliseconds;
            Console::Execute(command.str());
        }
    }

    namespace
    {
        // One entry of the team combo: the shown name and the value stored in the health's team
        // field.
        struct Team
        {
            const char* Name;
            std::int32_t Value;
        };
        constexpr Team s_Teams[] = {{"None", 0}, {"GOODGUYS", 1}, {"BADGUYS", 2}, {"OBJECT", 3}};

        // The preview falls back to the first entry's name when the stored value matches no entry,
        // so a team of 7 shows "None" yet stays 7 until the user picks an entry; only picking
        // writes the field.
        void TeamCombo(std::int32_t& team)
        {
            const char* preview = s_Teams[0].Name;
            for (const Team& item : s_Teams)
                if (item.Value == team)
                    preview = item.Name;
            if (!ImGui::BeginCombo("##team", preview))
                return;
            for (const Team& item : s_Teams)
            {
                // Marking the current entry lets the open popup start focused on it.
                const bool selected = item.Value == team;
                if (ImGui::Selectable(item.Name, selected))
                    team = item.Value;
                if (selected)
                    ImGui::SetItemDefaultFocus();
            }
            ImGui::EndCombo();
        }

        // "<label>" with its tooltip, then on the same line a float dragged by 0.1.
        void FloatRow(const char* label, const char* tooltip, float& value)
        {
            SameLineLabel(label, tooltip);
            DragFloat(Hidden(label).c_str(), value, 0.1f);
        }

        // Like FloatRow but with a checkbox; the widget's ID is the label passed through Hidden,
        // so labels must differ within one ID scope or the checkboxes share state.
        void CheckboxRow(const char* label, const char* tooltip, bool& value)
        {
            SameLineLabel(label, tooltip);
            ImGui::Checkbox(Hidden(label).c_str(), &value);
        }

        // "<format with the current text>", then on the next line an Enter-only field; true with
        // the typed text when Enter was pressed.
        bool NamedText(const char* format, const std::string& current, const char* id, std::string& typed,
                       std::size_t capacity = 512)
        {
            ImGui::Text(format, current.c_str());
            return EnterText(id, typed, capacity);
        }

        // Shows the current target, or "<None>" when empty, and hands any Enter-confirmed text,
        // empty included, to SetForwardDamage.
        void ForwardDamage(Engine::Health& health)
        {
            {
                // The group makes the text and the field one item, so the tooltip below shows when
                // hovering either of them.
                const ScopedGroup group;
                ImGui::Text("Forward Damage To: %s",
                            health.ForwardDamage.empty() ? "<None>" : health.ForwardDamage.c_str());
                std::string name;
                if (EnterText("##forwardDamage", name))
                    health.SetForwardDamage(std::move(name));
            }
            ItemTooltip("To stop forwarding damage, set to an empty string\n(Remove everything from the box and press "
                        "enter)");
        }

        // Max Health drags by 1.0 and the six scalar rows after it by 0.1; all rows share the
        // label column built here, so their fields line up.
        void TopRows(Engine::Health& health)
        {
            const LabelColumn column("Knockback ScaleFreak");
            column.Label("Max Health");
            DragFloat("##maxHealth", health.MaxHealth, 1.0f);
            column.Label("Team", "Objects on the same team can't damage each other.");
            TeamCombo(health.Team);
            FloatFields(
                column,
                {
                    {"Knockback Scale", "Scalar for all knockback done to this object", "##knockbackScale",
                     health.KnockbackScale},
                    {"Damage Scale", "Scalar for all damage done to this object", "##damageScale", health.DamageScale},
                    {"Stun Multiplier", "Scalar for all stuns.", "##stunTime", health.StunTime},
                    {"Health Regain", "How much health is healed per second (can be negative)", "##healthRegain",
                     health.HealthRegain},
                    {"Death Timer", "How much time should there be before this player dies?", "##deathTimer",
                     health.DeathTimer},
                    {"Band Low Percent", "At what percent should the Band Low thing appear?", "##blp",
                     health.BandLowPercentage},
                },
                0.1f);
        }

        // The four tuning rows show only while the checkbox is ticked; unticking hides them but
        // leaves their values stored in the health as they were.
        void DamageCapacitor(Engine::Health& health)
        {
            const ScopedTreeNode node(ImGui::TreeNode("Damage Capacitor"));
            if (!node)
                return;
            CheckboxRow("Uses Damage Capacitor", "Does this use damage capacitor (for red band flash)",
                        health.UsesDamageCapacitor);
            // Checked after the checkbox, so the rows appear or vanish on the same frame it is
            // toggled.
            if (!health.UsesDamageCapacitor)
                return;
            FloatRow("Reduction", "How much should this reduce over time", health.DamageCapacitorReduction);
            FloatRow("Up Threshold", "When should the red thing appear", health.DamageCapacitorThresholdUp);
            FloatRow("Down Threshold", "When should it go away?", health.DamageCapacitorThresholdDown);
            FloatRow("Proximity Speed",
                     "The speed at which reduction is multiplied if the player is near. Set to a VERY high number "
                     "for immediate. Set to zero for off.",
                     health.DamageCapacitorProximitySpeed);
        }

        // Fetches the sound names from the audio engine on every draw and lets the combo pick one
        // of them into sound.
        void SoundRow(const char* label, const char* id, std::string& sound)
        {
            SameLineLabel(label);
            StringListCombo(id, sound, AudioEngine::GetSoundNames());
        }

        void HitSounds(Engine::Health& health)
        {
            const ScopedTreeNode node(ImGui::TreeNode("Hit SFX"));
            if (!node)
                return;
            // Each row binds references to the health's threshold and sound fields, so the loop
            // below edits the component directly; the three classes differ only in their strings
            // and targets.
            const struct
            {
                const char* Threshold;
                const char* Name;
                const char* Tooltip;
                float& Value;
                const char* SoundLabel;
                const char* SoundId;
                std::string& Sound;
            } classes[] = {
                {"Heavy Threshold", "Heavy", "How much damage for a heavy attack?", health.HeavyThreshold, "Heavy SFX",
                 "heavysfx", health.HeavySFX},
                {"Medium Threshold", "Medium", "How much damage for a medium attack?", health.MediumThreshold,
                 "Medium SFX", "mediumsfx", health.MediumSFX},
                {"Light Threshold", "Light", "How much damage for a light attack?", health.LightThreshold, "Light SFX",
                 "lightsfx", health.LightSFX},
            };
            for (const auto& hit : classes)
            {
                // Two labels share one line here: the class's threshold label, then FloatRow's own
                // short name with its tooltip, before the float field.
                SameLineLabel(hit.Threshold);
                FloatRow(hit.Name, hit.Tooltip, hit.Value);
                SoundRow(hit.SoundLabel, hit.SoundId, hit.Sound);
            }
            // Death, avenge and revive sounds have no threshold and get only a sound combo.
            SoundRow("Death SFX", "deathsfx", health.DeathSFX);
            SoundRow("Avenge SFX", "avengesfx", health.AvengeSFX);
            SoundRow("Revive SFX", "revivesfx", health.ReviveSFX);
        }

        void FlashColours(Engine::Health& health)
        {
            const ScopedTreeNode node(ImGui::TreeNode("Hit Flash Colors"));
            if (!node)
                return;
            SameLineLabel("Flash Color A");
            // ColorEdit4 is handed the address of each colour's x, so it reads and writes four
            // consecutive floats in place; only Death Color below also allows HDR values above 1.
            ImGui::ColorEdit4("#yeet", &health.FlashColorA.x, ImGuiColorEditFlags_Float);
            SameLineLabel("Flash Color B");
            ImGui::ColorEdit4("#AAAh", &health.FlashColorB.x, ImGuiColorEditFlags_Float);
            SameLineLabel("Death Color");
            ImGui::ColorEdit4("#Death Color", &health.DeathColor.x,
                              ImGuiColorEditFlags_Float | ImGuiColorEditFlags_HDR);
            SameLineLabel("Recovery Offset");
            // Recovery Offset is a three-component drag at speed 0.1 rather than a colour.
            DragFloat3("##REC", health.RecoveryOffset, 0.1f);
        }

        // Without a knock-down animation of its own the object falls with its front hit: the copy
        // is made when the front hit or the switch changes, never by merely showing the node.
        void HitAnimations(Engine::Health& health)
        {
            const ScopedTreeNode node(ImGui::TreeNode("Hit Animations"));
            if (!node)
                return;
            // One buffer serves all three name fields; each overwrites it only on the frame its
            // own Enter is pressed, and the capacity of 256 bytes caps names at 255 characters.
            std::string typed;
            bool frontChanged = false;
            if (NamedText("HitFront: %s", health.HitFront, "##animationNamef", typed, 256))
            {
                health.HitFront = typed;
                frontChanged = true;
            }
            if (NamedText("HitBack: %s", health.HitBack, "##animationNameb", typed, 256))
                health.HitBack = typed;
            SameLineLabel("Has KnockDown", "Does this thing have a knockdown animation?");
            // switched is true on any toggle, on or off; toggling off lands in the else branch
            // below and copies the front hit.
            const bool switched = ImGui::Checkbox("##Has KnockDown", &health.HasKnockDown);
            // With a knock-down animation the name is typed directly. Without one, HitKnockDown
            // mirrors HitFront: typing "stagger" into HitFront, or unticking the box while
            // HitFront is "stagger", sets HitKnockDown to "stagger".
            if (health.HasKnockDown)
            {
                if (NamedText("HitKnockDown: %s", health.HitKnockDown, "##animationNamebc", typed, 256))
                    health.HitKnockDown = typed;
            }
            else if (frontChanged || switched)
                health.HitKnockDown = health.HitFront;
        }

        void RumbleAndShake(Engine::Health& health)
        {
            const ScopedTreeNode node(ImGui::TreeNode("Rumble and Shake"));
            if (!node)
                return;
            SameLineLabel("Death Controller Rumble Strength", "Amount of controller Rumble on Death");
            // AlwaysClamp keeps even a typed value within 0 to 1.
            ImGui::SliderFloat("##Death Controller Rumble Strength", &health.DeathControllerRumbleStrength, 0.0f, 1.0f,
                               "%.3f", ImGuiSliderFlags_AlwaysClamp);
            SameLineLabel("Death Controller Rumble Time",
                          "How Long to rumble on death\nNote: In milliseconds (1000ms = 1s)");
            // Milliseconds never go below 0 (nor beyond what the setting holds).
            ImGui::DragInt("##Death Controller Rumble Time", &health.DeathControllerRumbleTime, 1.0f, 0,
                           std::numeric_limits<std::int32_t>::max(), "%d", ImGuiSliderFlags_AlwaysClamp);
            // Previews with the values as currently edited, without the object dying; the int32
            // time widens to long long for the call.
            if (ImGui::Button("Preview Rumble"))
                PreviewRumble(health.DeathControllerRumbleStrength, health.DeathControllerRumbleTime);
            FloatRow("Death Camera Shake Strength", "Amount of Camera shake on Death\n",
                     health.DeathCameraShakeStrength);
            FloatRow("Death Camera Shake Time", "How long to shake camera on death\nNote: In seconds",
                     health.DeathCameraShakeTime);
        }

        // The checkbox sits outside the tree node, so turning damage skins off removes the whole
        // node, while its thresholds and skin names stay stored but hidden.
        void DamageSkins(Engine::Health& health)
        {
            CheckboxRow("Has Damage Skins", "Does this object use damage skins?", health.UsesDamageSkins);
            if (!health.UsesDamageSkins)
                return;
            const ScopedTreeNode node(ImGui::TreeNode("Damage Skins"));
            if (!node)
                return;
            FloatRow("Full Threshold", "What percentage should the regular skin stay until?",
                     health.FullHealthThreshold);
            FloatRow("Low Threshold", "What percentage should separate skin 2 and 3?", health.LowHealthThreshold);
            std::string typed;
            // Skin names go through the health's setters rather than direct assignment, with
            // NamedText's default capacity of 512 bytes.
            if (NamedText("Full Health Skin: %s", health.FullHealthSkin, "##fullSkin", typed))
                health.SetFullHealthSkin(typed);
            if (NamedText("Medium Health Skin: %s", health.MedHealthSkin, "##medSkin", typed))
                health.SetMedHealthSkin(typed);
            if (NamedText("Low Health Skin: %s", health.LowHealthSkin, "##lowSkin", typed))
                health.SetLowHealthSkin(typed);
        }

        void ReflectedFields(Engine::Health& health)
        {
            // One default hints object serves every reflected field in this section.
            const Hints hints;
            // The bar path is edited through the generic field editor as a plain string.
            ImGuiPropsFromReflection("HealthBar Path", &health.HealthBarPath, Utility::TypeInfoOf<std::string>(),
                                     hints);
            CheckboxRow("Use Status Icons", "Enable status icons on this health", health.UseStatusIcons);
            // The icon path and icon list show only while status icons are on.
            if (health.UseStatusIcons)
            {
                ImGui::Text("UI Path: %s", health.StatusIconPath.c_str());
                ItemTooltip("Path from the UIComponent to the Element that gets changed\nSeparated by '/' (i.e. "
                            "Canvas/Health/Token)");
                std::string path;
                if (EnterText("##uipath", path))
                    health.SetStatusIconPath(std::move(path));
                ImGuiPropsFromReflection("Status Icons", &health.StatusIcons,
                                         Utility::TypeInfoOf<std::vector<Engine::Health::StatusIcon>>(), hints);
            }
            const auto& stat = Utility::TypeInfoOf<Engine::ScoreTracker::StatsType>();
            // The three stat fields share one type and editor; each row pushes its own ID so the
            // three editors' widget IDs don't collide.
            const struct
            {
                const char* Id;
                const char* Label;
                Engine::ScoreTracker::StatsType& Value;
            } stats[] = {
                {"oDStat", "On Death Stat", health.OnDeathStat},
                {"oRStat", "On Revive Stat", health.OnReviveStat},
                {"oTDStat", "On Take Damage Stat", health.OnTakeDamageStat},
            };
            for (const auto& row : stats)
            {
                const ScopedID id(row.Id);
                ImGuiPropsFromReflection(row.Label, &row.Value, stat, hints);
            }
            const auto& shakes = Utility::TypeInfoOf<std::vector<Engine::Health::HealthUIShake>>();
            // Same pattern for the four shake lists, all of the same vector type.
            const struct
            {
                const char* Id;
                const char* Label;
                std::vector<Engine::Health::HealthUIShake>& Value;
            } lists[] = {
                {"ShakeOnDamage", "Shake On Damage", health.DamageShakePaths},
                {"ShakeOnDeath", "Shake On Death", health.DeathShakePaths},
                {"ShakeOnRevive", "Shake On Revive", health.ReviveShakePaths},
                {"ShakeOnPermaDeath", "Shake On Perma-Death", health.PermaDeathShakePaths},
            };
            for (const auto& row : lists)
            {
                const ScopedID id(row.Id);
                ImGuiPropsFromReflection(row.Label, &row.Value, shakes, hints);
            }
        }

        // The help text of a handler's data field; empty for handlers that take no data.
        const char* HandlerHelp(const std::string& name)
        {
            if (name == "Load Level")
                return "Data for Load Level is name of .json to load,\nfound in levels/ folder. e.g. \"cat.json\"";
            if (name == "Add Level")
                return "Data for Add Level is name of .json to add,\nfound in levels/ folder. e.g. \"cat.json\"";
            if (name == "Add Level At Transform")
                return "Data for Add Level At Transform is name of .json to load,\nfound in levels/ folder. e.g. "
                       "\"cat.json\"";
            for (const char* none :
                 {"Quit Game", "Destroy Object", "Destroy Enemies", "Stop Song Timer", "Next Level", "Reload Level"})
                if (name == none)
                    return "";
            return "No tooltip available.";
        }

        // Lists the health's dead behaviours as nodes numbered from 1, each with its handler
        // combo, a data field when the handler takes data, and the every-frame switch; a
        // right-click on a node removes it.
        void DeadBehaviors(Engine::Health& health)
        {
            const ScopedTreeNode node(ImGui::TreeNode("Dead Behaviors"));
            if (!node)
                return;
            // The handler names are rebuilt from DeadBehaviors::Actions on each draw.
            std::vector<std::string> names;
            for (const auto& entry : Engine::DeadBehaviors::Actions())
                names.push_back(entry.first);
            // A new behaviour starts with the first name in the combo's (sorted) order.
            std::sort(names.begin(), names.end());
            for (std::size_t k = 0; k < health.DeadBehaviors.size(); ++k)
            {
                // Each node's label is its 1-based position, which also scopes the IDs of its
                // widgets so entries don't share state; after a removal the open state stays with
                // the position, not with the behaviour.
                const ScopedTreeNode entry(ImGui::TreeNode(std::to_string(k + 1).c_str()));
                if (!entry)
                    continue;
                bool removed = false;
                // Button 1 opens this popup on a right-click of the node just drawn.
                if (ImGui::BeginPopupContextItem(nullptr, 1))
                {
                    removed = ImGui::MenuItem("Remove Behavior");
                    ImGui::EndPopup();
                }
                if (removed)
                {
                    // Erasing shifts every position from k on, so the loop stops here; the node's
                    // scope still closes as entry goes out of scope.
                    health.DeadBehaviors.erase(health.DeadBehaviors.begin() + std::ptrdiff_t(k));
                    break; // the entries after it are drawn again from the next frame on
                }
                Engine::Health::DeadBehavior& behavior = health.DeadBehaviors[k];
                StringListCombo("handlerName", behavior.HandlerName, names);
                // The help is looked up after the combo, so a handler picked this frame shows its
                // own data field at once.
                const char* help = HandlerHelp(behavior.HandlerName);
                if (*help)
                {
                    ImGui::TextUnformatted("Handler Data:");
                    ImGui::SameLine(0, -1);
                    ImGui::TextUnformatted(behavior.HandlerData.c_str());
                    std::string data;
                    // As elsewhere, only Enter replaces the data, and an empty Enter clears it.
                    if (EnterText("##handlerData", data))
                        behavior.HandlerData = std::move(data);
                    ItemTooltip(help);
                }
                SameLineLabel("Call Every Frame");
                ImGui::Checkbox("##Call Every Frame", &behavior.CallEveryFrame);
            }
            // The button is drawn even with no handlers, but a click then adds nothing; a new
            // entry takes the first sorted name, empty data and CallEveryFrame off.
            if (ImGui::Button("Add Behavior") && !names.empty())
                health.DeadBehaviors.push_back({names.front(), "", false});
        }
    } // namespace

    void Inspect_Health(Engine::Health& health)
    {
        // Nothing below is drawn when the panel header reports false.
        if (!PanelHeader("Health", health))
            return;
        // The sections draw in this fixed order, top to bottom; each tree-node section returns
        // early when collapsed.
        ForwardDamage(health);
        TopRows(health);
        DamageCapacitor(health);
        HitSounds(health);
        FlashColours(health);
        HitAnimations(health);
        RumbleAndShake(health);
        DamageSkins(health);
        ReflectedFields(health);
        DeadBehaviors(health);
    }
} // namespace Inspector
