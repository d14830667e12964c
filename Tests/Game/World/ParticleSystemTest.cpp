// Engine::ParticleSystem: emitters fed the owner's position and the frame time, drawn through
// the renderer unless "particles" is 0, and copied deeply.
#include "Game/World/ParticleSystem.h"
#include "Common/ComponentFixture.h"
#include "Common/FileText.h"
#include "Common/Graphics/GraphicsDeviceFixture.h"
#include "Common/ObjectTeardown.h"
#include "Common/ParticleFixture.h"
#include "Engine/EventDispatch.h"
#include "Engine/GameObject.h"
#include "Game/Level/GameObjectJson.h"
#include "Graphics/Particles/Movement.h"
#include "Graphics/Rendering/IRenderer.h"
#include "Utility/ConVar.h"

#include <gtest/gtest.h>

namespace
{
    using Graphics::ParticleComponents::Movement;

    class ParticleSystemTest : public TestSupport::GraphicsObjectsTest
    {
    protected:
        void SetUp() override
        {
            TestSupport::GraphicsObjectsTest::SetUp();
            // Component types are registered only once, since every test runs SetUp.
            TestSupport::RegisterComponentTypesOnce();
        }
        void TearDown() override
        {
            // Turns particles back on and destroys every object, because a failed assertion can
            // leave the convar at 0 or objects alive.
            Utility::FindConVar("particles")->Set("1");
            TestSupport::DestroyEveryObject();
            TestSupport::GraphicsObjectsTest::TearDown();
        }

        // An object at the position with a particle system of two moving single-shot emitters.
        static Engine::ParticleSystem& MakeSystemAt(glm::vec3 position)
        {
            const std::uint64_t id = Engine::CreateGameObject();
            Attach<Engine::Transform>(id, position, glm::vec2(1.0f));
            auto& system = Attach<Engine::ParticleSystem>(id);
            // The two emitters get offsets (0, 0) and (500, -500). The first test checks whether
            // these offsets shift the spawn point.
            for (const glm::vec2 offset : {glm::vec2(0.0f), glm::vec2(500.0f, -500.0f)})
            {
                auto emitter = TestSupport::SingleShotEmitter();
                TestSupport::AddParticleComponent<Movement>(*emitter);
                system.AddEmitter(std::move(emitter), offset);
            }
            // Init is sent only after both emitters are added, so it reaches the finished system.
            Engine::GetGameObject(id).HandleEvent(Engine::Event(Engine::Events::Init), true);
            return system;
        }

        template <class T, class... Args> static T& Attach(std::uint64_t id, Args&&... args)
        {
            using Pool = Engine::ComponentPool<T>;
            // Creates the component in its type's pool, binds that slot to the object under the
            // pool's type id, and returns a reference into the pool.
            const std::uint64_t slot = Pool::Create(std::forward<Args>(args)...);
            Engine::GetGameObject(id).SetComponent(Pool::TypeId(), static_cast<std::int64_t>(slot));
            return *Pool::GetTyped(slot);
        }

        static std::uint32_t DrawCalls(const Engine::ParticleSystem& system)
        {
            // BeginFrame resets the frame statistics, so m_DrawCalls counts only this one Draw.
            Graphics::GetRenderer().BeginFrame();
            // HandleEvent is not const, so the const reference is cast back to send Draw.
            Engine::ParticleSystem& target = const_cast<Engine::ParticleSystem&>(system);
            target.HandleEvent(Engine::Event(Engine::Events::Draw));
            return Graphics::GetRenderer().GetFrameStats().m_DrawCalls;
        }
    };

    TEST_F(ParticleSystemTest, EmittersFollowTheOwnerAndHideWithoutStoppingUnderParticlesZero)
    {
        Engine::ParticleSystem& system = MakeSystemAt({100.0f, 200.0f, 0.0f});
        EXPECT_EQ(DrawCalls(system), 0u); // nothing spawned yet: no draw for empty meshes
        for (const auto& entry : system.GetEmitters())
            EXPECT_EQ(entry.Emitter->GetOwnerId(), system.GetOwner());

        // With these emitters a particle moves 2.5 in x every 0.1 s (25 per second), so the spawn
        // point x of 100 becomes 102.5.
        system.HandleEvent(Engine::ValueEvent(Engine::Events::LogicUpdate, 0.1f));
        for (const auto& entry : system.GetEmitters())
            // The offsets are not applied: both emitters spawn at the owner.
            EXPECT_EQ(TestSupport::FirstLive(*entry.Emitter).Position, glm::vec3(102.5f, 200.0f, 0.0f));
        // After spawning, each of the two emitters adds one draw call.
        EXPECT_EQ(DrawCalls(system), 2u);

        Utility::FindConVar("particles")->Set("0");
        system.HandleEvent(Engine::ValueEvent(Engine::Events::LogicUpdate, 0.1f));
        EXPECT_EQ(DrawCalls(system), 0u);
        // Simulation keeps running while drawing is off, so x moves on from 102.5 to 105.
        EXPECT_FLOAT_EQ(TestSupport::FirstLive(*system.GetEmitters()[0].Emitter).Position.x, 105.0f);
        Utility::FindConVar("particles")->Set("1");
        // Turning particles back on draws again without another update.
        EXPECT_EQ(DrawCalls(system), 2u);

        // The frame's "Draw" reaches the system through the engine's dispatch.
        Graphics::GetRenderer().BeginFrame();
        // BroadcastEvent sends Draw through the engine's dispatch rather than calling the system
        // directly.
        Engine::BroadcastEvent(Engine::Events::Draw);
        EXPECT_EQ(Graphics::GetRenderer().GetFrameStats().m_DrawCalls, 2u);
    }

    TEST_F(ParticleSystemTest, ACopyOwnsIndependentEmittersThatEvolveApart)
    {
        Engine::ParticleSystem& system = MakeSystemAt({0.0f, 0.0f, 0.0f});
        // The system is advanced before copying, so the copy starts with live particles to
        // compare.
        system.UpdateEmitters(0.1f);
        Engine::ParticleSystem copy(system);
        ASSERT_EQ(copy.GetEmitters().size(), 2u);
        for (std::size_t i = 0; i < 2; ++i)
        {
            // Each copied emitter is a separate object, yet it starts with the same offset and
            // particle positions.
            EXPECT_NE(copy.GetEmitters()[i].Emitter.get(), system.GetEmitters()[i].Emitter.get());
            EXPECT_EQ(copy.GetEmitters()[i].Offset, system.GetEmitters()[i].Offset);
            EXPECT_EQ(TestSupport::FirstLive(*copy.GetEmitters()[i].Emitter).Position,
                      TestSupport::FirstLive(*system.GetEmitters()[i].Emitter).Position);
        }
        copy.UpdateEmitters(0.2f);
        // Advancing only the copy by 0.2 s takes it from 2.5 to 7.5, while the original stays at
        // 2.5.
        EXPECT_FLOAT_EQ(TestSupport::FirstLive(*copy.GetEmitters()[0].Emitter).Position.x, 7.5f);
        EXPECT_FLOAT_EQ(TestSupport::FirstLive(*system.GetEmitters()[0].Emitter).Position.x, 2.5f);
        copy.GetEmitters()[1].Emitter->MaxParticles = 0;
        // Changing the copy's limit leaves the original at ~0u, its maximum unsigned value.
        EXPECT_EQ(system.GetEmitters()[1].Emitter->MaxParticles, ~0u);
    }

    TEST_F(ParticleSystemTest, TheSampleLevelsEffectsLoadSimulateAndDraw)
    {
        TestSupport::LogCapture log;
        const std::vector<std::uint64_t> ids = Serialization::ReadGameObjectsFromString(
            TestSupport::ReadFileText(RC_SAMPLE_DATA "/levels/particles_demo.json"), "particles_demo.json");
        // Nothing may be logged at level 2. log.All() is printed when this fails, to show what was
        // logged.
        EXPECT_TRUE(log.Texts(2).empty()) << log.All();
        // Three objects are expected from the level, and each must carry a ParticleSystem.
        ASSERT_EQ(ids.size(), 3u);
        for (const std::uint64_t id : ids)
        {
            auto* system = Engine::GetGameObject(id).GetComponent<Engine::ParticleSystem>();
            ASSERT_NE(system, nullptr);
            // 30 updates of 1/60 s simulate half a second, which must leave more than 5 live
            // particles in the first emitter.
            for (int frame = 0; frame < 30; ++frame)
                system->UpdateEmitters(1.0f / 60.0f);
            EXPECT_GT(system->GetEmitters().at(0).Emitter->GetLiveParticleCount(), 5u);
            // After that half second, each system's Draw must come to exactly one draw call.
            EXPECT_EQ(DrawCalls(*system), 1u);
        }
    }
} // namespace
