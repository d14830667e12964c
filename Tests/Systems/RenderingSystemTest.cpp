// RenderingSystem: depth order of "Draw" and "UIDraw", empty pool slots, consumption, and the
// order of the engine systems in the system list.
#include "Systems/RenderingSystem.h"
#include "Systems/DebugDrawSystem.h"
#include "Systems/LightingSystem.h"

#include "Common/ComponentFixture.h"
#include "Common/Graphics/RecordingRenderer.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

using ::testing::ElementsAre;
namespace Events = Engine::Events;

namespace
{
    std::vector<int>& Drawn()
    {
        static std::vector<int> drawn;
        return drawn;
    }

    // Handles "Draw" only and reports a depth of its own.
    struct DepthProbe : Engine::BaseComponent<DepthProbe>
    {
        static constexpr std::string_view TypeName = "struct DepthProbe";
        DepthProbe(int tag, float depth) : Tag(tag), Depth(depth)
        {
            AddEventHandler(Events::Draw,
                            [](DepthProbe& probe, const Engine::Event&) { Drawn().push_back(probe.Tag); });
        }
        float GetDepth() const override { return Depth; }
        int Tag;
        float Depth;
    };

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
    const std::uint64_t freed = Pool::Create(99, 4.0f);
    Pool::Create(3, std::nanf(""));
    Pool::Create(4, inf);
    Pool::Create(5, 3.0f);
    Pool::Destroy(freed);

    Engine::BroadcastEvent(Events::Draw);

    // A NaN depth goes last instead of breaking the order.
    EXPECT_THAT(Drawn(), ElementsAre(4, 2, 5, 1, 3));
    EXPECT_THAT(renderer.Calls, ElementsAre("event:Draw", "end"));
}

TEST_F(RenderingSystemTest, OnlyDrawEventsAreTakenAndUIDrawIsConsumedWithoutHandlers)
{
    Engine::ComponentPool<DepthProbe>::Create(1, 1.0f);
    RenderingSystem& system = SystemOf<RenderingSystem>();

    EXPECT_EQ(system.HandleEvent(Engine::Event(Events::UIDraw)), 1);
    EXPECT_TRUE(Drawn().empty()) << "the probe handles Draw only";
    EXPECT_THAT(renderer.Calls, ElementsAre("event:UIDraw", "end"));

    renderer.Calls.clear();
    EXPECT_EQ(system.HandleEvent(Engine::Event(Events::DebugDraw)), 0);
    EXPECT_EQ(system.HandleEvent(Engine::Event(Events::LightShadowsDraw)), 0);
    EXPECT_TRUE(renderer.Calls.empty());
}

TEST_F(RenderingSystemTest, SystemsJoinTheListInTheirFixedOrder)
{
    std::vector<int> positions;
    const auto& systems = Engine::GetSystems();
    for (std::size_t i = 0; i < systems.size(); ++i)
    {
        if (dynamic_cast<DebugDrawSystem*>(systems[i]))
            positions.push_back(1);
        else if (dynamic_cast<LightingSystem*>(systems[i]))
            positions.push_back(2);
        else if (dynamic_cast<RenderingSystem*>(systems[i]))
            positions.push_back(3);
    }
    EXPECT_THAT(positions, ElementsAre(1, 2, 3));
}
