/*
 * Gives tests one shared, hand-kept list of the Engine::Events names, for checking that a handler
 * table answers exactly this set.
 */
#pragma once
// Every engine event name, for tests that check exactly which events a handler table answers.
#include "Engine/EngineEvents.h"

#include <vector>

namespace TestSupport
{
    // Returns a reference to a function-local static built on the first call, so every caller sees
    // the same vector in the order written here.
    inline const std::vector<Utility::PooledString>& AllEngineEventNames()
    {
        namespace Events = Engine::Events;
        // Eighteen names listed by hand: a name added to Engine::Events is not picked up
        // automatically, and exactness checks that use this list will miss it until it is added,
        // while a duplicate here would also skew them.
        static const std::vector<Utility::PooledString> names{Events::PreLogicUpdate,
                                                              Events::LogicUpdate,
                                                              Events::LoadingScreenUpdate,
                                                              Events::PlatformMoved,
                                                              Events::LoadingScreenDraw,
                                                              Events::PostLogicUpdate,
                                                              Events::CheckDestroy,
                                                              Events::Init,
                                                              Events::DebugDraw,
                                                              Events::Draw,
                                                              Events::UIDraw,
                                                              Events::LightShadowsDraw,
                                                              Events::BloomDraw,
                                                              Events::RevalidateParents,
                                                              Events::ReserveCapacity,
                                                              Events::EndFrame,
                                                              Events::BusVolumeChanged,
                                                              Events::ConsoleCommand};
        return names;
    }
} // namespace TestSupport
