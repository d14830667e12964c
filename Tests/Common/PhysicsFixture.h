#pragma once
// Fixture for physics tests: objects with a Transform and a RigidBody, placed where they are now
// and where they were before the frame's logic, and the store order the collision pass walks.
#include "Common/ComponentFixture.h"
#include "Engine/FrameClock.h"
#include "Physics/RigidBody.h"

#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace TestSupport
{
    class PhysicsFixture : public ComponentFixture
    {
    protected:
        void SetUp() override { m_FrameTime = Engine::FrameTime; }
        void TearDown() override
        {
            Engine::FrameTime = m_FrameTime;
            ComponentFixture::TearDown();
        }

        // An object at position with a body that was at previous (inverse mass 1, no drag, no
        // limit, restitution and friction 0).
        static std::uint64_t MakeBody(glm::vec2 position, glm::vec2 previous, bool dynamic = true,
                                      float inverseMass = 1.0f)
        {
            const std::uint64_t id = MakeObjectAt({position, 0.0f});
            Attach<Physics::RigidBody>(id, dynamic, -1.0f, inverseMass, -1.0f, 0.0f, 0.0f, 1.0f).PreviousPosition = {
                previous, 0.0f};
            return id;
        }
        static std::uint64_t MakeBody(glm::vec2 position) { return MakeBody(position, position); }

        static Physics::RigidBody& Body(std::uint64_t id)
        {
            return *Engine::GetGameObject(id).GetComponent<Physics::RigidBody>();
        }
        static glm::vec2 Position(std::uint64_t id)
        {
            return glm::vec2(Engine::GetGameObject(id).GetComponent<Engine::Transform>()->GetCombinedValues().Position);
        }
        static void Place(std::uint64_t id, glm::vec2 position)
        {
            Engine::GetGameObject(id).GetComponent<Engine::Transform>()->SetPosition({position, 0.0f});
            Body(id).PreviousPosition = {position, 0.0f};
        }

        // The ids sorted into the order in which the store walks them.
        static std::vector<std::uint64_t> InStoreOrder(std::vector<std::uint64_t> ids)
        {
            std::vector<std::uint64_t> order;
            for (const auto& entry : Engine::GetGameObjectStore())
                order.push_back(entry.first);
            const auto rank = [&order](std::uint64_t id)
            { return std::find(order.begin(), order.end(), id) - order.begin(); };
            std::sort(ids.begin(), ids.end(), [&rank](std::uint64_t a, std::uint64_t b) { return rank(a) < rank(b); });
            return ids;
        }

        static void SetFrameSeconds(double seconds) { Engine::FrameTime = static_cast<std::int64_t>(seconds * 1e9); }

    private:
        std::int64_t m_FrameTime = 0;
    };
} // namespace TestSupport
