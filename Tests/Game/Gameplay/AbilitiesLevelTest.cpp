// Every ability at work, headless, on the sample level "Level_Abilities.json": two players use
// their four specials against two enemies and the band; a bomb burns down and explodes, a moving
// platform carries its rider.
#include "Common/Input/FakeInputBackend.h"
#include "Common/LogCapture.h"
#include "Common/SampleLevelFixture.h"
#include "Game/Gameplay/AI.h"
#include "Game/Gameplay/AltEffects/Buff.h"
#include "Game/Gameplay/AltEffects/Taser.h"
#include "Game/Gameplay/Bomb.h"
#include "Game/Gameplay/Laser.h"
#include "Game/Gameplay/MovementC.h"
#include "Game/Level/LevelLoader.h"
#include "Game/World/VFXEmitter.h"
#include "Input/Input.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>
#include <typeinfo>

namespace
{
    using Engine::Health;
    using Input::ComputerKey;

    class AbilitiesLevel : public TestSupport::SampleLevelFixture
    {
    protected:
        void SetUp() override
        {
            SampleLevelFixture::SetUp();
            // The game's own actions, not the recorder: deaths run them as in the game.
            Engine::SetDeathActions(nullptr);
            Input::SetInputBackend(&m_Fake);
            Input::Init();
        }
        void TearDown() override
        {
            Engine::ProcessDeferredEvents();
            Input::Shutdown();
            Input::SetInputBackend(nullptr);
            SampleLevelFixture::TearDown();
        }
        static bool NotPaused() { return false; }
        // The previous frame's deferred events ("PlatformMoved") run first, as they would after
        // its draw events, so what a frame did can be checked right after it.
        void Frame()
        {
            Engine::ProcessDeferredEvents();
            Input::Update(16'666'666, &NotPaused);
            RunFrame(1.0f / 60.0f);
            ++m_Frames;
            if (m_Rider)
                m_RiderTravel = std::max(m_RiderTravel, std::abs(Position(m_Rider).x - m_RiderStart));
        }
        // Frames until the condition holds; false after the limit.
        bool FramesUntil(const std::function<bool()>& condition, int limit = 300)
        {
            for (int i = 0; i < limit; ++i)
            {
                if (condition())
                    return true;
                Frame();
            }
            return condition();
        }
        // Presses the key for one frame and lets the special run until its attack is over.
        void Special(std::uint64_t player, ComputerKey key)
        {
            ASSERT_TRUE(FramesUntil([&] { return !Get<Engine::Combat>(player).Attacking; }));
            const std::int32_t scan = TestSupport::FakeInputBackend::ScancodeOf(Input::GetKeyCode(key));
            m_Fake.KeysDown.insert(scan);
            Frame();
            m_Fake.KeysDown.erase(scan);
            EXPECT_TRUE(Get<Engine::Combat>(player).Attacking) << "the special started";
        }
        static std::uint64_t Named(const char* name) { return Engine::FindGameObjectByName(name); }
        // A spawned prefab's objects all take the spawn's name: the one of them that holds T.
        template <class T> static std::uint64_t NamedWith(std::string_view name)
        {
            for (const std::uint64_t id : Engine::FindGameObjectsByPrefix(name))
                if (Engine::GetGameObject(id).GetName() == name && Engine::GetGameObject(id).GetComponent<T>())
                    return id;
            return 0;
        }

        TestSupport::FakeInputBackend m_Fake;
        int m_Frames = 0;
        // How far the platform's rider got from where it stood once the level had settled.
        std::uint64_t m_Rider = 0;
        float m_RiderStart = 0.0f;
        float m_RiderTravel = 0.0f;
    };

    TEST_F(AbilitiesLevel, EveryAbilityWorks)
    {
        TestSupport::LogCapture log;
        std::vector<std::uint64_t> ids;
        ASSERT_TRUE(Serialization::LoadLevelFromFile("levels/Level_Abilities.json", false, false, &ids));
        EXPECT_TRUE(log.Texts(2).empty()) << log.All();
        const std::uint64_t urban = Named("Urban");
        const std::uint64_t boombox = Named("Boombox");
        const std::uint64_t band = Named("Band");
        const std::uint64_t enemy1 = Named("Enemy1");
        const std::uint64_t enemy2 = Named("Enemy2");
        const std::uint64_t rider = Named("Rider");
        for (const std::uint64_t id : {urban, boombox, band, enemy1, enemy2, rider})
            ASSERT_NE(id, 0u);
        // The enemies hold still, so that what each ability does to them is seen on its own.
        for (const std::uint64_t enemy : {enemy1, enemy2})
            Get<Engine::AI>(enemy).Disabled = true;
        for (int i = 0; i < 30; ++i)
            Frame();
        m_Rider = rider;
        m_RiderStart = Position(rider).x;

        // Taser: chains from the first enemy to the second, stunning and hurting both.
        Special(urban, ComputerKey::Alpha1);
        EXPECT_NE(Named("TaserObject"), 0u);
        EXPECT_TRUE(FramesUntil([&] { return Get<Engine::AI>(enemy1).Stunned && Get<Engine::AI>(enemy2).Stunned; }));
        EXPECT_LT(Get<Health>(enemy2).CurrentHealth, 100.0f);
        EXPECT_TRUE(FramesUntil([&] { return Named("TaserObject") == 0; })) << "the taser ends after its time";

        // Electrify: the partner is buffed.
        Special(urban, ComputerKey::Alpha2);
        EXPECT_NE(Engine::GetGameObject(boombox).GetComponent<Engine::AltEffects::Buff>(), nullptr);

        // Quick attack: a dash forward.
        Special(urban, ComputerKey::Alpha3);
        EXPECT_GT(Body(urban).Velocity.x, 500.0f);
        EXPECT_EQ(Body(urban).Velocity.y, 0.0f);

        // Laser at the band.
        const float bandBefore = Get<Health>(band).CurrentHealth;
        Special(urban, ComputerKey::Alpha4);
        const std::uint64_t laser = NamedWith<Engine::Laser>("UrbanLaser");
        ASSERT_NE(laser, 0u);
        EXPECT_TRUE(Get<Engine::Laser>(laser).On);
        EXPECT_TRUE(FramesUntil([&] { return Get<Health>(band).CurrentHealth < bandBefore; }));
        EXPECT_TRUE(FramesUntil([&] { return Named("UrbanLaser") == 0; })) << "the beam retracts and ends";

        // Stomp: a box slides out and ends.
        Special(boombox, ComputerKey::Alpha5);
        const std::uint64_t box = Named("Stomp Box");
        ASSERT_NE(box, 0u);
        const float boxStart = Position(box).x;
        Frame();
        EXPECT_GT(Position(box).x, boxStart);
        EXPECT_TRUE(FramesUntil([&] { return Named("Stomp Box") == 0; }));

        // Lure: every enemy turns toward the caster.
        Special(boombox, ComputerKey::Alpha6);
        EXPECT_EQ(Get<Engine::AI>(enemy1).TargetId, boombox);
        EXPECT_EQ(Get<Engine::AI>(enemy2).TargetId, boombox);

        // Bomb: thrown forward, pulsing while its fuse burns down.
        Special(boombox, ComputerKey::Alpha7);
        const std::uint64_t bomb = Named("BoomboxBomb");
        ASSERT_NE(bomb, 0u);
        EXPECT_GT(Body(bomb).Velocity.x, 0.0f);
        Frame();
        EXPECT_NE(Get<Engine::Transform>(bomb).FindModifier(typeid(Engine::Bomb)).Scale, glm::vec2(0.0f));
        EXPECT_TRUE(FramesUntil([&] { return Get<Health>(bomb).Dead; }, 120)) << "a one-second fuse";
        const int deathFrame = m_Frames;

        // Its death brings the explosion to where it lies; the blast hurts an enemy that steps into
        // it and ends at its full radius; the bomb, hidden at once, goes 2 s after its death.
        const std::uint64_t blast = Named("Explosion");
        ASSERT_NE(blast, 0u);
        // Placed where the bomb was when it died; the body may have moved on in that frame.
        EXPECT_LT(glm::distance(Position(blast), Position(bomb)), 25.0f) << "within the bomb's radius";
        Place(enemy1, Position(blast));
        Get<Health>(enemy1).InvulnerabilityTimer = 0.0f;
        const float enemyBefore = Get<Health>(enemy1).CurrentHealth;
        Frame();
        EXPECT_LT(Get<Health>(enemy1).CurrentHealth, enemyBefore);
        EXPECT_TRUE(FramesUntil([&] { return !Engine::GameObjectExists(blast); }, 60));
        EXPECT_TRUE(FramesUntil([&] { return !Engine::GameObjectExists(bomb); }, 200));
        EXPECT_NEAR(m_Frames - deathFrame, 120, 2) << "2 s at 60 frames a second";

        // Rocket: lobbed at the band.
        Special(boombox, ComputerKey::Alpha8);
        const std::uint64_t rocket = Named("BoomboxRocket");
        ASSERT_NE(rocket, 0u);
        EXPECT_GT(Body(rocket).Velocity.x, 0.0f);

        // The platform carried its rider all along (it goes back and forth, so the farthest point).
        EXPECT_GT(m_RiderTravel, 50.0f);
        EXPECT_TRUE(Get<CharacterMovementController>(rider).Grounded);

        // No ability missed a part it needs.
        for (const std::string& line : log.Texts(2))
            EXPECT_EQ(line.find("Missing"), std::string::npos) << line;
    }
} // namespace
