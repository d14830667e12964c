// The combat editor: a window in which the combos of a Combat component are edited while the
// owner's skeleton, posed at the chosen moment of the attack, is drawn with the current key
// frame's hitboxes into a 400x400 render target shown beside the controls.
//
// The editor remembers its choices (combo, attack, key frame and hitbox indices, key-frame
// progress) from frame to frame and across objects. The preview lags the controls by one frame:
// it draws what the controls chose in the previous frame.
//
//   - remembered choices and the preview target
//   - the preview
//   - the controls (combo, attacks, key frames with their AltEffect, hitboxes)
//   - the window and the Combat panel
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Editor/Inspector/GameplayPanels.h"

#include "Audio/AudioEngine.h"
#include "Editor/Inspector/FieldEditors.h"
#include "Editor/Inspector/PanelKit.h"
#include "Editor/Inspector/ScopedImGui.h"
#include "Editor/ToolWindows.h"
#include "Engine/EngineEvents.h"
#include "Engine/Event.h"
#include "Engine/GameObject.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Game/Gameplay/CharacterMovementController.h"
#include "Game/Gameplay/Combat.h"
#include "Game/World/SpineAnimator.h"
#include "Graphics/Materials/Material.h"
#include "Graphics/Meshes/OptimizedMesh.h"
#include "Graphics/Rendering/IRenderer.h"
#include "Graphics/Rendering/RenderTarget.h"
#include "Graphics/Shaders/ShaderLibrary.h"

#include <imgui.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

namespace Inspector
{
    namespace
    {
        using Attack = Engine::Combat::Attack;
        using KeyFrame = Attack::KeyFrame;
        using Hitbox = KeyFrame::Hitbox;
        namespace Alt = Engine::AltEffects;

        // ---- remembered choices and the preview target ----

        struct Choices
        {
            // Name of the chosen combo, looked up as a key of the Combat's Combos map; when no key
            // matches, the controls stop after the combo dropdown.
            std::string Combo;
            // Index of the chosen attack; ListControls clamps it each frame to the current list,
            // so one value can follow the user from object to object.
            int Attack = 0;
            int KeyFrame = 0;
            int Hitbox = 0;
            // Set on the frame Add Attack inserts; on the next frame ListControls moves the index
            // past the old current element and clears this, so the inserted attack becomes
            // current.
            bool AttackAdded = false;
            bool KeyFrameAdded = false;
            bool HitboxAdded = false;
            // Fraction 0..1 through the chosen key frame's duration, set by the slider under the
            // image and read by PoseAttack on the next frame.
            float Progress = 0.0f;
        };
        // File-level, so one set of choices is shared by every Combat object that opens the
        // editor.
        Choices s_Choices;

        // What the controls left for the next frame's preview; an index is empty when the controls
        // found no element at that level.
        struct Preview
        {
            // Copied from the choices by every Controls call, even when no combo matches.
            std::string Combo;
            // Each index is reset at the start of Controls and set only when its level was
            // reached, so the preview draws only down to the deepest level the controls found.
            std::optional<int> Attack;
            std::optional<int> KeyFrame;
            std::optional<int> Hitbox;
            float Time = 0.0f;   // seconds into the attack's animation
            float Length = 0.0f; // the animation's length at the attack's time scale
        };
        // DrawPreview reads this before Controls rewrites it in the same frame, which is where the
        // one-frame lag comes from. Only Time and Length are written by DrawPreview itself, and
        // PreviewImage shows them in that same frame.
        Preview s_Preview;

        // Empty until CreateCombatEditorRenderTarget runs; while empty, DrawPreview draws nothing
        // and PreviewImage shows no image.
        std::optional<Graphics::RenderTarget> s_Target;

        // Matches the 400x400 fixed size of the render target config, and is used both as the
        // renderer's view size and as the on-screen image size.
        constexpr float PreviewSize = 400.0f;

        // ---- the preview ----

        // The element the preview index names, or null.
        template <class T> T* At(std::vector<T>& list, const std::optional<int>& index)
        {
            // An empty, negative or too large index gives null. For example, index 3 on a list of
            // 3 elements gives null.
            return index && *index >= 0 && std::size_t(*index) < list.size() ? &list[std::size_t(*index)] : nullptr;
        }

        void PoseAttack(Engine::SpineAnimator& animator, const Attack& attack)
        {
            // The animation is set before the key-frame check, so an attack with no valid key
            // frame still shows its animation, just not at a chosen time.
            animator.SetAnimation(attack.Animation, false, false, 1.0f, 0);
            // On this early return, Time and Length keep the zeros that DrawPreview wrote, so the
            // label reads 0/0.
            if (!s_Preview.KeyFrame || std::size_t(*s_Preview.KeyFrame) >= attack.KeyFrames.size())
                return;
            std::vector<float> durations;
            for (const KeyFrame& keyFrame : attack.KeyFrames)
                durations.push_back(keyFrame.Duration);
            // Example: durations {0.2, 0.3}, key frame 1 and progress 0.5 give a time of 0.2 +
            // 0.15 = 0.35 s. PoseOf divides that by the animation's length at the time scale.
            const AttackPose pose = PoseOf(durations, std::size_t(*s_Preview.KeyFrame), s_Choices.Progress,
                                           attack.AnimationTimescale, animator.GetAnimationDuration(attack.Animation));
            s_Preview.Time = pose.Time;
            s_Preview.Length = pose.Length;
            // The skeleton is seeked only when PoseOf produced a fraction, that is, when the
            // length is positive and the time is not negative.
            if (pose.Fraction)
                animator.SetAnimationProgress(*pose.Fraction);
        }

        // Each hitbox is a unit mesh scaled to its full size (twice HalfSize) and placed at the
        // owner's z. Its x offset is multiplied by facing, so -1 mirrors the boxes to the owner's
        // other side.
        void DrawHitboxes(Graphics::IRenderer& renderer, const KeyFrame& keyFrame, const Engine::TransformValues& at,
                          float facing)
        {
            const Graphics::IMesh& quad = Graphics::GetOptimizedMeshManager().GetUnitMesh();
            for (std::size_t h = 0; h < keyFrame.Hitboxes.size(); ++h)
            {
                const Hitbox& box = keyFrame.Hitboxes[h];
                Engine::TransformValues rect;
                rect.Position = {at.Position.x + box.OffsetCenter.x * facing, at.Position.y + box.OffsetCenter.y,
                                 at.Position.z};
                rect.Scale = box.HalfSize * 2.0f;
                // A fresh material is built for each box, because the colour differs between the
                // current box and the rest.
                Graphics::Material material(&Graphics::GetShaderLibrary().GetSimple());
                material.SetBlendMode(Graphics::BlendMode::Blend);
                // The current hitbox is green and every other one red, all at a quarter alpha so
                // the skeleton stays visible behind them.
                const bool current = s_Preview.Hitbox && std::size_t(*s_Preview.Hitbox) == h;
                material.SetColorScalar(current ? glm::vec4(0.0f, 1.0f, 0.0f, 0.25f)
                                                : glm::vec4(1.0f, 0.0f, 0.0f, 0.25f));
                renderer.Draw(rect.GetMatrix(), quad, material);
            }
        }

        // The renderer's camera, zoom and view size, put back when the preview ends.
        class SavedView
        {
        public:
            // Captures zoom, view size and camera on construction; the destructor puts them back,
            // so any early return from DrawPreview also restores the game's view.
            explicit SavedView(Graphics::IRenderer& renderer)
                : m_Renderer(renderer), m_Zoom(renderer.GetZoom()), m_ViewSize(renderer.GetViewSize()),
                  m_Camera(renderer.GetCameraPosition())
            {
            }
            ~SavedView()
            {
                m_Renderer.SetCameraPosition(m_Camera);
                m_Renderer.SetViewSize(m_ViewSize);
                m_Renderer.SetZoom(m_Zoom);
            }
            SavedView(const SavedView&) = delete;
            SavedView& operator=(const SavedView&) = delete;

        private:
            Graphics::IRenderer& m_Renderer;
            float m_Zoom;
            glm::vec2 m_ViewSize;
            glm::vec2 m_Camera;
        };

        // Draws the preview into the target; false when a component the preview needs is missing
        // (reported), and then the window shows nothing more in this frame.
        bool DrawPreview(Engine::Combat& combat)
        {
            // Returns true so the controls still show when there is no renderer or target to
            // preview into.
            if (!Graphics::HasRenderer() || !s_Target)
                return true;
            Graphics::IRenderer& renderer = Graphics::GetRenderer();
            renderer.PushRenderTargets({&*s_Target, 1});
            // Declared after the push and before SavedView, so by C++ destruction order it is
            // destroyed after SavedView has restored the view.
            const Graphics::RenderTargetScope pop;
            const SavedView saved(renderer);
            renderer.SetZoom(1.0f);
            renderer.SetViewSize({PreviewSize, PreviewSize});
            renderer.SetClearColor(1.0f, 1.0f, 1.0f, 1.0f);
            // The target has its own depth and stencil: cleared with the colour, or nothing would pass.
            renderer.Clear(true, true, true);

            // Cleared before any early return, so a missing object or animator shows 0/0 instead
            // of last frame's values.
            s_Preview.Time = 0.0f;
            s_Preview.Length = 0.0f;
            // A missing owner or animator is expected and silent. A missing Transform or
            // CharacterMovementController is logged and returns false, which hides the rest of the
            // window for this frame.
            const std::uint64_t owner = combat.GetOwner();
            if (!Engine::GameObjectExists(owner))
                return true;
            Engine::GameObject& object = Engine::GetGameObject(owner);
            auto* animator = object.GetComponent<Engine::SpineAnimator>();
            if (!animator)
                return true;
            const auto* transform = object.GetComponent<Engine::Transform>();
            if (!transform)
            {
                Engine::LogMissingComponent("Inspector::ShowCombatEditor", Engine::Transform::TypeName, owner);
                return false;
            }
            const Engine::TransformValues at = transform->GetCombinedValues();
            // The camera is centred 50 units above the owner's combined position.
            renderer.SetCameraPosition(glm::vec2(at.Position) + glm::vec2(0.0f, 50.0f));

            // Uses the previous frame's choices: the combo and attack come from what Controls
            // stored last frame.
            const auto combo = combat.Combos.find(s_Preview.Combo);
            Attack* attack = combo != combat.Combos.end() ? At(combo->second, s_Preview.Attack) : nullptr;
            if (attack)
                PoseAttack(*animator, *attack);
            // Runs whenever the combo exists, even when no attack was found, so the skeleton is
            // still updated for drawing.
            if (combo != combat.Combos.end())
                // Poses the skeleton without moving its time on noticeably.
                animator->HandleEvent(
                    Engine::ValueEvent(Engine::Events::LogicUpdate, std::numeric_limits<float>::epsilon()));
            animator->Draw(renderer);

            // Hitboxes are drawn only when a valid key frame has at least one. Only then is the
            // movement controller required, because it supplies the facing.
            const KeyFrame* keyFrame = attack ? At(attack->KeyFrames, s_Preview.KeyFrame) : nullptr;
            if (!keyFrame || keyFrame->Hitboxes.empty())
                return true;
            const auto* controller = object.GetComponent<CharacterMovementController>();
            if (!controller)
            {
                Engine::LogMissingComponent("Inspector::ShowCombatEditor", CharacterMovementController::TypeName,
                                            owner);
                return false;
            }
            // A Facing of exactly -1 mirrors the boxes; any other value draws them unmirrored.
            DrawHitboxes(renderer, *keyFrame, at, controller->Facing == -1 ? -1.0f : 1.0f);
            return true;
        }

        // ---- the controls ----

        // "<label>" with its tooltip, then the widget on the same line.
        void Row(const char* label, const char* tooltip = nullptr)
        {
            ImGui::TextUnformatted(label);
            if (tooltip)
                ItemTooltip(tooltip);
            // The spacing of -1 keeps ImGui's default item spacing between the label and its
            // widget.
            ImGui::SameLine(0, -1);
        }

        bool FloatRow(const char* label, float& value, const char* tooltip = nullptr)
        {
            Row(label, tooltip);
            // Returns whether the drag changed the value this frame; the step is 0.1 per pixel
            // dragged.
            return DragFloat(Hidden(label).c_str(), value, 0.1f);
        }
        // A float that is stored as 0 when dragged below it.
        void NonNegativeRow(const char* label, const char* id, float& value)
        {
            Row(label);
            // Clamps only on a frame when the drag reports a change, so a negative value that is
            // already stored stays as it is until the field is touched.
            if (DragFloat(id, value, 0.1f))
                value = std::max(value, 0.0f);
        }
        void Float2Row(const char* label, glm::vec2& value, const char* tooltip = nullptr)
        {
            Row(label, tooltip);
            DragFloat2(Hidden(label).c_str(), value, 0.1f);
        }
        void Float3Row(const char* label, glm::vec3& value)
        {
            Row(label);
            DragFloat3(Hidden(label).c_str(), value, 0.1f);
        }
        void IntRow(const char* label, std::int32_t& value)
        {
            Row(label);
            // ImGui treats equal minimum and maximum bounds (here both 0) as no bounds, so this
            // int is unclamped.
            ImGui::DragInt(Hidden(label).c_str(), &value, 1.0f, 0, 0, "%d");
        }
        void CheckRow(const char* label, bool& value, const char* tooltip = nullptr)
        {
            Row(label, tooltip);
            ImGui::Checkbox(Hidden(label).c_str(), &value);
        }
        // Milliseconds: never below 0.
        void MillisecondsRow(const char* label, std::int32_t& value, const char* tooltip)
        {
            Row(label, tooltip);
            // AlwaysClamp also clamps values typed in with ctrl-click, so the stored milliseconds
            // stay within 0..INT32_MAX.
            ImGui::DragInt(Hidden(label).c_str(), &value, 1.0f, 0, std::numeric_limits<std::int32_t>::max(), "%d",
                           ImGuiSliderFlags_AlwaysClamp);
        }
        void StrengthRow(const char* label, float& value, const char* tooltip)
        {
            Row(label, tooltip);
            ImGui::SliderFloat(Hidden(label).c_str(), &value, 0.0f, 1.0f, "%.3f", ImGuiSliderFlags_AlwaysClamp);
        }
        // "<format with the current text>" and an Enter-only field that replaces it.
        void TextRow(const char* format, std::string& value, const char* id)
        {
            // The text is replaced only on a frame when EnterText returns true; otherwise the
            // typed buffer is discarded.
            ImGui::Text(format, value.c_str());
            std::string typed;
            if (EnterText(id, typed))
                value = std::move(typed);
        }
        // A tree node holding an Enter-only field of up to 255 characters that replaces the text.
        void ChangeText(const char* node, const char* id, std::string& value)
        {
            const ScopedTreeNode open(ImGui::TreeNode(node));
            std::string typed;
            // EnterText is called only while the node is open, so a closed node cannot change the
            // text.
            if (open && EnterText(id, typed, 256))
                value = std::move(typed);
        }

        // One level of the tree (attacks, key frames, hitboxes): the index with its arrows and
        // "%d/%d", Add inserting after the current element (which becomes current next frame),
        // Remove erasing it. Returns the valid current index, or nothing.
        template <class T, class Make>
        std::optional<int> ListControls(const char* title, const char* left, const char* right, const char* add,
                                        const char* remove, std::vector<T>& list, int& index, bool& added, Make&& make)
        {
            ImGui::TextUnformatted(title);
            // Applying the Add from last frame before the arrows means an arrow pressed in the
            // same frame still moves from the new element.
            if (added)
            {
                ++index;
                added = false;
            }
            if (ImGui::ArrowButton(left, ImGuiDir_Left))
                --index;
            ImGui::SameLine(0.0f, ImGui::GetStyle().ItemInnerSpacing.x);
            if (ImGui::ArrowButton(right, ImGuiDir_Right))
                ++index;
            // Clamps into 0..size-1. For an empty list, min(max(i, 0), -1) gives -1, the label
            // reads 0/0, and Add then inserts at position 0, which becomes index 0 on the next
            // frame.
            index = std::min(std::max(index, 0), int(list.size()) - 1);
            ImGui::SameLine(0, -1);
            ImGui::Text("%d/%d", index + 1, int(list.size()));
            if (ImGui::Button(add))
            {
                // Example: with 3 elements and index 2, the insert goes at position 3 (the end);
                // on the next frame, added moves the index to 3, the new element.
                list.insert(list.begin() + (index + 1), make());
                added = true;
            }
            ImGui::SameLine(0, -1);
            // After a removal, the index can equal the new size. Example: 3 elements, index 2,
            // Remove leaves 2 elements; this frame returns nothing and the next frame clamps the
            // index to 1.
            if (ImGui::Button(remove) && !list.empty() && index >= 0)
                list.erase(list.begin() + index);
            if (index < 0 || index >= int(list.size()))
                return std::nullopt;
            return index;
        }

        void AttackSettings(Attack& attack)
        {
            // The attack's fields are edited only while this tree node is open.
            const ScopedTreeNode node(ImGui::TreeNode("Attack Settings"));
            if (!node)
                return;
            NonNegativeRow("Combo Window", "##comboWindow", attack.ComboWindow);
            Row("Reset Combo Timer");
            ImGui::Checkbox("##resetCombatTimer", &attack.ResetComboTimer);
            ImGui::Text("Current Animation: %s", attack.Animation.c_str());
            ChangeText("Change Animation", "##animationName", attack.Animation);
            Row("Allow Input");
            ImGui::Checkbox("##allowInput", &attack.AllowInput);
            Row("Allow Movement");
            ImGui::Checkbox("##allowMovement", &attack.AllowMovement);
            Row("Looping Animation");
            ImGui::Checkbox("##looping", &attack.LoopingAnimation);
            FloatRow("Timescale", attack.AnimationTimescale, "Speed up or slow down the animation");
            ImGui::Separator();
        }

        // ---- the AltEffects ----

        std::unique_ptr<Alt::AltEffectSettings> NewSettings(std::string_view effect)
        {
            // Each effect gets a new settings object with its starting values. AdvanceCombo keeps
            // its type's own defaults, and "None" or any other name returns null, so there are
            // then no settings to edit.
            if (effect == "ForcedMove")
            {
                auto s = std::make_unique<Alt::ForcedMoveSettings>();
                s->SpeedPercentage = 1.0f;
                return s;
            }
            if (effect == "ForcedJump")
            {
                auto s = std::make_unique<Alt::ForcedJumpSettings>();
                s->JumpForce = 1.0f;
                return s;
            }
            if (effect == "AdvanceCombo")
                return std::make_unique<Alt::AdvanceComboSettings>();
            if (effect == "SpawnObject")
            {
                auto s = std::make_unique<Alt::SpawnObjectSettings>();
                s->Name = "Object";
                s->Prefab = "FileName";
                s->TargetBand = true;
                s->IsLaser = true;
                return s;
            }
            if (effect == "UrbanQuickAttack")
            {
                auto s = std::make_unique<Alt::UrbanQuickAttackSettings>();
                s->TopSpeed = 5000.0f;
                s->EasingFunction = "LinIn";
                return s;
            }
            if (effect == "UrbanElectrify")
            {
                auto s = std::make_unique<Alt::UrbanElectrifySettings>();
                s->DamageMultiplier = s->KnockbackMultiplier = s->SpeedMultiplier = 1.0f;
                return s;
            }
            if (effect == "UrbanTaser")
            {
                auto s = std::make_unique<Alt::UrbanTaserSettings>();
                s->ChainRadius = 500.0f;
                s->ChainDecay = 0.5f;
                s->MaxDistance = 1000.0f;
                s->MaxEnemiesAffected = -1;
                return s;
            }
            if (effect == "BoomboxLure")
            {
                auto s = std::make_unique<Alt::BoomboxLureSettings>();
                s->Radius = 100.0f;
                s->MaxEnemies = -1;
                return s;
            }
            if (effect == "BoomboxStomp")
            {
                auto s = std::make_unique<Alt::BoomboxStompSettings>();
                s->Facing = 1;
                s->TopSpeed = 5000.0f;
                s->LifeTime = 10.0f;
                s->EasingFunction = "LinIn";
                return s;
            }
            return nullptr;
        }

        // The order of this list is the order in the dropdown. "None" is last, and choosing it
        // clears the key frame's settings.
        constexpr const char* s_Effects[] = {
            "ForcedMove",     "ForcedJump", "AdvanceCombo", "SpawnObject",  "UrbanQuickAttack",
            "UrbanElectrify", "UrbanTaser", "BoomboxLure",  "BoomboxStomp", "None"};

        void AltEffectChoice(KeyFrame& keyFrame)
        {
            ImGui::TextUnformatted("AltEffect");
            // The last name whose effect function equals the key frame's is shown; when none
            // matches, index 0 ("ForcedMove") is shown as current.
            std::size_t current = 0;
            for (std::size_t i = 0; i < std::size(s_Effects); ++i)
                if (Alt::GetEffect(s_Effects[i]) == keyFrame.Effect)
                    current = i;
            if (!ImGui::BeginCombo("##altEffect", s_Effects[current]))
                return;
            for (std::size_t i = 0; i < std::size(s_Effects); ++i)
            {
                const bool selected = i == current;
                const Alt::EffectFunction effect = Alt::GetEffect(s_Effects[i]);
                // Only a selection whose function differs from the current one acts. Choosing the
                // effect already in use keeps its settings, while switching discards the old
                // settings for the new effect's starting values.
                if (ImGui::Selectable(s_Effects[i], selected) && effect != keyFrame.Effect)
                {
                    keyFrame.Effect = effect;
                    keyFrame.AltEffect = s_Effects[i];
                    keyFrame.Settings = NewSettings(s_Effects[i]);
                }
                if (selected)
                    ImGui::SetItemDefaultFocus();
            }
            ImGui::EndCombo();
        }

        void AltEffectSettings(KeyFrame& keyFrame)
        {
            // With no settings object (for example "None"), no settings node is shown at all.
            if (!keyFrame.Settings)
                return;
            const ScopedTreeNode node(ImGui::TreeNode("AltEffect Settings"));
            if (!node)
                return;
            Alt::AltEffectSettings* base = keyFrame.Settings.get();
            // The first cast that succeeds picks the rows. A settings type with no branch here,
            // such as AdvanceCombo's, shows an empty node.
            if (auto* s = dynamic_cast<Alt::ForcedMoveSettings*>(base))
            {
                FloatRow("SpeedPercentage", s->SpeedPercentage);
                CheckRow("Sliding", s->Sliding);
            }
            else if (auto* s = dynamic_cast<Alt::ForcedJumpSettings*>(base))
                FloatRow("Jump Force", s->JumpForce);
            else if (auto* s = dynamic_cast<Alt::SpawnObjectSettings*>(base))
            {
                Float2Row("Velocity", s->Velocity);
                Float3Row("Offset", s->Offset);
                CheckRow("Target Band", s->TargetBand);
                CheckRow("Is Laser", s->IsLaser);
                TextRow("Name: %s", s->Name, "##mcc");
                TextRow("Prefab: %s", s->Prefab, "##mc");
            }
            else if (auto* s = dynamic_cast<Alt::UrbanQuickAttackSettings*>(base))
            {
                Row("Easing Effect");
                EasingCombo(s->EasingFunction);
                FloatRow("Top Speed", s->TopSpeed);
            }
            else if (auto* s = dynamic_cast<Alt::UrbanTaserSettings*>(base))
            {
                FloatRow("Time", s->Time);
                FloatRow("Chain Radius", s->ChainRadius);
                FloatRow("Chain Decay", s->ChainDecay);
                FloatRow("Damage Per Second", s->DamagePerSecond);
                FloatRow("Max Distance", s->MaxDistance);
                IntRow("Max Enemies Affected", s->MaxEnemiesAffected);
                Float2Row("Center", s->Center);
            }
            else if (auto* s = dynamic_cast<Alt::UrbanElectrifySettings*>(base))
            {
                FloatRow("Time", s->Time);
                FloatRow("Damage Multiplier", s->DamageMultiplier);
                FloatRow("Knockback Multiplier", s->KnockbackMultiplier);
                FloatRow("Speed Multiplier", s->SpeedMultiplier);
                FloatRow("Health Regain", s->HealthRegain);
                Float2Row("VFX Offset", s->VFXOffset);
            }
            else if (auto* s = dynamic_cast<Alt::BoomboxLureSettings*>(base))
            {
                FloatRow("Radius", s->Radius);
                IntRow("MaxEnemies", s->MaxEnemies);
            }
            else if (auto* s = dynamic_cast<Alt::BoomboxStompSettings*>(base))
            {
                IntRow("Facing", s->Facing);
                FloatRow("TopSpeed", s->TopSpeed);
                FloatRow("LifeTime", s->LifeTime);
                FloatRow("Damage", s->Damage);
                Float2Row("Knockback", s->Knockback);
                Float2Row("Offset", s->Offset);
                Float2Row("HalfSize", s->HalfSize);
                Row("Easing Effect");
                EasingCombo(s->EasingFunction);
                // This edits the key frame's own SoundEffect, the same field that the sound combo
                // in Keyframe Settings edits.
                ImGui::Text("Current Sound Effect: %s", keyFrame.SoundEffect.c_str());
                ChangeText("Change Sound Effect", "##soundEffectName", keyFrame.SoundEffect);
            }
        }

        void KeyFrameSettings(KeyFrame& keyFrame)
        {
            const ScopedTreeNode node(ImGui::TreeNode("Keyframe Settings"));
            if (!node)
                return;
            CheckRow("Actionable", keyFrame.Actionable);
            CheckRow("Invulnerable", keyFrame.Invulnerable);
            CheckRow("Super Armor", keyFrame.SuperArmor);
            NonNegativeRow("Duration", "##duration", keyFrame.Duration);
            ImGui::Text("Current Sound Effect: %s", keyFrame.SoundEffect.c_str());
            // The sound effect is picked from the audio engine's sound names.
            StringListCombo("##sound fx", keyFrame.SoundEffect, AudioEngine::GetSoundNames());
            FloatRow("Camera Shake Amount", keyFrame.CameraShakeStrength,
                     "Shakes the Camera through the duration of this keyframe");
            CheckRow("One Shot Alt Effect", keyFrame.OneShotAltEffect);
            // The choice comes before the settings, so a newly chosen effect's settings appear in
            // the same frame.
            AltEffectChoice(keyFrame);
            AltEffectSettings(keyFrame);
            ImGui::Separator();
        }

        void HitboxSettings(Hitbox& box)
        {
            const ScopedTreeNode node(ImGui::TreeNode("Hitbox Settings"));
            if (!node)
                return;
            Float2Row("Offset Center", box.OffsetCenter);
            Row("Half Size");
            // The hitbox's points are recomputed only on a frame when the half size was changed by
            // the drag.
            if (DragFloat2("##Half Size", box.HalfSize, 0.1f))
                box.UpdatePoints();
            NonNegativeRow("Damage", "##damage", box.Damage);
            Float2Row("Knockback", box.Knockback);
            FloatRow("Hitstop", box.Hitstop, "Amount of time to apply hitstop. (in seconds) if <= 0, no hitstop");
            FloatRow("Invulnerability Frames", box.InvulnerabilityTime,
                     "Amount of time to stay invulnerable. (This won't update during HitStop).");
            FloatRow("Stun Time", box.StunTime,
                     "Amount of time to stun the enemy for (this won't update during HitStop).");
            CheckRow("Knock Down", box.KnockDown, "Used for Crash's Slam.");
            if (const ScopedTreeNode rumble(ImGui::TreeNode("Rumble Options")); rumble)
            {
                StrengthRow("User Rumble Strength", box.RumbleStrengthUser,
                            "Amount of Controller Rumble for the person using this attack\nNote: Does not apply if a "
                            "controller is not connected.");
                MillisecondsRow("User Rumble Time", box.RumbleTimeUser,
                                "How long to rumble controller for the person using this attack\nNote: This is in "
                                "milliseconds (1000ms = 1s)");
                if (ImGui::Button("Preview Rumble#user"))
                    PreviewRumble(box.RumbleStrengthUser, box.RumbleTimeUser);
                StrengthRow("Victim Rumble Strength", box.RumbleStrengthVictim,
                            "Amount of Controller Rumble for the person hit by this attack\nNote: Does not apply if a "
                            "controller is not connected.");
                MillisecondsRow("Victim Rumble Time", box.RumbleTimeVictim,
                                "How long to rumble controller for the person hit by this attack\nNote: This is in "
                                "milliseconds (1000ms = 1s)");
                if (ImGui::Button("Preview Rumble#vic"))
                    PreviewRumble(box.RumbleStrengthVictim, box.RumbleTimeVictim);
            }
            if (const ScopedTreeNode shake(ImGui::TreeNode("Camera Shake")); shake)
            {
                FloatRow("Camera Shake Strength", box.CameraShakeStrength,
                         "Amount of camera shake when this attack connects.");
                FloatRow("Camera Shake Time", box.CameraShakeTime,
                         "How long to shake the camera.\nNote: This is in Seconds");
            }
            ImGui::Separator();
        }

        void Controls(Engine::Combat& combat)
        {
            // Cleared first so that any early return below leaves the deeper levels empty for the
            // preview.
            s_Preview.Attack.reset();
            s_Preview.KeyFrame.reset();
            s_Preview.Hitbox.reset();

            ImGui::TextUnformatted("Combo");
            std::vector<std::string> names;
            // Names follow the map's iteration order. When the remembered combo is not among them,
            // the dropdown shows the first name, but nothing is chosen until the user selects one.
            int current = 0;
            for (const auto& entry : combat.Combos)
            {
                if (entry.first == s_Choices.Combo)
                    current = int(names.size());
                names.push_back(entry.first);
            }
            // With no combos, the dropdown shows an empty label and has nothing to select.
            if (ImGui::BeginCombo("##comboDropdown", names.empty() ? "" : names[std::size_t(current)].c_str()))
            {
                for (std::size_t i = 0; i < names.size(); ++i)
                    if (ImGui::Selectable(names[i].c_str(), int(i) == current))
                        s_Choices.Combo = names[i];
                ImGui::EndCombo();
            }
            // Stored before the lookup, so the preview looks up the same name and finds the same
            // missing or present combo.
            s_Preview.Combo = s_Choices.Combo;
            const auto combo = combat.Combos.find(s_Choices.Combo);
            if (combo == combat.Combos.end())
                return;

            const std::uint64_t owner = combat.GetOwner();
            Engine::Combat::AttackList& attacks = combo->second;
            // New elements are built with the Combat's owner, captured when the lambda is made.
            s_Preview.Attack = ListControls("Attack Index", "##attackIndexLeft", "##attackIndexRight", "Add Attack",
                                            "Remove Attack", attacks, s_Choices.Attack, s_Choices.AttackAdded,
                                            [owner] { return Attack(1.0f, "None", true, true, true, owner); });
            if (!s_Preview.Attack)
                return;
            // Safe to index because ListControls returns an index only when it is within the list.
            Attack& attack = attacks[std::size_t(*s_Preview.Attack)];
            AttackSettings(attack);

            s_Preview.KeyFrame =
                ListControls("Keyframe Index", "##keyframeSliderL", "##keyframeSliderR", "Add Keyframe",
                             "Remove Keyframe", attack.KeyFrames, s_Choices.KeyFrame, s_Choices.KeyFrameAdded,
                             [owner] { return KeyFrame(1.0f, "None", false, false, false, "None", nullptr, owner); });
            if (!s_Preview.KeyFrame)
                return;
            KeyFrame& keyFrame = attack.KeyFrames[std::size_t(*s_Preview.KeyFrame)];
            KeyFrameSettings(keyFrame);

            s_Preview.Hitbox = ListControls(
                "Hitbox Index", "##hitboxIndexLeft", "##hitboxIndexRight", "Add Hitbox", "Remove Hitbox",
                keyFrame.Hitboxes, s_Choices.Hitbox, s_Choices.HitboxAdded,
                [owner] { return Hitbox(glm::vec2(0.0f), glm::vec2(0.0f), 0.0f, glm::vec2(0.0f), owner, 0.0f); });
            if (!s_Preview.Hitbox)
                return;
            HitboxSettings(keyFrame.Hitboxes[std::size_t(*s_Preview.Hitbox)]);
        }

        void PreviewImage()
        {
            // The image is shown only once the target's texture reports that it is loaded; before
            // that, only the slider and the progress text are shown.
            const auto texture = s_Target ? s_Target->GetTexture().GetTypedSnapshot() : Graphics::Texture::Snapshot{};
            if (texture.Data && texture.State == Graphics::ResourceLoadState::Loaded)
                ImGui::Image(static_cast<ImTextureID>(texture.Data->GetShaderResourceView().Get()),
                             {PreviewSize, PreviewSize}, {0, 0}, {1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0});
            ImGui::SliderFloat("Keyframe Progress", &s_Choices.Progress, 0.0f, 1.0f, "%.3f",
                               ImGuiSliderFlags_AlwaysClamp);
            // Shows the time and length DrawPreview computed this frame from the previous frame's
            // choices.
            ImGui::Text("Animation Progress: %f/%f", double(s_Preview.Time), double(s_Preview.Length));
        }
    } // namespace

    // ---- the window and the Combat panel ----

    AttackPose PoseOf(const std::vector<float>& durations, std::size_t keyFrame, float progress, float timeScale,
                      float animationDuration)
    {
        AttackPose pose;
        // A key frame past the end returns the default pose with no fraction, so the skeleton is
        // not seeked.
        if (keyFrame >= durations.size())
            return pose;
        for (std::size_t i = 0; i < keyFrame; ++i)
            pose.Time += durations[i];
        // Example: durations {0.5, 1.0}, key frame 1 and progress 0.25 give a time of 0.5 + 0.25 =
        // 0.75. With an animation of 3 s and a time scale of 2, the length is 1.5 and the fraction
        // is 0.5.
        pose.Time += progress * durations[keyFrame];
        // Dividing by a time scale of 0 or less would give no length or seek backwards.
        const float length = timeScale > 0.0f ? animationDuration / timeScale : 0.0f;
        if (length > 0.0f)
        {
            pose.Length = length;
            // A negative time, possible only with negative durations, keeps the length but gives
            // no fraction.
            if (pose.Time >= 0.0f)
                pose.Fraction = pose.Time / length;
        }
        return pose;
    }

    void CreateCombatEditorRenderTarget()
    {
        auto config = std::make_shared<Graphics::RenderTargetConfig>();
        config->Name = "_rt_CombatEditor";
        config->m_Size = {400, 400};
        config->m_SizeMode = Graphics::RenderTargetSizeMode::Fixed;
        config->m_DepthMode = Graphics::RenderTargetDepthMode::Own;
        config->m_Format = Graphics::ImageFormat::RGBA_8u8u8u8u;
        config->AllowExpiration = false;
        config->LazyLoad = false;
        // The old target is destroyed before the new one is built, so the two never exist
        // together.
        s_Target.reset();
        s_Target.emplace(std::move(config));
    }

    void ShowCombatEditor(Engine::Combat& combat)
    {
        // The target is made on the first frame the window is shown while a render target manager
        // exists, and is kept from then on.
        if (!s_Target && Graphics::HasRenderTargetManager())
            CreateCombatEditorRenderTarget();
        // The window's close button clears CombatEditorOpen through this pointer.
        const bool shown = ImGui::Begin("Combat Editor", &CombatEditorOpen,
                                        ImGuiWindowFlags_NoResize | ImGuiWindowFlags_AlwaysAutoResize);
        // End is called even when Begin reports the window collapsed, as ImGui requires after
        // every Begin.
        if (shown && DrawPreview(combat))
        {
            {
                // The inner block ends the preview group before SameLine, so the controls group
                // sits to its right.
                const ScopedGroup preview;
                PreviewImage();
            }
            ImGui::SameLine(0, -1);
            const ScopedGroup controls;
            Controls(combat);
        }
        ImGui::End();
    }

    void Inspect_Combat(Engine::Combat& combat)
    {
        // The editor window belongs to the panel: it hides while the header is collapsed (or the
        // component was just removed) and comes back with the header.
        if (!PanelHeader("Combat", combat))
            return;
        // Only this button opens the window; it then stays open until its close button is used.
        if (ImGui::Button("Edit..."))
            CombatEditorOpen = true;
        if (CombatEditorOpen)
            ShowCombatEditor(combat);
    }
} // namespace Inspector
