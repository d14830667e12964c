#pragma once
// Engine::UtiliMove: shakes its object around a point fixed at "Init" and grows or shrinks its
// scale towards a target size. Designers switch the effects on in its settings; gameplay code
// starts a sizing by setting Sizing and Up.
#include "Engine/BaseComponent.h"
#include "Utility/ReflectTypeInfo.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <string_view>

namespace Engine
{
    class UtiliMove : public BaseComponent<UtiliMove>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::UtiliMove";

        UtiliMove();

        glm::vec2 MaxSize{0.0f};  // target scale of a grow; also the shrink speed
        float SizingSpeed = 0.0f; // seconds to grow or shrink by one whole MaxSize
        bool ShouldShake = false;
        bool ShakeByCenterPoint = false; // shake the Transform's centre point, not its position
        float ShakeStrength = 0.0f;      // largest offset on each axis
        bool Sizing = false;             // a grow or shrink runs; cleared when it ends
        bool Up = false;                 // the running sizing grows (else shrinks)

        // Taken at "Init" from the owner's Transform.
        glm::vec3 ShakeOriginPosition{0.0f};
        glm::vec2 ShakeOriginCenterPoint{0.0f};

    private:
        // "Init": the shake origin from the owner's combined position and centre point.
        void OnInit();
        // "LogicUpdate": the shake and the sizing step.
        void OnLogicUpdate(float frameSeconds);
    };
} // namespace Engine

UTILITY_REFLECT_DECLARE(Engine::UtiliMove)

extern template class Engine::ComponentPool<Engine::UtiliMove>;
