#pragma once
// CharacterMovementController: moves a character through its Physics::RigidBody: running with an
// acceleration and a top speed, reduced control in the air, limited jumps before the ground is
// touched again, a ground probe, landing, animations, sounds and the facing.
//
// The component owns its ground probe (built at "Init" from the object's collider); a copy owns a
// copy of its own, and the copy's four frame flags start false.
#include "Engine/BaseComponent.h"

#include <glm/vec2.hpp>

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

    float MovementSpeed;        // top speed, units per second
    float MovementAcceleration; // units per second squared
    std::int32_t MaxJumps;      // jumps before the ground is touched again
    float MaxJumpForce;         // upward velocity of a jump of scale 1
    float AirControlScalar;     // factor on the horizontal input while not grounded
    std::int32_t Facing = 1;    // 1 right, -1 left
    float LandCameraShakeStrength = 0.0f;
    float LandCameraShakeTime = 0.0f; // seconds
    // Audio event names; the per-object instance is the name followed by the object's name.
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
