#pragma once
// The engine state the UI actions change, which lives in the engine loop above the components:
// the paused and pausable flags. The loop installs the hooks; an unset hook reads as false and
// changes nothing.
namespace Engine::UI
{
    struct UIHooks
    {
        bool (*IsPaused)() = nullptr;
        void (*SetPaused)(bool paused) = nullptr;
        bool (*IsPausable)() = nullptr;
        void (*SetPausable)(bool pausable) = nullptr;
    };
    UIHooks& GetUIHooks();
} // namespace Engine::UI
