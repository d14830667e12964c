/*
 * Keeps one shared log that every recording double appends to, plus helpers that read it back as
 * "Who:Event" texts or counts. It also supplies the list of event names each recording component
 * subscribes to, and the logging behind the recording system. The fixture's SetUp registers the
 * test types on first use and empties the log. TearDown undoes what a test may leave behind:
 * objects, pause state, the command line, the hooks and queued deferred events. It clears the log
 * again at the end.
 */
#include "EngineTestSupport.h"

#include "Common/ObjectTeardown.h"
#include "Engine/ComponentRegistry.h"
#include "Engine/EngineEvents.h"
#include "Engine/EventDispatch.h"
#include "Engine/GameState.h"
#include "Engine/Transform.h"
#include "Utility/CommandLine.h"

#include <stdexcept>

namespace EngineTests
{
    std::vector<Record>& Records()
    {
        // A function-local static, so the log is built on first use from any test file and shared
        // by all of them.
        static std::vector<Record> records;
        return records;
    }

    // An empty filter keeps every record. The filter is compared with the whole Event text, so a
    // system record such as "observe:LogicUpdate" only matches a filter that includes its prefix.
    std::vector<std::string> Trace(std::string_view onlyEvent)
    {
        std::vector<std::string> out;
        for (const Record& r : Records())
            if (onlyEvent.empty() || r.Event == onlyEvent)
                out.push_back(r.Who + ":" + r.Event);
        return out;
    }

    std::size_t CountOf(std::string_view who, std::string_view event)
    {
        std::size_t count = 0;
        for (const Record& r : Records())
            count += r.Who == who && r.Event == event;
        return count;
    }

    const std::vector<Utility::PooledString>& RecordedEventNames()
    {
        using namespace Engine::Events;
        // The constructor of RecordingComponent adds one handler per entry, in this order.
        static const std::vector<Utility::PooledString> names{PreLogicUpdate,
                                                              LogicUpdate,
                                                              LoadingScreenUpdate,
                                                              PlatformMoved,
                                                              LoadingScreenDraw,
                                                              PostLogicUpdate,
                                                              CheckDestroy,
                                                              Init,
                                                              DebugDraw,
                                                              Draw,
                                                              UIDraw,
                                                              LightShadowsDraw,
                                                              BloomDraw,
                                                              RevalidateParents,
                                                              EndFrame,
                                                              BusVolumeChanged,
                                                              ConsoleCommand};
        return names;
    }

    ThrowingProbe::ThrowingProbe(bool fail)
    {
        // Throwing before construction finishes lets a test make component creation fail on
        // demand.
        if (fail)
            throw std::runtime_error("ThrowingProbe");
    }

    RecordingSystem::RecordingSystem(std::string label, std::set<std::string> consumes)
        : m_Label("system:" + std::move(label)), m_Consumes(std::move(consumes))
    {
    }

    void RecordingSystem::Add(std::string event, float value) const
    {
        Record record;
        record.Who = m_Label;
        record.Event = std::move(event);
        record.Value = value;
        Records().push_back(std::move(record));
    }

    void RecordingSystem::Init() { Add("Init"); }
    void RecordingSystem::Shutdown() { Add("Shutdown"); }
    void RecordingSystem::OnEvent(const Engine::Event& event) { Add("observe:" + event.Name.Str(), event.Value); }

    std::int32_t RecordingSystem::HandleEvent(const Engine::Event& event)
    {
        Add("handle:" + event.Name.Str(), event.Value);
        // Returning 1 consumes the event. The dispatch tests show that a consumed event still
        // reaches every system but no object or component type.
        return m_Consumes.contains(event.Name.Str()) ? 1 : 0;
    }

    void RegisterTestTypes()
    {
        // The static initializer runs the lambda only once per process, so the type ids stay fixed
        // across tests. The registration order decides the ids, and the second argument is the
        // update order given in the header.
        static const bool registered = []
        {
            using Engine::ComponentPool;
            ComponentPool<LateProbe>::Register(10);
            ComponentPool<Engine::Transform>::Register(10);
            ComponentPool<AIProbe>::Register(1);
            ComponentPool<InputProbe>::Register(0);
            ComponentPool<FifoProbe>::Register(10);
            ComponentPool<GrowthProbe>::Register(10);
            ComponentPool<WalkProbe>::Register(10);
            ComponentPool<CloneProbe>::Register(10);
            ComponentPool<SilentProbe>::Register(10);
            ComponentPool<ThrowingProbe>::Register(10);
            return true;
        }();
        (void)registered;
    }

    void EngineFixture::SetUp()
    {
        RegisterTestTypes();
        // Emptying the log here keeps records from registration or from earlier tests out of this
        // test's trace.
        Records().clear();
    }

    void EngineFixture::TearDown()
    {
        // Objects are destroyed and hooks cleared before the deferred queue is drained, so
        // draining reaches no probe and no hook can queue more entries.
        TestSupport::DestroyEveryObject();
        Engine::SetPaused(false);
        Engine::SetPausable(false);
        Utility::CommandLine::Clear();
        LateProbe::Hook = nullptr;
        AIProbe::Hook = nullptr;
        InputProbe::Hook = nullptr;
        FifoProbe::Hook = nullptr;
        ReserveProbe::Hook = nullptr;
        GrowthProbe::Hook = nullptr;
        WalkProbe::Hook = nullptr;
        CloneProbe::Hook = nullptr;
        // This is a loop rather than one call because a single ProcessDeferredEvents call stops at
        // the per-frame cap.
        while (Engine::GetDeferredEventCount() > 0)
            Engine::ProcessDeferredEvents();
        // Emptied again so nothing recorded while cleaning up carries into the next test.
        Records().clear();
    }
} // namespace EngineTests
