#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/ComponentTypes.h"

#include "Engine/ComponentPool.h"
#include "Engine/GameObject.h"
#include "Engine/Transform.h"
#include "Game/Audio/AudioBump.h"
#include "Game/Audio/Listener.h"
#include "Game/Audio/Speaker.h"
#include "Game/Gameplay/AI.h"
#include "Game/Gameplay/AltEffects/Buff.h"
#include "Game/Gameplay/AltEffects/Stomp.h"
#include "Game/Gameplay/AltEffects/Taser.h"
#include "Game/Gameplay/Bomb.h"
#include "Game/Gameplay/CharacterInput.h"
#include "Game/Gameplay/CharacterMovementController.h"
#include "Game/Gameplay/Combat.h"
#include "Game/Gameplay/Explosion.h"
#include "Game/Gameplay/Follow.h"
#include "Game/Gameplay/Health.h"
#include "Game/Gameplay/Hitstop.h"
#include "Game/Gameplay/Laser.h"
#include "Game/Gameplay/MonkeyAI.h"
#include "Game/Gameplay/MovementC.h"
#include "Game/Gameplay/NodeMap.h"
#include "Game/Gameplay/ReviveEffect.h"
#include "Game/Gameplay/RotateTowards.h"
#include "Game/Gameplay/Spawner.h"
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
#include "Physics/ColliderCircle.h"
#include "Physics/ColliderLine.h"
#include "Physics/ColliderPolygon.h"
#include "Physics/RigidBody.h"
#include "Utility/Log.h"

#include <cstdint>

namespace Engine
{
    namespace
    {
        // Registers T and checks that it got the id of its row: ids are registration indices,
        // so a row that is switched off shifts every later type, and level files, object tables
        // and per-object walks would then see the wrong types.
        template <class T> void Row(std::uint64_t id, std::int32_t updateOrder)
        {
            const std::uint64_t registered = ComponentPool<T>::Register(updateOrder);
            if (registered != id)
                Utility::LogError() << "Engine::RegisterComponentTypes(): " << T::TypeName << " registered with id "
                                    << registered << " instead of its id " << id
                                    << "; a type listed before it is not registered" << std::endl;
        }
    } // namespace

    void RegisterComponentTypes()
    {
        static const bool registered = []
        {
            // clang-format off
            //  Type                                      Id  Update order
            Row<CharacterMovementController>(                0,  2);
            Row<SpineAnimator>(                              1,  4);
            Row<Transform>(                                  2, 10);
            Row<MotionBlurEffect>(                           3, 10);
            Row<AudioBump>(                                  4, 10);
            Row<UI::UIComponent>(                            5, 10);
            Row<UI::ImageToggler>(                           6, 10);
            Row<Combat>(                                     7,  5);
            Row<NodeMap>(                                    8, 10);
            Row<Renderable>(                                 9, 10);
            Row<ReviveEffect>(                              10, 10);
            Row<Physics::RigidBody>(                        11,  7);
            Row<Physics::ColliderLine>(                     12, 10);
            Row<Physics::ColliderPolygon>(                  13, 10);
            Row<Physics::ColliderCircle>(                   14, 10);
            Row<ClickCheck>(                                15, 10);
            Row<UtiliMove>(                                 16,  9);
            Row<Speaker>(                                   17, 10);
            Row<Listener>(                                  18, 10);
            Row<CharacterInput>(                            19,  0);
            Row<Health>(                                    20,  8);
            Row<ParticleSystem>(                            21, 10);
            Row<Parallax>(                                  22, 10);
            Row<AI>(                                        23,  1);
            Row<Overtime>(                                  24, 10);
            Row<Spawner>(                                   25, 10);
            Row<ShadowCaster>(                              26, 10);
            Row<Light>(                                     27, 10);
            Row<SplashScreenAnimator>(                      28, 10);
            Row<MonkeyAI>(                                  29, 10);
            Row<RotateTowards>(                             30, 10);
            Row<CameraTarget>(                              31, 10);
            Row<CameraPathController>(                      32, 10);
            Row<MovementC>(                                 33,  6);
            Row<VFXEmitter>(                                34,  3);
            Row<Bomb>(                                      35, 10);
            Row<Laser>(                                     36, 10);
            Row<Explosion>(                                 37, 10);
            Row<LoadingScreen>(                             38, 10);
            Row<Follow>(                                    39, 10);
            Row<ScoreText>(                                 40, 10);
            Row<ControlIcon>(                               41, 10);
            Row<AltEffects::Stomp>(                         42, 10);
            Row<AltEffects::Buff>(                          43, 10);
            Row<AltEffects::Taser>(                         44, 10);
            Row<Hitstop>(                                   45, 10);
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
