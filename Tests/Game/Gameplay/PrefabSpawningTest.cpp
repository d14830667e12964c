// Placing a spawned prefab object: the name, and its combined position where it was asked for
// even when its Transform already carries modifiers (a bomb's pulse, a shake).
#include "Game/Gameplay/PrefabSpawning.h"
#include "Common/PhysicsFixture.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace
{
    class PrefabSpawning : public TestSupport::PhysicsFixture
    {
    };

    TEST_F(PrefabSpawning, TheCombinedPositionLandsOnTheSpawnPointThroughModifiers)
    {
        using Mode = Engine::Transform::CombineMode;
        for (const Mode mode : {Mode::Add, Mode::Multiply})
        {
            SCOPED_TRACE(mode == Mode::Add ? "added" : "multiplied");
            const std::uint64_t id = MakeBody({500.0f, 500.0f});
            Engine::Transform& transform = *Engine::GetGameObject(id).GetComponent<Engine::Transform>();
            Engine::Transform::Modifier& shake = transform.GetOrAddModifier(typeid(int)).first;
            shake.Position = mode == Mode::Add ? glm::vec3(10.0f, -20.0f, 0.0f) : glm::vec3(2.0f, 2.0f, 1.0f);
            shake.PositionMode = mode;

            const glm::vec3 at{40.0f, 60.0f, 0.0f};
            Engine::PrefabSpawning::PlaceSpawnedObject(id, "Thrown", at);
            EXPECT_EQ(Engine::GetGameObject(id).GetName(), "Thrown");
            EXPECT_EQ(transform.GetCombinedValues().Position, at);
            EXPECT_EQ(Body(id).PreviousPosition, at) << "no move from the prefab's stored place";
        }
        Engine::PrefabSpawning::PlaceSpawnedObject(987654321u, "Gone", glm::vec3(0.0f)); // skipped, no fault
    }
} // namespace
