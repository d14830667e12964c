#pragma once
// Event dispatch and the deferred event queue. Main thread only; nothing here is locked.
//
// A dispatch goes to every system to observe, then to every system to handle (any may consume
// it, which ends the dispatch), removes the objects flagged for destruction on "CheckDestroy",
// lets every game object react, then hands the event to every component type in update order.
// An event sent from inside its own dispatch (at any depth) is reported and dropped.
#include "Utility/PooledString.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Engine
{
    struct Event;

    void DispatchEvent(const Event& event);

    // Measurement of the dispatch (the frame benchmark): when set, each dispatch reports the time
    // each system took to observe and to handle the event, and the time of the rest (objects and
    // component types; system null). Null stops it.
    class ISystem;
    using DispatchTimer = void (*)(Utility::PooledString event, const ISystem* system, std::int64_t nanoseconds);
    void SetDispatchTimer(DispatchTimer timer);
    // The sound lies above this layer: after the component types, a "BusVolumeChanged" dispatch
    // hands its text (the bus path) and value (the volume) to the listener whoever starts the
    // engine installs. Null installs none.
    using BusVolumeListener = void (*)(const std::string& bus, float volume);
    void SetBusVolumeListener(BusVolumeListener listener);
    // Dispatches the name with an empty text and the value 0.
    void BroadcastEvent(Utility::PooledString name);
    void BroadcastEventWithValue(Utility::PooledString name, float value);

    // Work that must not run inside an update: the entry (name and text) runs when the frame
    // empties the queue after its draw events.
    void QueueEvent(const Event& event);
    // A deferred entry of that name runs the handler with its text instead of being dispatched.
    // Lets code below the level loader queue work (a level switch by file name) as a plain
    // function call with the text as its argument, never as console text. One handler per name;
    // a later one replaces it.
    using DeferredHandler = void (*)(const std::string& text);
    void SetDeferredHandler(Utility::PooledString name, DeferredHandler handler);
    std::size_t GetDeferredEventCount();

    // Most entries one frame handles; a command that keeps queueing itself cannot hang the game.
    inline constexpr std::size_t MaxDeferredEventsPerFrame = 10000;

    // Handles the oldest entry until the queue is empty, including entries queued meanwhile:
    // "ConsoleCommand" runs its text as a console line, any other entry is dispatched. Stops with
    // an error line after MaxDeferredEventsPerFrame entries; the rest waits for the next frame.
    void ProcessDeferredEvents();
} // namespace Engine
