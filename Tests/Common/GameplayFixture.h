#pragma once
// Fixture for tests of the character components: characters (Transform, RigidBody, box
// collider, movement controller, Health, Combat) and platforms, whole logic frames in the engine's
// order, and a recorder on the gameplay hooks (shakes, dead behaviours ...) that are served by
// other units in the game.
#include "Common/PhysicsFixture.h"
#include "Engine/EventDispatch.h"
#include "Game/Gameplay/CharacterMovementController.h"
#include "Game/Gameplay/Combat.h"
#include "Game/Gameplay/GameplayHooks.h"
#include "Game/Gameplay/Health.h"
#include "Physics/ColliderPolygon.h"
#include "Physics/CollisionPass.h"

#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace TestSupport
{
    // Every hook call, as text ("CameraShake 0.250000 5.000000"), in call order.
    struct HookRecord
    {
        static std::vector<std::string>& Calls()
        {
            static std::vector<std::string> calls;
            return calls;
        }
        // The table as the game's units set it at start-up; Remove puts it back.
        static Engine::GameplayHooks& Saved()
        {
            static Engine::GameplayHooks saved = Engine::GetGameplayHooks();
            return saved;
        }
        static void Install()
        {
            Calls().clear();
            Saved();
            Engine::GameplayHooks& hooks = Engine::GetGameplayHooks();
            hooks.CameraShake = [](float time, float strength)
            { Calls().push_back("CameraShake " + std::to_string(time) + " " + std::to_string(strength)); };
            hooks.RunDeadBehavior = [](const std::string& name, const std::string& data, std::uint64_t object)
            { Calls().push_back("Dead " + name + " " + data + " " + std::to_string(object)); };
        }
        static void Remove() { Engine::GetGameplayHooks() = Saved(); }
        // The calls that begin with the prefix.
        static std::vector<std::string> Matching(const std::string& prefix)
        {
            std::vector<std::string> out;
            for (const std::string& call : Calls())
                if (call.rfind(prefix, 0) == 0)
                    out.push_back(call);
            return out;
        }
    };

    class GameplayFixture : public PhysicsFixture
    {
    protected:
        void SetUp() override
        {
            PhysicsFixture::SetUp();
            HookRecord::Install();
        }
        void TearDown() override
        {
            HookRecord::Remove();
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
            Engine::BroadcastEventWithValue(Engine::Events::PreLogicUpdate, seconds);
            Engine::BroadcastEventWithValue(Engine::Events::LogicUpdate, seconds);
            Engine::BroadcastEventWithValue(Engine::Events::PostLogicUpdate, seconds);
            Engine::UpdateCollisions();
            Engine::BroadcastEvent(Engine::Events::CheckDestroy);
        }
    };
} // namespace TestSupport
