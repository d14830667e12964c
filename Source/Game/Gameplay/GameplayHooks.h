#pragma once
// Engine::GameplayHooks: the calls that the character components (movement, input, combat,
// health) make into services that live elsewhere: the camera's shake, effect sprites, debug
// shapes, on-death actions and the health feedback. Each entry is empty until the unit
// that owns the service sets it; an empty entry does nothing (or answers its neutral value), so gameplay runs the same
// with or without the service, headless tests included. Tests set entries to observe the calls.
//
// Main thread only. The table is a plain aggregate of function pointers: setting an entry is a
// one-time start-up step of its owner, or a test's, and nothing here is locked.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <string>

namespace Engine
{
    struct GameplayHooks
    {
        // Camera shake for a time in seconds with a strength.
        void (*CameraShake)(float time, float strength) = nullptr;
        // Effect sprites of the object's VFXEmitter.
        void (*CreateJumpUpObject)(std::uint64_t object) = nullptr;
        void (*CreateGenericHitObject)(std::uint64_t object, glm::vec3 position, float damage) = nullptr;
        // Runs the on-death action of that name; a name no action has runs nothing.
        void (*RunDeadBehavior)(const std::string& name, const std::string& data, std::uint64_t object) = nullptr;
        // Health feedback and revive: the damage skin of the current health band, the revive
        // sequence, the damage capacitor, the health bar and status icon, the colour flash.
        void (*UpdateDamageSkin)(std::uint64_t object) = nullptr;
        void (*Recover)(std::uint64_t object, float seconds) = nullptr;
        void (*UpdateCapacitor)(std::uint64_t object, float seconds) = nullptr;
        void (*UpdateHealthUI)(std::uint64_t object, float seconds) = nullptr;
        void (*UpdateFlashColor)(std::uint64_t object, float seconds) = nullptr;
        void (*SetBandDanger)(std::uint64_t object, bool active) = nullptr;
        // Debug shapes shown for one frame.
        void (*DrawLine)(glm::vec2 from, glm::vec2 to, glm::vec4 colour) = nullptr;
        void (*DrawCircle)(glm::vec2 centre, float radius, glm::vec4 colour) = nullptr;
        void (*DrawBox)(glm::vec2 centre, glm::vec2 size, glm::vec4 colour) = nullptr;
        void (*DrawCross)(glm::vec2 centre, float size, glm::vec4 colour) = nullptr;
        void (*DrawArrow)(glm::vec2 from, glm::vec2 to, float headLength, glm::vec4 colour) = nullptr;
    };

    // The process's one table.
    GameplayHooks& GetGameplayHooks();

    // Calls through the table: each does nothing while its entry is empty.
    namespace Hooks
    {
        void CameraShake(float time, float strength);
        void CreateJumpUpObject(std::uint64_t object);
        void CreateGenericHitObject(std::uint64_t object, glm::vec3 position, float damage);
        void RunDeadBehavior(const std::string& name, const std::string& data, std::uint64_t object);
        void UpdateDamageSkin(std::uint64_t object);
        void Recover(std::uint64_t object, float seconds);
        void UpdateCapacitor(std::uint64_t object, float seconds);
        void UpdateHealthUI(std::uint64_t object, float seconds);
        void UpdateFlashColor(std::uint64_t object, float seconds);
        void SetBandDanger(std::uint64_t object, bool active);
        void DrawLine(glm::vec2 from, glm::vec2 to, glm::vec4 colour);
        void DrawCircle(glm::vec2 centre, float radius, glm::vec4 colour);
        void DrawBox(glm::vec2 centre, glm::vec2 size, glm::vec4 colour);
        void DrawCross(glm::vec2 centre, float size, glm::vec4 colour);
        void DrawArrow(glm::vec2 from, glm::vec2 to, float headLength, glm::vec4 colour);
    } // namespace Hooks
} // namespace Engine
