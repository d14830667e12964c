#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

// The registration rows of the audio types (their order and ids are in Game/ComponentTypes.cpp).
#include "Game/Audio/AudioBump.h"
#include "Game/Audio/Listener.h"
#include "Game/Audio/Speaker.h"
#include "Game/ComponentTypeRows.h"

RC_COMPONENT_TYPE_ROW(AudioBump, Engine::AudioBump)
RC_COMPONENT_TYPE_ROW(Speaker, Engine::Speaker)
RC_COMPONENT_TYPE_ROW(Listener, Engine::Listener)
