/*
 * Checks the component type registry against a fixed table: each type's id, qualified name and
 * update order, and the update-order list built from them. It also checks the per-type
 * descriptions at the same ids, and the three orders in which the object form, the Add Component
 * menu and the Inspector list the types. The expected lists are literal, so any reordering, rename
 * or added type fails here. Registration goes through RegisterComponentTypesOnce, whose result is
 * the list of errors seen while registering.
 */
#include "Game/ComponentTypes.h"
#include "Common/ComponentFixture.h"
#include "Game/Level/ComponentRows.h"
#include "Game/Level/GameObjectJson.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace
{
    // One expected registry entry: its id, its name as qualified in the code, and its update
    // order.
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

    class ComponentTypesTest : public TestSupport::ComponentFixture
    {
    };

    // The space-separated words of the text.
    std::vector<std::string> Words(const std::string& text)
    {
        // Splits on any whitespace with >>, so the long lists below can be written as one string
        // over several lines.
        std::vector<std::string> words;
        std::istringstream in(text);
        for (std::string word; in >> word;)
            words.push_back(word);
        return words;
    }
} // namespace

// All 46 types register at start-up, each at its row's id with its row's update order.
TEST_F(ComponentTypesTest, RegisteredTypesFollowTheTable)
{
    const auto& registry = Engine::GetComponentRegistry();
    const auto& errors = TestSupport::RegisterComponentTypesOnce();
    ASSERT_EQ(registry.size(), std::size(Table));
    for (const Row& row : Table)
    {
        // The registry is indexed by id, so row.Id is the position. Name carries a "class " prefix
        // that QualifiedName leaves out, for example "class Engine::Speaker" against
        // "Engine::Speaker".
        const Engine::ComponentTypeRecord& record = registry[row.Id];
        EXPECT_EQ(record.QualifiedName(), row.Name) << "id " << row.Id;
        EXPECT_EQ(record.Name, "class " + std::string(row.Name));
        EXPECT_EQ(record.UpdateOrder, row.UpdateOrder) << row.Name;
    }
    EXPECT_TRUE(errors.empty());

    // Registering is done once; a second call changes nothing.
    Engine::RegisterComponentTypes();
    EXPECT_EQ(registry.size(), std::size(Table));
}

TEST_F(ComponentTypesTest, UpdateOrderListPutsTheOrderedTypesFirst)
{
    TestSupport::RegisterComponentTypesOnce();
    const auto& order = Engine::GetComponentUpdateOrder();
    ASSERT_EQ(order.size(), std::size(Table));
    // These are the ten types whose order is below 10, listed by that order, so each one's
    // position in the list equals its UpdateOrder, 0 to 9. The rest all have 10 and follow in an
    // order this test leaves open.
    const std::string_view ordered[] = {
        "Engine::CharacterInput", "Engine::AI",        "CharacterMovementController", "Engine::VFXEmitter",
        "Engine::SpineAnimator",  "Engine::Combat",    "Engine::MovementC",           "Physics::RigidBody",
        "Engine::Health",         "Engine::UtiliMove",
    };
    for (std::size_t i = 0; i < std::size(ordered); ++i)
    {
        EXPECT_EQ(order[i]->QualifiedName(), ordered[i]);
        EXPECT_EQ(order[i]->UpdateOrder, std::int32_t(i));
    }
    for (std::size_t i = std::size(ordered); i < order.size(); ++i)
        EXPECT_EQ(order[i]->UpdateOrder, 10) << order[i]->Name;
}

// Each description names the type registered at its id, and its object form reads and writes
// that type.
TEST_F(ComponentTypesTest, DescriptionsMatchTheTypesAtTheirIds)
{
    TestSupport::RegisterComponentTypesOnce();
    const auto& registry = Engine::GetComponentRegistry();
    for (std::uint64_t id = 0; id < Engine::GetComponentTypes().size(); ++id)
    {
        const Engine::ComponentType& type = Engine::GetComponentTypes()[id];
        SCOPED_TRACE(type.Name);
        EXPECT_EQ(type.Id, id);
        const std::string_view qualified = registry[id].QualifiedName();
        // A description's Name is either the qualified name or the part after its last colon:
        // "Engine::UI::UIComponent" gives "UIComponent". For an unqualified name rfind returns
        // npos, npos + 1 wraps to 0, and the whole name is compared.
        EXPECT_TRUE(qualified == type.Name || qualified.substr(qualified.rfind(':') + 1) == type.Name) << qualified;
        EXPECT_EQ(type.UpdateOrder, registry[id].UpdateOrder);
        const Serialization::ComponentRow row = type.JsonRow();
        // A type has an object-form key exactly when its WritePosition is non-negative, and that
        // key leads back to the same id.
        EXPECT_EQ(row.Key.empty(), type.WritePosition < 0);
        if (!row.Key.empty())
        {
            EXPECT_EQ(row.TypeId(), id);
        }
        // Only types placed in the menu have a constructor pointer, and every type placed there
        // has one.
        EXPECT_EQ(type.New != nullptr, type.MenuPlace >= 0);
    }
}

// The object form, the Add Component menu and the Inspector each take the types in an order of
// their own: the saved text and the tools keep these orders.
TEST_F(ComponentTypesTest, FormsAndToolsTakeTheTypesInTheirOrders)
{
    // The members of the object form, in writing order.
    const std::vector<std::string> written =
        Words("Transform CameraTarget CameraPathController Renderable RigidBody ColliderCircle"
              " ColliderPolygon ColliderLine Speaker Listener CharacterMovementController CharacterInput"
              " Health SpineAnimator ParticleSystem Parallax AI Combat"
              " UIComponent Spawner ControlIcon ShadowCaster MonkeyAI MotionBlurEffect"
              " Movement AudioBump Bomb UtiliMove OverTime Laser"
              " Explosion NodeMap VFXEmitter Light RotateTowards LoadingScreen"
              " Follow ScoreText ClickCheck ImageToggler ReviveEffect SplashScreenAnimator");
    std::vector<std::string> keys;
    for (const std::string_view key : Serialization::ComponentJsonNames())
        keys.emplace_back(key);
    // The keys are the object form's own names, so two of them differ from the type names:
    // "Movement" for MovementC and "OverTime" for Overtime. The 42 keys leave out Stomp, Buff,
    // Taser and Hitstop.
    EXPECT_EQ(keys, written);

    const std::vector<std::string> menu = {
        "Audio/Listener",
        "Audio/Speaker",
        "Gameplay/Character Movement Controller",
        "Gameplay/Character Input",
        "Gameplay/Health",
        "Gameplay/Combat",
        "Gameplay/NodeMap",
        "Gameplay/Spawner",
        "Gameplay/Movement",
        "Gameplay/Follow",
        "Gameplay/AI",
        "Gameplay/Bomb",
        "Gameplay/Laser",
        "Gameplay/Explosion",
        "Gameplay/Monkey AI",
        "Gameplay/ScoreText",
        "Gameplay/Overtime",
        "Gameplay/ControlIcon",
        "Gameplay/ClickCheck",
        "Graphics/Renderable",
        "Graphics/MotionBlurEffect",
        "Graphics/UI Component",
        "Graphics/Image Toggler",
        "Graphics/Spine Animator",
        "Graphics/Particle System",
        "Graphics/Parallax",
        "Graphics/Shadow Caster",
        "Graphics/VFX Emitter",
        "Graphics/Light",
        "Graphics/Audio Bump",
        "Graphics/Rotate Towards",
        "Graphics/Revive Effect",
        "Graphics/UtiliMove",
        "Camera/Camera Target",
        "Camera/Camera Path Controller",
        "Physics/Collider Circle",
        "Physics/Collider Polygon",
        "Physics/Collider Line",
        "Physics/RigidBody",
        "Engine/Loading Screen Update",
        "Engine/Splash Screen Animator",
    };
    std::vector<std::string> offered;
    // Types are taken by the value of the given member. The menu has 41 entries, one fewer than
    // the panels, because Transform has a panel but is not offered in the menu. Each entry joins
    // the menu heading and the label with a slash.
    for (const Engine::ComponentType* type : Engine::GetComponentTypesInOrder(&Engine::ComponentType::MenuPlace))
        offered.push_back(std::string(type->Menu) + "/" + type->Label);
    EXPECT_EQ(offered, menu);

    // The Inspector's panels, in panel order.
    const std::vector<std::string> panels =
        Words("Transform CameraTarget CameraPathController Renderable MotionBlurEffect RigidBody"
              " ColliderCircle ColliderPolygon ColliderLine Speaker Listener CharacterMovementController"
              " CharacterInput Health SpineAnimator ParticleSystem Parallax AI"
              " Combat UIComponent Spawner NodeMap ShadowCaster MonkeyAI"
              " MovementC AudioBump Bomb UtiliMove ReviveEffect ControlIcon"
              " Overtime Laser Explosion VFXEmitter Light RotateTowards"
              " LoadingScreen Follow ScoreText ClickCheck ImageToggler SplashScreenAnimator");
    std::vector<std::string> shown;
    // Panels use the type's short Name, so MovementC appears here under that name and not as the
    // "Movement" key.
    for (const Engine::ComponentType* type : Engine::GetComponentTypesInOrder(&Engine::ComponentType::PanelOrder))
        shown.emplace_back(type->Name);
    EXPECT_EQ(shown, panels);
}
