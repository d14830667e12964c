#pragma once
// Fixture for tests of the character components: characters (Transform, RigidBody, box
// collider, movement controller, Health, Combat) and platforms, whole logic frames in the engine's
// order, and a recorder in place of the on-death actions.
#include "Common/PhysicsFixture.h"
#include "Engine/EventDispatch.h"
#include "Engine/LogicEvents.h"
#include "Game/Gameplay/CharacterMovementController.h"
#include "Game/Gameplay/Combat.h"
#include "Game/Gameplay/DeathActions.h"
#include "Game/Gameplay/Health.h"
#include "Game/World/Camera.h"
#include "Physics/ColliderPolygon.h"
#include "Physics/CollisionPass.h"

#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace TestSupport
{
    // The on-death actions the game runs, as text ("Dead Stun  7"), in call order, instead of
    // running them; the camera's shake requests are read from the camera itself.
    class DeathActionRecord final : public Engine::IDeathActions
    {
    public:
        void Run(const std::string& name, const std::string& data, std::uint64_t object) override
        {
            m_Calls.push_back("Dead " + name + " " + data + " " + std::to_string(object));
        }
        std::vector<std::string>& Calls() { return m_Calls; }

    private:
        std::vector<std::string> m_Calls;
    };

    class GameplayFixture : public PhysicsFixture
    {
    protected:
        void SetUp() override
        {
            PhysicsFixture::SetUp();
            ::Camera::GetState().Shakes.clear();
            Engine::SetDeathActions(&m_DeathActions);
        }
        void TearDown() override
        {
            Engine::SetDeathActions(nullptr);
            ::Camera::GetState().Shakes.clear();
            PhysicsFixture::TearDown();
        }

        // A 100 x 200 character standing with its feet at position.y - 100, group PLAYER, with a
        // movement controller of the default settings, a Health of the team and a Combat.
        static std::uint64_t MakeCharacter(glm::vec2 position, std::int32_t team = Engine::Health::GOODGUYS)
        {
            const std::uint64_t id = MakeBody(position);
            const std::vector<glm::vec2> box{{-50.0f, -100.0f}, {50.0f, -100.0f}, {50.0f, 100.0f}, {-50.0f, 100.0f}};
            Attach<Physics::ColliderPolygon>(id, box.data(), box.size(), false, Physics::ColliderGroup::PLAYER);
            Attach<CharacterMovementController>(id);
            Attach<Engine::Health>(id, 100.0f, team);
            Attach<Engine::Combat>(id);
            return id;
        }
        // A static box of the group, centred on x, with its top edge at top.
        static std::uint64_t MakePlatform(float x, float top, glm::vec2 halfSize = {1000.0f, 50.0f},
                                          int group = Physics::ColliderGroup::PLATFORM)
        {
            const glm::vec2 centre{x, top - halfSize.y};
            const std::uint64_t id = MakeBody(centre, centre, false, 0.0f);
            const std::vector<glm::vec2> box{{-halfSize.x, -halfSize.y},
                                             {halfSize.x, -halfSize.y},
                                             {halfSize.x, halfSize.y},
                                             {-halfSize.x, halfSize.y}};
            Attach<Physics::ColliderPolygon>(id, box.data(), box.size(), false, group);
            return id;
        }

        // The object's component; a test that asks for one the object lacks fails there instead of
        // reading through a null pointer.
        template <class T> static T& Get(std::uint64_t id)
        {
            T* component = Engine::GetGameObject(id).GetComponent<T>();
            if (!component)
                throw std::logic_error("object " + std::to_string(id) + " has no " + typeid(T).name());
            return *component;
        }

        // One logic frame in the engine's order: the logic events with the frame time, the
        // collision pass, then "CheckDestroy".
        static void RunFrame(float seconds = 1.0f / 60.0f)
        {
            SetFrameSeconds(seconds);
            Engine::BroadcastLogicEvents(seconds);
            Engine::UpdateCollisions();
            Engine::BroadcastEvent(Engine::Events::CheckDestroy);
        }

        DeathActionRecord m_DeathActions;
    };
} // namespace TestSupport
