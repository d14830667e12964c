#pragma once
// Engine::Bomb: a lit bomb that pulses in size faster as its fuse (the object's Health) burns
// down. Its pulse is a scale modifier on the owner's Transform, keyed by this type. Main thread.
#include "Engine/BaseComponent.h"
#include "Utility/ReflectTypeInfo.h"

#include <string_view>

namespace Engine
{
    class Bomb : public BaseComponent<Bomb>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::Bomb";

        Bomb(float bulgeSize = 0.0f, float bulgeSpeed = 0.0f);

        float BulgeSize;
        float BulgeSpeed;
        // Kept with the bomb for level designers; nothing reads them at run time.
        float CameraShakeTime = 0.0f;
        float CameraShakeAmount = 0.0f;
        // Seconds since the bomb started burning.
        float BurningTime = 0.0f;

        // One frame ("LogicUpdate"): the pulse from the Health's loss, the fuse and explosion
        // sounds, and friction once the bomb lies still.
        void Update(float seconds);

    private:
        // "Init": the owner is checked for a Transform.
        void OnInit(const Event& event);
    };
} // namespace Engine

UTILITY_REFLECT_DECLARE(Engine::Bomb)

extern template class Engine::ComponentPool<Engine::Bomb>;
