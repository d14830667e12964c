/*
 * Holds one process-wide GameplayHooks table, created on first use. Each hook gets a free function
 * in Engine::Hooks that forwards its arguments to the matching table entry. A call whose entry is
 * empty does nothing, so callers need not check whether anything has been installed.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Gameplay/GameplayHooks.h"

namespace Engine
{
    GameplayHooks& GetGameplayHooks()
    {
        // A function-local static is built on the first call, with initialisation that C++11 makes
        // thread-safe, and lives until program exit.
        static GameplayHooks hooks;
        return hooks;
    }

    namespace Hooks
    {
        namespace
        {
            // Calls the table's entry with the arguments, or does nothing while it is empty.
            template <class Entry, class... Args> void Call(Entry GameplayHooks::*entry, const Args&... args)
            {
                // The entry is copied before the call, so the call runs as it was found even if
                // the callee replaces the entry. Arguments reach it by const reference.
                if (const Entry f = GetGameplayHooks().*entry)
                    f(args...);
            }
        } // namespace

        // Each wrapper names its table entry through a pointer to member, and the entry's own type
        // decides which arguments it accepts.
        void CameraShake(float time, float strength) { Call(&GameplayHooks::CameraShake, time, strength); }
        void CreateJumpUpObject(std::uint64_t object) { Call(&GameplayHooks::CreateJumpUpObject, object); }
        void CreateGenericHitObject(std::uint64_t object, glm::vec3 position, float damage)
        {
            Call(&GameplayHooks::CreateGenericHitObject, object, position, damage);
        }
        void RunDeadBehavior(const std::string& name, const std::string& data, std::uint64_t object)
        {
            Call(&GameplayHooks::RunDeadBehavior, name, data, object);
        }
        void UpdateDamageSkin(std::uint64_t object) { Call(&GameplayHooks::UpdateDamageSkin, object); }
        void Recover(std::uint64_t object, float seconds) { Call(&GameplayHooks::Recover, object, seconds); }
        void UpdateCapacitor(std::uint64_t object, float seconds)
        {
            Call(&GameplayHooks::UpdateCapacitor, object, seconds);
        }
        void UpdateHealthUI(std::uint64_t object, float seconds)
        {
            Call(&GameplayHooks::UpdateHealthUI, object, seconds);
        }
        void UpdateFlashColor(std::uint64_t object, float seconds)
        {
            Call(&GameplayHooks::UpdateFlashColor, object, seconds);
        }
        void SetBandDanger(std::uint64_t object, bool active) { Call(&GameplayHooks::SetBandDanger, object, active); }
        void DrawLine(glm::vec2 from, glm::vec2 to, glm::vec4 colour)
        {
            Call(&GameplayHooks::DrawLine, from, to, colour);
        }
        void DrawCircle(glm::vec2 centre, float radius, glm::vec4 colour)
        {
            Call(&GameplayHooks::DrawCircle, centre, radius, colour);
        }
        void DrawBox(glm::vec2 centre, glm::vec2 size, glm::vec4 colour)
        {
            Call(&GameplayHooks::DrawBox, centre, size, colour);
        }
        void DrawCross(glm::vec2 centre, float size, glm::vec4 colour)
        {
            Call(&GameplayHooks::DrawCross, centre, size, colour);
        }
        void DrawArrow(glm::vec2 from, glm::vec2 to, float headLength, glm::vec4 colour)
        {
            Call(&GameplayHooks::DrawArrow, from, to, headLength, colour);
        }
    } // namespace Hooks
} // namespace Engine
