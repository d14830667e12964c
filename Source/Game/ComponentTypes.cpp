#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/ComponentTypes.h"

#include "Engine/GameObject.h"
#include "Engine/Transform.h"
#include "Game/ComponentTypeRows.h"
#include "Game/Gameplay/Hitstop.h"
#include "Physics/ColliderCircle.h"
#include "Physics/ColliderLine.h"
#include "Physics/ColliderPolygon.h"
#include "Physics/RigidBody.h"

#include <cstdint>

// The rows of the engine's and the physics' types; the game's are in the unit of their domain.
RC_COMPONENT_TYPE_ROW(Transform, Engine::Transform)
RC_COMPONENT_TYPE_ROW(RigidBody, Physics::RigidBody)
RC_COMPONENT_TYPE_ROW(ColliderLine, Physics::ColliderLine)
RC_COMPONENT_TYPE_ROW(ColliderPolygon, Physics::ColliderPolygon)
RC_COMPONENT_TYPE_ROW(ColliderCircle, Physics::ColliderCircle)

namespace Engine
{
    void RegisterComponentTypes()
    {
        static const bool registered = []
        {
            // clang-format off
            //  Type                                         Id  Update order
            ComponentTypeRows::CharacterMovementController(  0,  2);
            ComponentTypeRows::SpineAnimator(                1,  4);
            ComponentTypeRows::Transform(                    2, 10);
            ComponentTypeRows::MotionBlurEffect(             3, 10);
            ComponentTypeRows::AudioBump(                    4, 10);
            ComponentTypeRows::UIComponent(                  5, 10);
            ComponentTypeRows::ImageToggler(                 6, 10);
            ComponentTypeRows::Combat(                       7,  5);
            ComponentTypeRows::NodeMap(                      8, 10);
            ComponentTypeRows::Renderable(                   9, 10);
            ComponentTypeRows::ReviveEffect(                10, 10);
            ComponentTypeRows::RigidBody(                   11,  7);
            ComponentTypeRows::ColliderLine(                12, 10);
            ComponentTypeRows::ColliderPolygon(             13, 10);
            ComponentTypeRows::ColliderCircle(              14, 10);
            ComponentTypeRows::ClickCheck(                  15, 10);
            ComponentTypeRows::UtiliMove(                   16,  9);
            ComponentTypeRows::Speaker(                     17, 10);
            ComponentTypeRows::Listener(                    18, 10);
            ComponentTypeRows::CharacterInput(              19,  0);
            ComponentTypeRows::Health(                      20,  8);
            ComponentTypeRows::ParticleSystem(              21, 10);
            ComponentTypeRows::Parallax(                    22, 10);
            ComponentTypeRows::AI(                          23,  1);
            ComponentTypeRows::Overtime(                    24, 10);
            ComponentTypeRows::Spawner(                     25, 10);
            ComponentTypeRows::ShadowCaster(                26, 10);
            ComponentTypeRows::Light(                       27, 10);
            ComponentTypeRows::SplashScreenAnimator(        28, 10);
            ComponentTypeRows::MonkeyAI(                    29, 10);
            ComponentTypeRows::RotateTowards(               30, 10);
            ComponentTypeRows::CameraTarget(                31, 10);
            ComponentTypeRows::CameraPathController(        32, 10);
            ComponentTypeRows::MovementC(                   33,  6);
            ComponentTypeRows::VFXEmitter(                  34,  3);
            ComponentTypeRows::Bomb(                        35, 10);
            ComponentTypeRows::Laser(                       36, 10);
            ComponentTypeRows::Explosion(                   37, 10);
            ComponentTypeRows::LoadingScreen(               38, 10);
            ComponentTypeRows::Follow(                      39, 10);
            ComponentTypeRows::ScoreText(                   40, 10);
            ComponentTypeRows::ControlIcon(                 41, 10);
            ComponentTypeRows::Stomp(                       42, 10);
            ComponentTypeRows::Buff(                        43, 10);
            ComponentTypeRows::Taser(                       44, 10);
            ComponentTypeRows::Hitstop(                     45, 10);
            // clang-format on

            // Rigid bodies pause while their object carries the hit freeze, which lives here,
            // above physics.
            Physics::RigidBody::SetHitstopQuery([](const GameObject& object)
                                                { return object.GetComponent<Hitstop>() != nullptr; });
            return true;
        }();
        (void)registered;
    }
} // namespace Engine
