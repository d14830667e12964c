// RenderingSystem: depth order of "Draw" and "UIDraw", empty pool slots, consumption, and the
// order of the engine systems in the system list.
#include "Systems/RenderingSystem.h"
#include "Engine/ScoreTracker.h"
#include "Systems/DebugDrawSystem.h"
#include "Systems/LightingSystem.h"
#include "Systems/TelemetrySystem.h"

#include "Common/ComponentFixture.h"
#include "Common/Graphics/RecordingRenderer.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

using ::testing::ElementsAre;
namespace Events = Engine::Events;

namespace
{
    // Collects probe tags in the order the probes are drawn. It is a function-local static so that
    // a capture-less handler can reach it; SetUp empties it.
    std::vector<int>& Drawn()
    {
        static std::vector<int> drawn;
        return drawn;
    }

    // Handles "Draw" only and reports a depth of its own.
    struct DepthProbe : Engine::BaseComponent<DepthProbe>
    {
        static constexpr std::string_view TypeName = "struct DepthProbe";
        // Each probe adds a Draw handler when it is built, appending its tag when drawn.
        DepthProbe(int tag, float depth) : Tag(tag), Depth(depth)
        {
            AddEventHandler(Events::Draw,
                            [](DepthProbe& probe, const Engine::Event&) { Drawn().push_back(probe.Tag); });
        }
        // The depth that the rendering system sorts by.
        float GetDepth() const override { return Depth; }
        int Tag;
        float Depth;
    };

    // Returns the first registered system of type T; throws if none is found.
    template <class T> T& SystemOf()
    {
        for (Engine::ISystem* system : Engine::GetSystems())
            if (auto* found = dynamic_cast<T*>(system))
                return *found;
        throw std::runtime_error("system missing");
    }

    class RenderingSystemTest : public TestSupport::ComponentFixture
    {
    protected:
        static void SetUpTestSuite()
        {
            ComponentFixture::SetUpTestSuite();
            // Registers the probe's pool only when its type is still unregistered, so a repeated
            // suite set-up in the same process does not register it again.
            if (Engine::ComponentPool<DepthProbe>::TypeId() == Engine::UnregisteredTypeId)
                Engine::ComponentPool<DepthProbe>::Register(10);
        }
        void SetUp() override { Drawn().clear(); }

        TestSupport::GlobalRecordingRenderer renderer;
    };
} // namespace

TEST_F(RenderingSystemTest, DrawsByDescendingDepthOnceEachSkippingEmptySlots)
{
    using Pool = Engine::ComponentPool<DepthProbe>;
    constexpr float inf = std::numeric_limits<float>::infinity();
    Pool::Create(1, 2.0f);
    Pool::Create(2, 5.0f);
    // The slot is destroyed before the broadcast, so tag 99 must never be drawn.
    const std::uint64_t freed = Pool::Create(99, 4.0f);
    Pool::Create(3, std::nanf(""));
    Pool::Create(4, inf);
    Pool::Create(5, 3.0f);
    Pool::Destroy(freed);

    // Expected order by depth: infinity (4), 5 (2), 3 (5), 2 (1), then the NaN (3).
    Engine::BroadcastEvent(Events::Draw);

    // A NaN depth goes last instead of breaking the order.
    EXPECT_THAT(Drawn(), ElementsAre(4, 2, 5, 1, 3));
    EXPECT_THAT(renderer.Calls, ElementsAre("event:Draw", "end"));
}

TEST_F(RenderingSystemTest, OnlyDrawEventsAreTakenAndUIDrawIsConsumedWithoutHandlers)
{
    Engine::ComponentPool<DepthProbe>::Create(1, 1.0f);
    RenderingSystem& system = SystemOf<RenderingSystem>();

    // UIDraw is consumed even though no component handles it.
    EXPECT_EQ(system.HandleEvent(Engine::Event(Events::UIDraw)), 1);
    EXPECT_TRUE(Drawn().empty()) << "the probe handles Draw only";
    EXPECT_THAT(renderer.Calls, ElementsAre("event:UIDraw", "end"));

    renderer.Calls.clear();
    // Other draw events are refused with 0 and leave no calls recorded.
    EXPECT_EQ(system.HandleEvent(Engine::Event(Events::DebugDraw)), 0);
    EXPECT_EQ(system.HandleEvent(Engine::Event(Events::LightShadowsDraw)), 0);
    EXPECT_TRUE(renderer.Calls.empty());
}

TEST_F(RenderingSystemTest, SystemsJoinTheListInTheirFixedOrder)
{
    // Systems made later, one of them claiming a fixed place: places decide, not construction.
    struct Late final : Engine::BaseSystem<Late>
    {
        // A system whose only behaviour is the place it claims; every hook does nothing.
        explicit Late(Engine::SystemOrder order) : BaseSystem(order) {}
        void Init() override {}
        void Shutdown() override {}
        void OnLevelLoad(std::string_view) override {}
        void OnLevelUnload(std::string_view) override {}
        void OnEvent(const Engine::Event&) override {}
        std::int32_t HandleEvent(const Engine::Event&) override { return 0; }
    };
    // Unordered systems go after all ordered ones; the Rendering place puts this one right after
    // RenderingSystem.
    const Late unordered(Engine::SystemOrder::Unordered);
    const Late secondRenderer(Engine::SystemOrder::Rendering);

    // Gives each known system a marker, so the list's order can be checked as one sequence;
    // systems without a marker are skipped.
    std::vector<int> positions;
    for (Engine::ISystem* system : Engine::GetSystems())
    {
        if (dynamic_cast<DebugDrawSystem*>(system))
            positions.push_back(1);
        else if (dynamic_cast<LightingSystem*>(system))
            positions.push_back(2);
        else if (dynamic_cast<RenderingSystem*>(system))
            positions.push_back(3);
        else if (system == &secondRenderer)
            positions.push_back(30);
        else if (dynamic_cast<Engine::ScoreTracker*>(system))
            positions.push_back(4);
        else if (dynamic_cast<TelemetrySystem*>(system))
            positions.push_back(5);
        else if (system == &unordered)
            positions.push_back(99);
    }
    EXPECT_THAT(positions, ElementsAre(1, 2, 3, 30, 4, 5, 99));
    // The engine's five lead the list.
    EXPECT_NE(dynamic_cast<DebugDrawSystem*>(Engine::GetSystems().front()), nullptr);
}
