#pragma once
// Engine::Combat: a character's attacks. Named combos, each an ordered list of attacks; an attack
// is an ordered list of timed key frames; a key frame carries flags, an optional sound, an
// optional special effect with its settings record, and rectangular hitboxes.
//
// The component owns the whole tree by value; a key frame owns its settings record. Copies are
// deep: a copied key frame owns its own settings copy and starts with elapsed time 0. The owner
// id is kept in every attack, key frame and hitbox (SetOwner spreads it). Main thread only.
#include "Engine/BaseComponent.h"
#include "Game/Gameplay/AltEffects/AltEffectSettings.h"
#include "Game/Gameplay/AltEffects/EffectTable.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Engine
{
    class Combat : public BaseComponent<Combat>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::Combat";

        class Attack
        {
        public:
            class KeyFrame
            {
            public:
                class Hitbox
                {
                public:
                    // Shake and rumble values 0, InvulnerabilityTime 0.75, StunTime 0.5, no knock-down.
                    Hitbox(glm::vec2 halfSize, glm::vec2 offsetCenter, float damage, glm::vec2 knockback,
                           std::uint64_t ownerId, float hitstop);

                    // Rebuilds Points from HalfSize (w, h): (-w, h), (-w, -h), (w, -h), (w, h).
                    void UpdatePoints();
                    // Tests the rectangle in front of the owner once and hits every object of
                    // another team that is not immune: rumble, hit effect, hit-stop, damage and
                    // knock-back. True when at least one object was hit.
                    bool Hit() const;

                    glm::vec2 HalfSize;
                    // Centre relative to the character; x is mirrored by the facing.
                    glm::vec2 OffsetCenter;
                    std::vector<glm::vec2> Points; // corners relative to the centre
                    float Damage;
                    glm::vec2 Knockback; // x is mirrored by the attacker's facing
                    std::uint64_t OwnerId;
                    float Hitstop; // seconds of freeze for attacker and victim; 0 for none
                    float CameraShakeTime = 0.0f;
                    float CameraShakeStrength = 0.0f;
                    std::int32_t RumbleTimeUser = 0; // milliseconds
                    float RumbleStrengthUser = 0.0f;
                    std::int32_t RumbleTimeVictim = 0; // milliseconds
                    float RumbleStrengthVictim = 0.0f;
                    float InvulnerabilityTime = 0.75f; // seconds, scaled by the victim
                    float StunTime = 0.5f;             // seconds, scaled by the victim
                    bool KnockDown = false;
                };

                // Takes over the settings record; the effect function is looked up by name.
                KeyFrame(float duration, std::string soundEffect, bool actionable, bool invulnerable, bool superArmor,
                         std::string altEffect, std::unique_ptr<AltEffects::AltEffectSettings> settings,
                         std::uint64_t ownerId);
                // A copy starts with elapsed 0 and owns a copy of the settings record.
                KeyFrame(const KeyFrame& other);
                KeyFrame& operator=(const KeyFrame& other);
                KeyFrame(KeyFrame&&) noexcept = default;
                KeyFrame& operator=(KeyFrame&&) noexcept = default;
                ~KeyFrame() = default;

                // Gives the hitbox this key frame's owner when that object exists, then appends it.
                void AddHitbox(Hitbox hitbox);
                // One frame: the effect, the hitboxes, the time. 0 when the Duration is used up
                // in this frame (elapsed returns to 0), else -1 (also when the effect moved the
                // combat to another key frame).
                float Execute(float frameTime);

                std::vector<Hitbox> Hitboxes;
                bool Actionable;               // a new attack may interrupt this key frame
                bool Invulnerable;             // the character takes no damage or knock-back meanwhile
                bool SuperArmor;               // hits neither break the combo nor knock back meanwhile
                bool OneShotAltEffect = false; // the effect runs on the first frame only
                float Duration;                // seconds
                float Elapsed = 0.0f;          // seconds
                // Played when the key frame begins after another key frame of its attack.
                std::string SoundEffect;
                std::uint64_t OwnerId;
                std::string AltEffect; // effect name, "None" for none
                AltEffects::EffectFunction Effect;
                std::unique_ptr<AltEffects::AltEffectSettings> Settings; // may be null
                float CameraShakeStrength = 0.0f; // started when the key frame begins; 0 for none
            };

            // No key frames, LoopingAnimation false, AnimationTimescale 1, current key frame 0.
            Attack(float comboWindow, std::string animation, bool resetComboTimer, bool allowMovement, bool allowInput,
                   std::uint64_t ownerId = 0);

            // Appends a copy; the first key frame resets the current key-frame index to 0.
            void AddKeyFrame(const KeyFrame& keyFrame);

            std::vector<KeyFrame> KeyFrames;
            float ComboWindow; // seconds the combo timer gets when this attack starts
            bool ResetComboTimer;
            bool AllowMovement;
            bool LoopingAnimation = false;
            bool AllowInput;
            float AnimationTimescale = 1.0f;
            std::uint32_t CurrentKeyFrame = 0;
            std::uint64_t OwnerId;
            std::string Animation; // Spine animation name
        };

        using AttackList = std::vector<Attack>;

        // The named combos: a hash map whose every non-const call (and every copy, move or
        // assignment) gives the table a new stamp, unique in the process. An answer kept together
        // with the stamp it was read under is current while the stamp is unchanged: the const
        // calls, the only ones that leave the stamp, add and remove no combo.
        class ComboTable
        {
        public:
            using Map = std::unordered_map<std::string, AttackList>;
            using iterator = Map::iterator;
            using const_iterator = Map::const_iterator;

            ComboTable() = default;
            ComboTable(const ComboTable& other) : m_Map(other.m_Map) {}
            ComboTable(ComboTable&& other) noexcept : m_Map(std::move(other.m_Map)) { other.Touch(); }
            ComboTable& operator=(const ComboTable& other);
            ComboTable& operator=(ComboTable&& other) noexcept;
            ~ComboTable() = default;

            std::uint64_t Stamp() const { return m_Stamp; }

            AttackList& operator[](const std::string& name) { return Touched()[name]; }
            AttackList& at(const std::string& name) { return Touched().at(name); }
            const AttackList& at(const std::string& name) const { return m_Map.at(name); }
            iterator find(const std::string& name) { return Touched().find(name); }
            const_iterator find(const std::string& name) const { return m_Map.find(name); }
            iterator begin() { return Touched().begin(); }
            iterator end() { return Touched().end(); }
            const_iterator begin() const { return m_Map.begin(); }
            const_iterator end() const { return m_Map.end(); }
            bool contains(const std::string& name) const { return m_Map.contains(name); }
            std::size_t count(const std::string& name) const { return m_Map.count(name); }
            std::size_t size() const { return m_Map.size(); }
            bool empty() const { return m_Map.empty(); }
            void clear() { Touched().clear(); }
            std::size_t erase(const std::string& name) { return Touched().erase(name); }
            iterator erase(const_iterator position) { return Touched().erase(position); }

        private:
            void Touch();
            Map& Touched()
            {
                Touch();
                return m_Map;
            }

            Map m_Map;
            std::uint64_t m_Stamp = NextStamp();

            static std::uint64_t NextStamp();
        };

        // No combos, current combo "None", attack index -1, not attacking.
        Combat();

        // Also stores the id in every attack, key frame and hitbox.
        void SetOwner(std::uint64_t ownerId) override;

        // Creates the named combo without attacks, or empties an existing one.
        void AddCombo(const std::string& name);
        // Appends a copy of the attack to the named combo. An unknown name writes
        // "Combo: <name> does not exist." to the information log and changes nothing.
        void AddAttack(const std::string& comboName, const Attack& attack);
        bool HasCombo(const std::string& name) const;

        // Starts or continues the combo when actionable (or forced): picks its "Air " or
        // "Running " variant, advances the attack index, plays the animation and applies the
        // attack's movement and input flags.
        void StartAttack(const std::string& name, bool force);
        // Picks the variant by the character's state and advances the attack index.
        void SelectCombo(const std::string& name);
        void PlayAttackAnimation();
        // The per-frame step ("LogicUpdate"): the running key frame and the combo timer.
        void Update(float frameTime);

        // True when no attack runs (or the combo is "None"); else the current key frame's flag.
        bool IsActionable() const;
        // False when no attack runs; else the current key frame's flag.
        bool IsInvulnerable() const;
        bool HasSuperArmor() const;

        float ComboTimer = 0.0f;       // seconds before the combo falls back to none
        std::int32_t AttackIndex = -1; // in the current combo; -1 when none runs
        ComboTable Combos;
        std::string CurrentCombo = "None";
        bool Attacking = false;
        bool HitLanded = false;

        // The attack the current combo and attack index name, and its current key frame; null
        // when they name nothing (an attack without key frames has no current key frame).
        Attack* FindCurrentAttack();
        const Attack* FindCurrentAttack() const;
        Attack::KeyFrame* FindCurrentKeyFrame();
        const Attack::KeyFrame* FindCurrentKeyFrame() const;

        // The attack list of the current combo, null when the table has no such combo. Kept
        // between calls with the table's stamp and the combo's name, so that the frequent
        // questions (actionable, invulnerable, the running key frame) look nothing up by name
        // until either changes.
        const AttackList* FindCurrentList() const;

    private:
        struct CurrentListAnswer
        {
            std::uint64_t Stamp = 0; // no table has stamp 0
            std::string Combo;
            const AttackList* List = nullptr;
        };
        mutable CurrentListAnswer m_CurrentList;

        // The attack is over: the default animation loops, movement and input return.
        void EndAttack();

        // "LogicUpdate" with the frame time: the running attack and the combo timer.
        void OnLogicUpdate(const Event& event);

    public:
        // "DebugDraw": the current key frame's hitboxes.
        void OnDebugDraw();
    };
} // namespace Engine

extern template class Engine::ComponentPool<Engine::Combat>;
