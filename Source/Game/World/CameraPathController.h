#pragma once
// Engine::CameraPathController: a scripted camera move. It walks its nodes by writing the
// camera's forcing console variables, dwells at each node once the view has arrived, and at the
// end releases the camera and, by default, marks its object for destruction.
#include "Engine/BaseComponent.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace Engine
{
    class CameraPathController : public BaseComponent<CameraPathController>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::CameraPathController";

        struct Node
        {
            glm::vec3 Position{0.0f}; // camera centre x, y and zoom z
            float TimeAtNode = 0.0f;  // dwell in seconds, counted once the view has arrived
        };

        CameraPathController();

        std::vector<Node> Nodes;
        float Timer = -1.0f;             // seconds left at the current node
        std::int64_t CurrentIndex = -1;  // -1 before the first node
        bool DestroyWhenComplete = true; // mark the owner for destruction after the last node
        bool Released = false;           // the forcing variables were emptied after the last node

    private:
        // "LogicUpdate": the current node forced on the camera, the dwell and the advance.
        void OnLogicUpdate(float frameSeconds);
    };
} // namespace Engine

extern template class Engine::ComponentPool<Engine::CameraPathController>;
