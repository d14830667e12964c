#pragma once
// Fixture for tests of the program's component types (header only: include it from test
// executables that link rc_components). Installs the game once per process (Game::Install: the
// component table and the deferred level switch), keeping the error lines that registration
// logged, and leaves no game object or component behind.
#include "Common/LogCapture.h"
#include "Common/ObjectTeardown.h"
#include "Engine/ComponentRegistry.h"
#include "Engine/EngineEvents.h"
#include "Engine/Event.h"
#include "Engine/GameObjectStore.h"
#include "Engine/ISystem.h"
#include "Engine/Transform.h"
#include "Game/ComponentTypes.h"
#include "Game/Install.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport
{
    // The error lines of the process's one component registration.
    inline const std::vector<std::string>& RegisterComponentTypesOnce()
    {
        static const std::vector<std::string> errors = []
        {
            LogCapture capture;
            Game::Install();
            return capture.Texts(2);
        }();
        return errors;
    }

    // Counts complete dispatches of "RevalidateParents" while it lives.
    class RevalidationCounter : public Engine::BaseSystem<RevalidationCounter>
    {
    public:
        void Init() override {}
        void Shutdown() override {}
        void OnLevelLoad(std::string_view) override {}
        void OnLevelUnload(std::string_view) override {}
        void OnEvent(const Engine::Event& event) override { Count += event.Name == Engine::Events::RevalidateParents; }
        std::int32_t HandleEvent(const Engine::Event&) override { return 0; }
        std::size_t Count = 0;
    };

    // On another fixture base (a graphics suite, for instance) as ComponentFixtureOn<Base>.
    template <class Base = ::testing::Test> class ComponentFixtureOn : public Base
    {
    protected:
        static void SetUpTestSuite()
        {
            Base::SetUpTestSuite();
            RegisterComponentTypesOnce();
        }

        void TearDown() override
        {
            TestSupport::DestroyEveryObject();
            Base::TearDown();
        }

        // A new object with a Transform at the position.
        static std::uint64_t MakeObjectAt(glm::vec3 position)
        {
            const std::uint64_t id = Engine::CreateGameObject();
            Attach<Engine::Transform>(id, position, glm::vec2(100.0f));
            return id;
        }

        // Creates a T from the arguments and attaches it to the object; returns the component.
        template <class T, class... Args> static T& Attach(std::uint64_t id, Args&&... args)
        {
            using Pool = Engine::ComponentPool<T>;
            const std::uint64_t slot = Pool::Create(std::forward<Args>(args)...);
            Engine::GetGameObject(id).SetComponent(Pool::TypeId(), static_cast<std::int64_t>(slot));
            return *Pool::GetTyped(slot);
        }
    };

    class ComponentFixture : public ComponentFixtureOn<>
    {
    };
} // namespace TestSupport
