/*
 * Defines the type descriptions of the gameplay components by expanding the
 * RC_GAMEPLAY_COMPONENT_TYPES list with RC_DEFINE_COMPONENT_TYPE. It also provides
 * Serialization::DeserializeCharacterInput, which runs ReadReflected on a CharacterInput with a
 * callback that empties the four input mapping lists.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

// The descriptions of the gameplay types, from their rows in Game/ComponentTypeList.h.
#include "Game/ComponentTypeRows.h"
#include "Game/Gameplay/AI.h"
#include "Game/Gameplay/AltEffects/Buff.h"
#include "Game/Gameplay/AltEffects/Stomp.h"
#include "Game/Gameplay/AltEffects/Taser.h"
#include "Game/Gameplay/Bomb.h"
#include "Game/Gameplay/CharacterInput.h"
#include "Game/Gameplay/CharacterMovementController.h"
#include "Game/Gameplay/Combat.h"
#include "Game/Gameplay/Explosion.h"
#include "Game/Gameplay/Follow.h"
#include "Game/Gameplay/Health.h"
#include "Game/Gameplay/Hitstop.h"
#include "Game/Gameplay/Laser.h"
#include "Game/Gameplay/MonkeyAI.h"
#include "Game/Gameplay/MovementC.h"
#include "Game/Gameplay/NodeMap.h"
#include "Game/Gameplay/ReviveEffect.h"
#include "Game/Gameplay/RotateTowards.h"
#include "Game/Gameplay/Spawner.h"

namespace Serialization
{
    // Emptying the lists first means a file that lists, say, two key mappings ends with exactly
    // those two, not the defaults plus two. The body matches ReadCharacterInput in
    // GameplayJsonRows.cpp.
    std::int64_t DeserializeCharacterInput(const JsonValue& value, const ReadContext& context)
    {
        return ComponentRows::ReadReflected<Engine::CharacterInput>(value, context,
                                                                    "Serialization::DeserializeCharacterInput", false,
                                                                    [](Engine::CharacterInput& input)
                                                                    {
                                                                        // The lists in the file replace the defaults; a
                                                                        // list left out stays empty.
                                                                        input.AnalogMappings.clear();
                                                                        input.AnalogToDigitalMappings.clear();
                                                                        input.JoystickDigitalMappings.clear();
                                                                        input.ComputerKeyDigitalMappings.clear();
                                                                    });
    }
} // namespace Serialization

// Expands to one definition per entry of the gameplay type list; the headers above declare the
// types those entries name.
RC_GAMEPLAY_COMPONENT_TYPES(RC_DEFINE_COMPONENT_TYPE)
