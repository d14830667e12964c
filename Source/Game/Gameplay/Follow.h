#pragma once
// Engine::Follow: ties its object's Transform to another object found by name every frame,
// either at a fixed offset or by sharing the target's Transform modifiers.
#include "Engine/BaseComponent.h"
#include "Utility/ReflectTypeInfo.h"

#include <glm/vec3.hpp>

#include <string>
#include <string_view>

namespace Engine
{
    class Follow : public BaseComponent<Follow>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::Follow";

        Follow();

        std::string ObjectToFollow;
        bool UseOffset = false;
        glm::vec3 FixedOffset{0.0f};

    private:
        // "LogicUpdate": the target is looked up by name and followed.
        void OnLogicUpdate(const Event& event);
    };
} // namespace Engine

UTILITY_REFLECT_DECLARE(Engine::Follow)

extern template class Engine::ComponentPool<Engine::Follow>;
