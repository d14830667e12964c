#pragma once
// Engine::RotateTowards: turns its object, smoothly, to point at a chosen point of another object
// found by name every frame. The current turn lives in a Transform modifier keyed by this type.
#include "Engine/BaseComponent.h"
#include "Utility/ReflectTypeInfo.h"

#include <glm/vec2.hpp>

#include <string>
#include <string_view>

namespace Engine
{
    class RotateTowards : public BaseComponent<RotateTowards>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::RotateTowards";

        RotateTowards();

        // The world point aimed at: CenterPoint on the named target's quad; (0, 0) without one.
        glm::vec2 GetTargetPoint() const;

        std::string TargetedGameObjectName;
        // Aimed point in the target's unit square; (0.5, 0.5) is its centre.
        glm::vec2 CenterPoint{0.5f};
        // Share of the remaining turn still left after one second: 0 turns at once, 1 never.
        float Smoothing = 0.0f;
        float RotationOffset = 0.0f; // radians, added to the computed angle

    private:
        // "PostLogicUpdate" with the frame time: the turn toward the target point.
        void OnPostLogicUpdate(const Event& event);
        // "DebugDraw": the aimed point.
        void OnDebugDraw(const Event& event);
    };
} // namespace Engine

UTILITY_REFLECT_DECLARE(Engine::RotateTowards)

extern template class Engine::ComponentPool<Engine::RotateTowards>;
