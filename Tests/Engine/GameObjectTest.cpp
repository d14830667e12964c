/*
 * Tests the game-object store and its objects. Ids increase and are never reused, and name and
 * prefix lookups find objects by exact, case-sensitive names. Attaching a component to an occupied
 * type replaces and destroys the old one, and Init is sent once. Components receive events and are
 * destroyed in type-id order, also past 64 registered types, using a hand-built type registered 70
 * times. Cached list and name answers are compared with a fresh walk of the store after every kind
 * of change. A small tree type checks slash-separated UI path resolution.
 */
#include "EngineTestSupport.h"

#include "Common/LogCapture.h"
#include "Engine/ComponentRegistry.h"
#include "Engine/EngineEvents.h"
#include "Engine/EventDispatch.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Engine/UIPath.h"

#include <gmock/gmock.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

using namespace EngineTests;
using ::testing::UnorderedElementsAre;
namespace Events = Engine::Events;

// An empty subclass, so these tests carry their own name and still get EngineFixture's setup and
// cleanup.
class GameObjectTest : public EngineFixture
{
};

TEST_F(GameObjectTest, IdsIncreaseAndAreNeverReused)
{
    // Consecutive creations give consecutive ids, and a new object is named "GameObject".
    const std::uint64_t a = Engine::CreateGameObject();
    const std::uint64_t b = Engine::CreateGameObject();
    EXPECT_GE(a, 1u);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(Engine::GetGameObject(a).GetName(), "GameObject");
    Engine::GetGameObject(b).SetDestroyFlag(true);
    Engine::BroadcastEvent(Events::CheckDestroy);
    EXPECT_FALSE(Engine::GameObjectExists(b));
    // b has been destroyed, yet the next id is b+1, not b again, and id 0 never refers to an
    // object.
    EXPECT_EQ(Engine::CreateGameObject(), b + 1);
    EXPECT_FALSE(Engine::GameObjectExists(0));
}

// A new object has no component, also when it takes over the table of one that had some.
TEST_F(GameObjectTest, NewObjectsStartWithoutComponents)
{
    // The old object holds two components before it is destroyed, so the new object's table starts
    // from one that had entries.
    const std::uint64_t old = MakeObjectWith<LateProbe>("old");
    Engine::GetGameObject(old).SetComponent(Engine::ComponentPool<AIProbe>::TypeId(),
                                            static_cast<std::int64_t>(Engine::ComponentPool<AIProbe>::Create()));
    Engine::GetGameObject(old).SetDestroyFlag(true);
    Engine::BroadcastEvent(Events::CheckDestroy);
    const Engine::GameObject& fresh = Engine::GetGameObject(Engine::CreateGameObject());
    EXPECT_EQ(fresh.GetComponentCount(), 0u);
    // Every registered type id, including those of other tests, must report -1 on the fresh
    // object.
    for (std::uint64_t type = 0; type < Engine::GetComponentRegistry().size(); ++type)
        EXPECT_EQ(fresh.GetComponentIndex(type), -1) << type;
}

TEST_F(GameObjectTest, UnknownIdRaisesRuntimeError)
{
    try
    {
        // Id 0 never exists, so this must throw. The message text is checked exactly.
        Engine::GetGameObject(0);
        FAIL() << "no error";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "GameObject with id: 0 doesn't exist!");
    }
}

TEST_F(GameObjectTest, NameAndPrefixLookups)
{
    const std::uint64_t menu = Engine::CreateGameObject();
    Engine::GetGameObject(menu).SetName("Pause_PauseMenu");
    const std::uint64_t grey = Engine::CreateGameObject();
    Engine::GetGameObject(grey).SetName("Pause_GreyBackground");
    const std::uint64_t inner = Engine::CreateGameObject();
    // This name contains "Pause_" but does not start with it. The prefix search should leave it
    // out.
    Engine::GetGameObject(inner).SetName("MyPause_Thing");
    const std::uint64_t twinA = Engine::CreateGameObject();
    Engine::GetGameObject(twinA).SetName("Twin");
    const std::uint64_t twinB = Engine::CreateGameObject();
    Engine::GetGameObject(twinB).SetName("Twin");

    EXPECT_THAT(Engine::FindGameObjectsByPrefix("Pause_"), UnorderedElementsAre(menu, grey));
    // An empty prefix matches every object.
    EXPECT_EQ(Engine::FindGameObjectsByPrefix("").size(), Engine::GetAllGameObjects().size());
    // Name lookup is case-sensitive, so the lower-case form finds nothing and returns 0.
    EXPECT_EQ(Engine::FindGameObjectByName("pause_pausemenu"), 0u);
    EXPECT_EQ(Engine::FindGameObjectByName("Pause_PauseMenu"), menu);
    // The first twin in store order.
    std::uint64_t firstTwin = 0;
    for (std::uint64_t id : Engine::GetAllGameObjects())
        if (!firstTwin && Engine::GetGameObject(id).GetName() == "Twin")
            firstTwin = id;
    EXPECT_EQ(Engine::FindGameObjectByName("Twin"), firstTwin);
}

TEST_F(GameObjectTest, AttachingReplacesDestroysAndSendsInitOnce)
{
    const std::uint64_t id = Engine::CreateGameObject();
    Engine::GameObject& object = Engine::GetGameObject(id);
    using Pool = Engine::ComponentPool<LateProbe>;
    // The tags 1 and 2 tell the two LateProbes apart in the records.
    const std::uint64_t first = Pool::Create(1);
    object.SetComponent(Pool::TypeId(), static_cast<std::int64_t>(first));
    const std::uint64_t second = Pool::Create(2);
    Records().clear();

    // Attaching to a type that is already taken destroys the old slot. Only the new component gets
    // Init, with the object's id as owner and its own tag.
    Engine::Component* attached = object.SetComponent(Pool::TypeId(), static_cast<std::int64_t>(second));
    EXPECT_EQ(attached, Pool::Get(second));
    EXPECT_EQ(Pool::Get(first), nullptr);
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(Records()[0].Event, "Init");
    EXPECT_EQ(Records()[0].Owner, id);
    EXPECT_EQ(Records()[0].Tag, 2);

    // An index of -1 detaches the component and destroys it, leaving no component.
    EXPECT_EQ(object.SetComponent(Pool::TypeId(), -1), nullptr);
    EXPECT_EQ(Pool::Get(second), nullptr);
    EXPECT_EQ(object.GetComponentCount(), 0u);
}

TEST_F(GameObjectTest, RevalidateParentsRestoresOwners)
{
    const std::uint64_t id = MakeObjectWith<LateProbe>("owner");
    LateProbe* probe = Engine::GetGameObject(id).GetComponent<LateProbe>();
    // A wrong owner is set deliberately. RevalidateParents must set it back to the id of the
    // object that holds the component.
    probe->SetOwner(12345);
    Engine::BroadcastEvent(Events::RevalidateParents);
    EXPECT_EQ(probe->GetOwner(), id);
}

TEST_F(GameObjectTest, DeliveryGoesToOwnComponentsOnlyWhenAsked)
{
    const std::uint64_t id = MakeObjectWith<LateProbe>("target");
    MakeObjectWith<LateProbe>("other");
    Engine::GameObject& object = Engine::GetGameObject(id);
    const auto ai = Engine::ComponentPool<AIProbe>::Create();
    object.SetComponent(Engine::ComponentPool<AIProbe>::TypeId(), static_cast<std::int64_t>(ai));
    Records().clear();

    // With false, no component records anything. With true, only this object's two components
    // record, and the other object's LateProbe stays silent.
    object.SendEvent(Events::LogicUpdate, false);
    EXPECT_TRUE(Records().empty());
    object.SendEvent(Events::LogicUpdate, true);
    // Type-id order: LateProbe registered before AIProbe.
    EXPECT_THAT(Trace(), ::testing::ElementsAre("struct EngineTests::LateProbe:LogicUpdate",
                                                "struct EngineTests::AIProbe:LogicUpdate"));
}

namespace
{
    // One test component type registered under 70 type ids (past the 64 that have a bit in an
    // object's attached mask): a component logs its deliveries and its destruction with the
    // number of the registration it belongs to.
    constexpr std::size_t NumberedTypes = 70;
    std::vector<std::string>& NumberedLog()
    {
        // A function-local static, so it is created on first call.
        static std::vector<std::string> log;
        return log;
    }

    // A component that remembers which registration it belongs to and logs updates and its
    // destruction with that number.
    struct Numbered : Engine::Component
    {
        explicit Numbered(std::size_t number) : Number(number) {}
        // CloneIntoPool copies through this constructor.
        Numbered(const Numbered&) = default;
        ~Numbered() override { NumberedLog().push_back("destroy " + std::to_string(Number)); }
        std::uint64_t CloneIntoPool() const override;
        void HandleEvent(const Engine::Event& event) override
        {
            if (event.Name == Events::LogicUpdate)
                NumberedLog().push_back("update " + std::to_string(Number));
        }
        std::size_t Number;
    };

    // The slots of each registration; a destroyed component leaves its slot empty. The log is
    // made first, so it outlives the slots at exit.
    std::vector<std::unique_ptr<Numbered>>& SlotsOf(std::size_t number)
    {
        // The comma operator calls NumberedLog() first and discards its result. That constructs
        // the log's static before this one, so it is destroyed after it.
        static std::vector<std::vector<std::unique_ptr<Numbered>>> slots =
            (NumberedLog(), std::vector<std::vector<std::unique_ptr<Numbered>>>(NumberedTypes));
        return slots[number];
    }
    std::uint64_t AddNumbered(std::unique_ptr<Numbered> component)
    {
        auto& slots = SlotsOf(component->Number);
        slots.push_back(std::move(component));
        // Slots only grow, so the returned index stays valid, and a destroyed slot is left as
        // null.
        return slots.size() - 1;
    }
    std::uint64_t Numbered::CloneIntoPool() const { return AddNumbered(std::make_unique<Numbered>(*this)); }
    Engine::Component* GetNumbered(std::size_t number, std::uint64_t index)
    {
        auto& slots = SlotsOf(number);
        // An index past the end and a destroyed slot both give nullptr.
        return index < slots.size() ? slots[index].get() : nullptr;
    }
    void DestroyNumbered(std::size_t number, std::uint64_t index)
    {
        if (auto& slots = SlotsOf(number); index < slots.size())
            slots[index].reset();
    }
    void DispatchNumbered(std::size_t number, const Engine::Event& event)
    {
        auto& slots = SlotsOf(number);
        // The count is read once, so a component added during the dispatch is not reached, and
        // empty slots are skipped.
        for (std::size_t i = 0, count = slots.size(); i < count; ++i)
            if (slots[i])
                slots[i]->HandleEvent(event);
    }

    // The registry's operations take no type argument: each registration gets one-line
    // forwarders that add its number.
    template <std::size_t N> struct NumberedRecord
    {
        // Each N gets its own static functions because the registry stores plain function pointers
        // with no room for the number.
        static Engine::Component* Get(std::uint64_t index) { return GetNumbered(N, index); }
        static void Destroy(std::uint64_t index) { DestroyNumbered(N, index); }
        static void Dispatch(const Engine::Event& event) { DispatchNumbered(N, event); }
        static std::uint64_t Count() { return SlotsOf(N).size(); }
    };
    // Only LogicUpdate is reported as handled, matching what HandleEvent reacts to.
    bool NumberedHandlesEvent(Utility::PooledString name) { return name == Events::LogicUpdate; }

    template <std::size_t... N> std::vector<std::uint64_t> RegisterNumbered(std::index_sequence<N...>)
    {
        // The pack expands to 70 registrations in order 0 to 69, so the type ids grow with the
        // number.
        return {Engine::RegisterComponentType(Engine::ComponentTypeRecord{
            typeid(Numbered), "struct Numbered", &NumberedRecord<N>::Get, &NumberedRecord<N>::Destroy,
            &NumberedRecord<N>::Dispatch, &NumberedHandlesEvent, &NumberedRecord<N>::Count, 10})...};
    }
    // Type ids by number.
    const std::vector<std::uint64_t>& NumberedTypesOnce()
    {
        // A static, so the 70 types are registered once per process, since the fixture never
        // removes registrations.
        static const std::vector<std::uint64_t> types = RegisterNumbered(std::make_index_sequence<NumberedTypes>());
        return types;
    }
} // namespace

// Whatever the order of attaching, an object hands events to its components and destroys them
// (alone, with the object, or with every object) in type-id order, below and above id 64.
TEST_F(GameObjectTest, ComponentsGoInTypeIdOrder)
{
    const std::vector<std::uint64_t>& types = NumberedTypesOnce();
    // At least one id must lie above 64 for the test to cross that boundary.
    ASSERT_GT(types.back(), 64u);
    // A scrambled attach order, with ids on both sides of 63/64, so any ordering seen later must
    // come from the type ids.
    const std::vector<int> attached = {69, 3, 64, 40, 63, 0, 65, 54};
    const auto make = [&]
    {
        const std::uint64_t id = Engine::CreateGameObject();
        for (int n : attached)
            Engine::GetGameObject(id).SetComponent(
                types[n], static_cast<std::int64_t>(AddNumbered(std::make_unique<Numbered>(n))));
        // Starts every check from an empty log.
        NumberedLog().clear();
        return id;
    };
    const auto lines = [](const char* what, std::vector<int> numbers)
    {
        std::vector<std::string> out;
        for (int n : numbers)
            out.push_back(what + (" " + std::to_string(n)));
        return out;
    };

    const std::uint64_t a = make();
    Engine::GetGameObject(a).SendEvent(Events::LogicUpdate, true);
    // The components are updated in ascending number, which is type-id order, whatever order they
    // were attached in.
    EXPECT_EQ(NumberedLog(), lines("update", {0, 3, 40, 54, 63, 64, 65, 69}));

    NumberedLog().clear();
    // Four components spanning both sides of 64 are flagged for removal.
    for (int n : {69, 0, 64, 40})
    {
        const std::int64_t index = Engine::GetGameObject(a).GetComponentIndex(types[n]);
        Engine::GetComponentRegistry()[types[n]].Get(static_cast<std::uint64_t>(index))->SetRemoveFlag(true);
    }
    Engine::BroadcastEvent(Events::CheckDestroy);
    // They are destroyed in type-id order, and the other four stay attached.
    EXPECT_EQ(NumberedLog(), lines("destroy", {0, 40, 64, 69}));
    EXPECT_EQ(Engine::GetGameObject(a).GetComponentCount(), 4u);
    EXPECT_EQ(Engine::GetGameObject(a).GetComponentIndex(types[64]), -1);

    NumberedLog().clear();
    // The four left are updated and then destroyed with their object, each pass in type-id order.
    Engine::GetGameObject(a).SendEvent(Events::LogicUpdate, true);
    Engine::GetGameObject(a).SetDestroyFlag(true);
    Engine::BroadcastEvent(Events::CheckDestroy);
    EXPECT_THAT(NumberedLog(), ::testing::ElementsAre("update 3", "update 54", "update 63", "update 65", "destroy 3",
                                                      "destroy 54", "destroy 63", "destroy 65"));

    make();
    // Only the new object exists at this point, since a was destroyed above. Clearing the store
    // destroys its eight components in type-id order.
    Engine::ClearGameObjects();
    EXPECT_EQ(NumberedLog(), lines("destroy", {0, 3, 40, 54, 63, 64, 65, 69}));
}

TEST_F(GameObjectTest, FindNearestObject)
{
    using glm::vec2;
    using glm::vec3;
    // Distances from the origin: a at (3,4) and b at (-4,3) are both 5, and c at (1,1) is about
    // 1.41. The tie between a and b goes to whichever comes first in the list.
    const std::uint64_t a = MakeObjectWith<Engine::Transform>("a", vec3(3, 4, 0), vec2(1, 1));
    const std::uint64_t b = MakeObjectWith<Engine::Transform>("b", vec3(-4, 3, 0), vec2(1, 1));
    const std::uint64_t c = MakeObjectWith<Engine::Transform>("c", vec3(1, 1, 0), vec2(1, 1));
    EXPECT_EQ(Engine::FindNearestObject({0, 0}, {a, b}), a);
    EXPECT_EQ(Engine::FindNearestObject({0, 0}, {b, a}), b);
    EXPECT_EQ(Engine::FindNearestObject({0, 0}, {a, b, c}), c);
    // An empty candidate list gives 0.
    EXPECT_EQ(Engine::FindNearestObject({0, 0}, {}), 0u);

    const std::uint64_t bare = MakeObjectWith<LateProbe>("Bare");
    TestSupport::LogCapture log;
    // A candidate without a Transform makes the whole search return 0 and log an error, even
    // though c qualifies.
    EXPECT_EQ(Engine::FindNearestObject({0, 0}, {c, bare}), 0u);
    EXPECT_TRUE(
        log.Contains(Utility::LogLevelError,
                     "Engine::FindNearestObject(): Missing class Engine::Transform component on GameObject \"Bare\""));
}

TEST_F(GameObjectTest, ListingAndCollectObjectsWith)
{
    const std::uint64_t id = MakeObjectWith<Engine::Transform>("Box", glm::vec3(0), glm::vec2(1));
    const std::int64_t slot =
        Engine::GetGameObject(id).GetComponentIndex(Engine::ComponentPool<Engine::Transform>::TypeId());
    std::ostringstream text;
    text << Engine::GetGameObject(id);
    // The expected text is the name and id, then one line per component with its type name and
    // slot.
    EXPECT_EQ(text.str(),
              "Box: id=" + std::to_string(id) + "\nComponents:\nEngine::Transform: id=" + std::to_string(slot) + "\n");

    MakeObjectWith<LateProbe>("probe");
    // Only objects holding a Transform are listed, so the probe object is left out.
    EXPECT_THAT(Engine::CollectObjectsWith<Engine::Transform>(), ::testing::ElementsAre(id));
}

// The store keeps the answers of its list queries between changes; after every kind of change
// they must equal a fresh walk of the store, in store order.
TEST_F(GameObjectTest, KeptListsFollowEveryChangeOfTheStore)
{
    using Engine::Transform;
    // Walks the store in its own iteration order and keeps the ids that pass the filter. This is
    // the reference the cached answers must equal.
    const auto walk = [](auto keep)
    {
        std::vector<std::uint64_t> ids;
        for (const auto& [id, object] : Engine::GetGameObjectStore())
            if (keep(object))
                ids.push_back(id);
        return ids;
    };
    const std::uint64_t transformType = Engine::ComponentPool<Transform>::TypeId();
    const auto check = [&](const char* step)
    {
        SCOPED_TRACE(step);
        EXPECT_EQ(Engine::CollectObjectsWith<Transform>(),
                  walk([&](const Engine::GameObject& o) { return o.GetComponentIndex(transformType) != -1; }));
        EXPECT_EQ(Engine::FindGameObjectsByPrefix("Band"),
                  walk([](const Engine::GameObject& o) { return o.GetName().starts_with("Band"); }));
    };

    // Each step below changes one thing that affects either the Transform list or the "Band"
    // prefix list, and then compares them.
    const std::uint64_t a = MakeObjectWith<Transform>("BandA", glm::vec3(0), glm::vec2(1));
    check("first object");
    const std::uint64_t b = MakeObjectWith<Transform>("Crowd", glm::vec3(0), glm::vec2(1));
    check("second object");
    for (int i = 0; i < 20; ++i) // enough new objects to grow the store's table
        Engine::GetGameObject(Engine::CreateGameObject()).SetName("Band" + std::to_string(i));
    check("objects without components");
    Engine::GetGameObject(b).SetName("BandB");
    check("renamed into the prefix");
    Engine::GetGameObject(a).SetName("Solo");
    check("renamed out of the prefix");
    // An index of -1 detaches the Transform directly, without the remove flag.
    Engine::GetGameObject(a).SetComponent(transformType, -1);
    check("component detached");
    Engine::GetGameObject(a).SetComponent(
        transformType, static_cast<std::int64_t>(Engine::ComponentPool<Transform>::Create(glm::vec3(0), glm::vec2(1))));
    check("component attached");
    Engine::GetGameObject(b).GetComponent<Transform>()->SetRemoveFlag(true);
    Engine::BroadcastEvent(Events::CheckDestroy);
    check("component removed by its flag");
    Engine::GetGameObject(a).SetDestroyFlag(true);
    Engine::BroadcastEvent(Events::CheckDestroy);
    check("object destroyed");
    Engine::ClearGameObjects();
    check("store cleared");
}

// Name lookups keep answers for names held by no object or by one; after any sequence of
// creations, renames and destructions every answer must equal a fresh walk (the first holder in
// store order).
TEST_F(GameObjectTest, NameAnswersFollowEveryChangeOfTheStore)
{
    // The names include the default "GameObject" and the empty name, both of which objects can
    // hold.
    const std::vector<std::string> names = {"Band", "Crowd", "GameObject", "Solo", ""};
    const auto walk = [](std::string_view name) -> std::uint64_t
    {
        for (const auto& [id, object] : Engine::GetGameObjectStore())
            if (object.GetName() == name)
                return id;
        return 0;
    };
    const auto check = [&](int step)
    {
        for (const std::string& name : names)
            ASSERT_EQ(Engine::FindGameObjectByName(name), walk(name)) << "\"" << name << "\" after step " << step;
    };
    // A fixed seed makes every run take the same sequence of actions, so a failing step repeats.
    std::mt19937 random(38);
    const auto pick = [&](std::size_t count)
    { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
    for (int step = 0; step < 400; ++step)
    {
        const std::vector<std::uint64_t> ids = Engine::GetAllGameObjects();
        // An empty store can only grow, so creation is forced.
        const std::size_t action = ids.empty() ? 0 : pick(4);
        if (action == 0)
            Engine::CreateGameObject();
        else if (action == 1)
            Engine::GetGameObject(ids[pick(ids.size())]).SetName(names[pick(names.size())]);
        else if (action == 2)
            Engine::GetGameObject(ids[pick(ids.size())]).SetName("Band"); // Band comes and goes often
        else
        {
            // Destruction goes through the flag and CheckDestroy, the same path the engine uses.
            Engine::GetGameObject(ids[pick(ids.size())]).SetDestroyFlag(true);
            Engine::BroadcastEvent(Events::CheckDestroy);
        }
        check(step);
    }
    Engine::ClearGameObjects();
    // After clearing, every name must resolve to 0.
    check(-1);
    Engine::GetGameObject(Engine::CreateGameObject()).SetName("Solo");
    // A single holder must be found again after the clear.
    check(-2);
}

namespace
{
    // A minimal tree of named nodes whose FindChild searches only direct children. It is the type
    // handed to the resolver below.
    struct Element
    {
        std::string Name;
        std::vector<Element> Children;
        Element* FindChild(std::string_view name)
        {
            for (Element& child : Children)
                if (child.Name == name)
                    return &child;
            return nullptr;
        }
    };
} // namespace

TEST(UIPath, ResolvesSlashSeparatedNames)
{
    // Root holds Menu, with children Start and Quit, and Other.
    Element root{"root", {{"Menu", {{"Start", {}}, {"Quit", {}}}}, {"Other", {}}}};
    Element* menu = &root.Children[0];
    EXPECT_EQ(Utility::UIPath::ResolveFrom(root, "Menu/Start"), &menu->Children[0]);
    // A trailing slash still resolves to Menu.
    EXPECT_EQ(Utility::UIPath::ResolveFrom(root, "Menu/"), menu);
    EXPECT_EQ(Utility::UIPath::ResolveFrom(root, "Menu"), menu);
    // An empty segment between slashes fails.
    EXPECT_EQ(Utility::UIPath::ResolveFrom(root, "Menu//Start"), nullptr);
    // A name is looked up only among the root's direct children, so a grandchild alone is not
    // found.
    EXPECT_EQ(Utility::UIPath::ResolveFrom(root, "Start"), nullptr);
    EXPECT_EQ(Utility::UIPath::ResolveFrom(root, "Nope/Start"), nullptr);
}
