#pragma once
// Cheat console items that need the component classes: the health component's cheat variables
// (set together by the engine's god_mode) and kill_enemies. The variables live here, in one
// unit, and the health component reads them.
#include "Utility/ConVar.h"

namespace Engine::Cheats
{
    // Each defaults to "0", no help text.
    extern Utility::ConVar one_hit_kill;
    extern Utility::ConVar invulnerable;
    extern Utility::ConVar band_invulnerable;
} // namespace Engine::Cheats
