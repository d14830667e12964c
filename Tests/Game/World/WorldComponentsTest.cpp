// The world and UI component types: names, handler tables, constructor defaults, copies and
// reflection records. The types are not registered here (the program's ordered component table
// does that); everything below works on the pools and records directly.
#include "Engine/EngineEvents.h"
#include "Game/UI/Image.h"
#include "Game/UI/ImageToggler.h"
#include "Game/UI/UIComponent.h"
#include "Game/World/CameraPathController.h"
#include "Game/World/CameraTarget.h"
#include "Game/World/ClickCheck.h"
#include "Game/World/ControlIcon.h"
#include "Game/World/Light.h"
#include "Game/World/LoadingScreen.h"
#include "Game/World/MotionBlurEffect.h"
#include "Game/World/Overtime.h"
#include "Game/World/Parallax.h"
#include "Game/World/ParticleSystem.h"
#include "Game/World/Renderable.h"
#include "Game/World/ScoreText.h"
#include "Game/World/ShadowCaster.h"
#include "Game/World/SpineAnimator.h"
#include "Game/World/SplashScreenAnimator.h"
#include "Game/World/UtiliMove.h"
#include "Game/World/VFXEmitter.h"
#include "Utility/ReflectBuilders.h"

#include <gmock/gmock.h>

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using namespace Engine;

namespace
{

    // One expectation row per component type. It holds the TypeName constant and its expected
    // text, a thunk that builds and discards one instance, and the pool's static HandlesEvent as a
    // plain function pointer. It also holds the event names that pool must report as handled.
    struct TypeRow
    {
        std::string_view TypeName;
        std::string_view ExpectedName;
        std::function<void()> Construct; // builds one component on the stack
        bool (*Handles)(Utility::PooledString);
        std::set<std::string_view> Events;
    };

    // Args are captured by value, so each call of Construct builds a fresh T from the same
    // arguments. Types whose constructors need arguments pass them here: MotionBlurEffect's
    // resolution and palette, and VFXEmitter's kind bits.
    template <class T, class... Args>
    TypeRow Row(std::string_view expectedName, std::set<std::string_view> events, Args... args)
    {
        return TypeRow{T::TypeName, expectedName, [=] { T component(args...); }, &ComponentPool<T>::HandlesEvent,
                       std::move(events)};
    }

} // namespace

TEST(WorldComponentTypes, NamesAndHandlerTables)
{
    // The expected names carry the class keyword and the full namespace. CameraTarget's empty set
    // means its pool handles no event at all.
    const std::vector<TypeRow> rows = {
        Row<SpineAnimator>("class Engine::SpineAnimator", {"LogicUpdate", "Draw"}),
        Row<MotionBlurEffect>("class Engine::MotionBlurEffect", {"LogicUpdate", "Draw"}, glm::uvec2(2, 2),
                              std::vector<glm::vec4>{}),
        Row<UI::UIComponent>("class Engine::UI::UIComponent", {"LogicUpdate", "UIDraw", "DebugDraw"}),
        Row<UI::ImageToggler>("class Engine::UI::ImageToggler", {"Init", "LogicUpdate"}),
        Row<Renderable>("class Engine::Renderable", {"LogicUpdate", "Draw"}),
        Row<ClickCheck>("class Engine::ClickCheck", {"LogicUpdate"}),
        Row<UtiliMove>("class Engine::UtiliMove", {"Init", "LogicUpdate"}),
        Row<ParticleSystem>("class Engine::ParticleSystem", {"Init", "LogicUpdate", "Draw"}),
        Row<Parallax>("class Engine::Parallax", {"PostLogicUpdate"}),
        Row<Overtime>("class Engine::Overtime", {"LogicUpdate"}),
        Row<ShadowCaster>("class Engine::ShadowCaster", {"Light/ShadowsDraw"}),
        Row<Light>("class Engine::Light", {"Light/ShadowsDraw"}),
        Row<SplashScreenAnimator>("class Engine::SplashScreenAnimator", {"Init", "LogicUpdate"}),
        Row<CameraTarget>("class Engine::CameraTarget", {}),
        Row<CameraPathController>("class Engine::CameraPathController", {"LogicUpdate"}),
        Row<VFXEmitter>("class Engine::VFXEmitter", {"LogicUpdate"}, 0),
        Row<LoadingScreen>("class Engine::LoadingScreen", {"LogicUpdate", "LoadingScreenUpdate", "LoadingScreenDraw"}),
        Row<ScoreText>("class Engine::ScoreText", {"LogicUpdate"}),
        Row<ControlIcon>("class Engine::ControlIcon", {"Init", "LogicUpdate"}),
    };
    for (const TypeRow& row : rows)
    {
        SCOPED_TRACE(row.ExpectedName);
        EXPECT_EQ(row.TypeName, row.ExpectedName);
        // Constructing before the table is checked catches a type whose constructor would change
        // what its pool handles.
        row.Construct();
        row.Construct(); // a second construction leaves the table as it is
        // Every event the engine knows is checked both ways. A handled event missing from the set
        // fails, and so does a listed event the pool does not handle. The event's name is streamed
        // into the failure message.
        for (const Utility::PooledString& event : Engine::Events::All())
            EXPECT_EQ(row.Handles(event), row.Events.contains(event.View())) << event.View();
    }
}

TEST(WorldComponentTypes, ConstructorDefaults)
{
    // Each row pairs a label with a check lambda. The loop at the end runs each check under a
    // trace of its label, so a failed expectation names its component.
    const std::vector<std::pair<std::string_view, std::function<void()>>> rows = {
        {"SpineAnimator",
         []
         {
             const SpineAnimator plain;
             EXPECT_EQ(plain.GetAtlasFile(), "");
             EXPECT_EQ(plain.GetSkeletonFile(), "");
             EXPECT_EQ(plain.GetDefaultAnimation(), "idle");
             // With files given but nothing loaded, the skin query reports the placeholder text.
             const SpineAnimator loading("hero.atlas", "hero.json");
             EXPECT_EQ(loading.GetAtlasFile(), "hero.atlas");
             EXPECT_EQ(loading.GetSkeletonFile(), "hero.json");
             EXPECT_EQ(loading.GetSkinName(), "<not-loaded>");
         }},
        {"MotionBlurEffect",
         []
         {
             // Palette entries built from plain colours get Probability 1. A WheelColor made
             // without arguments defaults to (1, 0, 1, 1), also with Probability 1.
             const MotionBlurEffect effect(glm::uvec2(4, 2), {glm::vec4(1, 0, 0, 1), glm::vec4(0, 1, 0, 1)});
             EXPECT_FLOAT_EQ(effect.ColorSwitchFrequency, 0.1f);
             EXPECT_FLOAT_EQ(effect.TraversalTime, 1.0f);
             EXPECT_EQ(effect.ClearColor, glm::vec4(0.0f));
             EXPECT_EQ(effect.Resolution, glm::uvec2(4, 2));
             EXPECT_EQ(effect.TimeAccumulator, 0);
             ASSERT_EQ(effect.ColorPalette.size(), 2u);
             EXPECT_EQ(effect.ColorPalette[1].Color, glm::vec4(0, 1, 0, 1));
             EXPECT_EQ(effect.ColorPalette[1].Probability, 1u);
             const MotionBlurEffect::WheelColor added;
             EXPECT_EQ(added.Color, glm::vec4(1, 0, 1, 1));
             EXPECT_EQ(added.Probability, 1u);
         }},
        {"UIComponent",
         []
         {
             // A fresh UI component starts with its anchor marked dirty. Its root is a default
             // Image with no parent and no children.
             const UI::UIComponent ui;
             EXPECT_EQ(ui.GetAnchorFlags(), 0u);
             EXPECT_EQ(ui.GetOffset(), glm::vec3(0.0f));
             EXPECT_EQ(ui.GetTransform().Scale, glm::vec2(1.0f));
             EXPECT_EQ(ui.GetTransform().Rotation, 0.0f);
             EXPECT_TRUE(ui.IsAnchorDirty());
             EXPECT_FALSE(ui.InWorldSpace);
             EXPECT_FALSE(ui.InfluencedByTransform);
             EXPECT_TRUE(ui.GetRoot().GetChildren().empty());
             const auto* root = dynamic_cast<const UI::Image*>(&ui.GetRoot());
             ASSERT_NE(root, nullptr) << "the root is a default Image";
             EXPECT_TRUE(root->ShouldDraw);
             EXPECT_EQ(root->Local.Scale, glm::vec2(1.0f));
             EXPECT_EQ(root->GetParent(), nullptr);
         }},
        {"ImageToggler",
         []
         {
             const UI::ImageToggler toggler;
             EXPECT_EQ(toggler.KeyboardImagePath.Path, "cat.png");
             EXPECT_EQ(toggler.ControllerImagePath.Path, "");
             const UI::ImageToggler given("Keys", "Pad");
             EXPECT_EQ(given.KeyboardImagePath.Path, "Keys");
             EXPECT_EQ(given.ControllerImagePath.Path, "Pad");
         }},
        {"Renderable",
         []
         {
             const Renderable renderable;
             EXPECT_EQ(renderable.AnimationTimescale, 0.0f);
             EXPECT_FALSE(renderable.UpdateFullFrameFB);
             EXPECT_FALSE(renderable.UseFullScreenMesh);
         }},
        {"ClickCheck", [] { EXPECT_TRUE(ClickCheck().IntroBypass); }},
        {"UtiliMove",
         []
         {
             const UtiliMove move;
             EXPECT_EQ(move.MaxSize, glm::vec2(0.0f));
             EXPECT_EQ(move.SizingSpeed, 0.0f);
             EXPECT_FALSE(move.ShouldShake || move.ShakeByCenterPoint || move.Sizing || move.Up);
             EXPECT_EQ(move.ShakeStrength, 0.0f);
         }},
        {"Parallax",
         []
         {
             const Parallax parallax;
             EXPECT_EQ(parallax.MovementTimescale, glm::vec2(1.0f));
             EXPECT_EQ(parallax.MovementAmount, glm::vec2(0.0f));
             EXPECT_EQ(parallax.ParallaxScale, glm::vec2(1.0f, 0.0f));
             // The two phase offsets are only checked to lie in [0, π), not for exact values.
             for (const float phase : {parallax.MovementTimeOffset.x, parallax.MovementTimeOffset.y})
             {
                 EXPECT_GE(phase, 0.0f);
                 EXPECT_LT(phase, 3.1415927f);
             }
         }},
        {"ShadowCaster",
         []
         {
             const ShadowCaster caster;
             EXPECT_EQ(caster.ShadowWidth, 200.0f);
             EXPECT_TRUE(caster.ShadowTexture.IsEmpty()) << "no texture manager in this test";
         }},
        {"SplashScreenAnimator",
         []
         {
             const SplashScreenAnimator splash;
             EXPECT_EQ(splash.FrametimesFile, "Assets/textures/UI/fwsplash/frametimes.txt");
             EXPECT_EQ(splash.SpeedScalar, 1.0f);
             EXPECT_EQ(splash.InitSound, "");
             EXPECT_TRUE(splash.FrameTimes.empty());
             EXPECT_EQ(splash.FrameIndex, 0u);
             EXPECT_EQ(splash.TimeInFrame, 0.0f);
             EXPECT_FALSE(splash.SoundStarted);
         }},
        {"CameraPathController",
         []
         {
             // Timer and CurrentIndex both start at -1, before any node is reached, and the path
             // is set to remove itself when complete.
             const CameraPathController path;
             EXPECT_TRUE(path.Nodes.empty());
             EXPECT_EQ(path.Timer, -1.0f);
             EXPECT_EQ(path.CurrentIndex, -1);
             EXPECT_TRUE(path.DestroyWhenComplete);
         }},
        {"VFXEmitter",
         []
         {
             // The kind bits 5 are stored unchanged. RunLifeTime is the only lifetime with a
             // non-zero default. The other lifetimes and HitDamageScale start at 0, and all four
             // animation rates start at 30.
             const VFXEmitter emitter(5);
             EXPECT_EQ(emitter.Type, 5);
             EXPECT_FLOAT_EQ(emitter.RunLifeTime, 0.3f);
             for (const float rate :
                  {emitter.RunAniScale, emitter.JumpAniScale, emitter.LandAniScale, emitter.HitAniScale})
                 EXPECT_EQ(rate, 30.0f);
             for (const float life :
                  {emitter.JumpLifeTime, emitter.LandLifeTime, emitter.HitLifeTime, emitter.HitDamageScale})
                 EXPECT_EQ(life, 0.0f);
             EXPECT_EQ(emitter.HitOffset, glm::vec3(0.0f));
             // Summing the four unsigned ids checks, in one assertion, that none of the effect
             // objects exists yet.
             EXPECT_EQ(emitter.RunObject.Id + emitter.JumpObject.Id + emitter.LandObject.Id + emitter.HitObject.Id, 0u);
         }},
        {"LoadingScreen",
         []
         {
             const LoadingScreen screen;
             EXPECT_EQ(screen.LastLogicFrame, 0);
             // FadeOutStartFrame starts at -1, unlike LastLogicFrame, which starts at 0.
             EXPECT_EQ(screen.FadeOutStartFrame, -1);
             EXPECT_FALSE(screen.LevelApplied);
         }},
        {"ScoreText",
         []
         {
             const ScoreText score;
             EXPECT_EQ(score.GradePath.Path, "");
             EXPECT_EQ(score.DamageDealtPoints + score.HiHatKillPoints + score.BandHealthPoints, 0);
             EXPECT_FALSE(score.Filled);
         }},
        {"ControlIcon",
         []
         {
             const ControlIcon icon;
             // Only TotalTime has a non-zero time default. Both CurrentPosition and TargetPosition
             // start at 2, so the icon starts with no pending move.
             EXPECT_EQ(icon.TotalTime, 1.0f);
             EXPECT_EQ(icon.ShakeTime, 0.0f);
             EXPECT_EQ(icon.LeftPoint, glm::vec3(0.0f));
             EXPECT_EQ(icon.EasingFunction, "");
             EXPECT_EQ(icon.TexturePath.Path, "");
             EXPECT_EQ(icon.CurrentPosition, 2);
             EXPECT_EQ(icon.TargetPosition, 2);
             EXPECT_FALSE(icon.Locked);
             EXPECT_EQ(icon.ElapsedMoveTime, 0.0f);
         }},
    };
    for (const auto& [name, check] : rows)
    {
        SCOPED_TRACE(name);
        check();
    }
}

// Checked both before and after an instance is constructed, so that neither state of the pool
// reports any handled event.
TEST(WorldComponentTypes, CameraTargetNeverHandlesEvents)
{
    for (const Utility::PooledString& event : Engine::Events::All())
        EXPECT_FALSE(ComponentPool<CameraTarget>::HandlesEvent(event));
    const CameraTarget target;
    for (const Utility::PooledString& event : Engine::Events::All())
        EXPECT_FALSE(ComponentPool<CameraTarget>::HandlesEvent(event));
}

// Copies must not share storage with their source, so edits to a copied vector leave the original
// untouched. Members of the component base, such as the remove flag, are copied along.
TEST(WorldComponentTypes, CopiesOwnTheirContainersAndTexts)
{
    CameraPathController path;
    path.Nodes.push_back({glm::vec3(1, 2, 1.5f), 2.0f});
    path.CurrentIndex = 0;
    path.SetRemoveFlag(true);
    CameraPathController copy(path);
    copy.Nodes[0].TimeAtNode = 9.0f;
    copy.Nodes.push_back({});
    EXPECT_EQ(path.Nodes.size(), 1u);
    EXPECT_EQ(path.Nodes[0].TimeAtNode, 2.0f);
    EXPECT_EQ(copy.CurrentIndex, 0);
    EXPECT_TRUE(copy.GetRemoveFlag()) << "the base members travel with the copy";

    SpineAnimator animator("a.atlas", "a.json");
    animator.SetDefaultAnimation("run");
    const SpineAnimator clone(animator);
    EXPECT_EQ(clone.GetAtlasFile(), "a.atlas");
    EXPECT_EQ(clone.GetSkeletonFile(), "a.json");
    EXPECT_EQ(clone.GetDefaultAnimation(), "run");
    // SetSkin returns false while no skeleton is loaded.
    EXPECT_FALSE(animator.SetSkin("red")) << "nothing is loaded";

    // The copy's palette changes independently of the source's. Its pixel buffer has its own
    // storage, shown by a different data pointer, but equal contents.
    MotionBlurEffect effect(glm::uvec2(3, 1), {glm::vec4(1.0f)});
    MotionBlurEffect effectCopy(effect);
    effectCopy.ColorPalette[0].Probability = 7;
    EXPECT_EQ(effect.ColorPalette[0].Probability, 1u);
    EXPECT_NE(effectCopy.PixelBuffer.GetData(), effect.PixelBuffer.GetData());
    EXPECT_TRUE(effectCopy.PixelBuffer == effect.PixelBuffer);
    EXPECT_EQ(effectCopy.TextureName, effect.TextureName);
}

// The Swap entry of ControlIcon's reflection record exchanges every field in both directions. That
// includes the base class's remove flag and fields left at their defaults: TotalTime 1 moves to b
// and 0.5 moves to a.
TEST(WorldComponentTypes, RecordSwapExchangesEveryFieldOfTwoControlIcons)
{
    ControlIcon a;
    a.LeftPoint = glm::vec3(1, 2, 3);
    a.EasingFunction = "LinIn";
    a.TexturePath.Path = "Icon/Image";
    a.CurrentPosition = 1;
    a.Locked = true;
    ControlIcon b;
    b.TotalTime = 0.5f;
    b.SetRemoveFlag(true);
    Utility::TypeInfoOf<ControlIcon>().Swap(&a, &b);
    EXPECT_EQ(b.LeftPoint, glm::vec3(1, 2, 3));
    EXPECT_EQ(b.EasingFunction, "LinIn");
    EXPECT_EQ(b.TexturePath.Path, "Icon/Image");
    EXPECT_EQ(b.CurrentPosition, 1);
    EXPECT_TRUE(b.Locked);
    EXPECT_EQ(b.TotalTime, 1.0f);
    EXPECT_EQ(a.TotalTime, 0.5f);
    EXPECT_EQ(a.EasingFunction, "");
    EXPECT_TRUE(a.GetRemoveFlag());
    EXPECT_FALSE(a.Locked);
}
