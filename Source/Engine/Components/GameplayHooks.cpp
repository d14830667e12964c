/*
 * Keeps one process-wide table of gameplay callbacks and forwards engine calls into it. Each
 * function in Hooks reads its entry from the table and calls it only when the entry is set, so a
 * call to an unset hook does nothing. Code outside these functions fills the table through
 * GetGameplayHooks.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/GameplayHooks.h"

namespace Engine
{
    GameplayHooks& GetGameplayHooks()
    {
        // A function-local static is built on the first call, with initialisation that is
        // thread-safe in C++11 and later, and it lasts until exit. Every caller gets the same
        // table.
        static GameplayHooks hooks;
        return hooks;
    }

    namespace Hooks
    {
        void CameraShake(float time, float strength)
        {
            // The entry is copied into f before the test and the call, so the callback still runs
            // whole even if it replaces its own table entry while running.
            if (const auto f = GetGameplayHooks().CameraShake)
                f(time, strength);
        }
        void CreateJumpUpObject(std::uint64_t object)
        {
            if (const auto f = GetGameplayHooks().CreateJumpUpObject)
                f(object);
        }
        void CreateGenericHitObject(std::uint64_t object, glm::vec3 position, float damage)
        {
            if (const auto f = GetGameplayHooks().CreateGenericHitObject)
                f(object, position, damage);
        }
        void RunDeadBehavior(const std::string& name, const std::string& data, std::uint64_t object)
        {
            if (const auto f = GetGameplayHooks().RunDeadBehavior)
                f(name, data, object);
        }
        void UpdateDamageSkin(std::uint64_t object)
        {
            if (const auto f = GetGameplayHooks().UpdateDamageSkin)
                f(object);
        }
        void Recover(std::uint64_t object, float seconds)
        {
            if (const auto f = GetGameplayHooks().Recover)
                f(object, seconds);
        }
        void UpdateCapacitor(std::uint64_t object, float seconds)
        {
            if (const auto f = GetGameplayHooks().UpdateCapacitor)
                f(object, seconds);
        }
        void UpdateHealthUI(std::uint64_t object, float seconds)
        {
            if (const auto f = GetGameplayHooks().UpdateHealthUI)
                f(object, seconds);
        }
        void UpdateFlashColor(std::uint64_t object, float seconds)
        {
            if (const auto f = GetGameplayHooks().UpdateFlashColor)
                f(object, seconds);
        }
        void SetBandDanger(std::uint64_t object, bool active)
        {
            if (const auto f = GetGameplayHooks().SetBandDanger)
                f(object, active);
        }
        // The drawing calls follow the same rule: without a drawing callback in the table they
        // draw nothing.
        void DrawLine(glm::vec2 from, glm::vec2 to, glm::vec4 colour)
        {
            if (const auto f = GetGameplayHooks().DrawLine)
                f(from, to, colour);
        }
        void DrawCircle(glm::vec2 centre, float radius, glm::vec4 colour)
        {
            if (const auto f = GetGameplayHooks().DrawCircle)
                f(centre, radius, colour);
        }
        void DrawBox(glm::vec2 centre, glm::vec2 size, glm::vec4 colour)
        {
            if (const auto f = GetGameplayHooks().DrawBox)
                f(centre, size, colour);
        }
        void DrawCross(glm::vec2 centre, float size, glm::vec4 colour)
        {
            if (const auto f = GetGameplayHooks().DrawCross)
                f(centre, size, colour);
        }
        void DrawArrow(glm::vec2 from, glm::vec2 to, float headLength, glm::vec4 colour)
        {
            if (const auto f = GetGameplayHooks().DrawArrow)
                f(from, to, headLength, colour);
        }
    } // namespace Hooks
} // namespace Engine
