/*
 * Moves rigid bodies each logic update and keeps the per-frame values the collision response
 * reads. Integrate adds gravity to the accumulated force, turns the force into velocity, applies
 * drag, the speed limit and a rest threshold, then shifts the owner's Transform by velocity times
 * the frame time. OnInit and OnPreLogicUpdate store the owner's combined position as
 * PreviousPosition, so it holds where the body stood before this frame's integration. A hit-freeze
 * query supplied from the gameplay layer lets Integrate skip frozen owners, and OnDebugDraw draws
 * the force and velocity as arrows.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Physics/RigidBody.h"

#include "Engine/EngineEvents.h"
#include "Engine/FrameClock.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Graphics/Rendering/DebugDrawQueue.h"
#include "Physics/ColliderPolygon.h"
#include "Utility/ClampLength.h"
#include "Utility/ConVar.h"

#include <glm/geometric.hpp>

namespace Physics
{
    namespace
    {
        // -1: every body uses its own GravityScalar; any other value replaces all of them.
        Utility::ConVar gravity_scale("gravity_scale", "-1");

        // Set only through SetHitstopQuery; while it is null IsFrozen answers false and every body
        // integrates.
        RigidBody::HitstopQuery s_HasHitstop = nullptr;

        // Held by a hit freeze this frame: the band's polygon keeps moving through it.
        bool IsFrozen(const Engine::GameObject& owner)
        {
            if (!s_HasHitstop || !s_HasHitstop(owner))
                return false;
            // An owner that carries the freeze but has no polygon is frozen; only a polygon in the
            // group BAND exempts it.
            const ColliderPolygon* polygon = owner.GetComponent<ColliderPolygon>();
            return !polygon || polygon->ColliderGroup != ColliderGroup::BAND;
        }
    } // namespace

    // Registers the four event handlers; the copy constructor below adds none itself.
    RigidBody::RigidBody(bool isDynamic, float terminalVelocity, float inverseMass, float dragCoefficient,
                         float restitution, float frictionCoefficient, float gravityScalar)
        : TerminalVelocity(terminalVelocity), InverseMass(inverseMass), DragCoefficient(dragCoefficient),
          Restitution(restitution), FrictionCoefficient(frictionCoefficient), IsDynamic(isDynamic),
          GravityScalar(gravityScalar)
    {
        AddEventHandler(Engine::Events::LogicUpdate, &Integrate);
        AddEventHandler(Engine::Events::PreLogicUpdate, &OnPreLogicUpdate);
        AddEventHandler(Engine::Events::DebugDraw, &OnDebugDraw);
        AddEventHandler(Engine::Events::Init, &OnInit);
    }

    RigidBody::RigidBody(const RigidBody& other)
        : BaseComponent(), Velocity(other.Velocity), Force(other.Force), PreviousPosition(other.PreviousPosition),
          TerminalVelocity(other.TerminalVelocity), InverseMass(other.InverseMass),
          DragCoefficient(other.DragCoefficient), Restitution(other.Restitution),
          FrictionCoefficient(other.FrictionCoefficient), IsDynamic(other.IsDynamic), GravityScalar(other.GravityScalar)
    {
    }

    void RigidBody::SetHitstopQuery(HitstopQuery query) { s_HasHitstop = query; }

    void RigidBody::OnInit(RigidBody& body, const Engine::Event&)
    {
        // Unlike OnPreLogicUpdate, a missing Transform is reported here under this function's
        // name.
        if (const Engine::Transform* transform =
                Engine::FindComponentOrReport<Engine::Transform>(body.GetOwner(), "Physics::RigidBody::OnInit"))
            body.PreviousPosition = transform->GetCombinedValues().Position;
    }

    void RigidBody::OnPreLogicUpdate(RigidBody& body, const Engine::Event&)
    {
        const Engine::GameObject& owner = Engine::GetGameObject(body.GetOwner());
        if (const Engine::Transform* transform = owner.GetComponent<Engine::Transform>())
            body.PreviousPosition = transform->GetCombinedValues().Position;
    }

    void RigidBody::Integrate(RigidBody& body, const Engine::Event& event)
    {
        // A body not yet given to an object has nothing to freeze or move.
        Engine::GameObject* owner =
            Engine::GameObjectExists(body.GetOwner()) ? &Engine::GetGameObject(body.GetOwner()) : nullptr;
        // Returning before PreviousVelocity is written leaves it at the last unfrozen frame's
        // value.
        if (owner && IsFrozen(*owner))
            return;
        body.PreviousVelocity = body.Velocity;
        const float dt = event.Value;
        // Static bodies and zero-time frames keep Force as accumulated: it is neither applied nor
        // cleared until a dynamic, non-zero frame.
        if (!body.IsDynamic || dt == 0.0f)
            return;
        // Example: gravity_scale 0.5 adds (0, -2500) for every body; at -1 a body with
        // GravityScalar 2 adds (0, -10000).
        float g = gravity_scale.GetFloat();
        if (g == -1.0f)
            g = body.GravityScalar;
        body.Force += g * Gravity;
        // Force acts directly as an acceleration; InverseMass is not used here. With gravity
        // alone, g = 1 and dt = 0.016, the y velocity drops by 80.
        body.Velocity += dt * body.Force;
        body.PreviousForce = body.Force;
        body.Force = glm::vec2(0.0f);
        // Scales the velocity by (1 - DragCoefficient * dt): a coefficient of 2 at dt = 0.016
        // keeps 96.8 percent; zero removes nothing.
        if (body.DragCoefficient >= 0.0f)
            body.Velocity -= body.Velocity * body.DragCoefficient * dt;
        if (body.TerminalVelocity != -1.0f)
            body.Velocity = Utility::ClampLength(body.Velocity, 0.0f, body.TerminalVelocity);
        // Slower than 50 units per second: at rest.
        if (glm::length(body.Velocity) < 50.0f * dt)
            body.Velocity = glm::vec2(0.0f);

        // Without an owner or Transform the velocity is still updated but nothing moves; z of the
        // position is kept.
        if (Engine::Transform* transform = owner ? owner->GetComponent<Engine::Transform>() : nullptr)
            transform->SetPosition(transform->GetCombinedValues().Position + glm::vec3(dt * body.Velocity, 0.0f));
    }

    void RigidBody::OnDebugDraw(RigidBody& body, const Engine::Event&)
    {
        const Engine::Transform* transform =
            Engine::FindComponentOrReport<Engine::Transform>(body.GetOwner(), "Physics::RigidBody::OnDebugDraw");
        if (!transform)
            return;
        // Force in red and velocity in magenta, as far as they carry the body in 20 frames.
        const glm::vec2 p(transform->GetCombinedValues().Position);
        const float s = Engine::FrameSeconds() * 20.0f;
        Graphics::DebugDraw::DrawArrow(p, p + s * body.Force, 30.0f, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f), -1.0f);
        Graphics::DebugDraw::DrawArrow(p, p + s * body.Velocity, 30.0f, glm::vec4(1.0f, 0.0f, 1.0f, 1.0f), -1.0f);
    }
} // namespace Physics

// Pairs with the extern template declaration in the header, so the pool's code for this type is
// generated in this unit.
template class Engine::ComponentPool<Physics::RigidBody>;
