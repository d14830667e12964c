/*
 * Turns a Health component's numbers into feedback. UpdateDamageSkin picks a skin by health
 * percentage, and UpdateCapacitor drains the damage capacitor and switches the band danger lights
 * off through SetBandDanger. UpdateHealthUI and UpdateFlashColor drive the bar, the status icon
 * and the colour, and Recover runs the timed revive. Recover and RestoreAfterInterruptedRevive
 * share s_Revive: the first Recover call of a revive saves the colour table and sets Running, and
 * either the end of the sequence or the restore clears it. Most entry points look up the object's
 * components themselves and return quietly when a required one is missing.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Gameplay/HealthFeedback.h"

#include "Audio/AudioEngine.h"
#include "Engine/FrameClock.h"
#include "Engine/GameObjectStore.h"
#include "Engine/ISystem.h"
#include "Engine/Transform.h"
#include "Game/Audio/Speaker.h"
#include "Game/Gameplay/CharacterMovementController.h"
#include "Game/Gameplay/Health.h"
#include "Game/Gameplay/Hitstop.h"
#include "Game/Gameplay/RotateTowards.h"
#include "Game/Level/LevelLoader.h"
#include "Game/UI/Image.h"
#include "Game/UI/Slider.h"
#include "Game/UI/UIComponent.h"
#include "Game/World/Camera.h"
#include "Game/World/Light.h"
#include "Game/World/Renderable.h"
#include "Game/World/SpineAnimator.h"
#include "Game/World/UtiliMove.h"
#include "Game/World/VFXEmitter.h"
#include "Graphics/Rendering/DebugDrawQueue.h"
#include "Graphics/Rendering/IRenderer.h"
#include "Physics/Casts.h"
#include "Utility/ConVar.h"
#include "Utility/Console.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>

namespace Engine::HealthFeedback
{
    namespace
    {
        // k_PlayerMask is the mask of the proximity polygon cast in UpdateCapacitor, and
        // k_BandMask that of the circle cast that looks for other capacitors in danger.
        constexpr int k_PlayerMask = 2;
        constexpr int k_BandMask = 32;

        // What a revive changed, kept until it ends (or its level does).
        struct ReviveChanges
        {
            // While set, a second revive does not overwrite ColorTable, so the table from before
            // the first revive is what comes back.
            bool Running = false;
            std::string ColorTable; // lut_game's text before the revive
        };
        // File-scope state shared by Recover, IsReviveRunning and RestoreAfterInterruptedRevive.
        ReviveChanges s_Revive;

        // Tells the revive guard about level ends; joins the engine's systems at start-up.
        class ReviveGuard final : public BaseSystem<ReviveGuard>
        {
        public:
            void Init() override {}
            // Shutdown and level unload both hand over to RestoreAfterInterruptedRevive, which
            // does nothing unless a revive is running.
            void Shutdown() override { RestoreAfterInterruptedRevive(); }
            void OnLevelLoad(std::string_view) override {}
            void OnLevelUnload(std::string_view) override { RestoreAfterInterruptedRevive(); }
            void OnEvent(const Event&) override {}
            std::int32_t HandleEvent(const Event&) override { return 0; }
        };
        // The single instance whose Shutdown and OnLevelUnload hooks reach the revive state.
        ReviveGuard s_Guard;

        // The object among those whose names begin with the prefix and that have a Transform
        // nearest to the point (three-dimensional; the first wins ties), or null.
        Transform* NearestWithTransform(std::string_view prefix, glm::vec3 point)
        {
            // Objects without a Transform are skipped.
            Transform* best = nullptr;
            float bestDistance = 0.0f;
            for (const std::uint64_t id : FindGameObjectsByPrefix(prefix))
                if (Transform* transform = FindComponent<Transform>(id))
                {
                    const float d = glm::distance(transform->GetCombinedValues().Position, point);
                    // The first candidate is taken while best is null, so the starting 0 of
                    // bestDistance is never compared; strict < keeps the earlier of equal
                    // distances.
                    if (!best || d < bestDistance)
                    {
                        best = transform;
                        bestDistance = d;
                    }
                }
            return best;
        }

        // The three numbers of the revive record: time scale, camera zoom, length; 0 for any that
        // is missing or does not read.
        std::array<float, 3> ReadReviveNumbers(const std::string& text)
        {
            // Value-initialised to zeros, so every number after the first that fails to read stays
            // 0: "0.5 3" gives {0.5, 3, 0} and "x 3 4" gives {0, 0, 0}.
            std::array<float, 3> numbers{};
            std::istringstream in(text);
            for (float& number : numbers)
                if (!(in >> number))
                {
                    number = 0.0f;
                    break;
                }
            return numbers;
        }

        // Default stream formatting (six significant digits), used for the console command and
        // convar text built in Recover.
        std::string NumberText(float value)
        {
            std::ostringstream out;
            out << value;
            return out.str();
        }
    } // namespace

    void UpdateDamageSkin(std::uint64_t object)
    {
        Health* health = FindComponent<Health>(object);
        SpineAnimator* animator = FindComponent<SpineAnimator>(object);
        if (!health || !animator)
            return;
        // Health as a percentage of MaxHealth; a MaxHealth of 0 or less counts as 0%. For example,
        // 120 of 200 is 60%: with FullHealthThreshold 75 and LowHealthThreshold 25 that is not
        // full but medium, so MedHealthSkin is chosen.
        const float percent = health->MaxHealth > 0.0f ? health->CurrentHealth / health->MaxHealth * 100.0f : 0.0f;
        const bool full = percent >= health->FullHealthThreshold;
        const bool medium = !full && percent >= health->LowHealthThreshold;
        const std::string skin = full ? health->FullHealthSkin : medium ? health->MedHealthSkin : health->LowHealthSkin;
        // Nothing more happens while the skin already matches, so the hitstop doubling and the
        // particle happen only when the health band changes, not on every call.
        if (animator->GetSkinName() == skin)
            return;
        animator->SetSkin(skin);
        // A change of skin lengthens a running hitstop: 0.1 s left becomes 0.2 s.
        if (Hitstop* hitstop = FindComponent<Hitstop>(object))
            hitstop->TimeLeft *= 2.0f;
        // Moving up to full health only swaps the skin; the particle spawns only on a change to
        // the medium or low skin.
        if (full)
            return;
        std::vector<std::uint64_t> created;
        // Only the first object created from the prefab is moved onto this object's position; any
        // others keep their loaded place.
        Serialization::LoadLevelFromFile("Prefab/Prefab_ExplosionParticle.json", false, false, &created);
        if (created.empty())
            return;
        Transform* particle = FindComponent<Transform>(created.front());
        const Transform* own = FindComponent<Transform>(object);
        if (particle && own)
            particle->SetPosition(own->GetCombinedValues().Position);
    }

    void UpdateCapacitor(std::uint64_t object, float seconds)
    {
        Health* health = FindComponent<Health>(object);
        if (!health)
            return;
        const Transform* transform = FindComponent<Transform>(object);
        const float reduction = health->DamageCapacitorReduction;
        // With a proximity speed and a Transform, a player inside the polygon drains reduction ×
        // speed × seconds even during invulnerability. Otherwise the charge drains reduction ×
        // seconds, and only while InvulnerabilityTimer is exactly 0. For example, reduction 10,
        // speed 3 and 0.5 s give 15 near a player and 5 away. With a proximity speed but no
        // Transform, nothing drains.
        if (health->DamageCapacitorProximitySpeed != 0.0f)
        {
            if (transform)
            {
                const glm::vec2 at = glm::vec2(transform->GetCombinedValues().Position);
                // The corners are offsets from the object's position: a strip 400 units wide,
                // lying from 50 to 100 above it.
                const bool near =
                    Physics::PolygonCast(at, {{200.0f, 100.0f}, {-200.0f, 100.0f}, {-200.0f, 50.0f}, {200.0f, 50.0f}},
                                         nullptr, k_PlayerMask);
                if (near)
                    health->CapacitorCharge -= reduction * health->DamageCapacitorProximitySpeed * seconds;
                else if (health->InvulnerabilityTimer == 0.0f)
                    health->CapacitorCharge -= seconds * reduction;
            }
        }
        else if (health->InvulnerabilityTimer == 0.0f)
            health->CapacitorCharge -= seconds * reduction;
        // The charge never goes below zero.
        if (health->CapacitorCharge < 0.0f)
            health->CapacitorCharge = 0.0f;
        // Goes on only on a call where the charge is at or below the threshold while danger is on.
        // Clearing BandDangerActive first means this object, if the circle cast returns it, no
        // longer counts as another one in danger.
        if (!(health->CapacitorCharge <= health->DamageCapacitorThresholdDown && health->BandDangerActive))
            return;
        health->BandDangerActive = false;
        bool othersInDanger = false;
        if (transform)
        {
            Physics::HitList around;
            Physics::CircleCast(glm::vec2(transform->GetCombinedValues().Position), 200.0f, &around, k_BandMask);
            for (const std::uint64_t id : around)
                if (const Health* other = FindComponent<Health>(id);
                    other && other->UsesDamageCapacitor && other->BandDangerActive)
                    othersInDanger = true;
        }
        // The lights go off only when no other capacitor user within 200 units still has danger
        // on. With no Transform nothing is searched, and SetBandDanger then returns at once.
        if (!othersInDanger)
            SetBandDanger(object, false);
    }

    void SetBandDanger(std::uint64_t object, bool on)
    {
        const Transform* transform = FindComponent<Transform>(object);
        if (!transform)
            return;
        const glm::vec3 at = transform->GetCombinedValues().Position;
        // Takes the red band pieces nearest this object, one per side. Both pieces, and a
        // UtiliMove on each, are needed, or nothing changes, sound included.
        Transform* left = NearestWithTransform("BandRedLeft", at);
        Transform* right = NearestWithTransform("BandRedRight", at);
        if (!left || !right)
            return;
        UtiliMove* leftMove = FindComponent<UtiliMove>(left->GetOwner());
        UtiliMove* rightMove = FindComponent<UtiliMove>(right->GetOwner());
        if (!leftMove || !rightMove)
            return;
        for (UtiliMove* move : {leftMove, rightMove})
        {
            // Both pieces get the same flags. The sound follows the same switch and is started
            // only if it is not already playing.
            move->Sizing = true;
            move->Up = on;
        }
        if (on)
            AudioEngine::PlayEventIfStopped("Band_Danger");
        else
            AudioEngine::StopEvent("Band_Danger");
    }

    namespace
    {
        // The health at which a status icon applies: its Threshold is a percentage of MaxHealth.
        float IconLevel(const Health::StatusIcon& icon, const Health& health)
        {
            // For example, Threshold 25 with MaxHealth 200 gives 50.
            return icon.Threshold / 100.0f * health.MaxHealth;
        }

        // The icon of the lowest level still above the health.
        void UpdateStatusIcon(const Health& health, const UI::UIComponent& ui)
        {
            const Health::StatusIcon* chosen = nullptr;
            float chosenLevel = 0.0f;
            for (const Health::StatusIcon& icon : health.StatusIcons)
            {
                const float level = IconLevel(icon, health);
                // The level must be strictly above the health. With levels 75, 50 and 25 and
                // health 40, the candidates are 75 and 50, so 50 is chosen; at health 50 only 75
                // qualifies. When the health is at or above every level, nothing is chosen and the
                // image keeps its material.
                if (level > health.CurrentHealth && (!chosen || level < chosenLevel))
                {
                    chosen = &icon;
                    chosenLevel = level;
                }
            }
            if (!chosen)
                return;
            // The path must resolve to an Image inside the object's UI; otherwise nothing changes.
            if (auto* image = dynamic_cast<UI::Image*>(Utility::UIPath::Resolve(health.StatusIconPath, ui)))
                image->Material = chosen->Material;
        }
    } // namespace

    void UpdateHealthUI(std::uint64_t object, float)
    {
        const Health* health = FindComponent<Health>(object);
        const auto* ui = FindComponent<UI::UIComponent>(object);
        if (!health || !ui)
            return;
        if (auto* bar = dynamic_cast<UI::Slider*>(Utility::UIPath::Resolve(health->HealthBarPath, *ui)))
        {
            // The limits follow MaxHealth before the value is set, so one update leaves the bar
            // showing the health: an update on an unchanged character changes nothing, and a
            // level opened and saved again keeps its bars.
            bar->MaxValue = health->MaxHealth;
            bar->MinValue = 0.0f;
            bar->SetValue(health->CurrentHealth, false);
        }
        if (health->UseStatusIcons)
            UpdateStatusIcon(*health, *ui);
    }

    void UpdateFlashColor(std::uint64_t object, float)
    {
        Health* health = FindComponent<Health>(object);
        // Dead objects keep whatever colour they last had.
        if (!health || health->Dead)
            return;
        float speed = health->FlashSpeed;
        glm::vec4 a = health->FlashColorA;
        glm::vec4 b = health->FlashColorB;
        // Low health: below the level of the last status icon, as the icon itself reckons it.
        if (health->UseStatusIcons && !health->StatusIcons.empty() &&
            IconLevel(health->StatusIcons.back(), *health) > health->CurrentHealth)
        {
            // FlashTimer is not counted down here. At low health it is rearmed to FlashDuration
            // whenever it is at 0 or below, which keeps the flash going.
            if (health->FlashTimer <= 0.0f)
                health->FlashTimer = health->FlashDuration;
            // At low health, half speed and red (alpha 2) against white replace the configured
            // colours.
            speed *= 0.5f;
            a = {1.0f, 0.0f, 0.0f, 2.0f};
            b = {1.0f, 1.0f, 1.0f, 1.0f};
        }
        const double total = static_cast<double>(TotalTime) / 1e9;
        // TotalTime is turned into seconds by dividing by 1e9. f swings between 0 and 1 with a
        // period of 2 / speed seconds, so speed 2 gives one full cycle per second.
        const float f = static_cast<float>((std::sin(total * std::numbers::pi * speed) + 1.0) * 0.5);
        glm::vec4 c = b + (a - b) * f;
        // A flash of no duration has nothing to fade: the base colour shows. At the end of the fade
        // the base colour comes back bit for bit, so saving the level does not drift it.
        const float e =
            health->FlashDuration != 0.0f ? (health->FlashDuration - health->FlashTimer) / health->FlashDuration : 1.0f;
        // e is the elapsed share of the flash. FlashTimer equal to FlashDuration gives 0 (the full
        // flash colour), and FlashTimer 0 gives 1 (the base colour); duration 0.4 with timer 0.1
        // gives 0.75.
        c = glm::mix(c, health->BaseColor, e);
        // The same colour goes to the Renderable and to the SpineAnimator material, whichever are
        // present.
        if (Renderable* renderable = FindComponent<Renderable>(object))
            renderable->Material.SetColorScalar(c);
        if (SpineAnimator* animator = FindComponent<SpineAnimator>(object))
            animator->Material.SetColorScalar(c);
    }

    void Recover(std::uint64_t object, float)
    {
        Health* health = FindComponent<Health>(object);
        // The revive numbers live in the HandlerData of the second dead behaviour; with fewer than
        // two behaviours nothing happens.
        if (!health || health->DeadBehaviors.size() < 2)
            return;
        const std::array<float, 3> numbers = ReadReviveNumbers(health->DeadBehaviors[1].HandlerData);
        const float scale = numbers[0];
        // For example, "0.25 1.5 8" gives time scale 0.25, zoom 3 and length 1; the sequence then
        // ends once TimeSinceDeath reaches length / 2, that is 0.5 s.
        const float zoom = numbers[1] * 2.0f;
        const float length = numbers[2] * 0.5f * scale;
        // The help bubbles are flagged for destruction on every call of the sequence, not only the
        // first.
        for (const char* name : {"HelpBubbleBoombox", "HelpBubbleUrban"})
            if (const std::uint64_t bubble = FindGameObjectByName(name))
                GetGameObject(bubble).SetDestroyFlag(true);
        // The frame length is read once; it advances TimeSinceDeath on both paths below.
        const float frame = FrameSeconds();
        const std::string ownerName = GetGameObject(object).GetName();
        // The first call after the revive finds the time since death at 0: the update reset it.
        // (Comparing with the frame time instead would repeat the first call whenever two frames
        // have the same length.)
        if (!(health->TimeSinceDeath > 0.0f))
        {
            Utility::ConVar* lut = Utility::FindConVar("lut_game");
            // Only the first revive of a run saves the text of lut_game, so an overlapping revive
            // cannot save the zeroed table over it.
            if (!s_Revive.Running)
                s_Revive.ColorTable = lut ? lut->GetValue() : std::string("0");
            s_Revive.Running = true;
            // The colour table is set to zero for the whole revive.
            if (lut)
                lut->Set(glm::vec4(0.0f), "0");
            AudioEngine::PlayEvent(ObjectSoundName(health->ReviveSFX, object));
            std::vector<std::uint64_t> created;
            Serialization::LoadLevelFromFile("prefab/Prefab_ReviveEffect.json", false, false, &created);
            const Transform* own = FindComponent<Transform>(object);
            const auto* movement = FindComponent<CharacterMovementController>(object);
            // Effects are placed only when both the Transform and the movement controller exist,
            // and offset.x is mirrored by Facing. With Facing -1 and offset (40, 20, 0) at (100,
            // 0, 0), each effect lands at (60, 20, 0).
            if (own && movement)
            {
                const glm::vec3 p = own->GetCombinedValues().Position;
                const glm::vec3 offset = health->RecoveryOffset;
                for (const std::uint64_t id : created)
                    if (Transform* transform = FindComponent<Transform>(id))
                        transform->SetPosition(
                            {p.x + static_cast<float>(movement->Facing) * offset.x, p.y + offset.y, p.z + offset.z});
            }
            // Lights on objects whose RotateTowards targets this object by name turn plain white.
            for (const std::uint64_t id : CollectObjectsWith<RotateTowards>())
                if (FindComponent<RotateTowards>(id)->TargetedGameObjectName == ownerName)
                    if (Light* light = FindComponent<Light>(id))
                        light->Material.SetColorScalar(glm::vec4(1.0f));
            // The loads above may have added components: fetch this object's parts afresh.
            health = FindComponent<Health>(object);
            const Transform* transform = FindComponent<Transform>(object);
            if (!health)
                return;
            // Logs and stops here. The changes made above stay, and TimeSinceDeath is not
            // advanced, so the next call takes this branch again.
            if (!transform)
                return LogMissingComponent("Engine::Health::Recover", Transform::TypeName, object);
            const glm::vec3 p = transform->GetCombinedValues().Position;
            if (Graphics::HasRenderer())
            {
                // The camera moves and zooms at once only when a renderer exists; the forced
                // centre and zoom convars are set either way.
                Graphics::GetRenderer().SetCameraPosition(glm::vec2(p));
                Graphics::GetRenderer().SetZoom(zoom);
            }
            ::Camera::ForceCenterVar().Set(glm::vec4(p.x, p.y, 0.0f, 0.0f), NumberText(p.x) + " " + NumberText(p.y));
            ::Camera::ForceZoomVar().Set(glm::vec4(zoom, 0.0f, 0.0f, 0.0f), NumberText(zoom));
            // The time scale goes through the console, and the unpaused bus pitch gets the same
            // factor.
            Console::Execute("timescale " + NumberText(scale));
            AudioEngine::SetBusPitch("bus:/Unpaused", scale);
            // Advancing past 0 makes the next call skip this branch; a zero frame length would
            // repeat it.
            health->TimeSinceDeath += frame;
            return;
        }
        // At half the computed length, the camera forces are cleared, time scale and pitch go back
        // to 1, and the request and Running are cleared.
        if (health->TimeSinceDeath >= length * 0.5f)
        {
            ::Camera::ForceCenterVar().Set(std::string_view());
            ::Camera::ForceZoomVar().Set(std::string_view());
            Console::Execute("timescale 1");
            health->TimeSinceDeath = 0.0f;
            health->ReviveRequest = false;
            AudioEngine::SetBusPitch("bus:/Unpaused", 1.0f);
            s_Revive.Running = false;
        }
        // This also runs after the reset above, so the count starts again at one frame.
        health->TimeSinceDeath += frame;
    }

    bool IsReviveRunning() { return s_Revive.Running; }

    void RestoreAfterInterruptedRevive()
    {
        // Does nothing unless a revive is running, so a shutdown that follows an unload restores
        // only once.
        if (!s_Revive.Running)
            return;
        s_Revive.Running = false;
        // Puts back the colour table text saved by the first Recover call. The Health fields
        // TimeSinceDeath and ReviveRequest are not touched here.
        if (Utility::ConVar* lut = Utility::FindConVar("lut_game"))
            lut->Set(s_Revive.ColorTable);
        ::Camera::ForceCenterVar().Set(std::string_view());
        ::Camera::ForceZoomVar().Set(std::string_view());
        Console::Execute("timescale 1");
        AudioEngine::SetBusPitch("bus:/Unpaused", 1.0f);
    }
} // namespace Engine::HealthFeedback
