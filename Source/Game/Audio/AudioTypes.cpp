#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

// The descriptions of the audio types, from their rows in Game/ComponentTypeList.h.
#include "Game/Audio/AudioBump.h"
#include "Game/Audio/Listener.h"
#include "Game/Audio/Speaker.h"
#include "Game/ComponentTypeRows.h"

RC_AUDIO_COMPONENT_TYPES(RC_DEFINE_COMPONENT_TYPE)
