/*
 * Checks the component type registry against a fixed table that gives every component type's id,
 * qualified name and update order. The first test walks the registry in id order and matches each
 * record to a row by qualified name. It then compares the name, the update order and the errors
 * reported during registration. The second test checks that the update-order list is sorted by
 * UpdateOrder, with the registered types of orders 0 to 9 first, in table order. FindRow is the
 * lookup both tests share.
 */
#include "Common/ComponentFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace
{
    // Id is the type's place in the full registry, Name the qualified type name and UpdateOrder
    // its sort key, where lower values update first.
    struct Row
    {
        std::uint64_t Id;
        std::string_view Name;
        std::int32_t UpdateOrder;
    };

    // Every component type of the program, in id order, with its update order.
    constexpr Row Table[] = {
        {0, "CharacterMovementController", 2},
        {1, "Engine::SpineAnimator", 4},
        {2, "Engine::Transform", 10},
        {3, "Engine::MotionBlurEffect", 10},
        {4, "Engine::AudioBump", 10},
        {5, "Engine::UI::UIComponent", 10},
        {6, "Engine::UI::ImageToggler", 10},
        {7, "Engine::Combat", 5},
        {8, "Engine::NodeMap", 10},
        {9, "Engine::Renderable", 10},
        {10, "Engine::ReviveEffect", 10},
        {11, "Physics::RigidBody", 7},
        {12, "Physics::ColliderLine", 10},
        {13, "Physics::ColliderPolygon", 10},
        {14, "Physics::ColliderCircle", 10},
        {15, "Engine::ClickCheck", 10},
        {16, "Engine::UtiliMove", 9},
        {17, "Engine::Speaker", 10},
        {18, "Engine::Listener", 10},
        {19, "Engine::CharacterInput", 0},
        {20, "Engine::Health", 8},
        {21, "Engine::ParticleSystem", 10},
        {22, "Engine::Parallax", 10},
        {23, "Engine::AI", 1},
        {24, "Engine::Overtime", 10},
        {25, "Engine::Spawner", 10},
        {26, "Engine::ShadowCaster", 10},
        {27, "Engine::Light", 10},
        {28, "Engine::SplashScreenAnimator", 10},
        {29, "Engine::MonkeyAI", 10},
        {30, "Engine::RotateTowards", 10},
        {31, "Engine::CameraTarget", 10},
        {32, "Engine::CameraPathController", 10},
        {33, "Engine::MovementC", 6},
        {34, "Engine::VFXEmitter", 3},
        {35, "Engine::Bomb", 10},
        {36, "Engine::Laser", 10},
        {37, "Engine::Explosion", 10},
        {38, "Engine::LoadingScreen", 10},
        {39, "Engine::Follow", 10},
        {40, "Engine::ScoreText", 10},
        {41, "Engine::ControlIcon", 10},
        {42, "Engine::AltEffects::Stomp", 10},
        {43, "Engine::AltEffects::Buff", 10},
        {44, "Engine::AltEffects::Taser", 10},
        {45, "Engine::Hitstop", 10},
    };

    // Linear search by exact name. It returns nullptr when the name is absent, so callers can
    // assert on the result.
    const Row* FindRow(std::string_view name)
    {
        const auto it = std::find_if(std::begin(Table), std::end(Table), [&](const Row& r) { return r.Name == name; });
        return it == std::end(Table) ? nullptr : it;
    }

    class ComponentTypesTest : public TestSupport::ComponentFixture
    {
    };
} // namespace

// Every registered type has its row's name and update order and keeps the table's order. With
// the whole table registered every id is its row's id; until then each type that landed on
// another id was reported at start-up.
TEST_F(ComponentTypesTest, RegisteredTypesFollowTheTable)
{
    const auto& registry = Engine::GetComponentRegistry();
    const auto& errors = TestSupport::RegisterComponentTypesOnce();
    std::uint64_t previousRow = 0;
    for (std::size_t id = 0; id < registry.size(); ++id)
    {
        const Engine::ComponentTypeRecord& record = registry[id];
        SCOPED_TRACE(record.Name);
        // Records are matched by QualifiedName, while Name carries a "class " prefix:
        // Engine::Speaker is stored as "class Engine::Speaker".
        const Row* row = FindRow(record.QualifiedName());
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(record.Name, "class " + std::string(row->Name));
        EXPECT_EQ(record.UpdateOrder, row->UpdateOrder);
        // Row ids must rise strictly along the registry. This keeps the table's order even when
        // some types are not registered and later ids move down.
        if (id > 0)
        {
            EXPECT_GT(row->Id, previousRow);
        }
        previousRow = row->Id;

        // For example, if Engine::Speaker (row 17) sat at id 5, the expected text would be "class
        // Engine::Speaker registered with id 5 instead of its id 17".
        const std::string report = std::string(record.Name) + " registered with id " + std::to_string(id) +
                                   " instead of its id " + std::to_string(row->Id);
        const bool reported =
            std::any_of(errors.begin(), errors.end(),
                        [&](const std::string& line) { return line.find(report) != std::string::npos; });
        // A report must exist exactly when the id differs from the row's id: none for a type in
        // its place, one for a shifted type.
        EXPECT_EQ(reported, id != row->Id);
    }
    // Only when every table type is registered must there be no errors at all.
    if (registry.size() == std::size(Table))
    {
        EXPECT_TRUE(errors.empty());
    }

    // The types of this library so far are all in.
    for (std::string_view name :
         {"Engine::Transform", "Engine::AudioBump", "Physics::RigidBody", "Physics::ColliderLine",
          "Physics::ColliderPolygon", "Physics::ColliderCircle", "Engine::Speaker", "Engine::Listener"})
        EXPECT_TRUE(std::any_of(registry.begin(), registry.end(),
                                [&](const Engine::ComponentTypeRecord& r) { return r.QualifiedName() == name; }))
            << name;

    // Registering is done once; a second call changes nothing.
    const std::size_t size = registry.size();
    Engine::RegisterComponentTypes();
    EXPECT_EQ(registry.size(), size);
}

TEST_F(ComponentTypesTest, UpdateOrderListPutsTheOrderedTypesFirst)
{
    const auto& registry = Engine::GetComponentRegistry();
    const auto& order = Engine::GetComponentUpdateOrder();
    // The update-order list has one entry per registered type.
    ASSERT_EQ(order.size(), registry.size());
    for (std::size_t i = 1; i < order.size(); ++i)
        EXPECT_LE(order[i - 1]->UpdateOrder, order[i]->UpdateOrder);

    // The registered types of orders 0 to 9, in order, then only types of order 10.
    std::vector<std::string_view> expected;
    // Rows are taken in table order for each order value from 0 to 9, keeping only registered
    // types. With every type registered the list starts CharacterInput (0), AI (1),
    // CharacterMovementController (2), VFXEmitter (3), SpineAnimator (4).
    for (std::int32_t updateOrder = 0; updateOrder < 10; ++updateOrder)
        for (const Row& row : Table)
            if (row.UpdateOrder == updateOrder && FindRow(row.Name) &&
                std::any_of(registry.begin(), registry.end(),
                            [&](const Engine::ComponentTypeRecord& r) { return r.QualifiedName() == row.Name; }))
                expected.push_back(row.Name);
    // Stops before expected could be indexed past the end of order.
    ASSERT_LE(expected.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        // Entries after the ordered prefix must all have order 10; their order among themselves is
        // not checked.
        if (i < expected.size())
            EXPECT_EQ(order[i]->QualifiedName(), expected[i]);
        else
            EXPECT_EQ(order[i]->UpdateOrder, 10) << order[i]->Name;
    }
    // Physics::RigidBody, with order 7, must be among the registered ordered types.
    EXPECT_THAT(expected, ::testing::Contains("Physics::RigidBody"));
}
