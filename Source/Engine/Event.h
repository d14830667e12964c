#pragma once
// Engine events: a pooled name (compared by identity) with a text argument and a number.
#include "Utility/PooledString.h"

#include <string>

namespace Engine
{
    struct Event
    {
        Event() = default;
        explicit Event(Utility::PooledString name, std::string text = {}) : Name(name), Text(std::move(text)) {}

        Utility::PooledString Name;
        // Meaning depends on the event: a bus path, a console line; empty for most.
        std::string Text;
        // The frame time in seconds for the logic events, the volume for "BusVolumeChanged".
        // Events raised without a number carry 0, so every reader may read it.
        float Value = 0.0f;
    };

    // An event raised with a number.
    struct ValueEvent : Event
    {
        ValueEvent(Utility::PooledString name, float value, std::string text = {}) : Event(name, std::move(text))
        {
            Value = value;
        }
    };
} // namespace Engine
