/*
 * Maps named death actions to free functions taking a data string and the dying object's id.
 * RunDeathAction sends each request to an installed IDeathActions, or to this table when none is
 * installed. Most actions act at once. Those that test Health::TimeSinceDeath expect to be called
 * on every frame after the death, and they branch on the first frame, on timers and on the final
 * state. Shared blink, lose and zoom state lives in the single SharedState across all objects.
 * Helpers tolerate ids whose objects are gone by returning null or doing nothing.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/World/DeadBehaviors.h"

#include "Audio/AudioEngine.h"
#include "Engine/FrameClock.h"
#include "Engine/GameObjectStore.h"
#include "Engine/PlacementWatch.h"
#include "Engine/ScoreTracker.h"
#include "Engine/Transform.h"
#include "Game/Audio/Speaker.h"
#include "Game/Gameplay/AI.h"
#include "Game/Gameplay/CharacterInput.h"
#include "Game/Gameplay/Combat.h"
#include "Game/Gameplay/DeathActions.h"
#include "Game/Gameplay/Health.h"
#include "Game/Gameplay/RotateTowards.h"
#include "Game/Gameplay/Spawner.h"
#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelRequests.h"
#include "Game/Level/LevelSettings.h"
#include "Game/UI/UIComponent.h"
#include "Game/World/Camera.h"
#include "Game/World/Light.h"
#include "Game/World/Renderable.h"
#include "Game/World/ShadowCaster.h"
#include "Game/World/SpineAnimator.h"
#include "Game/World/UtiliMove.h"
#include "Graphics/Device/GraphicsDevice.h"
#include "Graphics/Device/Window.h"
#include "Graphics/Rendering/IRenderer.h"
#include "Physics/Casts.h"
#include "Physics/ColliderCircle.h"
#include "Physics/ColliderPolygon.h"
#include "Physics/RigidBody.h"
#include "Platform/Audio/Fmod.h"
#include "Utility/ConVar.h"
#include "Utility/Console.h"
#include "Utility/Log.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <vector>

namespace Engine::DeadBehaviors
{
    namespace
    {
        // Every helper goes through this, so an id with no object gives null instead of an error.
        GameObject* Find(std::uint64_t id) { return GameObjectExists(id) ? &GetGameObject(id) : nullptr; }

        // Null when either the object or the component is absent.
        template <class T> T* Get(std::uint64_t id)
        {
            GameObject* object = Find(id);
            return object ? object->GetComponent<T>() : nullptr;
        }

        template <class T> void Remove(std::uint64_t id)
        {
            // Marks the component through its remove flag; a missing object or component is
            // skipped.
            if (T* component = Get<T>(id))
                component->SetRemoveFlag(true);
        }

        void Destroy(std::uint64_t id)
        {
            if (GameObject* object = Find(id))
                object->SetDestroyFlag(true);
        }

        std::string NameOf(std::uint64_t id)
        {
            const GameObject* object = Find(id);
            // A missing object gives an empty name.
            return object ? object->GetName() : std::string();
        }

        void ReportMissing(std::string_view action, std::string_view type, std::uint64_t id)
        {
            // The report names the action under the "Engine::DeadBehaviors::" prefix.
            LogMissingComponent("Engine::DeadBehaviors::" + std::string(action), type, id);
        }

        // Whitespace-separated decimal numbers from the start; a missing or unreadable number
        // and every one after it read as 0.
        template <std::size_t N> std::array<float, N> Numbers(const std::string& data)
        {
            // Example: "2.5 abc 7" with N 3 gives {2.5, 0, 0}: reading stops at "abc", and the
            // rest stay value-initialised. Numbers beyond N are ignored.
            std::array<float, N> numbers{};
            std::istringstream in(data);
            for (float& number : numbers)
                if (!(in >> number))
                    break;
            return numbers;
        }

        void Play(const std::string& name) { AudioEngine::PlayEvent(name, false); }

        // A variable name that is not registered is ignored.
        void SetVariable(std::string_view name, std::string_view text)
        {
            if (Utility::ConVar* variable = Utility::FindConVar(name))
                variable->Set(text);
        }

        std::string NumberText(float value)
        {
            std::ostringstream out;
            // Nine significant digits are enough to read a float back exactly; for example 0.1f
            // prints as "0.100000001".
            out.precision(9);
            out << value;
            return out.str();
        }

        // Uses the transform's combined values, unlike PlaceAtOwner, which reads the local
        // Position field.
        glm::vec3 CombinedPosition(const Transform& transform) { return transform.GetCombinedValues().Position; }

        // Objects with a CharacterInput (the players), in store order.
        std::vector<std::uint64_t> Players() { return CollectObjectsWith<CharacterInput>(); }

        bool HasCharacterInput(std::uint64_t id) { return Get<CharacterInput>(id) != nullptr; }

        // Only a circle collider is switched; polygon colliders keep their group.
        void SetColliderGroup(std::uint64_t id, int group)
        {
            if (auto* circle = Get<Physics::ColliderCircle>(id))
                circle->ColliderGroup = group;
        }

        // A pitch the master bus reports, or nothing when it cannot be read.
        std::optional<float> MasterBusPitch()
        {
            FMOD::Studio::System* system = AudioEngine::GetStudioSystem();
            FMOD::Studio::Bus* bus = nullptr;
            // A failure at any FMOD step gives no value instead of a default pitch.
            if (!system || system->getBus("bus:/", &bus) != FMOD_OK || !bus)
                return std::nullopt;
            FMOD::ChannelGroup* group = nullptr;
            float pitch = 0.0f;
            if (bus->getChannelGroup(&group) != FMOD_OK || !group || group->getPitch(&pitch) != FMOD_OK)
                return std::nullopt;
            return pitch;
        }

        void SetDeathColourOnPointers(const std::string& name, const glm::vec4& colour)
        {
            // Each RotateTowards aimed at the named object gets its Light coloured; objects
            // without a Light are skipped.
            for (const std::uint64_t id : CollectObjectsWith<RotateTowards>())
                if (Get<RotateTowards>(id)->TargetedGameObjectName == name)
                    if (Light* light = Get<Light>(id))
                        light->Material.SetColorScalar(colour);
        }

        void ApplyShakes(std::uint64_t id, const std::vector<Health::HealthUIShake>& shakes)
        {
            const UI::UIComponent* ui = Get<UI::UIComponent>(id);
            if (!ui)
                return;
            // Paths that do not resolve under the UI are skipped.
            for (const Health::HealthUIShake& shake : shakes)
                if (UI::UIElement* element = Utility::UIPath::Resolve(shake.PathToShake.Path, *ui))
                {
                    element->ShakeTime = shake.ShakeTime;
                    element->ShakeAmplitude = shake.ShakeAmplitude;
                }
        }

        // Adds the objects of a file relative to the data root; the created ids in file order.
        std::vector<std::uint64_t> AddObjects(const std::string& path)
        {
            std::vector<std::uint64_t> created;
            // The created ids are collected so that callers can place the new objects.
            Serialization::LoadLevelFromFile(path, false, false, &created);
            return created;
        }

        void PlaceAtOwner(const std::vector<std::uint64_t>& created, std::uint64_t owner)
        {
            const Transform* transform = Get<Transform>(owner);
            if (!transform)
                return;
            // The owner's local Position is copied, and each placed object is reported to
            // PlacementWatch as moved.
            const glm::vec3 position = transform->Position;
            for (const std::uint64_t id : created)
                if (Transform* placed = Get<Transform>(id))
                {
                    placed->Position = position;
                    PlacementWatch::NoteMoved(id);
                }
        }

        void DestroySpawners()
        {
            // Only spawners with SpawnEnemies set are destroyed; EnterOvertime destroys all
            // spawners instead.
            for (const std::uint64_t id : CollectObjectsWith<Spawner>())
                if (Get<Spawner>(id)->SpawnEnemies)
                    Destroy(id);
        }

        void RemovePlayersInput()
        {
            for (const std::uint64_t id : Players())
                Remove<CharacterInput>(id);
        }

        void FadeOutLevelMusic()
        {
            std::string music = Serialization::CurrentLevelSettings().Get("Music");
            // An empty Music setting falls back to the "Stage" event.
            AudioEngine::FadeEvent(music.empty() ? "Stage" : music, false, 1.0f, true);
        }

        // True while TimeSinceDeath is at most one frame's time. Example: with 1/60 s frames,
        // 0.0167 passes and 0.0333 does not. Stun uses exact equality instead.
        bool IsFirstDeathFrame(const Health& health) { return health.TimeSinceDeath <= FrameSeconds(); }

        void SetOneHitKill()
        {
            if (Utility::ConVar* variable = Utility::FindConVar("one_hit_kill"))
                variable->Set(glm::vec4(1.0f, 0.0f, 0.0f, 0.0f), "1");
        }

        void RunLose() { Console::Execute("lose"); }
    } // namespace

    SharedState& GetSharedState()
    {
        // One instance for the whole process, created on first use and shared by every dying
        // object.
        static SharedState state;
        return state;
    }

    void LoadLevel(const std::string& data, std::uint64_t)
    {
        // The data is the level to queue.
        Serialization::QueueLevelLoad(data, "Engine::DeadBehaviors::LoadLevel");
    }

    void AddLevel(const std::string& data, std::uint64_t)
    {
        // An empty resolved path means nothing is added.
        const std::string path = Serialization::AddedObjectsFilePath(data, "Engine::DeadBehaviors::AddLevel");
        if (!path.empty())
            Serialization::LoadLevelFromFile(path, false, false, nullptr);
    }

    void AddLevelAtTransform(const std::string& data, std::uint64_t object)
    {
        // The new objects are moved to the owner's position.
        const std::string path =
            Serialization::AddedObjectsFilePath(data, "Engine::DeadBehaviors::AddLevelAtTransform");
        if (!path.empty())
            PlaceAtOwner(AddObjects(path), object);
    }

    void QuitGame(const std::string&, std::uint64_t)
    {
        // Without a main window, nothing happens.
        if (Graphics::HasMainWindow())
            Graphics::GetMainWindow().RequestQuit();
    }

    void DestroyObject(const std::string&, std::uint64_t object) { Destroy(object); }

    void DestroyEnemies(const std::string&, std::uint64_t)
    {
        // Enemies are not destroyed here. Their movement sounds stop, and their health goes to
        // min(0, MaxHealth), which is 0 unless MaxHealth is negative.
        for (const std::uint64_t id : CollectObjectsWith<AI>())
        {
            for (const char* sound : {"Crash_Movement", "Hi-Hat_Move", "BigCrash_Movement"})
                AudioEngine::StopEvent(ObjectSoundName(sound, id));
            if (Health* health = Get<Health>(id))
                health->CurrentHealth = std::min(0.0f, health->MaxHealth);
        }
        DestroySpawners();
        RemovePlayersInput();
    }

    void NextLevel(const std::string&, std::uint64_t)
    {
        const std::string& next = Serialization::CurrentLevelSettings().Get("NextLevel");
        // Without a NextLevel setting, the first level is loaded.
        Serialization::QueueLevelLoad(next.empty() ? "Level_1.json" : next, "Engine::DeadBehaviors::NextLevel");
    }

    void ReloadLevel(const std::string&, std::uint64_t)
    {
        // The current path is queued in its generic form, with forward slashes.
        Serialization::QueueLevelPathLoad(Serialization::CurrentLevelPath().generic_string(),
                                          "Engine::DeadBehaviors::ReloadLevel");
    }

    // ControlIcon's Init sets the variable back to "0".
    void ReverseControllers(const std::string&, std::uint64_t) { SetVariable("joy_switch", "1"); }

    void PlaySound(const std::string& data, std::uint64_t) { Play(data); }

    void DestroyOtherObject(const std::string& data, std::uint64_t)
    {
        // The data is an object name; an id of 0 means no object was found.
        if (const std::uint64_t id = FindGameObjectByName(data))
            Destroy(id);
    }

    void StopSongTimer(const std::string&, std::uint64_t)
    {
        const std::uint64_t timer = FindGameObjectByName("SongTimer");
        if (!timer)
            return;
        Health* health = Get<Health>(timer);
        if (!health)
        {
            ReportMissing("StopSongTimer", Health::TypeName, timer);
            return;
        }
        // The timer stops regaining health, and its list of death actions is emptied.
        health->HealthRegain = 0.0f;
        health->DeadBehaviors.clear();
    }

    void PlayWinMusic(const std::string&, std::uint64_t)
    {
        FadeOutLevelMusic();
        for (const char* sound : {"Crowd_Victory", "Victory_VO"})
            AudioEngine::FadeEvent(sound, true, 1.0f, true);
        AudioEngine::StopEvent("Band_Danger");
        // Without a "Band" object, only the music changes.
        const std::uint64_t band = FindGameObjectByName("Band");
        if (!band)
            return;
        Health* health = Get<Health>(band);
        if (!health)
        {
            ReportMissing("PlayWinMusic", Health::TypeName, band);
            return;
        }
        // A huge invulnerability timer keeps the band from dying, and its death actions are
        // cleared.
        health->InvulnerabilityTimer = 100000000.0f;
        health->DeadBehaviors.clear();
    }

    void PlayFailMusic(const std::string&, std::uint64_t)
    {
        FadeOutLevelMusic();
        for (const char* sound : {"Crowd_Failure", "Failure", "Failure_VO"})
            AudioEngine::FadeEvent(sound, true, 1.0f, true);
        AudioEngine::StopEvent("Band_Danger");
    }

    void EnterOvertime(const std::string&, std::uint64_t)
    {
        SetOneHitKill();
        // Unlike DestroySpawners, this destroys every spawner.
        for (const std::uint64_t id : CollectObjectsWith<Spawner>())
            Destroy(id);
        for (const std::uint64_t id : CollectObjectsWith<AI>())
        {
            AI* ai = Get<AI>(id);
            // Type 2 enemies get gravity back before all AI is disabled; each combo is reset and
            // attacks stop.
            if (ai->Type == 2)
                if (Physics::RigidBody* body = Get<Physics::RigidBody>(id))
                    body->GravityScalar = 1.0f;
            ai->Disabled = true;
            if (Combat* combat = Get<Combat>(id))
            {
                combat->CurrentCombo = "None";
                combat->Attacking = false;
            }
        }
    }

    void EndOvertime(const std::string&, std::uint64_t)
    {
        // Overtime ends: one-hit kills stop (the level load resets the variable as well).
        if (Utility::ConVar* variable = Utility::FindConVar("one_hit_kill"))
            variable->Set(glm::vec4(0.0f), "0");
    }

    void BreakAllEnemies(const std::string&, std::uint64_t)
    {
        // All AI is disabled, enemy spawners are destroyed, and the players lose their input, but
        // no health changes.
        for (const std::uint64_t id : CollectObjectsWith<AI>())
            Get<AI>(id)->Disabled = true;
        DestroySpawners();
        RemovePlayersInput();
    }

    void BreakEnemiesForBossFight(const std::string&, std::uint64_t)
    {
        // Type 1 enemies are spared; the others get their health zeroed as in DestroyEnemies.
        for (const std::uint64_t id : CollectObjectsWith<AI>())
            if (Get<AI>(id)->Type != 1)
                if (Health* health = Get<Health>(id))
                    health->CurrentHealth = std::min(0.0f, health->MaxHealth);
    }

    void RobotDie(const std::string&, std::uint64_t object)
    {
        SpineAnimator* animator = Get<SpineAnimator>(object);
        if (!animator)
        {
            ReportMissing("RobotDie", SpineAnimator::TypeName, object);
            return;
        }
        // The AI is removed before the Health check, so an object without Health still loses its
        // AI.
        Remove<AI>(object);
        Health* health = Get<Health>(object);
        if (!health)
        {
            ReportMissing("RobotDie", Health::TypeName, object);
            return;
        }
        SetColliderGroup(object, Physics::ColliderGroup::BAND);
        // The death sound and the shutdown animation start only on the first death frame. The
        // object is destroyed once TimeSinceDeath passes DeathTimer.
        if (IsFirstDeathFrame(*health))
        {
            Play(ObjectSoundName(health->DeathSFX, object));
            animator->PlayOnce("Shutdown_Mini", 1.0f);
        }
        if (health->TimeSinceDeath > health->DeathTimer)
            Destroy(object);
    }

    void HiHatDie(const std::string&, std::uint64_t object)
    {
        const Health* health = Get<Health>(object);
        if (!health)
            return;
        // The first frame strips the animator and shadow and moves the collider to the band group;
        // after a fixed 2 s the object is destroyed.
        if (IsFirstDeathFrame(*health))
        {
            Remove<SpineAnimator>(object);
            SetColliderGroup(object, Physics::ColliderGroup::BAND);
            Remove<ShadowCaster>(object);
            AudioEngine::StopEvent(ObjectSoundName("HiHat_Move", object));
            Play(ObjectSoundName(health->DeathSFX, object));
        }
        else if (health->TimeSinceDeath >= 2.0f)
            Destroy(object);
    }

    void BombExplode(const std::string& data, std::uint64_t object)
    {
        const Health* health = Get<Health>(object);
        if (!health)
            return;
        if (IsFirstDeathFrame(*health))
        {
            // The data order is strength then time, while Shake takes seconds first. Example: "40
            // 0.5" shakes for 0.5 s at 40 units. The colour is zeroed to hide the bomb.
            const auto [strength, time] = Numbers<2>(data);
            ::Camera::Shake(time, strength);
            if (Renderable* renderable = Get<Renderable>(object))
                renderable->Material.SetColorScalar(glm::vec4(0.0f));
            SetColliderGroup(object, Physics::ColliderGroup::BAND);
        }
        else if (health->TimeSinceDeath >= 2.0f)
            Destroy(object);
    }

    void CameraZoom(const std::string& data, std::uint64_t object)
    {
        Health* health = Get<Health>(object);
        if (!health)
            return ReportMissing("CameraZoom", Health::TypeName, object);
        const Transform* transform = Get<Transform>(object);
        if (!transform)
            return ReportMissing("CameraZoom", Transform::TypeName, object);
        // The data is "zoom timeScale duration", with missing values read as 0.
        const auto [zoom, timeScale, duration] = Numbers<3>(data);
        // The duration is capped just under DeathTimer and then scaled. Example: DeathTimer 1,
        // duration 3 and timeScale 0.25 give 0.98 × 0.25 = 0.245.
        const float limit = (duration > health->DeathTimer ? health->DeathTimer - 0.02f : duration) * timeScale;
        const glm::vec2 position(CombinedPosition(*transform));
        const std::string name = NameOf(object);
        SharedState& state = GetSharedState();
        Utility::ConVar& center = ::Camera::ForceCenterVar();
        Utility::ConVar& forcedZoom = ::Camera::ForceZoomVar();

        // On the first death frame the zoom only starts when no other player is already dead and
        // no other player with input is within 200 units.
        if (IsFirstDeathFrame(*health) && health->Dead)
        {
            // The flag is cleared before the gates below, so later frames still reach the follow
            // and finish steps.
            state.ZoomFinished = false;
            for (const std::uint64_t id : Players())
                if (id != object)
                    if (const Health* other = Get<Health>(id); other && other->Dead)
                        return;
            Play(ObjectSoundName(health->DeathSFX, object));
            Physics::HitList hits;
            Physics::CircleCast(position, 200.0f, &hits, Physics::ColliderGroup::PLAYER);
            for (const std::uint64_t hit : hits)
                if (hit != object && HasCharacterInput(hit))
                    return;
            SetVariable("lut_game", "8");
            if (Graphics::HasRenderer())
            {
                // The renderer is snapped to the position and zoom at once, while the forcing
                // variables hold the view on later frames.
                Graphics::GetRenderer().SetCameraPosition(position);
                Graphics::GetRenderer().SetZoom(zoom);
            }
            center.Set(glm::vec4(position, 0.0f, 0.0f), NumberText(position.x) + " " + NumberText(position.y));
            forcedZoom.Set(glm::vec4(zoom, 0.0f, 0.0f, 0.0f), NumberText(zoom));
            SetVariable("timescale", NumberText(timeScale));
            // Game time and the "bus:/Unpaused" pitch slow down together by the same factor.
            AudioEngine::SetBusPitch("bus:/Unpaused", timeScale);
            return;
        }
        // The shared flag ends the work for the rest of this death, and it also blocks any other
        // object's zoom until that object's first death frame clears it.
        if (state.ZoomFinished)
            return;
        // Until the limit, the forced centre follows the dying object.
        if (limit > health->TimeSinceDeath)
        {
            center.Set(glm::vec4(position, 0.0f, 0.0f), NumberText(position.x) + " " + NumberText(position.y));
            return;
        }
        // At the limit, the living players play their avenge sound, then the look-up table,
        // forcing variables, time scale and bus pitch are restored and the death colour goes to
        // the pointers.
        state.ZoomFinished = true;
        for (const std::uint64_t id : Players())
            if (id != object)
                if (const Health* other = Get<Health>(id); other && !other->Dead)
                    Play(ObjectSoundName(other->AvengeSFX, id));
        SetVariable("lut_game", "0");
        center.Set(std::string_view());
        forcedZoom.Set(std::string_view());
        SetVariable("timescale", "1");
        AudioEngine::SetBusPitch("bus:/Unpaused", 1.0f);
        SetDeathColourOnPointers(name, health->DeathColor);
    }

    namespace
    {
        Graphics::Material* ColourMaterial(std::uint64_t id)
        {
            // A SpineAnimator's material is preferred over a Renderable's.
            if (SpineAnimator* animator = Get<SpineAnimator>(id))
                return &animator->Material;
            if (Renderable* renderable = Get<Renderable>(id))
                return &renderable->Material;
            return nullptr;
        }

        void ToggleColour(std::uint64_t id)
        {
            Graphics::Material* material = ColourMaterial(id);
            if (!material)
                return;
            const glm::vec4 colour = material->GetParam(Graphics::MaterialParams::ColorScalar);
            // An alpha of exactly 1 dims all four channels to 0.3. Anything else goes back to
            // full, so repeated calls alternate.
            material->SetColorScalar(colour.w == 1.0f ? glm::vec4(0.3f) : glm::vec4(1.0f));
        }

        // The revive check: the first other player within reach brings the owner back.
        bool TryRevive(std::uint64_t object, Health& health, SpineAnimator& animator, Physics::ColliderPolygon& polygon)
        {
            const Transform* transform = Get<Transform>(object);
            if (!transform)
                return true; // nothing more this frame
            Physics::HitList hits;
            Physics::CircleCast(glm::vec2(CombinedPosition(*transform)), 200.0f, &hits, Physics::ColliderGroup::PLAYER);
            const auto reviver = std::find_if(
                hits.begin(), hits.end(), [&](std::uint64_t hit) { return hit != object && HasCharacterInput(hit); });
            if (reviver == hits.end())
                return false;
            // Only stat indices 0 to 5 are counted.
            if (health.OnReviveStat >= 0 && health.OnReviveStat <= 5)
                ScoreTracker::Get().Add(health.OnReviveStat, 1);
            // Reviving resets the collider group, death time, Dead flag and health, and starts the
            // recover animation. It also raises ReviveRequest and runs the revive shakes.
            polygon.ColliderGroup = Physics::ColliderGroup::PLAYER;
            health.TimeSinceDeath = 0.0f;
            health.Dead = false;
            health.CurrentHealth = health.MaxHealth;
            animator.PlayOnce("recover", 1.0f);
            animator.SetDefaultAnimation("idle");
            health.ReviveRequest = true;
            ApplyShakes(object, health.ReviveShakePaths);
            return true;
        }

        void HelpBubble(std::uint64_t object, const Health& health, float seconds, float speedUp)
        {
            // MaxHealth above 100 picks Boombox. With exactly 100 no bubble is created, but the
            // blinking below still runs.
            const bool boombox = health.MaxHealth > 100.0f;
            const char* bubbleName = boombox ? "HelpBubbleBoombox" : "HelpBubbleUrban";
            // A bubble already present by name is not created again.
            if (health.MaxHealth != 100.0f && !FindGameObjectByName(bubbleName))
            {
                // Fixed prefabs of the game, relative to the data root.
                PlaceAtOwner(
                    AddObjects(boombox ? "prefab/Prefab_HelpBubbleBoombox.json" : "prefab/Prefab_HelpBubbleUrban.json"),
                    object);
                const std::uint64_t bubble = FindGameObjectByName(bubbleName);
                if (const Transform* transform = Get<Transform>(object))
                    if (UtiliMove* move = Get<UtiliMove>(bubble))
                        move->ShakeOriginPosition = CombinedPosition(*transform);
                Play(ObjectSoundName("Speech_Bubble", object));
            }
            SharedState& state = GetSharedState();
            // Example: with speedUp 2, the first toggle comes after 1 s, and the intervals then
            // become 0.5, 0.25 and so on.
            state.BlinkTimer -= seconds;
            if (state.BlinkTimer > 0.0f)
                return;
            ToggleColour(object);
            // The bubble is given the animator's new colour, so it blinks in step with its player.
            if (SpineAnimator* animator = Get<SpineAnimator>(object))
                if (Renderable* bubble = Get<Renderable>(FindGameObjectByName(bubbleName)))
                    bubble->Material.SetColorScalar(animator->Material.GetParam(Graphics::MaterialParams::ColorScalar));
            state.BlinkInterval /= speedUp;
            state.BlinkTimer = state.BlinkInterval;
        }
    } // namespace

    void Stun(const std::string& data, std::uint64_t object)
    {
        SpineAnimator* animator = Get<SpineAnimator>(object);
        if (!animator)
            return;
        Health* health = Get<Health>(object);
        if (!health)
            return ReportMissing("Stun", Health::TypeName, object);
        Physics::ColliderPolygon* polygon = Get<Physics::ColliderPolygon>(object);
        if (!polygon)
            return ReportMissing("Stun", Physics::ColliderPolygon::TypeName, object);
        const float seconds = FrameSeconds();
        const float speedUp = Numbers<1>(data)[0];
        const float deathLength = animator->GetAnimationDuration("death");
        SharedState& state = GetSharedState();

        // The revive check runs only while the master bus pitch reads exactly 1; a pitch that
        // cannot be read also skips it.
        if (const std::optional<float> pitch = MasterBusPitch(); pitch && *pitch == 1.0f)
            if (TryRevive(object, *health, *animator, *polygon))
                return;

        // The first frame is detected by exact equality with the frame time. This frame resets the
        // shared blink and lose state and starts the death animation.
        if (health->TimeSinceDeath == seconds)
        {
            state.BlinkTimer = 1.0f;
            state.BlinkInterval = 1.0f;
            state.LoseLatched = false;
            polygon->ColliderGroup = Physics::ColliderGroup::BAND;
            animator->SetDefaultAnimation("death_idle");
            animator->PlayOnce("death", 1.0f);
            ApplyShakes(object, health->DeathShakePaths);
            return;
        }
        // Nothing more happens until the death animation has had its full length.
        if (health->TimeSinceDeath < deathLength)
            return;

        bool allDown = true;
        // Players without Health do not count as alive.
        for (const std::uint64_t id : Players())
            if (const Health* other = Get<Health>(id); other && !other->Dead)
                allDown = false;
        // As soon as any player is up again, the latch clears so that a later full knock-out can
        // lose again.
        if (!allDown)
            state.LoseLatched = false;
        // The help bubble and blinking start after twice the death animation's length.
        if (health->TimeSinceDeath >= 2.0f * deathLength)
            HelpBubble(object, *health, seconds, speedUp);
        // A "JumboTron_1" object keeps both lose paths below from running.
        const bool jumboTron = FindGameObjectByName("JumboTron_1") != 0;
        if (allDown)
        {
            // The match ends once: later frames with everyone still down do not run it again.
            if (!jumboTron && !state.LoseLatched)
            {
                state.LoseLatched = true;
                RunLose();
            }
            return;
        }
        // Permanent death comes after the death animation plus DeathTimer.
        if (health->TimeSinceDeath < deathLength + health->DeathTimer)
            return;
        // Down too long: this player is out of the match.
        if (Players().size() == 1 && !jumboTron)
            RunLose();
        animator->SetDefaultAnimation("idle");
        const bool boombox = health->MaxHealth > 100.0f;
        const std::string name = NameOf(object);
        // The kickstart objects are added where the file puts them, not at the player.
        AddObjects(boombox ? "levels/RedX/RedX_Kickstart_Boombox.json" : "levels/RedX/RedX_Kickstart_Urban.json");
        SetDeathColourOnPointers(name, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
        Remove<SpineAnimator>(object);
        Remove<CharacterInput>(object);
        Remove<ShadowCaster>(object);
        if (const std::uint64_t bubble = FindGameObjectByName(boombox ? "HelpBubbleBoombox" : "HelpBubbleUrban"))
            Destroy(bubble);
        ApplyShakes(object, health->PermaDeathShakePaths);
    }

    const std::unordered_map<std::string, Action>& Actions()
    {
        // Built once on first use; the keys are the action names that data refers to, and each
        // maps to one function above.
        static const std::unordered_map<std::string, Action> actions{
            {"Load Level", LoadLevel},
            {"Add Level", AddLevel},
            {"Add Level At Transform", AddLevelAtTransform},
            {"Quit Game", QuitGame},
            {"Destroy Object", DestroyObject},
            {"Destroy Enemies", DestroyEnemies},
            {"Next Level", NextLevel},
            {"Reload Level", ReloadLevel},
            {"Stun", Stun},
            {"Robot Die", RobotDie},
            {"Stop Song Timer", StopSongTimer},
            {"Enter Overtime", EnterOvertime},
            {"End Overtime", EndOvertime},
            {"Reverse Controllers", ReverseControllers},
            {"Camera Zoom", CameraZoom},
            {"Play Win Music", PlayWinMusic},
            {"Play Fail Music", PlayFailMusic},
            {"Break All Enemies", BreakAllEnemies},
            {"Bomb Explode", BombExplode},
            {"HiHat Die", HiHatDie},
            {"Destroy Other Object", DestroyOtherObject},
            {"Break Enemies For Boss Fight", BreakEnemiesForBossFight},
            {"Play Sound", PlaySound},
        };
        return actions;
    }

    void Run(const std::string& name, const std::string& data, std::uint64_t object)
    {
        const auto& actions = Actions();
        // An unknown name is ignored.
        if (const auto action = actions.find(name); action != actions.end())
            action->second(data, object);
    }
} // namespace Engine::DeadBehaviors

namespace Engine
{
    namespace
    {
        // While this is null, RunDeathAction uses the table.
        IDeathActions* s_DeathActions = nullptr;
    } // namespace

    // Only the pointer is stored, so the caller keeps ownership; passing null goes back to the
    // table.
    void SetDeathActions(IDeathActions* actions) { s_DeathActions = actions; }

    // This checks the built-in table even while an IDeathActions is installed.
    bool IsDeathAction(std::string_view name) { return DeadBehaviors::Actions().count(std::string(name)) != 0; }

    void RunDeathAction(const std::string& name, const std::string& data, std::uint64_t object)
    {
        if (s_DeathActions)
            s_DeathActions->Run(name, data, object);
        else
            DeadBehaviors::Run(name, data, object);
    }
} // namespace Engine
