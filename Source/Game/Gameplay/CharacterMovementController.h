#pragma once
// CharacterMovementController: moves a character through its Physics::RigidBody: running with an
// acceleration and a top speed, reduced control in the air, limited jumps before the ground is
// touched again, a ground probe, landing, animations, sounds and the facing.
//
// The component owns its ground probe (built at "Init" from the object's collider); a copy owns a
// copy of its own, and the copy's four frame flags start false.
#include "Engine/BaseComponent.h"

#include <glm/vec2.hpp>

namespace Physics
{
    class Collider;
} // namespace Physics

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CharacterMovementController : public Engine::BaseComponent<CharacterMovementController>
{
public:
    static constexpr std::string_view TypeName = "class CharacterMovementController";

    // The shape cast below the character to find the ground.
    struct ColliderCast
    {
        glm::vec2 Offset{0.0f}; // from the owner's position
        virtual ~ColliderCast() = default;
        virtual std::unique_ptr<ColliderCast> Clone() const = 0;
    };
    struct ColliderCircleCast : ColliderCast
    {
        float Radius = 5.0f;
        std::unique_ptr<ColliderCast> Clone() const override { return std::make_unique<ColliderCircleCast>(*this); }
    };
    struct ColliderPolygonCast : ColliderCast
    {
        std::vector<glm::vec2> Points; // relative to the owner's position plus Offset
        std::unique_ptr<ColliderCast> Clone() const override { return std::make_unique<ColliderPolygonCast>(*this); }
    };

    // Stores the absolute values of speed, acceleration and air control; MaxJumpForce keeps its
    // sign. Facing 1, no probe, movement allowed.
    CharacterMovementController(float movementSpeed = 1500.0f, float movementAcceleration = 10000.0f,
                                std::int32_t maxJumps = 2, float maxJumpForce = 2000.0f, float airControlScalar = 0.2f);
    CharacterMovementController(const CharacterMovementController& other);
    CharacterMovementController& operator=(const CharacterMovementController& other);
    CharacterMovementController(CharacterMovementController&&) noexcept = default;
    CharacterMovementController& operator=(CharacterMovementController&&) noexcept = default;
    ~CharacterMovementController() override = default;

    // Collider-group masks of the ground tests: platforms (moves, landing, animations, combos),
    // and platforms or enemies (jumps, so that a character standing on an enemy may jump).
    static constexpr int GroundMask = 24;
    static constexpr int JumpGroundMask = 28;

    // Horizontal move for one frame, x in [-1, 1].
    void Move(float x, bool sliding);
    // Move of a flying character for one frame.
    void Move(float x, float y);
    // Sets the vertical velocity to scale x MaxJumpForce while jumps are left.
    void Jump(float scale, bool playAnimation);
    // Does the ground probe, placed under the owner, touch a collider of the masked groups? A
    // character without a probe (no collider) counts as airborne; without a Transform the answer
    // is true (reported).
    bool IsGrounded(int groupMask);
    // The same probe against that one collider, whatever its group.
    bool IsGrounded(const Physics::Collider& collider);
    // With mirror set and a changed facing, the Transform's combined x scale is negated.
    void SetFacing(std::int32_t facing, bool mirror);
    // Builds the probe from the owner's polygon collider (a strip along its bottom edge, or a
    // circle at a single lowest point), else its circle collider (a circle at its lowest
    // point); none without a collider.
    void BuildGroundProbe();

    float MovementSpeed;        // top speed, units per second
    float MovementAcceleration; // units per second squared
    std::int32_t MaxJumps;      // jumps before the ground is touched again
    float MaxJumpForce;         // upward velocity of a jump of scale 1
    float AirControlScalar;     // factor on the horizontal input while not grounded
    std::int32_t Facing = 1;    // 1 right, -1 left
    float LandCameraShakeStrength = 0.0f;
    float LandCameraShakeTime = 0.0f; // seconds
    // Audio event names; the per-object instance is the object's own (Engine::ObjectSoundName).
    std::string MoveSFX;
    std::string JumpSFX;
    std::string LandSFX;
    std::string SlideSFX;

    // Run-time state, never saved.
    std::int32_t JumpsUsed = 0;
    std::unique_ptr<ColliderCast> GroundProbe;
    bool MovementAllowed = true; // Combat switches it per attack
    bool Moving = false;         // the last move had a non-zero input
    bool WasMoving = false;      // Moving as of "PostLogicUpdate"
    bool Grounded = false;       // this frame's ground test
    bool WasGrounded = false;    // the previous frame's ground test

private:
    // The probe placed under the owner, or false after reporting a missing Transform.
    bool PlaceProbe(const char* function, glm::vec2& position);
    // The owner's own instance of a sound setting (Engine::ObjectSoundName).
    std::string SoundName(const std::string& sound) const;

    bool m_WarnedNoProbe = false; // the airborne warning of a character without a collider

    // "Init": the ground probe is built from the object's collider.
    void OnInit(const Engine::Event& event);
    // "LogicUpdate" with the frame time: landing, animations and sounds.
    void OnLogicUpdate(const Engine::Event& event);
    // "PostLogicUpdate": WasMoving is taken from Moving.
    void OnPostLogicUpdate(const Engine::Event& event);
    // "DebugDraw": the probe's outline.
    void OnDebugDraw(const Engine::Event& event);
};

extern template class Engine::ComponentPool<CharacterMovementController>;
