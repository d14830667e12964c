/*
 * Delivers events on the main thread to systems, game objects and component types, and keeps a
 * deferred queue drained once per call. A dispatch runs in a fixed order: every system's OnEvent,
 * then every system's HandleEvent; if any returned 1 the event stops there, otherwise
 * "CheckDestroy" and "RevalidateParents" walk every game object, component types receive it, and
 * "BusVolumeChanged" goes to the listener. Queued events later go to the console, a per-name
 * deferred handler, or a normal dispatch.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/EventDispatch.h"

#include "Engine/ComponentRegistry.h"
#include "Engine/EngineEvents.h"
#include "Engine/Event.h"
#include "Engine/GameObjectStore.h"
#include "Engine/ISystem.h"
#include "Utility/Assert.h"
#include "Utility/Console.h"
#include <chrono>

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <vector>

namespace Engine
{
    namespace
    {
        // Optional hooks installed by SetDispatchTimer and SetBusVolumeListener; null leaves them
        // off.
        DispatchTimer s_DispatchTimer = nullptr;
        BusVolumeListener s_BusVolumeListener = nullptr;

        std::int64_t Now()
        {
            return std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        }

        std::deque<Event>& DeferredQueue()
        {
            static std::deque<Event> queue;
            return queue;
        }
    } // namespace

    namespace
    {
        // The names being dispatched, outermost first. A handler may dispatch other events, but
        // an event never re-enters its own dispatch: "LogicUpdate" sent from inside the update
        // would start the update again without end.
        std::vector<const std::string*>& ActiveDispatches()
        {
            static std::vector<const std::string*> active;
            return active;
        }

        // Pushes on construction and pops on destruction, so the stack is restored on every exit
        // from DispatchEvent, including an exception from a handler.
        struct ActiveDispatch
        {
            explicit ActiveDispatch(const std::string* name) { ActiveDispatches().push_back(name); }
            ~ActiveDispatch() { ActiveDispatches().pop_back(); }
            ActiveDispatch(const ActiveDispatch&) = delete;
            ActiveDispatch& operator=(const ActiveDispatch&) = delete;
        };
    } // namespace

    void DispatchEvent(const Event& event)
    {
        RC_ASSERT_MAIN_THREAD("Engine::DispatchEvent");
        const auto& active = ActiveDispatches();
        RC_FAIL_COND_MSG(std::find(active.begin(), active.end(), event.Name.Entry()) != active.end(),
                         "\"" << event.Name.View() << "\" was sent from inside its own dispatch; it is dropped");
        const ActiveDispatch scope(event.Name.Entry());
        // Indexed walks: a system may join or leave the list while it handles an event.
        auto& systems = GetSystems();
        // Copied once, so a handler that changes the timer does not affect this dispatch. Each
        // report gives the time since the previous one; e.g. start 100 and a system finishing at
        // 130 reports 30 and moves start to 130.
        const DispatchTimer timer = s_DispatchTimer;
        std::int64_t start = timer ? Now() : 0;
        const auto report = [&](const ISystem* system)
        {
            const std::int64_t now = Now();
            timer(event.Name, system, now - start);
            start = now;
        };
        for (std::size_t i = 0; i < systems.size(); ++i)
        {
            ISystem* system = systems[i];
            system->OnEvent(event);
            if (timer)
                report(system);
        }
        // Every system still gets HandleEvent after one consumes the event; consumption only skips
        // the object, component and listener stages.
        bool consumed = false;
        for (std::size_t i = 0; i < systems.size(); ++i)
        {
            ISystem* system = systems[i];
            consumed |= system->HandleEvent(event) == 1;
            if (timer)
                report(system);
        }
        if (consumed)
            return;

        // Objects react to nothing else without delivery, so other events skip the walk.
        const bool checkDestroy = event.Name == Events::CheckDestroy;
        // Runs before the object walk, so "CheckDestroy" reaches only the objects left after
        // removal.
        if (checkDestroy)
            RemoveDestroyedGameObjects();
        if (checkDestroy || event.Name == Events::RevalidateParents)
            for (auto& entry : GetGameObjectStore())
                entry.second.HandleEvent(event, false);

        DispatchToComponentTypes(event);

        if (event.Name == Events::BusVolumeChanged && s_BusVolumeListener)
            s_BusVolumeListener(event.Text, event.Value);
        // The null system's time covers the object walk, the component types and the listener.
        if (timer)
            report(nullptr);
    }

    void BroadcastEvent(Utility::PooledString name) { DispatchEvent(Event(name)); }

    void BroadcastEventWithValue(Utility::PooledString name, float value) { DispatchEvent(ValueEvent(name, value)); }

    void SetDispatchTimer(DispatchTimer timer) { s_DispatchTimer = timer; }

    void SetBusVolumeListener(BusVolumeListener listener) { s_BusVolumeListener = listener; }

    void QueueEvent(const Event& event)
    {
        RC_ASSERT_MAIN_THREAD("Engine::QueueEvent");
        // Only the name and text are kept, so a queued event arrives with Value 0.
        DeferredQueue().emplace_back(event.Name, event.Text);
    }

    namespace
    {
        std::unordered_map<const std::string*, DeferredHandler>& DeferredHandlers()
        {
            static std::unordered_map<const std::string*, DeferredHandler> handlers;
            return handlers;
        }
    } // namespace

    void SetDeferredHandler(Utility::PooledString name, DeferredHandler handler)
    {
        // One handler per name; setting it again replaces the earlier one.
        DeferredHandlers()[name.Entry()] = handler;
    }

    std::size_t GetDeferredEventCount() { return DeferredQueue().size(); }

    void ProcessDeferredEvents()
    {
        RC_ASSERT_MAIN_THREAD("Engine::ProcessDeferredEvents");
        auto& queue = DeferredQueue();
        std::size_t handled = 0;
        while (!queue.empty())
        {
            // Once MaxDeferredEventsPerFrame entries have been handled, the rest stay queued for
            // the next call; events queued by handlers are handled in this same call, within that
            // cap.
            RC_FAIL_COND_MSG(handled == MaxDeferredEventsPerFrame, "Engine::ProcessDeferredEvents(): Stopped after "
                                                                       << MaxDeferredEventsPerFrame
                                                                       << " deferred events in one frame; "
                                                                       << queue.size() << " wait for the next frame");
            // Taken out first: handling may queue more entries.
            const Event entry = std::move(queue.front());
            queue.pop_front();
            ++handled;
            // A console command goes to the console even if a deferred handler is set for that
            // name; a deferred handler receives only the text.
            if (entry.Name == Events::ConsoleCommand)
                Console::Execute(entry.Text);
            else if (const auto handler = DeferredHandlers().find(entry.Name.Entry());
                     handler != DeferredHandlers().end())
                handler->second(entry.Text);
            else
                DispatchEvent(entry);
        }
    }
} // namespace Engine
