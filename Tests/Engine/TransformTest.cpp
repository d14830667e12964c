/*
 * Tests the Transform component: base values combined with modifiers keyed by a type, where
 * additions apply before multiplications. The setters take a combined value and undo the modifiers
 * to store the base. Further tests cover the combined centre point, which mirrors the base one and
 * moves with a multiplicative scale, and logging of an unknown combine mode. The rest check
 * FindModifier against GetOrAddModifier, copying, the matrix placing a unit quad, and depth. At
 * the engine events, PostLogicUpdate records the combined position to an installed telemetry
 * system and DebugDraw passes the base position to a centre-mark drawer.
 */
#include "EngineTestSupport.h"

#include "Common/LogCapture.h"
#include "Common/ScopedConVar.h"
#include "Engine/EngineEvents.h"
#include "Engine/EventDispatch.h"
#include "Engine/GameObjectStore.h"
#include "Engine/ITelemetrySystem.h"
#include "Engine/Transform.h"

#include <glm/glm.hpp>
#include <gmock/gmock.h>

#include <cmath>
#include <numbers>
#include <typeindex>

using namespace EngineTests;
using Engine::Transform;
using Mode = Transform::CombineMode;

namespace
{
    // Keys for modifiers, as the applying component types would use.
    struct Mover
    {
    };
    // Empty types whose typeid only serves as a modifier key.
    struct Scaler
    {
    };

    // Compares each axis on its own, within float rounding.
    void ExpectVec(glm::vec3 actual, glm::vec3 expected)
    {
        EXPECT_FLOAT_EQ(actual.x, expected.x);
        EXPECT_FLOAT_EQ(actual.y, expected.y);
        EXPECT_FLOAT_EQ(actual.z, expected.z);
    }
} // namespace

class TransformTest : public EngineFixture
{
};

TEST_F(TransformTest, WithoutModifiersCombinesToBaseValuesAndMirrorsCenter)
{
    Transform t({1, 2, 3}, {4, 5}, 0.5f);
    const auto v = t.GetCombinedValues();
    ExpectVec(v.Position, {1, 2, 3});
    EXPECT_EQ(v.Scale, glm::vec2(4, 5));
    EXPECT_FLOAT_EQ(v.Rotation, 0.5f);
    // With the default base centre the combined centre is (0.5, 0.5); setting the base to (0, 0)
    // below yields (1, 1), so each axis becomes 1 minus the base.
    EXPECT_EQ(v.CenterPoint, glm::vec2(0.5f));

    t.CenterPoint = {0, 0};
    EXPECT_EQ(t.GetCombinedValues().CenterPoint, glm::vec2(1, 1));
}

TEST_F(TransformTest, AdditionsThenMultiplicationsAndSettersUndoThem)
{
    Transform t({1, 1, 5}, {1, 1});
    t.GetOrAddModifier(typeid(Mover)).first.Position = {10, 0, 0};
    // The first request for a key creates its modifier; a second request for the same key returns
    // the existing one with false.
    auto [scaler, created] = t.GetOrAddModifier(typeid(Scaler));
    EXPECT_TRUE(created);
    scaler.Position = {2, 2, 1};
    scaler.PositionMode = Mode::Multiply;
    EXPECT_FALSE(t.GetOrAddModifier(typeid(Scaler)).second);

    // Additions first: (1,1,5) + (10,0,0) = (11,1,5), then multiplication by (2,2,1) gives
    // (22,2,5).
    ExpectVec(t.GetCombinedValues().Position, {22, 2, 5});
    // The setter reverses the order: divide by (2,2,1) to get (11,1,5), then subtract (10,0,0) to
    // get (1,1,5).
    t.SetPosition({22, 2, 5});
    ExpectVec(t.Position, {1, 1, 5});

    // Rotation and scale follow the same rule.
    t.GetOrAddModifier(typeid(Mover)).first.Rotation = 1.0f;
    scaler.Rotation = 3.0f;
    scaler.RotationMode = Mode::Multiply;
    // The base rotation is 0: adding 1 gives 1, and multiplying by 3 gives 3. Setting 6 then
    // divides by 3 and subtracts 1, leaving 1.
    EXPECT_FLOAT_EQ(t.GetCombinedValues().Rotation, 3.0f);
    t.SetRotation(6.0f);
    EXPECT_FLOAT_EQ(t.Rotation, 1.0f);
}

TEST_F(TransformTest, MultiplicativeScaleMovesCenterPoint)
{
    Transform t({0, 0, 0}, {10, 10});
    t.CenterPoint = {0, 0};
    auto& scaler = t.GetOrAddModifier(typeid(Scaler)).first;
    scaler.Scale = {2, 4};
    scaler.ScaleMode = Mode::Multiply;
    const auto v = t.GetCombinedValues();
    // The mirrored base centre is (1, 1). The expected 0.75 and 0.625 equal 0.5 + 0.5/2 and 0.5 +
    // 0.5/4, so the offset from the middle shrinks by each axis's scale factor.
    EXPECT_FLOAT_EQ(v.CenterPoint.x, 0.75f);
    EXPECT_FLOAT_EQ(v.CenterPoint.y, 0.625f);
    EXPECT_EQ(v.Scale, glm::vec2(20, 40));
    // Dividing (40, 80) by the factors (2, 4) stores a base scale of (20, 20).
    t.SetScale({40, 80});
    EXPECT_EQ(t.Scale, glm::vec2(20, 20));
}

TEST_F(TransformTest, InvalidModeIsReportedAndIgnored)
{
    Transform t({1, 1, 1}, {1, 1});
    auto& bad = t.GetOrAddModifier(typeid(Mover)).first;
    bad.Position = {5, 5, 5};
    // The value 2 is neither Add nor Multiply.
    bad.PositionMode = static_cast<Mode>(2);
    TestSupport::LogCapture log;
    // The modifier with the unknown mode is skipped, so the base (1,1,1) is returned and an error
    // naming the mode is logged.
    ExpectVec(t.GetCombinedValues().Position, {1, 1, 1});
    EXPECT_TRUE(log.Contains(Utility::LogLevelError, "ApplyAdditionOnly(): Unknown Transform Combine mode 2"));
}

TEST_F(TransformTest, FindModifierDoesNotAddAndCopiesAreIndependent)
{
    Transform t({0, 0, 0}, {1, 1});
    // Lookup without creating: a key with no modifier yields zero position in Add mode.
    const auto& none = t.FindModifier(typeid(Mover));
    ExpectVec(none.Position, {0, 0, 0});
    EXPECT_EQ(none.PositionMode, Mode::Add);
    EXPECT_TRUE(t.GetOrAddModifier(typeid(Mover)).second); // still missing before

    t.GetOrAddModifier(typeid(Mover)).first.Position = {1, 0, 0};
    // The copy holds its own modifiers, so changing the copy's Mover leaves the original at 1.
    Transform copy(t);
    copy.GetOrAddModifier(typeid(Mover)).first.Position = {9, 0, 0};
    EXPECT_FLOAT_EQ(t.GetCombinedValues().Position.x, 1.0f);
    EXPECT_FLOAT_EQ(copy.GetCombinedValues().Position.x, 9.0f);
}

TEST_F(TransformTest, MatrixPlacesUnitQuad)
{
    struct Case
    {
        Engine::TransformValues values;
        glm::vec2 corner; // quad corner (-0.5, -0.5) after the transform
    };
    const float quarter = std::numbers::pi_v<float> / 2.0f;
    const Case cases[] = {
        // Centred: the quad's middle sits at the position.
        {{{10, 20, 0}, {1, 1}, 0.0f, {0.5f, 0.5f}}, {9.5f, 19.5f}},
        // Combined centre (1, 1) of base centre (0, 0): the smallest corner sits at the position.
        {{{10, 20, 0}, {1, 1}, 0.0f, {1.0f, 1.0f}}, {10.0f, 20.0f}},
        // Scale, then rotation by a quarter turn counter-clockwise: (-1, -2) -> (2, -1).
        {{{0, 0, 0}, {2, 4}, quarter, {0.5f, 0.5f}}, {2.0f, -1.0f}},
    };
    for (const Case& c : cases)
    {
        // With w = 1 the matrix's translation applies to the corner.
        const glm::vec4 p = c.values.GetMatrix() * glm::vec4(-0.5f, -0.5f, 0.0f, 1.0f);
        // The tolerance absorbs rounding from the quarter-turn sine and cosine.
        EXPECT_NEAR(p.x, c.corner.x, 1e-5f);
        EXPECT_NEAR(p.y, c.corner.y, 1e-5f);
    }
}

TEST_F(TransformTest, DepthIsCombinedZOrZeroWithoutTransform)
{
    const std::uint64_t with = MakeObjectWith<Transform>("with", glm::vec3(0, 0, 7), glm::vec2(1, 1));
    // The probe's object has no Transform, so its depth is 0; the other object's depth is its base
    // z of 7.
    const std::uint64_t id = MakeObjectWith<LateProbe>("probe");
    const auto* probe = Engine::GetGameObject(id).GetComponent<LateProbe>();
    EXPECT_EQ(probe->GetDepth(), 0.0f);
    const auto* transform = Engine::GetGameObject(with).GetComponent<Transform>();
    EXPECT_EQ(transform->GetDepth(), 7.0f);
}

namespace
{
    // Keeps the positions it is given while installed.
    struct PositionProbe final : Engine::ITelemetrySystem
    {
        // Installs itself on construction and removes itself on destruction, so later tests run
        // with no telemetry system.
        PositionProbe() { Engine::SetTelemetrySystem(this); }
        ~PositionProbe() override { Engine::SetTelemetrySystem(nullptr); }
        bool IsEnabled() override { return Enabled; }
        void RecordPosition(const std::uint64_t& id, const glm::vec2& position) override
        {
            Positions.emplace_back(id, position);
        }
        void RecordCombo(const std::uint64_t&, std::string_view, std::int32_t) override {}
        void RecordDamage(const std::uint64_t&, const std::uint64_t&, float) override {}
        bool WriteFile(const std::filesystem::path&) override { return true; }
        bool WriteDefaultFile() override { return true; }
        void Clear() override {}

        // Returned by IsEnabled; clearing it stops recording without removing the probe.
        bool Enabled = true;
        std::vector<std::pair<std::uint64_t, glm::vec2>> Positions;
    };
} // namespace

TEST_F(TransformTest, PostLogicUpdateRecordsTheCombinedPositionWhileTelemetryIsOn)
{
    PositionProbe probe;
    const std::uint64_t id = MakeObjectWith<Transform>("Mover", glm::vec3(1, 2, 3), glm::vec2(1, 1));
    Engine::GetGameObject(id).GetComponent<Transform>()->GetOrAddModifier(typeid(Mover)).first.Position = {10, 20, 0};
    Engine::BroadcastEvent(Engine::Events::PostLogicUpdate);
    ASSERT_EQ(probe.Positions.size(), 1u);
    EXPECT_EQ(probe.Positions[0].first, id);
    // Base (1,2) plus the Mover's (10,20) gives (11,22); only x and y are recorded.
    EXPECT_EQ(probe.Positions[0].second, glm::vec2(11, 22));

    probe.Enabled = false;
    // With telemetry reported as off, the event records nothing new.
    Engine::BroadcastEvent(Engine::Events::PostLogicUpdate);
    EXPECT_EQ(probe.Positions.size(), 1u);
}

namespace
{
    // Global so the drawer lambda can append to it without a capture.
    std::vector<glm::vec2> s_Marks;
} // namespace

// With debug_draw_transform_center on, "DebugDraw" hands the base position (not the combined one)
// to the installed centre-mark drawer; off, or with no drawer, nothing is drawn.
TEST_F(TransformTest, DebugDrawHandsTheBasePositionToTheCentreMarkDrawer)
{
    const std::uint64_t id = MakeObjectWith<Transform>("Marked", glm::vec3(1, 2, 3), glm::vec2(1, 1));
    Engine::GetGameObject(id).GetComponent<Transform>()->GetOrAddModifier(typeid(Mover)).first.Position = {10, 20, 0};
    s_Marks.clear();
    Engine::SetCentreMarkDrawer([](glm::vec2 at) { s_Marks.push_back(at); });
    Engine::BroadcastEvent(Engine::Events::DebugDraw);
    EXPECT_TRUE(s_Marks.empty()) << "debug_draw_transform_center is off";
    {
        TestSupport::ScopedConVar on("debug_draw_transform_center", "1");
        Engine::BroadcastEvent(Engine::Events::DebugDraw);
        // The base position (1, 2) is drawn, not the combined (11, 22).
        EXPECT_EQ(s_Marks, std::vector<glm::vec2>{glm::vec2(1, 2)});
        Engine::SetCentreMarkDrawer(nullptr);
        // With the drawer removed and the variable still on, nothing is drawn, as the count of one
        // below shows.
        Engine::BroadcastEvent(Engine::Events::DebugDraw);
    }
    EXPECT_EQ(s_Marks.size(), 1u);
}
