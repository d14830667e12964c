#pragma once
// One registration function per component type, each defined in the unit of the type's domain
// (Game/Gameplay/GameplayTypes.cpp, Game/World/WorldTypes.cpp, Game/Audio/AudioTypes.cpp,
// Game/UI/UITypes.cpp; the engine and physics types in Game/ComponentTypes.cpp), so that no unit
// includes every type. Engine::RegisterComponentTypes calls them in the one order that gives each
// type its id.
#include "Engine/ComponentPool.h"
#include "Utility/Log.h"

#include <cstdint>

namespace Engine
{
    namespace ComponentTypeRows
    {
        // Registers the type with its update order and checks that it got the id of its row.
        void CharacterMovementController(std::uint64_t id, std::int32_t updateOrder);
        void SpineAnimator(std::uint64_t id, std::int32_t updateOrder);
        void Transform(std::uint64_t id, std::int32_t updateOrder);
        void MotionBlurEffect(std::uint64_t id, std::int32_t updateOrder);
        void AudioBump(std::uint64_t id, std::int32_t updateOrder);
        void UIComponent(std::uint64_t id, std::int32_t updateOrder);
        void ImageToggler(std::uint64_t id, std::int32_t updateOrder);
        void Combat(std::uint64_t id, std::int32_t updateOrder);
        void NodeMap(std::uint64_t id, std::int32_t updateOrder);
        void Renderable(std::uint64_t id, std::int32_t updateOrder);
        void ReviveEffect(std::uint64_t id, std::int32_t updateOrder);
        void RigidBody(std::uint64_t id, std::int32_t updateOrder);
        void ColliderLine(std::uint64_t id, std::int32_t updateOrder);
        void ColliderPolygon(std::uint64_t id, std::int32_t updateOrder);
        void ColliderCircle(std::uint64_t id, std::int32_t updateOrder);
        void ClickCheck(std::uint64_t id, std::int32_t updateOrder);
        void UtiliMove(std::uint64_t id, std::int32_t updateOrder);
        void Speaker(std::uint64_t id, std::int32_t updateOrder);
        void Listener(std::uint64_t id, std::int32_t updateOrder);
        void CharacterInput(std::uint64_t id, std::int32_t updateOrder);
        void Health(std::uint64_t id, std::int32_t updateOrder);
        void ParticleSystem(std::uint64_t id, std::int32_t updateOrder);
        void Parallax(std::uint64_t id, std::int32_t updateOrder);
        void AI(std::uint64_t id, std::int32_t updateOrder);
        void Overtime(std::uint64_t id, std::int32_t updateOrder);
        void Spawner(std::uint64_t id, std::int32_t updateOrder);
        void ShadowCaster(std::uint64_t id, std::int32_t updateOrder);
        void Light(std::uint64_t id, std::int32_t updateOrder);
        void SplashScreenAnimator(std::uint64_t id, std::int32_t updateOrder);
        void MonkeyAI(std::uint64_t id, std::int32_t updateOrder);
        void RotateTowards(std::uint64_t id, std::int32_t updateOrder);
        void CameraTarget(std::uint64_t id, std::int32_t updateOrder);
        void CameraPathController(std::uint64_t id, std::int32_t updateOrder);
        void MovementC(std::uint64_t id, std::int32_t updateOrder);
        void VFXEmitter(std::uint64_t id, std::int32_t updateOrder);
        void Bomb(std::uint64_t id, std::int32_t updateOrder);
        void Laser(std::uint64_t id, std::int32_t updateOrder);
        void Explosion(std::uint64_t id, std::int32_t updateOrder);
        void LoadingScreen(std::uint64_t id, std::int32_t updateOrder);
        void Follow(std::uint64_t id, std::int32_t updateOrder);
        void ScoreText(std::uint64_t id, std::int32_t updateOrder);
        void ControlIcon(std::uint64_t id, std::int32_t updateOrder);
        void Stomp(std::uint64_t id, std::int32_t updateOrder);
        void Buff(std::uint64_t id, std::int32_t updateOrder);
        void Taser(std::uint64_t id, std::int32_t updateOrder);
        void Hitstop(std::uint64_t id, std::int32_t updateOrder);
    } // namespace ComponentTypeRows

    // Registers T and checks that it got the id of its row: ids are registration indices, so a row
    // that is switched off shifts every later type, and level files, object tables and per-object
    // walks would then see the wrong types.
    template <class T> void RegisterComponentTypeRow(std::uint64_t id, std::int32_t updateOrder)
    {
        const std::uint64_t registered = ComponentPool<T>::Register(updateOrder);
        if (registered != id)
            Utility::LogError() << "Engine::RegisterComponentTypes(): " << T::TypeName << " registered with id "
                                << registered << " instead of its id " << id
                                << "; a type listed before it is not registered" << std::endl;
    }
} // namespace Engine

// The registration function of one row, in the unit of its domain.
#define RC_COMPONENT_TYPE_ROW(Row, Type)                                                                               \
    void Engine::ComponentTypeRows::Row(std::uint64_t id, std::int32_t updateOrder)                                    \
    {                                                                                                                  \
        Engine::RegisterComponentTypeRow<Type>(id, updateOrder);                                                       \
    }
