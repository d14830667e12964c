#pragma once
// The engine's event names, interned once. Pooled strings compare by identity, so every
// comparison against these constants is a pointer comparison.
#include "Utility/PooledString.h"

#include <vector>

// Every engine event: its constant's name and its text. The list below is the one place that
// names them; All() is built from it.
#define ENGINE_EVENTS(X)                                                                                               \
    X(PreLogicUpdate, "PreLogicUpdate")                                                                                \
    X(LogicUpdate, "LogicUpdate")                                                                                      \
    X(LoadingScreenUpdate, "LoadingScreenUpdate")                                                                      \
    X(PlatformMoved, "PlatformMoved")                                                                                  \
    X(LoadingScreenDraw, "LoadingScreenDraw")                                                                          \
    X(PostLogicUpdate, "PostLogicUpdate")                                                                              \
    X(CheckDestroy, "CheckDestroy")                                                                                    \
    X(Init, "Init")                                                                                                    \
    X(DebugDraw, "DebugDraw")                                                                                          \
    X(Draw, "Draw")                                                                                                    \
    X(UIDraw, "UIDraw")                                                                                                \
    X(LightShadowsDraw, "Light/ShadowsDraw")                                                                           \
    X(BloomDraw, "BloomDraw")                                                                                          \
    X(RevalidateParents, "RevalidateParents")                                                                          \
    X(ReserveCapacity, "ReserveCapacity")                                                                              \
    X(EndFrame, "EndFrame")                                                                                            \
    X(BusVolumeChanged, "BusVolumeChanged")                                                                            \
    X(ConsoleCommand, "ConsoleCommand")

namespace Engine::Events
{
#define ENGINE_EVENT_CONSTANT(name, text) inline const Utility::PooledString name{text};
    ENGINE_EVENTS(ENGINE_EVENT_CONSTANT)
#undef ENGINE_EVENT_CONSTANT

    // Every engine event name, in the order above.
    inline const std::vector<Utility::PooledString>& All()
    {
#define ENGINE_EVENT_ENTRY(name, text) name,
        static const std::vector<Utility::PooledString> all{ENGINE_EVENTS(ENGINE_EVENT_ENTRY)};
#undef ENGINE_EVENT_ENTRY
        return all;
    }
} // namespace Engine::Events
