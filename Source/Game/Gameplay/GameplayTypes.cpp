#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

// The registration rows of the gameplay types (their order and ids are in Game/ComponentTypes.cpp).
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

RC_COMPONENT_TYPE_ROW(CharacterMovementController, ::CharacterMovementController)
RC_COMPONENT_TYPE_ROW(Combat, Engine::Combat)
RC_COMPONENT_TYPE_ROW(NodeMap, Engine::NodeMap)
RC_COMPONENT_TYPE_ROW(ReviveEffect, Engine::ReviveEffect)
RC_COMPONENT_TYPE_ROW(CharacterInput, Engine::CharacterInput)
RC_COMPONENT_TYPE_ROW(Health, Engine::Health)
RC_COMPONENT_TYPE_ROW(AI, Engine::AI)
RC_COMPONENT_TYPE_ROW(Spawner, Engine::Spawner)
RC_COMPONENT_TYPE_ROW(MonkeyAI, Engine::MonkeyAI)
RC_COMPONENT_TYPE_ROW(RotateTowards, Engine::RotateTowards)
RC_COMPONENT_TYPE_ROW(MovementC, Engine::MovementC)
RC_COMPONENT_TYPE_ROW(Bomb, Engine::Bomb)
RC_COMPONENT_TYPE_ROW(Laser, Engine::Laser)
RC_COMPONENT_TYPE_ROW(Explosion, Engine::Explosion)
RC_COMPONENT_TYPE_ROW(Follow, Engine::Follow)
RC_COMPONENT_TYPE_ROW(Stomp, Engine::AltEffects::Stomp)
RC_COMPONENT_TYPE_ROW(Buff, Engine::AltEffects::Buff)
RC_COMPONENT_TYPE_ROW(Taser, Engine::AltEffects::Taser)
RC_COMPONENT_TYPE_ROW(Hitstop, Engine::Hitstop)
