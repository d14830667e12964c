#pragma once
// What Engine::Health shows and drives besides the damage itself: damage skins, the damage
// capacitor and band danger lights, the health bar and status icon, the colour flash, and the
// revive sequence (slow motion with the camera on the revived player). Health reaches these through the gameplay
// hooks, which this unit sets at start-up together with the effect-sprite hooks of VFXEmitter,
// the camera shake and the debug shapes. Main thread only.
#include <cstdint>

namespace Engine::HealthFeedback
{
    void UpdateDamageSkin(std::uint64_t object);
    void UpdateCapacitor(std::uint64_t object, float seconds);
    void SetBandDanger(std::uint64_t object, bool on);
    void UpdateHealthUI(std::uint64_t object, float seconds);
    void UpdateFlashColor(std::uint64_t object, float seconds);
    void Recover(std::uint64_t object, float seconds);

    // A revive under way changes the colour table, the time scale, the bus pitch and forces the
    // camera; a level that ends meanwhile gets them back (also run when a level unloads).
    void RestoreAfterInterruptedRevive();
    bool IsReviveRunning();
} // namespace Engine::HealthFeedback
