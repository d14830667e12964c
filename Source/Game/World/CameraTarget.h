#pragma once
// Engine::CameraTarget: a marker; the camera frames every object that carries one. It has no
// fields and handles no event.
#include "Engine/BaseComponent.h"

#include <string_view>

namespace Engine
{
    class CameraTarget : public BaseComponent<CameraTarget>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::CameraTarget";

        CameraTarget() = default;
    };
} // namespace Engine

extern template class Engine::ComponentPool<Engine::CameraTarget>;
