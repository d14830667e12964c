#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/ComponentTypes.h"

#include "Engine/ComponentPool.h"
#include "Engine/Components/AI.h"
#include "Engine/Components/AltEffects/Buff.h"
#include "Engine/Components/AltEffects/Stomp.h"
#include "Engine/Components/AltEffects/Taser.h"
#include "Engine/Components/AudioBump.h"
#include "Engine/Components/Bomb.h"
#include "Engine/Components/CameraPathController.h"
#include "Engine/Components/CameraTarget.h"
#include "Engine/Components/CharacterInput.h"
#include "Engine/Components/CharacterMovementController.h"
#include "Engine/Components/ClickCheck.h"
#include "Engine/Components/Combat.h"
#include "Engine/Components/ControlIcon.h"
#include "Engine/Components/Explosion.h"
#include "Engine/Components/Follow.h"
#include "Engine/Components/Health.h"
#include "Engine/Components/Hitstop.h"
#include "Engine/Components/Laser.h"
#include "Engine/Components/Light.h"
#include "Engine/Components/Listener.h"
#include "Engine/Components/LoadingScreen.h"
#include "Engine/Components/MonkeyAI.h"
#include "Engine/Components/MotionBlurEffect.h"
#include "Engine/Components/MovementC.h"
#include "Engine/Components/NodeMap.h"
#include "Engine/Components/Overtime.h"
#include "Engine/Components/Parallax.h"
#include "Engine/Components/ParticleSystem.h"
#include "Engine/Components/Renderable.h"
#include "Engine/Components/ReviveEffect.h"
#include "Engine/Components/RotateTowards.h"
#include "Engine/Components/ScoreText.h"
#include "Engine/Components/ShadowCaster.h"
#include "Engine/Components/Spawner.h"
#include "Engine/Components/Speaker.h"
#include "Engine/Components/SpineAnimator.h"
#include "Engine/Components/SplashScreenAnimator.h"
#include "Engine/Components/UI/ImageToggler.h"
#include "Engine/Components/UI/UIComponent.h"
#include "Engine/Components/UtiliMove.h"
#include "Engine/Components/VFXEmitter.h"
#include "Engine/GameObject.h"
#include "Engine/Transform.h"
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
