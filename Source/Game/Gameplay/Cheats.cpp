#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Gameplay/Cheats.h"

#include "Engine/GameObjectStore.h"
#include "Game/Gameplay/AI.h"

namespace Engine::Cheats
{
    Utility::ConVar one_hit_kill("one_hit_kill", "0");
    Utility::ConVar invulnerable("invulnerable", "0");
    Utility::ConVar band_invulnerable("band_invulnerable", "0");

    namespace
    {
        // Flags every enemy (object with an Engine::AI) for removal at the next "CheckDestroy".
        void KillEnemies(const std::string&)
        {
            for (std::uint64_t id : CollectObjectsWith<AI>())
                GetGameObject(id).SetDestroyFlag(true);
        }

        Utility::ConCommand kill_enemies("kill_enemies", Utility::ConCommand::ArgsHandler(KillEnemies));
    } // namespace
} // namespace Engine::Cheats
