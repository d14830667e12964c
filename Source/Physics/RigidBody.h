#pragma once
// Rigid body component: velocity, accumulated force, gravity, drag, a speed limit and the mass,
// bounce and friction settings of the collision response. Gameplay code reads and writes
// Velocity and Force directly. Positions are the owner's combined Transform position; physics
// reads x and y only.
#include "Engine/BaseComponent.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <string_view>

namespace Engine
{
    class GameObject;
} // namespace Engine

namespace Physics
{
    // World units per second squared, y up.
    inline constexpr glm::vec2 Gravity{0.0f, -5000.0f};

    class RigidBody : public Engine::BaseComponent<RigidBody>
    {
    public:
        static constexpr std::string_view TypeName = "class Physics::RigidBody";

        // At rest: velocity, forces and previous position zero. The defaults are the values of a
        // body added without data.
        explicit RigidBody(bool isDynamic = true, float terminalVelocity = -1.0f, float inverseMass = 1.0f,
                           float dragCoefficient = -1.0f, float restitution = 0.0f, float frictionCoefficient = 0.0f,
                           float gravityScalar = 1.0f);
        // Copies velocity, force, previous position and the settings. The copy starts without an
        // owner and without the remove flag (the pool's owner gives it its own), and with zero
        // previous velocity and previous force: those describe the source's last frame only.
        RigidBody(const RigidBody& other);
        RigidBody& operator=(const RigidBody&) = default;
        ~RigidBody() override = default;

        // Answers whether an object carries the hit freeze (the gameplay layer above physics owns
        // that component and sets this when it registers its types). Without it nothing freezes.
        using HitstopQuery = bool (*)(const Engine::GameObject& object);
        static void SetHitstopQuery(HitstopQuery query);

        glm::vec2 Velocity{0.0f};
        // Accumulator: gameplay adds to it; each integration adds gravity, applies and clears it.
        glm::vec2 Force{0.0f};
        // The velocity at the start of the last integration that was not frozen.
        glm::vec2 PreviousVelocity{0.0f};
        // The force (gravity included) the last integration applied; the friction reads it.
        glm::vec2 PreviousForce{0.0f};
        // The owner's combined position at "Init" and at every "PreLogicUpdate".
        glm::vec3 PreviousPosition{0.0f};
        // Largest allowed speed; -1: no limit.
        float TerminalVelocity;
        // 1 / mass; 0: immovable in the response.
        float InverseMass;
        // Fraction of the velocity removed per second; negative: no drag.
        float DragCoefficient;
        // The smaller value of two bodies counts.
        float Restitution;
        // The values of two bodies are multiplied.
        float FrictionCoefficient;
        // Only dynamic bodies integrate and move.
        bool IsDynamic;
        // Multiple of gravity, used while the console variable gravity_scale is -1.
        float GravityScalar;

        // "Init": the previous position becomes the owner's combined position (a missing Transform
        // is reported).
        static void OnInit(RigidBody& body, const Engine::Event& event);
        // "PreLogicUpdate": the same, silently skipped without a Transform.
        static void OnPreLogicUpdate(RigidBody& body, const Engine::Event& event);
        // "LogicUpdate" with the frame time in seconds. A body whose owner carries the hit freeze
        // skips the frame entirely, unless the owner's polygon is in the group BAND.
        static void Integrate(RigidBody& body, const Engine::Event& event);
        static void OnDebugDraw(RigidBody& body, const Engine::Event& event);
    };
} // namespace Physics

extern template class Engine::ComponentPool<Physics::RigidBody>;
