/*
 * Builds the fixture's two out-of-line helpers: a count of live components across every registered
 * component pool, and one game object that carries many component types at once.
 * MakeEveryComponent creates and names the object, then attaches each component and sets members
 * to values other than what its constructor gives. A write of that object followed by a read back
 * then shows whether each member survives the JSON form. LiveComponents lets a test compare the
 * number of live components before and after an operation, such as a read or a destroy.
 */
#include "JsonFormFixture.h"

#include "Game/Audio/AudioBump.h"
#include "Game/Audio/Listener.h"
#include "Game/Audio/Speaker.h"
#include "Game/Gameplay/AI.h"
#include "Game/Gameplay/AltEffects/AltEffectSettings.h"
#include "Game/Gameplay/Bomb.h"
#include "Game/Gameplay/CharacterInput.h"
#include "Game/Gameplay/CharacterMovementController.h"
#include "Game/Gameplay/Combat.h"
#include "Game/Gameplay/Explosion.h"
#include "Game/Gameplay/Follow.h"
#include "Game/Gameplay/Health.h"
#include "Game/Gameplay/Laser.h"
#include "Game/Gameplay/MonkeyAI.h"
#include "Game/Gameplay/MovementC.h"
#include "Game/Gameplay/NodeMap.h"
#include "Game/Gameplay/ReviveEffect.h"
#include "Game/Gameplay/RotateTowards.h"
#include "Game/Gameplay/Spawner.h"
#include "Game/UI/Button.h"
#include "Game/UI/Image.h"
#include "Game/UI/ImageToggler.h"
#include "Game/UI/Slider.h"
#include "Game/UI/Text.h"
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
#include "Physics/ColliderCircle.h"
#include "Physics/ColliderLine.h"
#include "Physics/ColliderPolygon.h"
#include "Physics/RigidBody.h"

namespace TestSupport
{
    // Walks each ComponentTypeRecord in the registry and each slot index below its Count, adding
    // one for every slot whose Get is non-null. Freed slots add nothing, so a pool with Count 5
    // and two freed slots adds 3; an empty registry gives 0.
    std::uint64_t JsonFormTest::LiveComponents()
    {
        std::uint64_t live = 0;
        for (const Engine::ComponentTypeRecord& record : Engine::GetComponentRegistry())
            for (std::uint64_t i = 0, n = record.Count(); i < n; ++i)
                live += record.Get(i) != nullptr;
        return live;
    }

    std::uint64_t JsonFormTest::MakeEveryComponent(const std::string& name)
    {
        using namespace Engine;
        namespace FX = Engine::AltEffects;
        // The object is created and named before any component is attached; the tests use the name
        // to find the object again after a read.
        const std::uint64_t id = CreateGameObject();
        GetGameObject(id).SetName(name);

        // Attach returns the new component by reference, so members that no constructor argument
        // covers, such as CenterPoint here, are set on that reference right away.
        Attach<Transform>(id, glm::vec3(1.5f, -2.25f, 3.0f), glm::vec2(4.0f, 5.0f), 0.75f).CenterPoint =
            glm::vec2(0.25f, 0.125f);
        Attach<CameraTarget>(id);
        auto& path = Attach<CameraPathController>(id);
        path.DestroyWhenComplete = false;
        // Two path nodes, each a position and a number, so the list form holds more than one
        // element.
        path.Nodes = {{glm::vec3(1.0f, 2.0f, 3.0f), 0.5f}, {glm::vec3(-4.0f, 5.0f, 0.25f), 2.0f}};
        auto& renderable = Attach<Renderable>(id);
        renderable.AnimationTimescale = 12.0f;
        renderable.UseFullScreenMesh = true;
        renderable.Material.SetColorScalar(glm::vec4(0.5f, 0.25f, 1.0f, 1.0f));
        Attach<Physics::RigidBody>(id, false, 900.0f, 0.5f, 0.25f, 0.125f, 0.75f, 2.0f);
        // The three colliders each use a different ColliderGroup, so the group written for each
        // one can be told apart from the others.
        Attach<Physics::ColliderCircle>(id, 7.5f, glm::vec2(1.0f, -1.0f), true, Physics::ColliderGroup::ENEMY);
        const glm::vec2 points[] = {{0.0f, 0.0f}, {10.0f, 0.0f}, {10.0f, 5.0f}, {0.0f, 5.0f}};
        // The count 4 matches the four points of the array above.
        Attach<Physics::ColliderPolygon>(id, points, 4, false, Physics::ColliderGroup::PLATFORM);
        Attach<Physics::ColliderLine>(id, glm::vec2(-3.0f, 0.0f), glm::vec2(3.0f, 1.0f), false,
                                      Physics::ColliderGroup::MOVING_PLATFORM);
        auto& speaker = Attach<Speaker>(id);
        speaker.Sounds = {"hum", "clank"};
        speaker.VelocityOn = true;
        Attach<Listener>(id, true);
        // The leading :: looks the type up in the global namespace, not in Engine.
        auto& movement = Attach<::CharacterMovementController>(id, 300.0f, 2000.0f, 3, 1500.0f, 0.5f);
        movement.Facing = -1;
        movement.LandCameraShakeStrength = 2.0f;
        movement.MoveSFX = "step";
        movement.JumpSFX = "hop";
        auto& input = Attach<CharacterInput>(id, false);
        // One default mapping, so that the list is written with an element in it.
        input.AnalogMappings.resize(1);
        auto& health = Attach<Health>(id, 150.0f, Health::BADGUYS, 0.5f, 2.0f, -1.0f);
        health.HeavySFX = "heavy";
        health.HeavyThreshold = 30.0f;
        // emplace_back adds a default status icon, and back() then sets members on that new
        // element.
        health.StatusIcons.emplace_back();
        health.StatusIcons.back().Threshold = 25.0f;
        health.StatusIcons.back().Material.SetBlendMode(Graphics::BlendMode::AddColor);
        health.OnDeathStat = ScoreTracker::KILLS_CRASH;
        // Aggregate initialisation: a UI path followed by two numbers.
        health.DamageShakePaths.push_back({Utility::UIPath{"Bar/Fill"}, 0.5f, 3.0f});
        // A dead behaviour made of a name, an argument text and a flag.
        health.DeadBehaviors.push_back({"Load Level", "level2.json", true});
        health.DeathControllerRumbleTime = 250;
        // The atlas and skeleton names are only text here; the form carries them by name.
        auto& animator = Attach<SpineAnimator>(id, "hero.atlas", "hero.json");
        animator.SetDefaultAnimation("walk");
        animator.Material.SetColorScalar({0.5f, 0.25f, 1.0f, 1.0f});
        Attach<ParticleSystem>(id);
        auto& parallax = Attach<Parallax>(id);
        parallax.MovementTimeOffset = glm::vec2(0.5f, 1.5f);
        parallax.MovementAmount = glm::vec2(3.0f, 4.0f);
        auto& ai = Attach<AI>(id, 100.0f, 50.0f, 25.0f, 5.0f, 2.0f, 1.0f, glm::vec2(3.0f, 4.0f), NodeMap::HIHAT);
        ai.ActionTime = 0.75f;
        ai.ActionTimer.Duration = 0.75f;
        ai.Cluster = 0.5f;

        // Both combos are added before AddAttack, which names the combo "Punches" that the attack
        // joins.
        auto& combat = Attach<Combat>(id);
        combat.AddCombo("Punches");
        combat.AddCombo("Kicks");
        Combat::Attack attack(0.4f, "punch", true, false, true);
        attack.LoopingAnimation = true;
        attack.AnimationTimescale = 1.5f;
        // Every member of the settings is set before std::move below, because taser is null once
        // it has been moved into the key frame.
        auto taser = std::make_unique<FX::UrbanTaserSettings>();
        taser->Time = 2.0f;
        taser->Center = glm::vec2(1.0f, 2.0f);
        taser->MaxEnemiesAffected = 3;
        // The key frame takes ownership of the alt-effect settings, which are paired with the
        // effect name "UrbanTaser".
        Combat::Attack::KeyFrame frame(0.25f, "whoosh", true, false, true, "UrbanTaser", std::move(taser), 0);
        frame.OneShotAltEffect = true;
        frame.CameraShakeStrength = 4.0f;
        Combat::Attack::KeyFrame::Hitbox box(glm::vec2(10.0f, 5.0f), glm::vec2(20.0f, 0.0f), 12.0f,
                                             glm::vec2(300.0f, 100.0f), 0, 0.1f);
        box.RumbleTimeUser = 250;
        box.KnockDown = true;
        // The hitbox is given its extra members before AddHitbox, and the frame is complete before
        // AddKeyFrame.
        frame.AddHitbox(box);
        attack.AddKeyFrame(frame);
        // A second key frame with an empty sound, "None" and null settings, so the form also
        // covers a frame that has no alt effect.
        attack.AddKeyFrame(Combat::Attack::KeyFrame(0.5f, "", false, true, false, "None", nullptr, 0));
        combat.AddAttack("Punches", attack);

        // The UI tree built below has root children Menu (with child Start), Back, Play (a button
        // with child Face), Volume (a slider) and Title (a text). That gives nested children and
        // several element kinds in a single form.
        auto& ui = Attach<UI::UIComponent>(id, UI::UITransform::TopLeft, glm::vec3(10.0f, -20.0f, 2.0f),
                                           glm::vec2(2.0f, 3.0f), 0.5f);
        ui.InWorldSpace = true;
        // AddChild returns the new element, which is used to hang Start under Menu.
        UI::UIElement* menu = ui.GetRoot().AddChild(
            "Menu", std::make_unique<UI::Image>(glm::vec3(1.0f, 2.0f, 3.0f), glm::vec2(4.0f, 5.0f), 0.25f, false));
        Graphics::Material startMaterial;
        startMaterial.SetColorScalar(glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
        menu->AddChild("Start",
                       std::make_unique<UI::Image>(startMaterial, glm::vec3(0.0f), glm::vec2(1.0f), 0.0f, true));
        ui.GetRoot().AddChild("Back", UI::CreateDefaultImage());
        // Two button functions, the second with an empty argument, and two colours.
        auto button = std::make_unique<UI::Button>(
            glm::vec3(5.0f, 6.0f, 7.0f), glm::vec2(300.0f, 80.0f),
            std::vector<UI::ButtonFunction>{{"Load Level", "mainmenu.json"}, {"Close Pause", ""}}, true,
            std::vector<glm::vec4>{glm::vec4(0.5f, 0.5f, 0.5f, 1.0f), glm::vec4(0.25f)});
        button->SetStateMaterial(UI::Button::ActiveHover, startMaterial);
        button->SetNeighborName(UI::Button::DownNeighbour, "Volume");
        button->Selected = true;
        button->OnHoverCamShakeStrength = 4.0f;
        button->OnHoverCamShakeTime = 0.5f;
        button->ShakeAmplitude = 3.0f;
        button->AddChild("Face",
                         std::make_unique<UI::Image>(startMaterial, glm::vec3(0.0f), glm::vec2(1.0f), 0.0f, true));
        ui.GetRoot().AddChild("Play", std::move(button));
        // The slider's value 0.75 lies inside its range of 0 to 1, and its Step is 0.25.
        auto slider = std::make_unique<UI::Slider>(glm::vec3(0.0f, -100.0f, 1.0f), glm::vec2(400.0f, 40.0f), 0.0f, true,
                                                   0.0f, 1.0f, 0.75f, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f),
                                                   glm::vec4(0.0f, 0.0f, 0.0f, 0.5f));
        slider->Step = 0.25f;
        slider->EventType = Utility::PooledString("BusVolumeChanged");
        // The event data holds two bus paths separated by a semicolon.
        slider->SetEventData("bus:/Unpaused/Music;bus:/Paused/Music");
        slider->SetNeighborName(0, "Play");
        UI::Slider::Knob knob;
        knob.Material = startMaterial;
        knob.Scale = 1.5f;
        slider->SetKnob(knob);
        slider->SetFrontMaterials({startMaterial});
        ui.GetRoot().AddChild("Volume", std::move(slider));
        // The title text contains a line break, which the JSON text has to escape.
        ui.GetRoot().AddChild("Title", std::make_unique<UI::Text>("UI_Fonts_Graffiti_Fill_v2.ttf", "Rattle\nCage",
                                                                  glm::vec3(0.0f, 200.0f, 0.0f),
                                                                  glm::vec2(600.0f, 150.0f), 0.0f));

        // SpawnEnemies is set to false on the returned reference, against whatever the constructor
        // gives it.
        Attach<Spawner>(id, 1, 2, 3, std::vector<Spawner::SpawnSession>{{20.0f, 1, 2, 3}, {10.0f, 4, 5, 6}})
            .SpawnEnemies = false;
        Attach<ControlIcon>(id);
        Attach<ShadowCaster>(id).ShadowWidth = 120.0f;
        MonkeyAI::MarkovMachine machine;
        // The machine as a reader builds it: states 1 to 6, current state 1.
        machine.States = {{{{2, 40.0f}, {3, 60.0f}}, 1}, {{}, 2}, {{{5, 25.0f}}, 3}, {{}, 4}, {{}, 5}, {{}, 6}};
        machine.CurrentState = 1;
        Attach<MonkeyAI>(id, 80.0f, 2, machine);
        // A buffer size of 8 by 4 and a single colour.
        auto& blur = Attach<MotionBlurEffect>(id, glm::uvec2(8u, 4u), std::vector<glm::vec4>{glm::vec4(1.0f)});
        blur.ClearColor = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
        blur.TraversalTime = 2.5f;
        MovementC::Cycle cycle;
        // Only the second target point is moved, so the form must keep its other points at their
        // defaults.
        cycle.TargetPoints[1].Position = glm::vec2(100.0f, 0.0f);
        cycle.TimeInCycle = 10.0f;
        Attach<MovementC>(id, std::vector<MovementC::Cycle>{cycle});
        auto& bump = Attach<AudioBump>(id);
        bump.AudioBus = "bus:/Music";
        bump.Easing = "SinIn";
        Attach<Bomb>(id, 1.5f, 2.0f);
        Attach<UtiliMove>(id).ShouldShake = true;
        Attach<Overtime>(id);
        Attach<Laser>(id, glm::vec2(0.0f, 1.0f), glm::vec2(50.0f, 1.0f), 200.0f, 5.0f, 1.5f, glm::vec2(10.0f, 20.0f));
        Attach<Explosion>(id).MaxRadius = 40.0f;
        auto& map = Attach<NodeMap>(id);
        map.Type = NodeMap::CRASH;
        NodeMap::Node node;
        node.Position = glm::vec2(5.0f, 6.0f);
        node.HiHatAttack = true;
        // The connection starts at the node's own position, (5, 6).
        node.Connections.push_back({glm::vec2(5.0f, 6.0f), glm::vec2(7.0f, 8.0f), true});
        map.Nodes.push_back(node);
        // Two flags combined with a bitwise OR; the run and hit members are then set to match
        // them.
        auto& vfx = Attach<VFXEmitter>(id, VFXEmitter::Run | VFXEmitter::Hit);
        vfx.RunOffset = glm::vec3(1.0f, 2.0f, 3.0f);
        vfx.HitDamageScale = 0.5f;
        vfx.HitMaterial.SetBlendMode(Graphics::BlendMode::AddColor);
        Attach<Light>(id);
        Attach<RotateTowards>(id).TargetedGameObjectName = "Band";
        Attach<LoadingScreen>(id);
        auto& follow = Attach<Follow>(id);
        follow.ObjectToFollow = "Band";
        follow.FixedOffset = glm::vec3(1.0f, 2.0f, 3.0f);
        Attach<ScoreText>(id).ScorePath.Path = "Score/Value";
        Attach<ClickCheck>(id).IntroBypass = false;
        Attach<UI::ImageToggler>(id, "Keys", "Pad");
        Attach<ReviveEffect>(id).Timer = 3.0f;
        Attach<SplashScreenAnimator>(id).InitSound = "intro";
        // The caller passes this id to Write, or checks it against LiveComponents.
        return id;
    }
} // namespace TestSupport
