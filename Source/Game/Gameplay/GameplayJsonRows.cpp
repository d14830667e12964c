/*
 * Builds the component rows through which the game-object JSON form writes and reads each gameplay
 * component. Each function returns a ComponentRow that pairs a JSON key and the type's id with a
 * writer and a reader. Most rows come from RC_JSON_HAND, with a named serializer and deserializer,
 * or from RC_JSON_GENERIC, with a named generic reader. CharacterInput and MovementC build their
 * row by hand: the writer emits the whole component through its reflected type info under the
 * row's key. ReadCharacterInput, the CharacterInput reader, empties the input mapping lists before
 * the file's values are applied.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

// The game-object form's rows of the gameplay types (their writing order is in Game/Level/GameObjectJson.cpp).
#include "Game/Gameplay/AI.h"
#include "Game/Gameplay/Bomb.h"
#include "Game/Gameplay/CharacterInput.h"
#include "Game/Gameplay/CharacterMovementController.h"
#include "Game/Gameplay/Combat.h"
#include "Game/Gameplay/Explosion.h"
#include "Game/Gameplay/Follow.h"
#include "Game/Gameplay/Health.h"
#include "Game/Gameplay/Laser.h"
#include "Game/Gameplay/MonkeyAI.h"
#include "Game/Gameplay/MovementC.h"
#include "Game/Gameplay/NodeMap.h"
#include "Game/Gameplay/ReviveEffect.h"
#include "Game/Gameplay/RotateTowards.h"
#include "Game/Gameplay/Spawner.h"
#include "Game/Level/ComponentRows.h"

namespace Serialization::ComponentRows
{
    namespace
    {
        // Runs ReadReflected with the reporting name "Serialization::DeserializeCharacterInput"
        // and a callback that empties all four mapping lists. It repeats the steps of
        // Serialization::DeserializeCharacterInput in GameplayTypes.cpp, so a change to one needs
        // the same change in the other.
        std::int64_t ReadCharacterInput(const JsonValue& value, const ReadContext& context)
        {
            return ReadReflected<Engine::CharacterInput>(value, context, "Serialization::DeserializeCharacterInput",
                                                         false,
                                                         [](Engine::CharacterInput& input)
                                                         {
                                                             // The lists in the file replace the
                                                             // defaults; a list left out stays empty.
                                                             input.AnalogMappings.clear();
                                                             input.AnalogToDigitalMappings.clear();
                                                             input.JoystickDigitalMappings.clear();
                                                             input.ComputerKeyDigitalMappings.clear();
                                                         });
        }
    } // namespace

    // CharacterMovementController is named from the global namespace, unlike the Engine:: types in
    // the other rows.
    ComponentRow CharacterMovementController()
    {
        return RC_JSON_HAND(::CharacterMovementController, "CharacterMovementController",
                            SerializeCharacterMovementController, DeserializeCharacterMovementController);
    }

    // The key is both the row's name and the member name the writer emits. The writer casts the
    // base Component to CharacterInput, so the row only fits components whose type id is
    // TypeIdOf<Engine::CharacterInput>.
    ComponentRow CharacterInput()
    {
        return {"CharacterInput", &TypeIdOf<Engine::CharacterInput>,
                [](const Engine::Component& component, JsonOut& out)
                {
                    out.GenericMember("CharacterInput", Utility::TypeInfoOf<Engine::CharacterInput>(),
                                      static_cast<const Engine::CharacterInput*>(&component));
                },
                &ReadCharacterInput, false};
    }

    // These one-line rows pair the key with the hand-written serializer and deserializer of the
    // same type.
    ComponentRow Health() { return RC_JSON_HAND(Engine::Health, "Health", SerializeHealth, DeserializeHealth); }

    ComponentRow AI() { return RC_JSON_HAND(Engine::AI, "AI", SerializeAI, DeserializeAI); }

    ComponentRow Combat() { return RC_JSON_HAND(Engine::Combat, "Combat", SerializeCombat, DeserializeCombat); }

    ComponentRow Spawner() { return RC_JSON_HAND(Engine::Spawner, "Spawner", SerializeSpawner, DeserializeSpawner); }

    ComponentRow MonkeyAI()
    {
        return RC_JSON_HAND(Engine::MonkeyAI, "MonkeyAI", SerializeMonkeyAI, DeserializeMonkeyAI);
    }

    // The key is "Movement", not the type name MovementC. Files therefore carry that key, and the
    // reading is done by DeserializeMovement.
    ComponentRow MovementC()
    {
        return {"Movement", &TypeIdOf<Engine::MovementC>,
                [](const Engine::Component& component, JsonOut& out)
                {
                    out.GenericMember("Movement", Utility::TypeInfoOf<Engine::MovementC>(),
                                      static_cast<const Engine::MovementC*>(&component));
                },
                &DeserializeMovement};
    }

    // Bomb and Explosion read with ReadGenericQuiet, while RotateTowards, Follow and ReviveEffect
    // below read with ReadGeneric.
    ComponentRow Bomb() { return RC_JSON_GENERIC(Engine::Bomb, "Bomb", ReadGenericQuiet); }

    ComponentRow Laser() { return RC_JSON_HAND(Engine::Laser, "Laser", SerializeLaser, DeserializeLaser); }

    ComponentRow Explosion() { return RC_JSON_GENERIC(Engine::Explosion, "Explosion", ReadGenericQuiet); }

    ComponentRow NodeMap() { return RC_JSON_HAND(Engine::NodeMap, "NodeMap", SerializeNodeMap, DeserializeNodeMap); }

    ComponentRow RotateTowards() { return RC_JSON_GENERIC(Engine::RotateTowards, "RotateTowards", ReadGeneric); }

    ComponentRow Follow() { return RC_JSON_GENERIC(Engine::Follow, "Follow", ReadGeneric); }

    ComponentRow ReviveEffect() { return RC_JSON_GENERIC(Engine::ReviveEffect, "ReviveEffect", ReadGeneric); }
} // namespace Serialization::ComponentRows
