/*
 * Drives the Explosion component. Each LogicUpdate moves the ripple shader's centre, grows the
 * radius, damages and pushes the targets found by a circle cast, and flags the owner for
 * destruction when the blast is done. DebugDraw shows the current and maximum circles. Between
 * frames the component keeps only its reflected settings plus CurrentRadius and Age, and it
 * fetches the owner's Transform afresh on every call.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Gameplay/Explosion.h"

#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Game/Gameplay/Health.h"
#include "Game/World/Renderable.h"
#include "Graphics/Rendering/DebugDrawQueue.h"
#include "Graphics/Rendering/IRenderer.h"
#include "Graphics/Shaders/RippleShader.h"
#include "Physics/Casts.h"
#include "Physics/RigidBody.h"
#include "Utility/ReflectBuilders.h"

UTILITY_REFLECT_CLASS(Engine::Explosion, "Engine::Explosion", "class Engine::Explosion")
{
    UTILITY_REFLECT_MEMBER("Expand Speed", ExpandSpeed);
    UTILITY_REFLECT_MEMBER("Max Radius", MaxRadius);
    UTILITY_REFLECT_MEMBER("Damage", Damage);
    UTILITY_REFLECT_MEMBER("KnockBack", KnockBack);
}

namespace Engine
{
    namespace
    {
        constexpr int k_TargetMask = 38; // PLAYER, ENEMY and BAND
        const glm::vec4 k_Green{0.0f, 1.0f, 0.0f, 1.0f};
    } // namespace

    Explosion::Explosion()
    {
        // Handlers are registered at construction. The LogicUpdate event's value is passed on as
        // the frame's seconds.
        AddEventHandler(Events::LogicUpdate,
                        [](Explosion& explosion, const Event& event) { explosion.Update(event.Value); });
        AddEventHandler(Events::DebugDraw,
                        [](Explosion& explosion, const Event& event) { explosion.OnDebugDraw(event); });
    }

    void Explosion::Update(float seconds)
    {
        const std::uint64_t ownerId = GetOwner();
        GameObject& object = GetGameObject(ownerId);
        const Transform* transform = object.GetComponent<Transform>();
        if (!transform)
            return LogMissingComponent("Engine::Explosion::Update", Transform::TypeName, ownerId);
        MoveRipple();
        // Example: an Expand Speed of 4 and a 0.5 second frame add 2 to the radius, and the cast
        // below uses the grown radius.
        CurrentRadius += ExpandSpeed * seconds;
        Age += seconds;
        const glm::vec2 centre = glm::vec2(transform->GetCombinedValues().Position);
        Physics::HitList hits;
        Physics::CircleCast(centre, CurrentRadius, &hits, k_TargetMask);
        for (const std::uint64_t id : hits)
        {
            // A target hit earlier in this loop may have removed itself or the blast's owner, so
            // both are checked again on every pass.
            if (!GameObjectExists(id) || !GameObjectExists(ownerId))
                continue;
            GameObject& target = GetGameObject(id);
            Health* health = target.GetComponent<Health>();
            const Transform* targetTransform = target.GetComponent<Transform>();
            // Damage lands on every frame a target is inside. Targets lacking a body, Health or
            // Transform are skipped, as are targets whose InvulnerabilityTimer is not exactly
            // zero.
            if (!target.GetComponent<Physics::RigidBody>() || !health || !targetTransform ||
                !GetGameObject(ownerId).GetComponent<Transform>() || health->InvulnerabilityTimer != 0.0f)
                continue;
            health->TakeDamage(Damage, ownerId, 0.0f, 0.0f, false);
            if (!GameObjectExists(id))
                continue;
            // TakeDamage may run code that creates components: fetch the body and position afresh.
            auto* body = GetGameObject(id).GetComponent<Physics::RigidBody>();
            const Transform* after = GetGameObject(id).GetComponent<Transform>();
            if (!body || !after)
                continue;
            const glm::vec2 at = glm::vec2(after->GetCombinedValues().Position);
            glm::vec2 k = KnockBack;
            // The push points away from the centre on each axis. Example: with the centre at
            // (0,0), a target at (-1,2) and KnockBack (3,1), the push is (-3,1). A target level
            // with the centre on an axis keeps the positive sign on that axis.
            if (centre.x > at.x)
                k.x = -k.x;
            if (centre.y > at.y)
                k.y = -k.y;
            // Scaled by InverseMass, so a body twice as heavy gets half the push.
            body->Force += k * body->InverseMass;
        }
        // A blast that cannot grow to its maximum would hurt for ever: it ends after a short life.
        const bool stalled = ExpandSpeed <= 0.0f && CurrentRadius < MaxRadius;
        // Example: a Max Radius of 0 ends the blast on its first update, after its hits. An Expand
        // Speed of 0 with a Max Radius of 5 ends once Age reaches 1 second.
        if (CurrentRadius >= MaxRadius || (stalled && Age >= k_StalledLifetime))
            GetGameObject(ownerId).SetDestroyFlag(true);
    }

    void Explosion::MoveRipple()
    {
        constexpr std::string_view function = "Engine::Explosion::MoveRipple";
        const std::uint64_t ownerId = GetOwner();
        GameObject& object = GetGameObject(ownerId);
        Renderable* renderable = object.GetComponent<Renderable>();
        if (!renderable)
            return LogMissingComponent(function, Renderable::TypeName, ownerId);
        const Transform* transform = object.GetComponent<Transform>();
        if (!transform)
            return LogMissingComponent(function, Transform::TypeName, ownerId);
        // Headless runs have no camera: the ripple has no screen to be centred on.
        if (!Graphics::HasRenderer())
            return;
        const Graphics::IRenderer& renderer = Graphics::GetRenderer();
        const glm::vec2 c = renderer.GetCameraPosition();
        const float z = renderer.GetZoom();
        const glm::vec2 w = renderer.GetViewSize();
        // hx and hy are half the visible world extent, that is, zoom times view size over two.
        const float hx = z * w.x * 0.5f;
        const float hy = z * w.y * 0.5f;
        const float left = c.x - hx;
        const float bottom = c.y - hy;
        const float width = (c.x + hx) - left;
        const float height = (c.y + hy) - bottom;
        // A zero zoom or view size would make the division below divide by zero.
        if (width == 0.0f || height == 0.0f)
            return;
        const glm::vec3 p = transform->GetCombinedValues().Position;
        // Converts the position to 0..1 screen coordinates with y flipped. Example: camera (0,0),
        // zoom 1 and a 200 by 100 view give left -100 and bottom -50, so a blast at (50,25) gets
        // (0.75, 0.25).
        renderable->Material.SetParam(Graphics::RippleShaderParams::CenterPoint,
                                      glm::vec2((p.x - left) / width, 1.0f - (p.y - bottom) / height));
    }

    void Explosion::OnDebugDraw(const Event& /*event*/)
    {
        const Transform* transform = GetGameObject(GetOwner()).GetComponent<Transform>();
        if (!transform)
            return LogMissingComponent("Engine::Explosion::OnDebugDraw", Transform::TypeName, GetOwner());
        const glm::vec2 centre = glm::vec2(transform->GetCombinedValues().Position);
        // The inner circle is the current reach, and the outer one the size at which the blast
        // ends.
        Graphics::DebugDraw::DrawCircle(centre, CurrentRadius, k_Green, -1.0f);
        Graphics::DebugDraw::DrawCircle(centre, MaxRadius, k_Green, -1.0f);
    }
} // namespace Engine

// Explicit instantiation matching the header's extern template, so the pool's code is built in
// this unit.
template class Engine::ComponentPool<Engine::Explosion>;
