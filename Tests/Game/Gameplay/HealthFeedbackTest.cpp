// What Health drives besides damage: the damage capacitor and band danger lights, the colour
// flash, the damage skins, the health bar and status icon, and the revive sequence with its slow
// motion, camera and the revive effect.
#include "Game/Gameplay/HealthFeedback.h"
#include "Common/GameplayFixture.h"
#include "Common/ScopedConVar.h"
#include "Common/TempFolder.h"
#include "Game/Gameplay/Hitstop.h"
#include "Game/Gameplay/ReviveEffect.h"
#include "Game/UI/Image.h"
#include "Game/UI/Slider.h"
#include "Game/UI/UIComponent.h"
#include "Game/World/Camera.h"
#include "Game/World/MotionBlurEffect.h"
#include "Game/World/Renderable.h"
#include "Game/World/SpineAnimator.h"
#include "Game/World/UtiliMove.h"
#include "Graphics/Textures/TextureManager.h"
#include "Utility/ConVar.h"

#include <glm/vector_relational.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace
{
    using Engine::Health;
    namespace Feedback = Engine::HealthFeedback;

    class HealthFeedback : public TestSupport::GameplayFixture
    {
    protected:
        static std::uint64_t MakeLight(const char* name, glm::vec2 at)
        {
            const std::uint64_t id = MakeObjectAt({at, 0.0f});
            Engine::GetGameObject(id).SetName(name);
            Engine::UtiliMove& move = Attach<Engine::UtiliMove>(id);
            move.MaxSize = {3.0f, 4.0f};
            move.SizingSpeed = 1.0f;
            return id;
        }
    };

    // Band's Health falls from 100 to 94 because the part passes the hit on to the object named
    // Band, while the part's own capacitor collects the 6. The light 5000 units away is created
    // but only the two near lights are checked.
    TEST_F(HealthFeedback, ForwardedDamageRaisesBandDangerAndTheChargeDrainsIt)
    {
        const std::uint64_t band = MakeCharacter({0.0f, 1000.0f});
        Engine::GetGameObject(band).SetName("Band");
        const std::uint64_t part = MakeObjectAt({0.0f, 0.0f, 0.0f});
        Health& health = Attach<Health>(part, 100.0f, Health::GOODGUYS);
        health.UsesDamageCapacitor = true;
        health.SetForwardDamage("Band");
        health.DamageCapacitorReduction = 1.0f;
        health.StunTime = 0.0f;
        // The lights are found by their names, so they need no link to the part beyond the scene.
        const std::uint64_t left = MakeLight("BandRedLeft", {-100.0f, 0.0f});
        const std::uint64_t right = MakeLight("BandRedRight", {100.0f, 0.0f});
        MakeLight("BandRedLeftFar", {-5000.0f, 0.0f});
        // Init must be broadcast after the lights exist; the assertion below shows that it shrinks
        // them to scale 0 until danger starts.
        Engine::BroadcastEvent(Engine::Events::Init);
        EXPECT_EQ(Get<Engine::Transform>(left).Scale, glm::vec2(0.0f)) << "the danger lights start hidden";

        health.TakeDamage(6.0f, 0, 0.0f, 0.0f, false);
        EXPECT_TRUE(health.BandDangerActive) << "6 passes the up threshold 5";
        EXPECT_EQ(Get<Health>(band).CurrentHealth, 94.0f);
        for (const std::uint64_t light : {left, right})
        {
            EXPECT_TRUE(Get<Engine::UtiliMove>(light).Sizing);
            EXPECT_TRUE(Get<Engine::UtiliMove>(light).Up);
        }
        // The charge drains by reduction x t while the part is not immune, down to the threshold 1.
        for (const float t : {2.0f, 2.0f})
        {
            Feedback::UpdateCapacitor(part, t);
            EXPECT_TRUE(health.BandDangerActive);
        }
        EXPECT_FLOAT_EQ(health.CapacitorCharge, 2.0f);
        // 2 − 1 × 5 would be −3. The charge stops at 0, which is below 1, so danger ends and the
        // lights are told to shrink.
        Feedback::UpdateCapacitor(part, 5.0f);
        EXPECT_EQ(health.CapacitorCharge, 0.0f) << "never negative";
        EXPECT_FALSE(health.BandDangerActive);
        EXPECT_FALSE(Get<Engine::UtiliMove>(left).Up) << "lights shrink again";
    }

    // InvulnerabilityTimer above zero stops the plain drain. A drain at
    // DamageCapacitorProximitySpeed times the reduction then needs a character standing over the
    // part.
    TEST_F(HealthFeedback, AnImmunePartDrainsOnlyWhileAPlayerStandsNear)
    {
        const std::uint64_t part = MakeObjectAt({0.0f, 0.0f, 0.0f});
        Health& health = Attach<Health>(part, 100.0f, Health::GOODGUYS);
        health.UsesDamageCapacitor = true;
        health.DamageCapacitorReduction = 0.5f;
        health.DamageCapacitorProximitySpeed = 4.0f;
        health.InvulnerabilityTimer = 1.0f;
        health.CapacitorCharge = 10.0f;
        Feedback::UpdateCapacitor(part, 1.0f);
        EXPECT_EQ(health.CapacitorCharge, 10.0f) << "immune and nobody near";
        MakeCharacter({0.0f, 175.0f}); // its feet in the strip 50 to 100 above the part
        Feedback::UpdateCapacitor(part, 1.0f);
        EXPECT_EQ(health.CapacitorCharge, 8.0f) << "0.5 x 4 x 1 s";
    }

    TEST_F(HealthFeedback, TheFlashSwingsToTheHitColoursAndFadesToTheBase)
    {
        const std::uint64_t id = MakeCharacter({0.0f, 100.0f});
        Engine::Renderable& renderable = Attach<Engine::Renderable>(id);
        Health& health = Get<Health>(id);
        health.BaseColor = {0.2f, 0.4f, 0.6f, 1.0f};
        // With both hit colours the same, the expected mix does not depend on how the flash picks
        // between A and B.
        health.FlashColorA = health.FlashColorB = {1.0f, 0.0f, 0.0f, 1.0f};
        // This compares the material colour to a target within 1e-6 per channel, because the
        // halfway value comes out of float arithmetic.
        const auto near = [&](glm::vec4 expected)
        {
            const glm::vec4 c = renderable.Material.GetParam(Graphics::MaterialParams::ColorScalar);
            return glm::all(glm::lessThan(glm::abs(c - expected), glm::vec4(1e-6f)));
        };
        health.FlashTimer = 0.0f;
        Feedback::UpdateFlashColor(id, 0.016f);
        // Faded out, the base colour comes back bit for bit: a saved level keeps its colours.
        EXPECT_EQ(renderable.Material.GetParam(Graphics::MaterialParams::ColorScalar), health.BaseColor);
        health.FlashTimer = health.FlashDuration;
        Feedback::UpdateFlashColor(id, 0.016f);
        EXPECT_TRUE(near(health.FlashColorA));
        // Halfway through the flash, each channel is the mean of base and red: (0.2+1)/2 = 0.6,
        // (0.4+0)/2 = 0.2, (0.6+0)/2 = 0.3, with alpha 1.
        health.FlashTimer = health.FlashDuration * 0.5f;
        Feedback::UpdateFlashColor(id, 0.016f);
        EXPECT_TRUE(near({0.6f, 0.2f, 0.3f, 1.0f}));
    }

    // Low health pulses below the level of the last status icon, a percentage of MaxHealth as
    // for the icon itself.
    TEST_F(HealthFeedback, TheLowHealthFlashStartsBelowTheLastIconsPercentage)
    {
        const std::uint64_t id = MakeCharacter({0.0f, 100.0f});
        Health& health = Get<Health>(id);
        health.UseStatusIcons = true;
        health.StatusIcons.emplace_back().Threshold = 10.0f;
        health.StatusIcons.emplace_back().Threshold = 25.0f;
        // The last icon's threshold is 25 percent. At MaxHealth 200 the line is 50, so 40 flashes
        // and 50 does not: the comparison is strictly below. At MaxHealth 50 the line is 12.5, so
        // 20 does not flash and 12 does.
        const struct
        {
            float MaxHealth, CurrentHealth;
            bool Flashes;
        } cases[] = {{200.0f, 40.0f, true},
                     {200.0f, 50.0f, false},
                     {200.0f, 60.0f, false},
                     {50.0f, 20.0f, false},
                     {50.0f, 12.0f, true}};
        for (const auto& c : cases)
        {
            health.MaxHealth = c.MaxHealth;
            health.CurrentHealth = c.CurrentHealth;
            // The timer is reset for each case, so a positive value can only come from this call
            // starting a new pulse.
            health.FlashTimer = 0.0f;
            Feedback::UpdateFlashColor(id, 0.016f);
            EXPECT_EQ(health.FlashTimer > 0.0f, c.Flashes) << c.CurrentHealth << " of " << c.MaxHealth;
        }
    }

    // The bar at HealthBarPath follows the health, with MaxHealth as its top and 0 as its bottom;
    // a path to nothing or to another kind of element is skipped. The status icon is the one of
    // the lowest level (percent of MaxHealth) still above the health.
    TEST_F(HealthFeedback, TheHealthBarAndStatusIconFollowTheHealth)
    {
        using Engine::UI::Image;
        using Engine::UI::Slider;
        const std::uint64_t id = MakeCharacter({0.0f, 100.0f});
        Health& health = Get<Health>(id);
        health.MaxHealth = 200.0f;
        health.CurrentHealth = 150.0f;
        // The bar is found under the name HealthBar although HealthBarPath is never set here, so
        // the default path reaches it.
        Engine::UI::UIComponent& ui = Attach<Engine::UI::UIComponent>(id, 0, glm::vec3(0.0f), glm::vec2(1.0f), 0.0f);
        // The slider is built with range 0.5 to 1 and value 0.75, so after one frame all three
        // fields show the health has taken over.
        auto* bar = static_cast<Slider*>(ui.GetRoot().AddChild(
            "HealthBar", std::make_unique<Slider>(glm::vec3(0.0f), glm::vec2(1.0f), 0.0f, false, 0.5f, 1.0f, 0.75f,
                                                  glm::vec4(1.0f), glm::vec4(0.0f))));
        auto* icon = static_cast<Image*>(
            ui.GetRoot().AddChild("Icon", std::make_unique<Image>(glm::vec3(0.0f), glm::vec2(1.0f), 0.0f, true)));

        RunFrame();
        EXPECT_EQ(bar->CurrentValue, 150.0f) << "the limits follow the health before the value is set";
        EXPECT_EQ(bar->MinValue, 0.0f);
        EXPECT_EQ(bar->MaxValue, 200.0f);
        RunFrame();
        EXPECT_EQ(bar->CurrentValue, 150.0f);
        health.CurrentHealth = 30.0f;
        RunFrame();
        EXPECT_EQ(bar->CurrentValue, 30.0f);
        // Each of these paths points to nothing, to the Image, or to below the slider. In every
        // case the health change to 60 must leave the bar at its last value of 30.
        for (const char* path : {"Nope", "Icon", "HealthBar/Deeper"})
        {
            health.HealthBarPath = path;
            health.CurrentHealth = 60.0f;
            RunFrame();
            EXPECT_EQ(bar->CurrentValue, 30.0f) << path;
        }

        health.UseStatusIcons = true;
        health.SetStatusIconPath("Icon");
        // Each icon's colour is set to its own threshold, so the shown icon can be told apart by
        // the colour's x. Inside the loop the local icon hides the Image pointer of the same name.
        for (const float threshold : {25.0f, 50.0f})
        {
            Health::StatusIcon icon;
            icon.Threshold = threshold;
            icon.Material.SetColorScalar(glm::vec4(threshold));
            health.StatusIcons.push_back(icon);
        }
        const auto shown = [&] { return icon->Material->GetParam(Graphics::MaterialParams::ColorScalar).x; };
        // At MaxHealth 200 the thresholds 25 and 50 give levels 50 and 100. A health of 120 is
        // above both, so no material is set.
        health.CurrentHealth = 120.0f;
        RunFrame();
        EXPECT_FALSE(icon->Material.has_value()) << "no level above 120";
        health.CurrentHealth = 80.0f;
        RunFrame();
        ASSERT_TRUE(icon->Material.has_value());
        EXPECT_EQ(shown(), 50.0f) << "level 100";
        health.CurrentHealth = 30.0f;
        RunFrame();
        EXPECT_EQ(shown(), 25.0f) << "level 50 is the lowest above 30";
    }

    // A data root with the sample skeleton (whose skins include "normal", "damaged" and
    // "wrecked") and a one-object explosion particle prefab, as the working folder.
    class DamageSkins : public HealthFeedback
    {
    protected:
        // The data folder is filled before the working folder moves into it. The skeleton and the
        // particle prefab are then found through relative paths.
        DamageSkins() : m_Previous(std::filesystem::current_path()), m_Textures(Graphics::CreateTextureManager())
        {
            const std::filesystem::path spine = m_Root.Path() / "Assets" / "spine";
            std::filesystem::create_directories(spine);
            for (const char* name : {"sample.json", "sample.atlas", "sample.png"})
                std::filesystem::copy_file(std::filesystem::path(RC_SAMPLE_DATA) / "Assets" / "spine" / name,
                                           spine / name);
            std::filesystem::create_directories(m_Root.Path() / "Prefab");
            std::ofstream(m_Root.Path() / "Prefab" / "Prefab_ExplosionParticle.json")
                << R"({"Settings": {}, "GameObjects": [
                {"Name": "ExplosionParticle", "Transform": {"Position": [0.0, 0.0, 0.0], "Scale": [10.0, 10.0], "Rotation": 0.0, "CenterPoint": [0.5, 0.5]}}]})";
            std::filesystem::current_path(m_Root.Path());
        }
        // The old working folder is restored in the body. m_Root is a member, so it is only
        // destroyed after this runs, once the process has left that folder.
        ~DamageSkins() override
        {
            std::filesystem::current_path(m_Previous);
            m_Textures.ShutdownAll();
            Graphics::DestroyTextureManager();
        }
        // Polls (never blocking) until the skeleton has loaded or failed.
        static bool Loaded(Engine::SpineAnimator& animator)
        {
            // The wait is at most 2000 × 5 ms, about 10 s. It ends early once resources exist or
            // once loading stops without them.
            for (int i = 0; i < 2000 && !animator.GetSpineResources() && animator.IsLoading(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return animator.GetSpineResources() != nullptr;
        }
        // This counts the objects whose names start with ExplosionParticle, the name given in the
        // prefab written above.
        static std::size_t Particles() { return Engine::FindGameObjectsByPrefix("ExplosionParticle").size(); }

        TestSupport::TempFolder m_Root;
        std::filesystem::path m_Previous;
        Graphics::TextureManager& m_Textures;
    };

    TEST_F(DamageSkins, HitsSwitchTheSkinAtTheThresholdsOnly)
    {
        const std::uint64_t id = MakeCharacter({300.0f, 400.0f});
        Engine::SpineAnimator& animator = Attach<Engine::SpineAnimator>(id, "sample.atlas", "sample.json");
        ASSERT_TRUE(Loaded(animator));
        Health& health = Get<Health>(id);
        health.UsesDamageSkins = true;
        health.FullHealthThreshold = 66.0f;
        health.LowHealthThreshold = 33.0f;
        health.SetFullHealthSkin("normal");
        health.SetMedHealthSkin("damaged");
        health.SetLowHealthSkin("wrecked");
        health.StunTime = 0.0f;
        // The hit-stop starts at 0.1, and the first hit leaves it at that value.
        Engine::Hitstop& hitstop = Attach<Engine::Hitstop>(id, 0.1f);

        struct Hit
        {
            float damage;
            const char* skin;
            float hitstop;
            std::size_t particles;
        };
        // From 100 health: 10 leaves 90, above 66, so the skin stays normal and nothing is
        // spawned. 40 leaves 50, so the skin becomes damaged, with 0.2 and one particle. 30 leaves
        // 20, below 33, so the skin becomes wrecked, with 0.4 and two particles. 5 leaves 15,
        // still wrecked, so nothing changes.
        for (const Hit hit : {Hit{10.0f, "normal", 0.1f, 0}, Hit{40.0f, "damaged", 0.2f, 1},
                              Hit{30.0f, "wrecked", 0.4f, 2}, Hit{5.0f, "wrecked", 0.4f, 2}})
        {
            health.TakeDamage(hit.damage, 0, 0.0f, 0.0f, false);
            SCOPED_TRACE(health.CurrentHealth);
            EXPECT_EQ(animator.GetSkinName(), hit.skin);
            EXPECT_FLOAT_EQ(hitstop.TimeLeft, hit.hitstop) << "each change doubles the running hit-stop";
            ASSERT_EQ(Particles(), hit.particles);
        }
        for (const std::uint64_t particle : Engine::FindGameObjectsByPrefix("ExplosionParticle"))
            EXPECT_EQ(Position(particle), Position(id)) << "the particle starts at the object";
    }

    class Revive : public HealthFeedback
    {
    protected:
        void SetUp() override
        {
            HealthFeedback::SetUp();
            m_Previous = std::filesystem::current_path();
            std::filesystem::create_directories(m_Root.Path() / "Prefab");
            std::ofstream(m_Root.Path() / "Prefab" / "Prefab_ReviveEffect.json") << R"({"GameObjects": [
                {"Name": "ReviveEffect", "Transform": {"Position": [0.0, 0.0, 0.0], "Scale": [10.0, 10.0], "Rotation": 0.0, "CenterPoint": [0.5, 0.5]},
                 "ReviveEffect": {"Timer": 2.0, "Turn Off Time": 0.5}}]})";
            std::filesystem::current_path(m_Root.Path());
        }
        // The interrupted-revive restore runs before the working folder and the fixture are torn
        // down, so a revive still running after a failed assertion is wound up inside this test.
        void TearDown() override
        {
            Feedback::RestoreAfterInterruptedRevive();
            std::filesystem::current_path(m_Previous);
            HealthFeedback::TearDown();
        }
        // A revived player whose second dead behaviour holds the revive numbers.
        static std::uint64_t MakeRevived(const char* numbers)
        {
            // The character stands at (100, 300). This is the point cam_force_center shows, and
            // the point the recovery offset is added to.
            const std::uint64_t id = MakeCharacter({100.0f, 300.0f});
            Health& health = Get<Health>(id);
            // The revive numbers sit in the second dead behaviour; the Stun entry before it
            // carries no data.
            health.DeadBehaviors = {{"Stun", "", false}, {"Revive", numbers, false}};
            health.RecoveryOffset = {50.0f, 10.0f, 0.0f};
            health.ReviveRequest = true;
            return id;
        }
        static std::string Var(const char* name) { return Utility::FindConVar(name)->GetValue(); }

        TestSupport::TempFolder m_Root;
        std::filesystem::path m_Previous;
        // lut_game is set to 3 so the test can see it put back after the revive sets it to 0.
        // timescale starts at −1.0f, so the "1" seen afterwards is not a copy of that earlier
        // value.
        TestSupport::ScopedConVar m_Lut{"lut_game", "3"};
        TestSupport::ScopedConVar m_TimeScale{"timescale", "-1.0f"};
    };

    TEST_F(Revive, RunsInSlowMotionAndRestoresTimeScaleAndCamera)
    {
        const std::uint64_t id = MakeRevived("0.25 1.5 8");
        SetFrameSeconds(0.1);
        Feedback::Recover(id, 0.1f);
        EXPECT_EQ(Var("timescale"), "0.25");
        EXPECT_EQ(Var("cam_force_zoom"), "3");
        EXPECT_EQ(Var("cam_force_center"), "100 300");
        EXPECT_EQ(Var("lut_game"), "0");
        EXPECT_TRUE(Feedback::IsReviveRunning());
        const std::uint64_t effect = Engine::FindGameObjectByName("ReviveEffect");
        ASSERT_NE(effect, 0u);
        // 100 + 50 = 150 and 300 + 10 = 310, so the offset is used unmirrored for this character's
        // facing.
        EXPECT_EQ(Position(effect), glm::vec2(150.0f, 310.0f)) << "at the recovery offset, mirrored by the facing";

        // Ends when the time since death reaches 8 x 0.5 x 0.25 x 0.5 = 0.5.
        int calls = 1;
        while (Get<Health>(id).ReviveRequest && calls < 100)
        {
            Feedback::Recover(id, 0.1f);
            ++calls;
        }
        EXPECT_EQ(calls, 6);
        EXPECT_EQ(Var("timescale"), "1");
        EXPECT_EQ(Var("cam_force_zoom"), "");
        EXPECT_EQ(Var("cam_force_center"), "");
        EXPECT_FALSE(Feedback::IsReviveRunning());
    }

    TEST_F(Revive, ALevelThatEndsMidReviveGetsTheColourTableAndTimeScaleBack)
    {
        const std::uint64_t id = MakeRevived("0.5 1 100");
        SetFrameSeconds(0.1);
        Feedback::Recover(id, 0.1f);
        ASSERT_EQ(Var("timescale"), "0.5");
        // Every system receives the unload, as at the end of a level. The revive numbers "0.5 1
        // 100" keep the revive from ending by itself first.
        for (Engine::ISystem* system : Engine::GetSystems())
            system->OnLevelUnload("levels/Level_Abilities.json");
        EXPECT_EQ(Var("lut_game"), "3");
        EXPECT_EQ(Var("timescale"), "1");
        EXPECT_EQ(Var("cam_force_center"), "");
        EXPECT_FALSE(Feedback::IsReviveRunning());
    }

    TEST_F(Revive, TheEffectTurnsItsColoursOffThenGoes)
    {
        const std::uint64_t id = MakeObjectAt({0.0f, 0.0f, 0.0f});
        // The component is attached directly, without the prefab, so Timer and TurnOffTime are set
        // by hand to match the prefab's values.
        Engine::ReviveEffect& effect = Attach<Engine::ReviveEffect>(id);
        effect.Timer = 2.0f;
        effect.TurnOffTime = 0.5f;
        Attach<Engine::MotionBlurEffect>(id, glm::uvec2(0, 0), std::vector<glm::vec4>{glm::vec4(1.0f)});
        SetFrameSeconds(0.5);
        const auto palette = [&] { return Get<Engine::MotionBlurEffect>(id).ColorPalette; };
        // One frame sends LogicUpdate to the ReviveEffect pool only, and each frame advances it by
        // the 0.5 s frame time.
        const auto frame = []
        { Engine::ComponentPool<Engine::ReviveEffect>::Dispatch(Engine::Event(Engine::Events::LogicUpdate)); };
        // Timer trace with 0.5 s frames: 2 → 1.5 → 1, so the palette is still white. Then 0.5,
        // where TurnOffTime is reached and the palette turns black. Then 0, where the object is
        // flagged for destruction.
        frame();
        frame();
        EXPECT_EQ(palette().front().Color, glm::vec4(1.0f)) << "1 s left";
        frame();
        ASSERT_EQ(palette().size(), 1u);
        EXPECT_EQ(palette().front().Color, glm::vec4(0.0f)) << "0.5 s left";
        EXPECT_FALSE(Engine::GetGameObject(id).GetDestroyFlag());
        frame();
        EXPECT_TRUE(Engine::GetGameObject(id).GetDestroyFlag());
    }
} // namespace
