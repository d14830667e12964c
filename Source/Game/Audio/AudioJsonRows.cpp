#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

// The game-object form's rows of the audio types (their writing order is in Game/Level/GameObjectJson.cpp).
#include "Game/Audio/AudioBump.h"
#include "Game/Audio/Listener.h"
#include "Game/Audio/Speaker.h"
#include "Game/Level/ComponentRows.h"

namespace Serialization::ComponentRows
{
    ComponentRow Speaker() { return RC_JSON_HAND(Engine::Speaker, "Speaker", SerializeSpeaker, DeserializeSpeaker); }

    ComponentRow Listener()
    {
        return RC_JSON_HAND(Engine::Listener, "Listener", SerializeListener, DeserializeListener);
    }

    ComponentRow AudioBump() { return RC_JSON_GENERIC(Engine::AudioBump, "AudioBump", ReadGenericQuiet); }
} // namespace Serialization::ComponentRows
