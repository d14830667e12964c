/*
 * Moves a character through the owner's RigidBody, driven by four event handlers and by direct
 * calls to Move and Jump. At "Init" the ground probe is built from the owner's collider.
 * IsGrounded places that probe at the owner's Transform position and casts it, and Move, Jump and
 * the "LogicUpdate" handler all rely on it. The frame flags pass data between steps: Moving is set
 * by Move, copied to WasMoving at "PostLogicUpdate", and read by the next frame's Move. Grounded
 * and WasGrounded are rolled once per "LogicUpdate" to detect landings, while JumpsUsed is cleared
 * only by a grounded Jump.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Gameplay/CharacterMovementController.h"

#include "Audio/AudioEngine.h"
#include "Engine/FrameClock.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Game/Audio/Speaker.h"
#include "Game/Gameplay/AltEffects/Buff.h"
#include "Game/Gameplay/CharacterInput.h"
#include "Game/Gameplay/Combat.h"
#include "Game/Gameplay/Health.h"
#include "Game/Gameplay/Hitstop.h"
#include "Game/World/Camera.h"
#include "Game/World/SpineAnimator.h"
#include "Game/World/VFXEmitter.h"
#include "Graphics/Rendering/DebugDrawQueue.h"
#include "Physics/Casts.h"
#include "Physics/ColliderCircle.h"
#include "Physics/ColliderLine.h"
#include "Physics/ColliderPolygon.h"
#include "Physics/RigidBody.h"
#include "Utility/ClampLength.h"
#include "Utility/Log.h"

#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

#include <cmath>
#include <utility>

using Engine::Event;
namespace Events = Engine::Events;

CharacterMovementController::CharacterMovementController(float movementSpeed, float movementAcceleration,
                                                         std::int32_t maxJumps, float maxJumpForce,
                                                         float airControlScalar)
    : MovementSpeed(std::abs(movementSpeed)), MovementAcceleration(std::abs(movementAcceleration)), MaxJumps(maxJumps),
      MaxJumpForce(maxJumpForce), AirControlScalar(std::abs(airControlScalar))
{
    // Registering these handlers in the constructor means every instance reacts to the four
    // events, whether it is built directly or copied.
    AddEventHandler(Events::Init, [](CharacterMovementController& c, const Event& event) { c.OnInit(event); });
    AddEventHandler(Events::LogicUpdate,
                    [](CharacterMovementController& c, const Event& event) { c.OnLogicUpdate(event); });
    AddEventHandler(Events::PostLogicUpdate,
                    [](CharacterMovementController& c, const Event& event) { c.OnPostLogicUpdate(event); });
    AddEventHandler(Events::DebugDraw,
                    [](CharacterMovementController& c, const Event& event) { c.OnDebugDraw(event); });
}

// GroundProbe is deep-cloned, so each component owns its own probe. Members not listed here, such
// as the four frame flags and the airborne-warning flag, start at their defaults.
CharacterMovementController::CharacterMovementController(const CharacterMovementController& other)
    : BaseComponent(other), MovementSpeed(other.MovementSpeed), MovementAcceleration(other.MovementAcceleration),
      MaxJumps(other.MaxJumps), MaxJumpForce(other.MaxJumpForce), AirControlScalar(other.AirControlScalar),
      Facing(other.Facing), LandCameraShakeStrength(other.LandCameraShakeStrength),
      LandCameraShakeTime(other.LandCameraShakeTime), MoveSFX(other.MoveSFX), JumpSFX(other.JumpSFX),
      LandSFX(other.LandSFX), SlideSFX(other.SlideSFX), JumpsUsed(other.JumpsUsed),
      GroundProbe(other.GroundProbe ? other.GroundProbe->Clone() : nullptr), MovementAllowed(other.MovementAllowed)
{
}

CharacterMovementController& CharacterMovementController::operator=(const CharacterMovementController& other)
{
    if (this != &other)
    {
        // Building the full copy first and then move-assigning it leaves *this untouched if
        // copying (including the probe clone) throws.
        CharacterMovementController copy(other);
        *this = std::move(copy);
    }
    return *this;
}

namespace
{
    constexpr glm::vec4 k_Green{0.0f, 1.0f, 0.0f, 1.0f};
    // Half the height of the strip probe: a bottom edge at y = 0 gives a strip from y = -5 to y =
    // 5.
    constexpr float k_ProbeRadius = 5.0f;
    // Marks a minimum or maximum that has no value yet during the bottom-edge search.
    constexpr float k_NotSet = -1.0f;

    // The length limit a body's TerminalVelocity sets, when it sets one.
    glm::vec2 LimitToTerminal(glm::vec2 v, const Physics::RigidBody& body)
    {
        // A TerminalVelocity of zero or below means no limit, and v is returned unchanged.
        return body.TerminalVelocity > 0.0f ? Utility::ClampLength(v, 0.0f, body.TerminalVelocity) : v;
    }

    bool IsDead(const Engine::GameObject& object)
    {
        const Engine::Health* health = object.GetComponent<Engine::Health>();
        // Here a missing Health counts as alive. The flying Move instead stops when Health is
        // missing.
        return health && health->Dead;
    }
} // namespace

void CharacterMovementController::OnInit(const Event& /*event*/) { BuildGroundProbe(); }

void CharacterMovementController::BuildGroundProbe()
{
    const Engine::GameObject& object = Engine::GetGameObject(GetOwner());
    if (const auto* polygon = object.GetComponent<Physics::ColliderPolygon>())
    {
        // The lowest y, and the extent in x of the points that lie on it.
        float minY = k_NotSet, minX = k_NotSet, maxX = k_NotSet;
        for (const glm::vec2 p : polygon->PointOffsets)
        {
            // The first point, or a lower one, starts a new bottom row. Points above that row are
            // skipped. For (0,0), (10,0), (10,20), (0,20), minY becomes 0 and the row spans x from
            // 0 to 10.
            if (minY == k_NotSet || p.y < minY)
            {
                // A strictly lower point discards the x extent gathered on the previous row.
                if (p.y < minY)
                    minX = maxX = k_NotSet;
                minY = p.y;
            }
            else if (p.y > minY)
                continue;
            if (minX == k_NotSet || p.x < minX)
                minX = p.x;
            if (maxX == k_NotSet || p.x > maxX)
                maxX = p.x;
        }
        // Two or more x values on the bottom row give a strip. A single lowest point, such as a
        // downward-pointing tip, gets a circle of the default radius 5. An empty point list leaves
        // both values at k_NotSet and also takes the circle branch.
        if (minX != maxX)
        {
            auto strip = std::make_unique<ColliderPolygonCast>();
            strip->Points = {{minX, minY + k_ProbeRadius},
                             {minX, minY - k_ProbeRadius},
                             {maxX, minY - k_ProbeRadius},
                             {maxX, minY + k_ProbeRadius}};
            GroundProbe = std::move(strip);
        }
        else
        {
            auto circle = std::make_unique<ColliderCircleCast>();
            circle->Offset = {minX, minY};
            GroundProbe = std::move(circle);
        }
        return;
    }
    if (const auto* collider = object.GetComponent<Physics::ColliderCircle>())
    {
        auto circle = std::make_unique<ColliderCircleCast>();
        // The probe sits at the bottom of the circle collider but keeps the default radius, not
        // the collider's own radius.
        circle->Offset = {collider->Offset.x, collider->Offset.y - collider->Radius};
        GroundProbe = std::move(circle);
        return;
    }
    // With no collider there is no probe. Every IsGrounded call then tries to build one again, so
    // a collider added later is picked up.
    GroundProbe.reset();
}

bool CharacterMovementController::PlaceProbe(const char* function, glm::vec2& position)
{
    const Engine::GameObject& object = Engine::GetGameObject(GetOwner());
    // The function name is passed only so that the report says which caller lacked a Transform.
    const auto* transform = Engine::FindComponentOrReport<Engine::Transform>(object, function);
    if (!transform)
        return false;
    position = glm::vec2(transform->GetCombinedValues().Position);
    return true;
}

bool CharacterMovementController::IsGrounded(int groupMask)
{
    // Built lazily here as well, so a test made before "Init" or after the collider changes still
    // has a probe.
    if (!GroundProbe)
        BuildGroundProbe();
    glm::vec2 position;
    if (!PlaceProbe("CharacterMovementController::IsGrounded", position))
        return true;
    if (!GroundProbe)
    {
        // Counting a character without a collider as grounded would reset its jumps at every
        // jump; airborne keeps the jump limit.
        if (!m_WarnedNoProbe)
        {
            m_WarnedNoProbe = true;
            Utility::LogWarn() << "CharacterMovementController::IsGrounded(): GameObject \""
                               << Engine::GetGameObject(GetOwner()).GetName()
                               << "\" has no collider to stand on, so it counts as airborne" << std::endl;
        }
        return false;
    }
    const glm::vec2 at = position + GroundProbe->Offset;
    // Any probe that is not a circle is treated as a polygon, the only other kind BuildGroundProbe
    // makes.
    if (const auto* circle = dynamic_cast<const ColliderCircleCast*>(GroundProbe.get()))
        return Physics::CircleCast(at, circle->Radius, nullptr, groupMask);
    return Physics::PolygonCast(at, static_cast<const ColliderPolygonCast&>(*GroundProbe).Points, nullptr, groupMask);
}

bool CharacterMovementController::IsGrounded(const Physics::Collider& collider)
{
    if (!GroundProbe)
        BuildGroundProbe();
    glm::vec2 position;
    if (!PlaceProbe("CharacterMovementController::IsGrounded", position))
        return true;
    if (!GroundProbe)
        return false;
    const glm::vec2 at = position + GroundProbe->Offset;
    if (const auto* circle = dynamic_cast<const ColliderCircleCast*>(GroundProbe.get()))
    {
        // A collider that is not a Component is passed with owner 0. The circle tests use group
        // mask -1, and collider types other than circle, polygon or line return false. Unlike the
        // masked test, a missing probe gives no warning here.
        const auto* component = dynamic_cast<const Engine::Component*>(&collider);
        const std::uint64_t object = component ? component->GetOwner() : 0;
        if (dynamic_cast<const Physics::ColliderCircle*>(&collider))
            return Physics::CircleCastVsCircle(at, circle->Radius, object, nullptr, -1);
        if (dynamic_cast<const Physics::ColliderPolygon*>(&collider))
            return Physics::CircleCastVsPolygon(at, circle->Radius, object, nullptr, -1);
        if (dynamic_cast<const Physics::ColliderLine*>(&collider))
            return Physics::CircleCastVsLine(at, circle->Radius, object, nullptr, -1);
        return false;
    }
    return Physics::PolygonCastVsCollider(at, static_cast<const ColliderPolygonCast&>(*GroundProbe).Points, collider);
}

std::string CharacterMovementController::SoundName(const std::string& sound) const
{
    return Engine::ObjectSoundName(sound, GetOwner());
}

void CharacterMovementController::Move(float x, bool sliding)
{
    const Engine::GameObject& object = Engine::GetGameObject(GetOwner());
    // A dead or locked character changes nothing: no force, no facing, no sound.
    if (!MovementAllowed || IsDead(object))
        return;
    float speed = MovementSpeed;
    if (const auto* buff = object.GetComponent<Engine::AltEffects::Buff>())
        speed *= buff->SpeedMultiplier;
    auto* body = Engine::FindComponentOrReport<Physics::RigidBody>(object, "CharacterMovementController::Move");
    if (!body)
        return;
    const glm::vec2 v = body->Velocity;
    // Already faster than the top speed in the wanted direction: leave everything as it is.
    if (std::abs(v.x) > speed && v.x * x > 0.0f)
        return;
    // One ground test serves the air control and the sounds: nothing moves in between.
    const bool grounded = IsGrounded(GroundMask);
    // With AirControlScalar 0, airborne input becomes 0. It then neither turns the character nor
    // counts as moving.
    if (!grounded)
        x *= AirControlScalar;

    // WasMoving and PreviousVelocity come from the previous frame. If the character ran at top
    // speed in the same direction, that x velocity is restored instead of adding force. For
    // example, with speed 1500, a previous vx of 1500, vx now 1420 and x = 1, the velocity becomes
    // (1500, vy).
    if (WasMoving && std::abs(body->PreviousVelocity.x) >= speed && v.x * x > 0.0f)
    {
        // Keeps a running character at its top speed through collisions and friction.
        body->Velocity = LimitToTerminal({body->PreviousVelocity.x, v.y}, *body);
    }
    else
    {
        float a = x * MovementAcceleration;
        const float dt = Engine::FrameSeconds();
        // One frame's push never changes the velocity by more than the top speed.
        if (body->InverseMass != 0.0f && dt != 0.0f && std::abs(a * dt) > speed)
            a = speed * x / dt;
        body->Force.x += a;
    }

    // The x tested here is after air scaling, so only a non-zero sign turns the character.
    if (x > 0.0f)
        SetFacing(1, true);
    else if (x < 0.0f)
        SetFacing(-1, true);
    Moving = x != 0.0f;

    const std::string moveSound = SoundName(MoveSFX);
    const std::string slideSound = SoundName(SlideSFX);
    // The slide and move sounds are exclusive while grounded with input. Airborne or idle stops
    // both.
    if (x != 0.0f && grounded)
    {
        if (sliding)
        {
            AudioEngine::PlayEventIfStopped(slideSound);
            AudioEngine::StopEvent(moveSound);
        }
        else
        {
            // The velocity read here is from before this frame's force. The footstep sound plays
            // only while already moving the way the character faces.
            if (static_cast<float>(Facing) * v.x > 0.01f)
                AudioEngine::PlayEventIfStopped(moveSound);
            else
                AudioEngine::StopEvent(moveSound);
            AudioEngine::StopEvent(slideSound);
        }
        return;
    }
    AudioEngine::StopEvent(moveSound);
    AudioEngine::StopEvent(slideSound);
}

void CharacterMovementController::Move(float x, float y)
{
    if (!MovementAllowed)
        return;
    const Engine::GameObject& object = Engine::GetGameObject(GetOwner());
    const Engine::Health* health = object.GetComponent<Engine::Health>();
    // A flying character without Health never moves. Unlike the ground Move, a missing body is not
    // reported, there is no Buff or air control, and no sounds play.
    if (!health || health->Dead)
        return;
    const float speed = MovementSpeed;
    auto* body = object.GetComponent<Physics::RigidBody>();
    if (!body)
        return;
    const glm::vec2 input{x, y};
    const glm::vec2 v = body->Velocity;
    const glm::vec2 previous = body->PreviousVelocity;
    // The speed limits compare the velocity's length with the top speed, whatever the speed.
    const bool sameWay = glm::dot(v, input) > 0.0f;
    if (glm::length(v) > speed && sameWay)
        return;

    bool kept = false;
    // The three ways of holding top speed are tried in order: the whole vector, then x alone, then
    // y alone. The first one that matches wins.
    if (WasMoving)
    {
        if (glm::length(previous) >= speed && sameWay)
        {
            body->Velocity = LimitToTerminal(previous, *body);
            kept = true;
        }
        else if (std::abs(previous.x) >= speed && v.x * x > 0.0f)
        {
            body->Velocity = LimitToTerminal({previous.x, v.y}, *body);
            kept = true;
        }
        else if (std::abs(previous.y) >= speed && v.y * y > 0.0f)
        {
            body->Velocity = LimitToTerminal({v.x, previous.y}, *body);
            kept = true;
        }
    }
    if (!kept)
    {
        glm::vec2 a = input * MovementAcceleration;
        const float dt = Engine::FrameSeconds();
        if (body->InverseMass != 0.0f && dt != 0.0f)
        {
            // Each axis is limited first, then the vector's length. For input (1,1), acceleration
            // 10000 and dt = 0.2, each axis goes from 2000·5 to 7500. The length of a·dt is then
            // about 2121, so a is scaled by about 0.707, to roughly (5303, 5303).
            for (int i = 0; i < 2; ++i)
                if (std::abs(a[i] * dt) > speed)
                    a[i] = speed * input[i] / dt;
            const float length = glm::length(a * dt);
            if (length > speed)
                a *= speed / length;
        }
        body->Force += a;
    }

    if (x > 0.0f)
        SetFacing(1, true);
    else if (x < 0.0f)
        SetFacing(-1, true);
    Moving = x != 0.0f || y != 0.0f;
}

void CharacterMovementController::Jump(float scale, bool playAnimation)
{
    const Engine::GameObject& object = Engine::GetGameObject(GetOwner());
    if (IsDead(object) || !MovementAllowed)
        return;
    // Jumps count again only after a ground test that includes enemies. With MaxJumps 2, that
    // allows one jump from the ground and one in the air.
    if (IsGrounded(JumpGroundMask))
        JumpsUsed = 0;
    if (JumpsUsed >= MaxJumps)
        return;
    if (playAnimation)
        if (auto* animator = object.GetComponent<Engine::SpineAnimator>())
        {
            // Player characters chain jump_1 into a looping jump_2, and landing in OnLogicUpdate
            // plays jump_3 and returns to idle. Other characters play a single "jump".
            if (object.GetComponent<Engine::CharacterInput>())
            {
                animator->PlayOnce("jump_1", 1.0f);
                animator->SetDefaultAnimation("jump_2");
            }
            else
                animator->PlayOnce("jump", 1.0f);
        }
    // The sound plays before the body lookup, so it is heard even when a missing body stops the
    // jump from being counted.
    AudioEngine::PlayEvent(SoundName(JumpSFX));
    auto* body = Engine::FindComponentOrReport<Physics::RigidBody>(object, "CharacterMovementController::Jump");
    if (!body)
        return;
    // The vertical velocity is replaced, not added to, and the horizontal velocity is kept. With
    // scale 0.5 and MaxJumpForce 2000, vy becomes 1000 before the terminal limit.
    body->Velocity = LimitToTerminal({body->Velocity.x, scale * MaxJumpForce}, *body);
    if (object.GetComponent<Engine::VFXEmitter>())
        if (auto* emitter = Engine::GetGameObject(GetOwner()).GetComponent<Engine::VFXEmitter>())
            emitter->CreateJumpUpObject();
    // Counted only once the velocity has been set.
    ++JumpsUsed;
}

void CharacterMovementController::SetFacing(std::int32_t facing, bool mirror)
{
    // Mirroring happens only on a change, so repeated calls with the same facing never flip the
    // scale back and forth. Facing is stored even when there is no Transform.
    if (mirror && facing != Facing)
        if (auto* transform = Engine::GetGameObject(GetOwner()).GetComponent<Engine::Transform>())
        {
            const glm::vec2 scale = transform->GetCombinedValues().Scale;
            transform->SetScale({-scale.x, scale.y});
        }
    Facing = facing;
}

void CharacterMovementController::OnLogicUpdate(const Event& /*event*/)
{
    const Engine::GameObject& object = Engine::GetGameObject(GetOwner());
    // While Hitstop is present, ground tracking is frozen too, so a landing during hitstop is
    // detected only once it ends.
    if (object.GetComponent<Engine::Hitstop>())
        return;
    const auto* body = object.GetComponent<Physics::RigidBody>();
    if (!body)
        return;
    const Engine::Health* health = object.GetComponent<Engine::Health>();
    // A GravityScalar of zero marks a flying character.
    if (health && body->GravityScalar == 0.0f)
    {
        // A flying character's engine sound runs for as long as it lives.
        if (!health->Dead)
            AudioEngine::PlayEventIfStopped(SoundName(MoveSFX));
        else
            AudioEngine::StopEvent(SoundName(MoveSFX));
    }

    WasGrounded = Grounded;
    Grounded = IsGrounded(GroundMask);
    auto* animator = object.GetComponent<Engine::SpineAnimator>();
    // The rising edge of Grounded fires the landing effects exactly once per touchdown.
    if (Grounded && !WasGrounded)
    {
        if (animator && object.GetComponent<Engine::CharacterInput>())
        {
            animator->PlayOnce("jump_3", 1.0f);
            animator->SetDefaultAnimation("idle");
        }
        // The camera shakes only when both its strength and its time are set.
        if (LandCameraShakeStrength != 0.0f && LandCameraShakeTime != 0.0f)
            ::Camera::Shake(LandCameraShakeTime, LandCameraShakeStrength);
        AudioEngine::PlayEvent(SoundName(LandSFX));
    }

    const auto* combat = object.GetComponent<Engine::Combat>();
    if (!animator || !health || health->Dead || !combat)
        return;
    // The ground test of this step is the one just made: nothing has moved since.
    if (static_cast<float>(Facing) * body->Velocity.x > 0.01f && Grounded)
        animator->PlayLooping("run", true, 1.0f);
    else if (!(Grounded && !combat->IsActionable()))
        animator->PlayLooping({}, true, 1.0f);
}

// Runs after this frame's Move calls, so the next frame's Move sees whether this frame moved.
void CharacterMovementController::OnPostLogicUpdate(const Event& /*event*/) { WasMoving = Moving; }

void CharacterMovementController::OnDebugDraw(const Event& /*event*/)
{
    glm::vec2 position;
    // Unlike IsGrounded, this never builds the probe, so nothing is drawn until one exists.
    if (!PlaceProbe("CharacterMovementController::OnDebugDraw", position) || !GroundProbe)
        return;
    const glm::vec2 at = position + GroundProbe->Offset;
    if (const auto* circle = dynamic_cast<const ColliderCircleCast*>(GroundProbe.get()))
    {
        Graphics::DebugDraw::DrawCircle(at, circle->Radius, k_Green, -1.0f);
        Graphics::DebugDraw::DrawLine(at, at + glm::vec2(circle->Radius, 0.0f), k_Green, -1.0f);
        return;
    }
    const auto& points = static_cast<const ColliderPolygonCast&>(*GroundProbe).Points;
    for (std::size_t i = 0; i < points.size(); ++i)
        Graphics::DebugDraw::DrawLine(at + points[i], at + points[(i + 1) % points.size()], k_Green, -1.0f);
}

// Explicit instantiation matching the header's extern template declaration.
template class Engine::ComponentPool<CharacterMovementController>;
