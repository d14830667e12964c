/*
 * Checks the order and reach of event dispatch. Systems all observe an event before any of them
 * handles it, and component types then receive it in update order. A system that consumes an event
 * stops it before objects and types but not before the other systems. The tests also cover
 * CheckDestroy removing flagged objects and components, and a zero value on events sent without
 * one. They check that the deferred queue runs first in, first out, including entries added while
 * it empties, and stops at the frame cap. An event re-sent from inside its own dispatch is dropped
 * with an error. Bus-volume changes reach their listener last.
 */
#include "EngineTestSupport.h"

#include "Common/LogCapture.h"
#include "Engine/EngineEvents.h"
#include "Engine/Event.h"
#include "Engine/EventDispatch.h"
#include "Engine/GameObjectStore.h"

#include <gmock/gmock.h>

using namespace EngineTests;
using ::testing::ElementsAre;
namespace Events = Engine::Events;

// An empty subclass, so these tests are grouped under the name EventDispatch and still get
// EngineFixture's SetUp and TearDown.
class EventDispatch : public EngineFixture
{
};

namespace
{
    // Sends "PostLogicUpdate" while it sees "LogicUpdate" and "LogicUpdate" while it sees
    // "PostLogicUpdate": each event is sent again from inside its own dispatch, one level down.
    class Resender : public RecordingSystem
    {
    public:
        Resender() : RecordingSystem("resender") {}
        void OnEvent(const Engine::Event& event) override
        {
            // The base call comes first, so the observe record lands before anything the nested
            // send logs.
            RecordingSystem::OnEvent(event);
            if (event.Name == Events::LogicUpdate)
                Engine::BroadcastEvent(Events::PostLogicUpdate);
            else if (event.Name == Events::PostLogicUpdate)
                Engine::BroadcastEventWithValue(Events::LogicUpdate, 1.0f);
        }
    };
} // namespace

TEST_F(EventDispatch, AnEventSentFromInsideItsOwnDispatchIsDroppedWithAnError)
{
    Resender resender;
    // Clearing after construction leaves only the records of the dispatch under test.
    Records().clear();
    TestSupport::LogCapture log;
    // Trace of this call: observing LogicUpdate sends PostLogicUpdate, which runs in full inside.
    // Observing that tries to send LogicUpdate, which is still being dispatched, so it is dropped
    // with the error. PostLogicUpdate is then handled, and LogicUpdate is handled last.
    Engine::BroadcastEventWithValue(Events::LogicUpdate, 1.0f);
    EXPECT_THAT(Trace(), ElementsAre("system:resender:observe:LogicUpdate", "system:resender:observe:PostLogicUpdate",
                                     "system:resender:handle:PostLogicUpdate", "system:resender:handle:LogicUpdate"));
    EXPECT_EQ(log.Count("\"LogicUpdate\" was sent from inside its own dispatch; it is dropped"), 1);
    // Outside a dispatch the same event goes through again.
    Records().clear();
    // The roles swap here. PostLogicUpdate is now the outer event, so the nested LogicUpdate is
    // allowed, and the PostLogicUpdate it tries to send is the one dropped.
    Engine::BroadcastEvent(Events::PostLogicUpdate);
    EXPECT_THAT(Trace(), ElementsAre("system:resender:observe:PostLogicUpdate", "system:resender:observe:LogicUpdate",
                                     "system:resender:handle:LogicUpdate", "system:resender:handle:PostLogicUpdate"));
}

TEST_F(EventDispatch, SystemsObserveThenHandleThenTypesInUpdateOrder)
{
    // The objects are created in the reverse of the expected trace, so the order below comes from
    // update order (InputProbe 0, AIProbe 1, LateProbe 10), not from creation.
    MakeObjectWith<LateProbe>("late");
    MakeObjectWith<AIProbe>("ai");
    MakeObjectWith<InputProbe>("input");
    RecordingSystem first("first");
    RecordingSystem second("second");
    Records().clear();

    // Both systems observe before either handles, each in its construction order, and only then do
    // the component types run.
    Engine::BroadcastEventWithValue(Events::LogicUpdate, 0.25f);

    EXPECT_THAT(Trace(),
                ElementsAre("system:first:observe:LogicUpdate", "system:second:observe:LogicUpdate",
                            "system:first:handle:LogicUpdate", "system:second:handle:LogicUpdate",
                            "struct EngineTests::InputProbe:LogicUpdate", "struct EngineTests::AIProbe:LogicUpdate",
                            "struct EngineTests::LateProbe:LogicUpdate"));
    // Every receiver, system or component, records the same value, 0.25.
    for (const Record& r : Records())
        EXPECT_FLOAT_EQ(r.Value, 0.25f);
}

TEST_F(EventDispatch, ConsumingSystemStopsObjectsAndTypesButEverySystemIsAsked)
{
    // The flagged object would be removed if CheckDestroy reached the objects. Its survival shows
    // the consumer stopped it.
    const std::uint64_t flagged = MakeObjectWith<LateProbe>("flagged");
    Engine::GetGameObject(flagged).SetDestroyFlag(true);
    RecordingSystem consumer("consumer", {"CheckDestroy"});
    RecordingSystem other("other");
    Records().clear();

    // The consumer returns 1 from its handle step. "other" is still asked afterwards, but no
    // LateProbe record follows.
    Engine::BroadcastEvent(Events::CheckDestroy);

    EXPECT_THAT(Trace(), ElementsAre("system:consumer:observe:CheckDestroy", "system:other:observe:CheckDestroy",
                                     "system:consumer:handle:CheckDestroy", "system:other:handle:CheckDestroy"));
    EXPECT_TRUE(Engine::GameObjectExists(flagged));
}

TEST_F(EventDispatch, CheckDestroyRemovesFlaggedObjectsAndFlaggedComponents)
{
    std::vector<std::uint64_t> ids;
    // Six objects are flagged at store positions 1, 2 and 5. The two neighbours check that
    // removing one entry does not skip the next.
    for (int i = 0; i < 6; ++i)
        ids.push_back(MakeObjectWith<LateProbe>("obj" + std::to_string(i)));
    // Two neighbours in store order, plus one more.
    const std::vector<std::uint64_t> order = Engine::GetAllGameObjects();
    Engine::GetGameObject(order[1]).SetDestroyFlag(true);
    Engine::GetGameObject(order[2]).SetDestroyFlag(true);
    Engine::GetGameObject(order[5]).SetDestroyFlag(true);

    // A survivor with one flagged and one unflagged component.
    Engine::GameObject& keeper = Engine::GetGameObject(order[0]);
    // The keeper keeps an AIProbe and flags its LateProbe, so it should survive with exactly one
    // component.
    const auto aiSlot = Engine::ComponentPool<AIProbe>::Create();
    keeper.SetComponent(Engine::ComponentPool<AIProbe>::TypeId(), static_cast<std::int64_t>(aiSlot));
    keeper.GetComponent<LateProbe>()->SetRemoveFlag(true);

    Engine::BroadcastEvent(Events::CheckDestroy);

    EXPECT_THAT(Engine::GetAllGameObjects(), ::testing::UnorderedElementsAre(order[0], order[3], order[4]));
    EXPECT_EQ(keeper.GetComponent<LateProbe>(), nullptr);
    EXPECT_NE(keeper.GetComponent<AIProbe>(), nullptr);
    EXPECT_EQ(keeper.GetComponentCount(), 1u);
}

TEST_F(EventDispatch, EventsWithoutNumberCarryZero)
{
    MakeObjectWith<LateProbe>("late");
    Records().clear();
    // Neither the plain broadcast nor an Event built from a name and text carries a number, so
    // both records hold 0.
    Engine::BroadcastEvent(Events::Draw);
    Engine::DispatchEvent(Engine::Event(Events::UIDraw, "text"));
    ASSERT_EQ(Records().size(), 2u);
    EXPECT_EQ(Records()[0].Value, 0.0f);
    EXPECT_EQ(Records()[1].Value, 0.0f);
}

TEST_F(EventDispatch, DeferredQueueIsFifoAndRunsEntriesQueuedWhileEmptying)
{
    MakeObjectWith<LateProbe>("late");
    // The hook queues only when it sees the "first" entry, so exactly one extra entry is added
    // mid-drain and the drain ends.
    LateProbe::Hook = [](LateProbe&, const Engine::Event& event)
    {
        if (event.Name == Events::PlatformMoved && event.Text == "first")
            Engine::QueueEvent(Engine::Event(Events::PlatformMoved, "queued while emptying"));
    };
    Engine::QueueEvent(Engine::Event(Events::PlatformMoved, "first"));
    // A value of 5 is queued, yet the second record reads 0.
    Engine::QueueEvent(Engine::ValueEvent(Events::PlatformMoved, 5.0f, "second"));
    Records().clear();

    // The entry added during the drain runs in this same call, after the two queued before it.
    Engine::ProcessDeferredEvents();

    std::vector<std::string> texts;
    for (const Record& r : Records())
        texts.push_back(r.Text);
    EXPECT_THAT(texts, ElementsAre("first", "second", "queued while emptying"));
    EXPECT_EQ(Engine::GetDeferredEventCount(), 0u);
    // The queue keeps name and text only.
    EXPECT_EQ(Records()[1].Value, 0.0f);
}

TEST_F(EventDispatch, DeferredQueueStopsAfterTheFrameCapWithAnError)
{
    MakeObjectWith<LateProbe>("late");
    // Every entry queues the next one: without the cap this would never end.
    LateProbe::Hook = [](LateProbe&, const Engine::Event& event)
    {
        if (event.Name == Events::PlatformMoved)
            Engine::QueueEvent(Engine::Event(Events::PlatformMoved));
    };
    Engine::QueueEvent(Engine::Event(Events::PlatformMoved));
    Records().clear();
    TestSupport::LogCapture log;

    Engine::ProcessDeferredEvents();

    EXPECT_EQ(CountOf("struct EngineTests::LateProbe", "PlatformMoved"), Engine::MaxDeferredEventsPerFrame);
    EXPECT_EQ(Engine::GetDeferredEventCount(), 1u);
    EXPECT_TRUE(
        log.Contains(Utility::LogLevelError, "Engine::ProcessDeferredEvents(): Stopped after 10000 deferred events"));
    // The leftover entry is drained by TearDown, after the objects are gone.
    LateProbe::Hook = nullptr;
}

// "BusVolumeChanged" reaches the bus-volume listener with its bus and volume after every
// component type saw it; not when a system consumed it, and with no listener nothing runs.
TEST_F(EventDispatch, BusVolumeChangedReachesTheListenerAfterTheComponentTypes)
{
    MakeObjectWith<LateProbe>("late");
    // The listener logs itself as "listener" and puts the bus name in the Text field, so its
    // record can be checked like a component's.
    Engine::SetBusVolumeListener(
        [](const std::string& bus, float volume) {
            Records().push_back({"listener", "BusVolumeChanged", 0, volume, 0, bus});
        });
    Records().clear();

    // The filter matches plain event names, which is how component and listener records are
    // written. The listener's record follows LateProbe's.
    Engine::DispatchEvent(Engine::ValueEvent(Events::BusVolumeChanged, 0.25f, "bus:/Unpaused/SFX"));
    EXPECT_THAT(Trace("BusVolumeChanged"),
                ElementsAre("struct EngineTests::LateProbe:BusVolumeChanged", "listener:BusVolumeChanged"));
    EXPECT_EQ(Records().back().Text, "bus:/Unpaused/SFX");
    EXPECT_FLOAT_EQ(Records().back().Value, 0.25f);

    Records().clear();
    {
        // The consumer lives only in this block. While it exists, the consumed event never reaches
        // the listener.
        RecordingSystem consumer("consumer", {"BusVolumeChanged"});
        Engine::DispatchEvent(Engine::ValueEvent(Events::BusVolumeChanged, 0.5f, "bus:/Consumed"));
    }
    Engine::SetBusVolumeListener(nullptr);
    // With the listener removed, this dispatch runs nothing of it. The zero count covers both this
    // and the consumed send.
    Engine::DispatchEvent(Engine::ValueEvent(Events::BusVolumeChanged, 1.0f, "bus:/Unheard"));
    EXPECT_EQ(CountOf("listener", "BusVolumeChanged"), 0u);
}
